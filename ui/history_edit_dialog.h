// The History's edit dialog (IDD_HISTORYEDIT): one dialog for Add...,
// Change... and Note.... Ok makes the one correction of its use through
// core/correction_ops.h; a refusal is shown in a box with vellmora's own
// text and the dialog stays, its entries kept, nothing written.
#pragma once
#include <cstdint>
#include <vector>
#include "core/corrected_intervals.h"
#include "pm.h"
#include "ui/history_week.h"

enum HistoryEditUse {
    HE_ADD,     // every field but the note's own interval: a new closed interval
    HE_CHANGE,  // project, date, from and to of an interval (a running one: its start only)
    HE_NOTE,    // only the note of an interval
};

struct HistoryEditRequest {
    HistoryEditUse use = HE_ADD;
    const std::vector<HistoryProject>* projects = nullptr;
    CorrectedInterval interval;  // HE_CHANGE, HE_NOTE: the interval; HE_ADD: its project and start preset
    std::string note;            // its note (UTF-8)
    IntervalName written;        // on DID_OK: the interval the correction acted on
};

// Runs the dialog over owner; DID_OK when a correction was written.
ULONG HistoryEditBox(HWND owner, HistoryEditRequest* request);
// The caption of the History's message boxes.
extern const char* const HISTORY_BOX_CAPTION;
// Shows a correction's refusal (UTF-8 text) in a box over owner.
void HistoryRefusalBox(HWND owner, const std::string& utf8);
