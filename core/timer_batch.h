// The timer batch: one opening of the timer control dialog. Starts, stops
// and mark toggles collect in memory and reach the data files only when the
// batch is committed; cancelling throws them away. At most one batch is open.
// The batch sees the dialog's two lists and check box only through BatchLists.
#pragma once
#include <cstdint>
#include <functional>
#include <string>
#include <vector>
#include "dos.h"

// The dialog's controls as the batch uses them. Entry indexes are 0-based.
struct BatchLists {
    std::function<void(const std::string&)> appendProject;        // project list, at the end
    std::function<std::string(int)> projectText;                  // entry's text, up to 50 characters
    std::function<void(int, const std::string&)> setProjectText;  // replace an entry's text
    std::function<int()> projectCount;                            // entries of the project list
    std::function<void(const std::string&)> appendTimed;          // timed list, at the end
    std::function<int(int)> nextSelectedTimed;  // next selected timed entry after the given one
                                                // (-1: from the start), or -1 when none
    std::function<void()> clearMarkBox;         // uncheck "Mark / unMark for Deletion"
};

struct TimerBatch {
    DosBuffer projects;              // copy of the project file; changes go here first
    uint32_t recordCount = 0;        // whole records in projects
    std::vector<uint8_t> acted;      // acted[i] != 0: entry i may not be acted on again
    std::vector<uint32_t> timedIds;  // project id behind each timed-list entry
    std::vector<uint8_t> pending;    // start events waiting for the commit, 16 bytes each
    int markMode = 0;                // 1: the next activation toggles a mark
    bool batchOpen = false;
    BatchLists lists;
};
extern TimerBatch timerBatch;

// Reads the project file and fills both lists; does nothing when a batch is open.
void OpenBatch(const BatchLists& lists);
// The user clicked the check box; checked is its state as it now reads.
void SetMarkMode(int checked);
// The user double-clicked (or pressed Enter on) project-list entry index.
// An index outside the list (LIT_NONE included) does nothing.
void Activate(int index);
// "Ok" (quit false) or "Done" (quit true). Appends the start events and the
// stop event of the projects selected in the timed list to the time log as one
// record set, then rewrites the project file. Returns 0 on success, 1 when
// anything could not be saved (a failed log append leaves the project file as
// it was), or when the project file could not be read at open (then nothing
// is written); a batch over an empty project file has nothing to save and
// succeeds. The batch is closed either way; "Done" asks to quit either way.
int CommitBatch(bool quit);
// Closes the batch without writing anything.
void CancelBatch();
