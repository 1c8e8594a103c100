// The week chart's window procedure: WM_PAINT lays the chart out for the
// window's size and font (LayOutWeekChart) and draws what it gives; nothing
// else is worked out here.
#include "ui/history_chart_window.h"
#include <cstring>
#include "ui/history_chart.h"

namespace {

// Paints a week's bars and legend from data that the dialog owns. SetHistoryChart stores only a
// pointer in the window's QWL_USER word, and each WM_PAINT reads through it and computes the
// geometry afresh, so no layout is kept between paints. The data must therefore outlive its use
// here, or be replaced by nullptr first. The class has to be registered before a chart window is
// created.
constexpr LONG CHART_BACKGROUND = 0xFFFFFF;
constexpr LONG CHART_LINES = 0x505050;
constexpr LONG CHART_TODAY = 0x3232C8;  // the blue of the program's hint texts

void hcwBox(HPS hps, const RECTL& r, LONG color, LONG control) {
    // An empty box is skipped, such as a segment whose height rounds to zero. The right and top
    // edges are exclusive while GpiBox draws its corner, hence the 1 taken off: edges 10 and 20
    // cover pixels 10 to 19.
    if (r.xRight <= r.xLeft || r.yTop <= r.yBottom) return;
    POINTL from{r.xLeft, r.yBottom}, to{r.xRight - 1, r.yTop - 1};
    GpiSetColor(hps, color);
    GpiMove(hps, &from);
    GpiBox(hps, control, &to, 0, 0);
}

void hcwText(HPS hps, const ChartText& t, LONG color) {
    POINTL at = t.at;
    LONG n = LONG(t.text.size());
    if (t.centred) {
        POINTL box[TXTBOX_COUNT];
        // The concatenation point's x is the text's full advance, so a text 40 wide centred on 100
        // starts at 80. If the query fails, it starts at 100.
        if (GpiQueryTextBox(hps, n, t.text.c_str(), TXTBOX_COUNT, box)) at.x -= box[TXTBOX_CONCAT].x / 2;
    }
    GpiSetColor(hps, color);
    GpiCharStringAt(hps, &at, n, t.text.c_str());
}

void hcwPaint(HWND hwnd) {
    RECTL update;
    HPS hps = WinBeginPaint(hwnd, 0, &update);
    RECTL all;
    WinQueryWindowRect(hwnd, &all);
    WinFillRect(hps, &all, CHART_BACKGROUND);
    auto* data = static_cast<const HistoryChartData*>(WinQueryWindowPtr(hwnd, QWL_USER));
    FONTMETRICS fm;
    // Without data only the background is painted.
    if (data && data->week && data->projects && GpiQueryFontMetrics(hps, LONG(sizeof fm), &fm)) {
        ChartMetrics m{all.xRight, all.yTop, fm.lAveCharWidth, fm.lMaxBaselineExt, fm.lMaxDescender};
        ChartGeometry g = LayOutWeekChart(*data->week, *data->projects, m);
        if (g.hasToday) hcwBox(hps, g.today, CHART_TODAY, DRO_OUTLINE);
        for (const ChartSegment& s : g.segments) hcwBox(hps, s.box, s.color, DRO_FILL);
        hcwBox(hps, g.axis, CHART_LINES, DRO_FILL);
        for (const ChartText& t : g.hours) hcwText(hps, t, SYSCLR_WINDOWTEXT);
        for (size_t d = 0; d < g.dayNames.size(); d++)
            hcwText(hps, g.dayNames[d], int(d) == data->week->today ? CHART_TODAY : SYSCLR_WINDOWTEXT);
        for (const ChartLegendEntry& e : g.legend) {
            hcwBox(hps, e.swatch, e.color, DRO_FILL);
            hcwText(hps, e.name, SYSCLR_WINDOWTEXT);
        }
    }
    // The keyboard focus, for whoever reaches the chart with Tab.
    if (WinQueryFocus(HWND_DESKTOP) == hwnd) hcwBox(hps, all, SYSCLR_HILITEBACKGROUND, DRO_OUTLINE);
    WinEndPaint(hps);
}

MRESULT HistoryChartWndProc(HWND hwnd, ULONG msg, MPARAM mp1, MPARAM mp2) {
    switch (msg) {
    case WM_PAINT:
        hcwPaint(hwnd);
        return 0;
    case WM_ERASEBACKGROUND:
        return MRFROMLONG(FALSE);  // WM_PAINT fills it all
    default:
        return WinDefWindowProc(hwnd, msg, mp1, mp2);
    }
}

}  // namespace

BOOL RegisterHistoryChartClass(HAB hab) { return WinRegisterClass(hab, HISTORY_CHART_CLASS, HistoryChartWndProc, 0, 0); }

void SetHistoryChart(HWND chart, const HistoryChartData* data) {
    // The cast only suits the window word's type; hcwPaint reads the data back as const.
    WinSetWindowPtr(chart, QWL_USER, const_cast<HistoryChartData*>(data));
    std::string text = data && data->week ? HistoryTotalsText(*data->week) : "";
    WinSetWindowText(chart, text.c_str());
    WinInvalidateRect(chart, nullptr, FALSE);
}
