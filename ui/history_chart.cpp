// Lays out the week chart from the bottom up: the legend's rows, the day
// names, the axis and the bars, the hours above each bar. A bar's segments
// are cut at rounded running sums, so the segments of a day add up to its bar
// exactly and the bar's height stays proportional to the day's total.
#include "ui/history_chart.h"
#include <algorithm>
#include <cmath>
#include <ctime>

namespace {

constexpr int64_t HOUR = 3600;
constexpr size_t LEGEND_NAME_MAX = 24;  // characters of a description in the legend

// The pixel height of seconds on the scale.
LONG hcHeight(int64_t seconds, int64_t scale, LONG plot) { return LONG((seconds * plot + scale / 2) / scale); }

std::string hcDayName(int64_t t) {
    time_t tt = time_t(t);
    struct tm tm;
    char out[16];
    if (!localtime_r(&tt, &tm) || strftime(out, sizeof out, "%a %d", &tm) == 0) return "";
    return out;
}

std::string hcLegendName(const std::string& name) {
    return name.size() <= LEGEND_NAME_MAX ? name : name.substr(0, LEGEND_NAME_MAX - 3) + "...";
}

// Lays the legend's entries in rows, left to right; name.at.y holds the
// row (0 the top one) until the caller knows the rows' height. Sets *rows.
std::vector<ChartLegendEntry> hcLegend(const HistoryWeek& w, const std::vector<HistoryProject>& projects,
                                       const ChartMetrics& m, LONG margin, int* rows) {
    std::vector<ChartLegendEntry> out;
    LONG square = std::max<LONG>(4, m.lineHeight - 6), gap = 2 * m.charWidth;
    LONG x = margin;
    int row = 0;
    for (uint32_t id : w.order) {
        ChartLegendEntry e;
        e.projectId = id;
        e.color = ProjectColor(id);
        e.name.text = hcLegendName(HistoryProjectName(projects, id));
        LONG width = square + m.charWidth + LONG(e.name.text.size()) * m.charWidth;
        if (x > margin && x + width > m.cx - margin) {
            x = margin;
            row++;
        }
        e.swatch = RECTL{x, 0, x + square, square};  // y set below, once the rows are known
        e.name.at = POINTL{x + square + m.charWidth, row};
        x += width + gap;
        out.push_back(e);
    }
    *rows = out.empty() ? 0 : row + 1;
    return out;
}

}  // namespace

LONG ProjectColor(uint32_t id) {
    // A hue spread by a multiplicative hash of the id; saturation and value
    // fixed, so every colour is clear on white and text on it stays readable.
    uint32_t h = id * 2654435761u;
    int hue = int((h >> 8) % 360);
    double s = 0.55, v = 0.85, c = v * s;
    double hp = hue / 60.0, x = c * (1 - std::abs(hp - 2 * int(hp / 2) - 1));
    double r = 0, g = 0, b = 0;
    switch (int(hp)) {
    case 0: r = c, g = x; break;
    case 1: r = x, g = c; break;
    case 2: g = c, b = x; break;
    case 3: g = x, b = c; break;
    case 4: r = x, b = c; break;
    default: r = c, b = x; break;
    }
    double base = v - c;
    auto byte = [&](double f) { return LONG((f + base) * 255 + 0.5); };
    return (byte(r) << 16) | (byte(g) << 8) | byte(b);
}

ChartGeometry LayOutWeekChart(const HistoryWeek& w, const std::vector<HistoryProject>& projects,
                              const ChartMetrics& m) {
    ChartGeometry g;
    LONG margin = m.charWidth, rowHeight = m.lineHeight + 2;
    int rows = 0;
    g.legend = hcLegend(w, projects, m, margin, &rows);
    LONG legendTop = 2 + rows * rowHeight;
    for (ChartLegendEntry& e : g.legend) {
        LONG row = e.name.at.y;
        LONG baseline = legendTop - (row + 1) * rowHeight + m.descender + 1;
        e.name.at.y = baseline;
        e.swatch.yBottom = baseline;
        e.swatch.yTop = baseline + (e.swatch.xRight - e.swatch.xLeft);
    }
    LONG dayBaseline = legendTop + m.descender + 2;
    g.plotBottom = legendTop + rowHeight + 2;
    LONG plotTop = m.cy - rowHeight - 2;
    g.plotHeight = std::max<LONG>(1, plotTop - g.plotBottom);

    int64_t most = 0;
    for (int64_t t : w.dayTotal) most = std::max(most, t);
    g.scaleSeconds = std::max<int64_t>(HOUR, (most + HOUR - 1) / HOUR * HOUR);

    LONG column = std::max<LONG>(1, (m.cx - 2 * margin) / WEEK_DAYS);
    LONG bar = std::max<LONG>(1, column * 3 / 5);
    g.axis = RECTL{margin, g.plotBottom - 1, margin + column * WEEK_DAYS, g.plotBottom};
    for (int d = 0; d < WEEK_DAYS; d++) {
        LONG left = margin + d * column, centre = left + column / 2, x = centre - bar / 2;
        int64_t below = 0;
        for (size_t k = 0; k < w.order.size(); k++) {
            int64_t s = w.seconds[k][d];
            if (s <= 0) continue;
            ChartSegment seg;
            seg.day = d;
            seg.projectId = w.order[k];
            seg.seconds = s;
            seg.color = ProjectColor(w.order[k]);
            seg.box = RECTL{x, g.plotBottom + hcHeight(below, g.scaleSeconds, g.plotHeight), x + bar,
                            g.plotBottom + hcHeight(below + s, g.scaleSeconds, g.plotHeight)};
            below += s;
            g.segments.push_back(seg);
        }
        LONG top = g.plotBottom + hcHeight(w.dayTotal[d], g.scaleSeconds, g.plotHeight);
        g.hours.push_back(ChartText{POINTL{centre, top + m.descender + 2}, HistoryHours(w.dayTotal[d]), true});
        g.dayNames.push_back(ChartText{POINTL{centre, dayBaseline}, hcDayName(w.days[d]), true});
        if (d == w.today) {
            g.hasToday = true;
            g.today = RECTL{left + 1, legendTop + 1, left + column - 1, m.cy - 1};
        }
    }
    return g;
}
