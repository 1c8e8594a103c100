// The geometry of the History dialog's week chart, as data: from a week's
// seconds per project and day to boxes and texts in chart coordinates
// (pixels from the chart's bottom left). The chart's window procedure only
// draws what this gives. Bar heights are proportional to the hours, on a
// scale of whole hours; each project stacks in the week's order (the project
// file's) and has one colour in every week.
#pragma once
#include <cstdint>
#include <string>
#include <vector>
#include "pm.h"
#include "ui/history_week.h"

// The chart's size and its font's measures, in pixels.
struct ChartMetrics {
    LONG cx = 0, cy = 0;
    LONG charWidth = 1;   // average
    LONG lineHeight = 1;  // of one line of text
    LONG descender = 0;
};

struct ChartSegment {
    int day = 0;
    uint32_t projectId = 0;
    int64_t seconds = 0;
    LONG color = 0;
    RECTL box{};  // xRight and yTop exclusive
};

// A text: its baseline starts at `at`, or is centred on at.x when `centred`.
struct ChartText {
    POINTL at{};
    std::string text;
    bool centred = false;
};

struct ChartLegendEntry {
    uint32_t projectId = 0;
    LONG color = 0;
    RECTL swatch{};
    ChartText name;
};

struct ChartGeometry {
    std::vector<ChartSegment> segments;  // by day, then bottom to top
    std::vector<ChartText> hours;        // each day's hours, above its bar
    std::vector<ChartText> dayNames;     // under the bars
    std::vector<ChartLegendEntry> legend;
    RECTL axis{};   // the line the bars stand on
    RECTL today{};  // the frame around today's column
    bool hasToday = false;
    int64_t scaleSeconds = 3600;  // the height of the plot stands for this much
    LONG plotBottom = 0, plotHeight = 0;
};

// The colour of a project: taken from its id alone, so the same in every week.
LONG ProjectColor(uint32_t id);
ChartGeometry LayOutWeekChart(const HistoryWeek& week, const std::vector<HistoryProject>& projects,
                              const ChartMetrics& m);
