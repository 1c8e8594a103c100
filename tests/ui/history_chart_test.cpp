// The History dialog's week as data: which intervals a week holds and how
// each day's seconds are counted (midnight, a running timer, a clock change),
// the list's lines, and the chart's geometry (bar heights proportional to the
// hours, stacking in project-file order, the legend), never pixels.
#include <cstdlib>
#include <ctime>
#include <string>
#include <vector>
#include <gtest/gtest.h>
#include "tests/support/corrected_fixture.h"
#include "ui/history_chart.h"
#include "ui/history_week.h"

namespace {

constexpr int64_t kMonday = 1799020800;  // Mon 04 Jan 2027 00:00 UTC
constexpr int64_t H = 3600;

class WithTz : public ::testing::Test {
protected:
    void UseTz(const char* tz) {
        setenv("TZ", tz, 1);
        tzset();
    }
    void SetUp() override {
        if (const char* tz = getenv("TZ")) oldTz = tz, hadTz = true;
        UseTz("UTC0");
    }
    void TearDown() override {
        if (hadTz)
            setenv("TZ", oldTz.c_str(), 1);
        else
            unsetenv("TZ");
        tzset();
    }
    std::string oldTz;
    bool hadTz = false;
};

CorrectedInterval Interval(uint32_t project, int64_t start, int64_t stop) {
    CorrectedInterval i;
    i.projectId = project;
    i.start = int32_t(start);
    i.stop = stop ? int32_t(stop) : 0;
    i.running = stop == 0;
    return i;
}
Corrected Of(std::vector<CorrectedInterval> intervals) {
    Corrected c;
    c.intervals = std::move(intervals);
    return c;
}

const std::vector<HistoryProject> kProjects = {{20, "Beta"}, {10, "Alpha"}};  // file order: Beta first

using HistoryWeekData = WithTz;

TEST_F(HistoryWeekData, CountsEachDaysPartOfTheWeekAndNothingAfterNow) {
    Corrected c = Of({
        Interval(10, kMonday - 7 * 24 * H, kMonday - 6 * 24 * H),  // the week before: not listed
        Interval(10, kMonday - 2 * H, kMonday + 1 * H),            // Sunday night into Monday: 1 h here
        Interval(20, kMonday + 23 * H, kMonday + 26 * H),          // Mon 23:00 to Tue 02:00
        Interval(10, kMonday + 2 * 24 * H + 9 * H, 0),             // Wed 09:00, running
    });
    int64_t now = kMonday + 2 * 24 * H + 10 * H + 30 * 60;  // Wed 10:30
    HistoryWeek w = GatherWeek(c, kMonday, now, kProjects);
    EXPECT_EQ(w.intervals, (std::vector<size_t>{1, 2, 3}));
    EXPECT_EQ(w.order, (std::vector<uint32_t>{20, 10}));  // Beta stacks first, as the file lists it
    EXPECT_EQ(w.seconds[0], (std::array<int64_t, 7>{1 * H, 2 * H, 0, 0, 0, 0, 0}));
    EXPECT_EQ(w.seconds[1], (std::array<int64_t, 7>{1 * H, 0, 90 * 60, 0, 0, 0, 0}));
    EXPECT_EQ(w.dayTotal[0], 2 * H);
    EXPECT_EQ(w.dayTotal[2], 90 * 60);
    EXPECT_EQ(w.today, 2);
    EXPECT_EQ(HistoryTotalsText(w),
              "Week of Mon 04 Jan 2027: Mon 2:00, Tue 2:00, Wed 1:30, Thu 0:00, Fri 0:00, Sat 0:00, Sun 0:00; "
              "in all 5:30");
    // The week after has nothing, and no today.
    HistoryWeek next = GatherWeek(c, w.days[7], now, kProjects);
    EXPECT_TRUE(next.intervals.empty());
    EXPECT_EQ(next.today, -1);
}

TEST_F(HistoryWeekData, ARunningTimerStartedJustNowIsListedWithNoTimeYet) {
    Corrected c = Of({Interval(10, kMonday + 5 * H, 0)});
    HistoryWeek w = GatherWeek(c, kMonday, kMonday + 5 * H, kProjects);
    EXPECT_EQ(w.intervals, (std::vector<size_t>{0}));
    EXPECT_EQ(w.dayTotal[0], 0);
}

// A week that holds a clock change has a day of 23 hours; its days still
// start at local midnight, and the week starts on Monday as `status` counts.
TEST_F(HistoryWeekData, DaysStartAtLocalMidnightAcrossAClockChange) {
    UseTz("CET-1CEST,M3.5.0,M10.5.0/3");
    int64_t sunday = 1711843200;  // Sun 31 Mar 2024 01:00 CET, the day clocks go forward
    int64_t weekStart = LocalWeekStart(sunday);
    EXPECT_EQ(weekStart, 1711321200);  // Mon 25 Mar 2024 00:00 CET
    int64_t days[8];
    LocalWeekDays(weekStart, days);
    for (int d = 0; d < 6; d++) EXPECT_EQ(days[d + 1] - days[d], 24 * H) << d;
    EXPECT_EQ(days[7] - days[6], 23 * H);
    EXPECT_EQ(LocalWeekStart(days[7] - 1), weekStart);
    EXPECT_EQ(LocalWeekStart(days[7]), days[7]);
}

TEST_F(HistoryWeekData, ALineSaysDayFromToHoursProjectAndNote) {
    Corrected c = Of({Interval(10, kMonday + 9 * H, kMonday + 12 * H + 30 * 60), Interval(77, kMonday + 13 * H, 0)});
    c.intervals[0].note = AddNote(c, "call with caf\xc3\xa9 \xe2\x98\x95");  // a character with no byte shows as '?'
    int64_t now = kMonday + 14 * H + 5 * 60 + 59;
    EXPECT_EQ(HistoryLineText(c, c.intervals[0], now, kProjects),
              "Mon 04 Jan  09:00-12:30  3:30  Alpha  call with caf\xe9 ?");
    EXPECT_EQ(HistoryLineText(c, c.intervals[1], now, kProjects),
              "Mon 04 Jan  13:00-running  1:05  (project 77)");
}

// ---- The chart's geometry ----

constexpr ChartMetrics kMetrics{700, 300, 7, 16, 4};

using HistoryChartGeometry = WithTz;

HistoryWeek TwoDays() {
    // Mon: Alpha 2 h. Tue: Alpha 1 h, Beta 3 h. Now: Tue 12:00.
    Corrected c = Of({Interval(10, kMonday + 8 * H, kMonday + 10 * H), Interval(20, kMonday + 24 * H + 1 * H, kMonday + 24 * H + 4 * H),
                      Interval(10, kMonday + 24 * H + 5 * H, kMonday + 24 * H + 6 * H)});
    return GatherWeek(c, kMonday, kMonday + 24 * H + 12 * H, kProjects);
}

LONG Height(const RECTL& r) { return r.yTop - r.yBottom; }

TEST_F(HistoryChartGeometry, BarsAreProportionalToTheHoursOnAScaleOfWholeHours) {
    ChartGeometry g = LayOutWeekChart(TwoDays(), kProjects, kMetrics);
    EXPECT_EQ(g.scaleSeconds, 4 * H);
    ASSERT_EQ(g.segments.size(), 3u);
    LONG monday = Height(g.segments[0].box), tuesday = Height(g.segments[1].box) + Height(g.segments[2].box);
    EXPECT_EQ(tuesday, g.plotHeight);        // the longest day fills the plot
    EXPECT_NEAR(monday * 2, tuesday, 1);      // half the hours, half the height
    EXPECT_EQ(g.segments[0].box.yBottom, g.plotBottom);
    // Every bar stands on the axis inside its own column, and inside the chart.
    for (const ChartSegment& s : g.segments) {
        EXPECT_GE(s.box.xLeft, 0);
        EXPECT_LE(s.box.xRight, kMetrics.cx);
        EXPECT_LE(s.box.yTop, kMetrics.cy);
    }
    EXPECT_LT(g.segments[0].box.xRight, g.segments[1].box.xLeft);
    // The hours above each bar, every day's name under it.
    ASSERT_EQ(g.hours.size(), 7u);
    EXPECT_EQ(g.hours[0].text, "2:00");
    EXPECT_EQ(g.hours[1].text, "4:00");
    EXPECT_EQ(g.hours[2].text, "0:00");
    EXPECT_GT(g.hours[1].at.y, g.plotBottom + tuesday);
    EXPECT_EQ(g.dayNames[0].text, "Mon 04");
    EXPECT_EQ(g.dayNames[6].text, "Sun 10");
    EXPECT_LT(g.dayNames[0].at.y, g.plotBottom);
}

TEST_F(HistoryChartGeometry, ProjectsStackInProjectFileOrderWithoutGaps) {
    ChartGeometry g = LayOutWeekChart(TwoDays(), kProjects, kMetrics);
    ASSERT_EQ(g.segments.size(), 3u);
    // Tuesday: Beta (first in the file) at the bottom, Alpha on it.
    EXPECT_EQ(g.segments[1].day, 1);
    EXPECT_EQ(g.segments[1].projectId, 20u);
    EXPECT_EQ(g.segments[2].projectId, 10u);
    EXPECT_EQ(g.segments[1].box.yBottom, g.plotBottom);
    EXPECT_EQ(g.segments[2].box.yBottom, g.segments[1].box.yTop);
    EXPECT_NEAR(Height(g.segments[1].box), 3 * Height(g.segments[2].box), 1);
    EXPECT_EQ(g.segments[1].color, ProjectColor(20));
}

TEST_F(HistoryChartGeometry, TheLegendNamesTheWeeksProjectsInStackingOrder) {
    std::vector<HistoryProject> projects = kProjects;
    projects.push_back({30, "Gamma, no time this week"});
    ChartGeometry g = LayOutWeekChart(TwoDays(), projects, kMetrics);
    ASSERT_EQ(g.legend.size(), 2u);
    EXPECT_EQ(g.legend[0].name.text, "Beta");
    EXPECT_EQ(g.legend[1].name.text, "Alpha");
    EXPECT_EQ(g.legend[0].color, ProjectColor(20));
    EXPECT_NE(g.legend[0].color, g.legend[1].color);
    EXPECT_LT(g.legend[0].swatch.xRight, g.legend[1].swatch.xLeft);
    EXPECT_LT(g.legend[0].swatch.yTop, g.dayNames[0].at.y);  // under the chart
    EXPECT_GE(g.legend[0].swatch.yBottom, 0);
    // The same project has its colour in another week too.
    Corrected later = Of({Interval(20, kMonday + 7 * 24 * H, kMonday + 7 * 24 * H + H)});
    ChartGeometry next = LayOutWeekChart(GatherWeek(later, kMonday + 7 * 24 * H, kMonday + 8 * 24 * H, projects),
                                         projects, kMetrics);
    ASSERT_EQ(next.legend.size(), 1u);
    EXPECT_EQ(next.legend[0].color, g.legend[0].color);
}

TEST_F(HistoryChartGeometry, AWideLegendWrapsIntoRowsInsideTheChart) {
    std::vector<HistoryProject> projects;
    std::vector<CorrectedInterval> intervals;
    for (uint32_t p = 1; p <= 12; p++) {
        projects.push_back({p, "Project number " + std::to_string(p) + " with a long name"});
        intervals.push_back(Interval(p, kMonday + p * H, kMonday + p * H + 600));
    }
    ChartGeometry g = LayOutWeekChart(GatherWeek(Of(intervals), kMonday, kMonday + 24 * H, projects), projects, kMetrics);
    ASSERT_EQ(g.legend.size(), 12u);
    EXPECT_EQ(g.legend[0].name.text, "Project number 1 with...");  // cut at 24 characters
    EXPECT_LT(g.legend[11].swatch.yTop, g.legend[0].swatch.yBottom);  // a lower row
    for (const ChartLegendEntry& e : g.legend) {
        EXPECT_GE(e.swatch.xLeft, 0);
        EXPECT_LE(e.name.at.x + LONG(e.name.text.size()) * kMetrics.charWidth, kMetrics.cx);
        EXPECT_GE(e.swatch.yBottom, 0);
    }
    EXPECT_LT(g.legend[0].swatch.yTop, g.plotBottom);
}

TEST_F(HistoryChartGeometry, TodaysColumnIsFramedAndAnEmptyWeekHasAnHourScale) {
    ChartGeometry g = LayOutWeekChart(TwoDays(), kProjects, kMetrics);
    ASSERT_TRUE(g.hasToday);
    EXPECT_LE(g.today.xLeft, g.segments[1].box.xLeft);
    EXPECT_GE(g.today.xRight, g.segments[1].box.xRight);
    EXPECT_GT(g.today.xLeft, g.segments[0].box.xRight);
    ChartGeometry empty = LayOutWeekChart(GatherWeek(Corrected{}, kMonday, kMonday - 1, kProjects), kProjects, kMetrics);
    EXPECT_FALSE(empty.hasToday);
    EXPECT_TRUE(empty.segments.empty());
    EXPECT_TRUE(empty.legend.empty());
    EXPECT_EQ(empty.scaleSeconds, H);
}

}  // namespace
