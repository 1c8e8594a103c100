// The one function that lays client.prc over the time log: every reader and
// every check of a moment takes its intervals from here. The log's intervals
// come as LogIntervalsIn pairs them; the corrections are applied in file
// order, each against what the ones before it left, except those an undo
// reverted. A correction that cannot apply (its interval not found, removed,
// or running where it may not be; an undo of nothing it may revert) is listed
// as a problem and changes nothing.
#pragma once
#include <cstdint>
#include <string>
#include <string_view>
#include <vector>
#include "core/corrections.h"
#include "core/log_intervals.h"
#include "core/log_walk.h"

struct CorrectedInterval {
    IntervalName name;  // its stable name, as a correction of it names it
    uint32_t projectId = 0;
    int32_t start = 0;
    int32_t stop = 0;  // 0 while running
    // Its note's number (NoteText); 0 for none. The flags share its word, so
    // that a list of a long log's intervals takes 32 bytes an entry: no file
    // the 32-bit offsets can address holds 2^29 notes.
    uint32_t note : 29 = 0;
    bool running : 1 = false;
    bool added : 1 = false;    // made by an add
    bool changed : 1 = false;  // an edge or the project moved by a change
};
static_assert(sizeof(CorrectedInterval) == 32);

enum CorrectionProblemKind {
    CP_NOT_FOUND = 1,  // the interval it names is neither in the log nor added
    CP_REMOVED,        // the interval it names was removed before it
    CP_RUNNING,        // the end, the project or a removal of a running interval
    CP_BACKWARDS,      // the interval would end at or before its start
    CP_BAD_UNDO,       // an undo of no earlier correction, of an undo, or of one undone already
};

// The interval an add (record serial) makes, before anything else applies to it.
inline CorrectedInterval AddedInterval(uint32_t serial, uint32_t projectId, int32_t from, int32_t to) {
    CorrectedInterval e;
    e.name = {BY_ADDED, serial, 0, 0};
    e.projectId = projectId;
    e.start = from;
    e.stop = to;
    e.added = true;
    return e;
}

struct CorrectionProblem {
    uint32_t serial = 0;  // of the correction
    CorrectionProblemKind kind = CP_NOT_FOUND;
};

struct Corrected {
    // Oldest first by start; ties in file order (the log's by their start
    // events, then the added ones by serial). Removed intervals are left out.
    std::vector<CorrectedInterval> intervals;
    // The notes the intervals hold, one after another: note k (from 1) is
    // noteText[noteEnds[k - 1], noteEnds[k]); note 0 is none. One block of
    // text, not a string each: a log of many notes is read in one go.
    std::string noteText;
    std::vector<uint32_t> noteEnds = {0};
    std::vector<CorrectionProblem> problems;  // by serial
    std::vector<uint32_t> undoneBy;  // per record (index = serial - 1): the undo's serial, 0 for none
};

// Note k of c (0: none, ""), and the note of an interval.
inline std::string_view NoteText(const Corrected& c, uint32_t k) {
    if (k == 0 || k >= c.noteEnds.size()) return {};
    return std::string_view(c.noteText).substr(c.noteEnds[k - 1], c.noteEnds[k] - c.noteEnds[k - 1]);
}
inline std::string_view NoteOf(const Corrected& c, const CorrectedInterval& i) { return NoteText(c, i.note); }
// Keeps text as a note of c; its number, for CorrectedInterval::note.
inline uint32_t AddNote(Corrected& c, std::string_view text) {
    c.noteText.append(text);
    c.noteEnds.push_back(uint32_t(c.noteText.size()));
    return uint32_t(c.noteEnds.size() - 1);
}

// Whether an overlay copies the notes its intervals keep: a caller that never
// shows one (the correction operations) leaves them out, every note 0.
enum OverlayNotes { WITH_NOTES, WITHOUT_NOTES };

// Lays corrections (every record of client.prc, as decoded) over raw, the
// log's intervals in offset order as LogIntervalsIn gives them.
Corrected ApplyCorrections(const std::vector<LogInterval>& raw, const std::vector<Correction>& corrections,
                           OverlayNotes notes = WITH_NOTES);
// The same over client.prc's bytes, each record read in place (no record is
// copied out, nor its note but for the notes kept).
Corrected ApplyOverlay(const std::vector<LogInterval>& raw, const uint8_t* prc, uint32_t prcSize);
// The whole overlay from the bytes of the two files, as a reader holds them:
// the log's intervals, client.prc decoded (kept in *file when given: its
// records, counts and end, for `check` and `log --changes`) and laid over
// them. Without client.prc, prc is null and prcSize 0.
Corrected CorrectedIntervalsIn(const uint8_t* log, uint32_t logSize, const uint8_t* prc, uint32_t prcSize,
                               CorrectionFile* file = nullptr);
// The same over the open log's first logSize bytes, read in blocks
// (LogIntervalsOfFile); logSize 0 takes the log's size now. False when the
// log cannot be read.
// *walk, where given, gets where the walk of the log ended.
bool CorrectedIntervalsOfFile(HFILE log, uint32_t logSize, const uint8_t* prc, uint32_t prcSize,
                              Corrected& out, CorrectionFile* file = nullptr, LogWalkResult* walk = nullptr,
                              OverlayNotes notes = WITH_NOTES);

// Handles: @1 is the latest by start, across all projects; intervals[i] has
// the handle size - i. FindHandle gives the index of @handle, or -1.
inline uint32_t HandleOf(const Corrected& c, size_t index) { return uint32_t(c.intervals.size() - index); }
int64_t FindHandle(const Corrected& c, uint32_t handle);
// The index of the interval of projectId that covers when (start <= when <
// stop; for a running one start <= when), the latest by start; -1 for none.
int64_t FindCovering(const Corrected& c, uint32_t projectId, int32_t when);
// The index of projectId's running interval, or -1.
int64_t FindRunning(const Corrected& c, uint32_t projectId);
// The serial an undo would revert: the latest correction not undone yet that
// is not itself an undo (unknown and malformed records are none); 0 for none.
uint32_t NextUndo(const Corrected& c, const std::vector<Correction>& corrections);
