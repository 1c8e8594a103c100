// The window class of the History dialog's week chart: a child window that
// paints the chart's geometry through the window layer's drawing calls, and
// whose window text (its accessible name) is the week's totals in words.
#pragma once
#include <vector>
#include "pm.h"
#include "ui/history_week.h"

constexpr const char* HISTORY_CHART_CLASS = "VellmoraWeekChart";

// What the chart shows; the dialog keeps it while the chart lives.
struct HistoryChartData {
    const HistoryWeek* week = nullptr;
    const std::vector<HistoryProject>* projects = nullptr;
};

BOOL RegisterHistoryChartClass(HAB hab);
// Shows data (nullptr: nothing): its text alternative becomes the window's
// text, and the chart is painted again.
void SetHistoryChart(HWND chart, const HistoryChartData* data);
