// The timer batch. On commit the time log is written before the project file,
// as one append of the start events and the stop event: a crash between the
// two writes leaves a project marked running whose stop is already logged,
// and a later second stop for it pairs with nothing, so no interval is lost.
#include "core/timer_batch.h"
#include <unordered_map>
#include "core/data_files.h"
#include "core/project_file.h"
#include "core/quit.h"
#include "core/time_log.h"
#include "core/timer_ops.h"

TimerBatch timerBatch;

// acted holds this many entries beyond the records, as the batch's table has
// always had; Activate refuses any index at or past recordCount, so they stay 0.
static constexpr size_t tbActedSpare = 4;

static void tbClose() { timerBatch = TimerBatch(); }

void OpenBatch(const BatchLists& lists) {
    TimerBatch& b = timerBatch;
    if (b.batchOpen) return;
    b.lists = lists;
    if (b.lists.clearMarkBox) b.lists.clearMarkBox();
    b.markMode = 0;
    b.pending.clear();
    b.timedIds.clear();
    b.projects = ReadWholeFile(dataFiles.projectFile);
    b.recordCount = b.projects.size / RECORD_SIZE;
    b.acted.assign(size_t(b.recordCount) + tbActedSpare, 0);
    for (uint32_t i = 0; i < b.recordCount; i++) {
        const uint8_t* rec = b.projects.get() + size_t(i) * RECORD_SIZE;
        if (b.lists.appendProject) b.lists.appendProject(ListText(rec));
        if (RecordActive(rec) != 0) {
            b.acted[i] = 1;
            b.timedIds.push_back(RecordId(rec));
            if (b.lists.appendTimed) b.lists.appendTimed(RecordDescription(rec));
        }
    }
    b.batchOpen = true;
}

void SetMarkMode(int checked) { timerBatch.markMode = checked ? 1 : 0; }

void Activate(int index) {
    TimerBatch& b = timerBatch;
    if (!b.batchOpen || index < 0 || uint32_t(index) >= b.recordCount) return;
    if (b.acted[index] != 0) return;
    std::string text = b.lists.projectText ? b.lists.projectText(index) : std::string();
    if (text.size() > DESCRIPTION_MAX) text.resize(DESCRIPTION_MAX);
    b.acted[index] = 1;
    uint8_t* rec = b.projects.get() + size_t(index) * RECORD_SIZE;

    if (b.markMode == 1) {
        if (b.lists.clearMarkBox) b.lists.clearMarkBox();
        b.markMode = 0;
        rec[OFF_MARKED] = rec[OFF_MARKED] == 0 ? 1 : 0;
        rec[OFF_PREVIOUS_MARK] = 0;  // scratch byte; 0 whenever the file is written
        // The entry is redrawn from the record's new state, not by flipping a
        // "~" on the text read back: a 50-character description shows whole
        // again when its mark is taken off.
        if (b.lists.setProjectText) b.lists.setProjectText(index, ListText(rec));
        return;
    }
    if (RecordMarked(rec) != 0) return;  // a marked project is never started
    SetRecordActive(rec, 1);
    size_t at = b.pending.size();
    b.pending.resize(at + START_EVENT_SIZE);
    EncodeStartEvent(b.pending.data() + at, DosTimeNow(), RecordId(rec));
    b.timedIds.push_back(RecordId(rec));
    if (b.lists.appendTimed) b.lists.appendTimed(text);
}

// The ids of the projects selected in the timed list, in list order, whose
// first record is unmarked; every selected project's first record is set to
// not running. Linear: one pass over the records finds the first record of
// each selected id.
static std::vector<uint32_t> tbStopSelected() {
    TimerBatch& b = timerBatch;
    std::vector<uint32_t> selected;
    int count = b.lists.projectCount ? b.lists.projectCount() : 0;
    int entry = -1;
    for (int k = 0; k < count && b.lists.nextSelectedTimed; k++) {
        int next = b.lists.nextSelectedTimed(entry);
        if (next < 0 || next <= entry) break;  // none left, or a walk that would not end
        entry = next;
        if (size_t(entry) < b.timedIds.size()) selected.push_back(b.timedIds[entry]);
    }

    std::unordered_map<uint32_t, int64_t> firstRecord;  // id -> record index, -1 if none
    for (uint32_t id : selected) firstRecord.emplace(id, -1);
    uint32_t searched = uint32_t(count) < b.recordCount ? uint32_t(count) : b.recordCount;
    size_t unresolved = firstRecord.size();
    for (uint32_t i = 0; i < searched && unresolved > 0; i++) {
        auto it = firstRecord.find(RecordId(b.projects.get() + size_t(i) * RECORD_SIZE));
        if (it != firstRecord.end() && it->second < 0) {
            it->second = i;
            unresolved--;
        }
    }

    std::vector<uint32_t> stopped;
    for (uint32_t id : selected) {
        int64_t i = firstRecord[id];
        if (i < 0) continue;
        uint8_t* rec = b.projects.get() + size_t(i) * RECORD_SIZE;
        SetRecordActive(rec, 0);
        if (RecordMarked(rec) == 0) stopped.push_back(id);
    }
    return stopped;
}

// A batch over an empty project file: nothing could be changed, so there is
// nothing to save, and that is no failure.
static bool tbNothingToSave() {
    ULONG size = 1;
    return !timerBatch.projects && DosQueryFileSize(dataFiles.projectFile, &size) == NO_ERROR && size == 0;
}

int CommitBatch(bool quit) {
    TimerBatch& b = timerBatch;
    int result = 1;
    if (b.batchOpen && tbNothingToSave()) {
        result = 0;
    } else if (b.batchOpen && b.projects) {
        std::vector<uint32_t> stopped = tbStopSelected();
        std::vector<uint8_t> events = b.pending;
        if (!stopped.empty()) AppendStopEvent(events, DosTimeNow(), stopped.data(), uint32_t(stopped.size()));
        result = CommitTimerChange(events, b.projects);
    }
    tbClose();
    if (quit) CoreRequestQuit();
    return result == 0 ? 0 : 1;
}

void CancelBatch() { tbClose(); }
