// What the History dialog reads when it opens: the project list, and the
// corrected intervals of the time log with client.prc laid over it. The log
// and the project file are read through the window's own open handles;
// client.prc, when it is there, beside the log, read-only and shared.
#pragma once
#include <string>
#include <vector>
#include "core/corrected_intervals.h"
#include "ui/history_week.h"

struct HistoryFiles {
    std::vector<HistoryProject> projects;  // in project-file order
    Corrected corrected;
    bool readFailed = false;  // a data file could not be read: what was read is shown
};

HistoryFiles ReadHistoryFiles();
// Where client.prc lies for a time log at timeLog: the same folder.
std::string CorrectionsBeside(const std::string& timeLog);
