// What the History dialog reads when it opens and after each of its
// corrections: the project list, and the corrected intervals of the time log
// with client.prc laid over it, through the window's own open files as the
// correction operations read them (ReadCorrectedFiles).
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
