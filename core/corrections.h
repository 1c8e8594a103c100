// client.prc: notes and corrections of the time log, as adjusting entries.
// The log is never rewritten; this third file, beside it and only ever
// appended to, says what to lay over its intervals. Nothing is erased: a
// removed interval stays in the log, its removal is a record here, and an
// undo is one more record.
//
// The file is a headerless sequence of records, every field little-endian:
//
//   offset size  field
//   0      4     length   of the whole record, at least 32
//   4      4     kind     1 note, 2 add, 3 change, 4 remove, 5 undo
//   8      8     made     when the correction was made: signed seconds since 1970
//   16     4     by       what the next three fields name: 0 nothing (add, undo),
//                         1 an interval of the log, 2 an interval that an add made
//   20     4     ref      by 1: the byte offset of the interval's start event in
//                         client.prd; by 2: the serial of the add
//   24     4     project  by 1: the project id that start event names
//   28     4     start    by 1: that start event's time
//   32     ...   payload, by kind:
//     note    the text (UTF-8, no terminator, may be empty: then the note is cleared)
//     add     project id (4), from (4), to (4), then a note text as for note
//     change  fields (4: 1 from, 2 to, 4 project, at least one), from (4),
//             to (4), project id (4); a value whose bit is clear is unused
//     remove  nothing
//     undo    the serial (4) of the correction it reverts
//
// A correction's serial is its index in the file, 1 for the first, counting
// every whole record (unknown kinds too): a small number a person can read in
// `log --changes` and `check`, and as stable as an offset, since the file is
// only appended to. An interval of the log is named by where its start event
// lies, which no later append moves; project and start repeat what that event
// says, so that a log put back from elsewhere without its client.prc (or a
// hand-made start naming several projects) shows as a target not found,
// never as a correction of the wrong interval. A project change does not
// rename an interval. `made` is 64-bit: it is only shown, and this new file
// need not carry the log's end in 2038; the times an interval has (start,
// from, to) are the log's own 32-bit seconds.
//
// Reading: a record of a kind this program does not know is passed over and
// counted, as is a record of a known kind whose size or fields do not fit it
// (change, remove and undo have one size; a note text must pass
// CheckNoteText). The walk ends as the log's does: fewer bytes left than a
// header, or a length that runs past the end, is a torn tail (a write that
// never completed); a length below 32 is damage, and nothing behind it is read.
#pragma once
#include <cstdint>
#include <functional>
#include <string>
#include <string_view>
#include <vector>

constexpr uint32_t CORRECTION_HEADER_SIZE = 32;

enum CorrectionKind : uint32_t {
    CK_NOTE = 1,
    CK_ADD = 2,
    CK_CHANGE = 3,
    CK_REMOVE = 4,
    CK_UNDO = 5,
};

enum IntervalBy : uint32_t {
    BY_NONE = 0,   // add and undo name no interval
    BY_LOG = 1,    // an interval paired from the log
    BY_ADDED = 2,  // an interval an add made
};

// The stable name of an interval.
struct IntervalName {
    uint32_t by = BY_NONE;
    uint32_t ref = 0;      // BY_LOG: start event offset; BY_ADDED: the add's serial
    uint32_t project = 0;  // BY_LOG: the project id of the start event
    int32_t start = 0;     // BY_LOG: the start event's time
    bool operator==(const IntervalName&) const = default;
};

// The fields bits of a change.
constexpr uint32_t CHANGE_FROM = 1, CHANGE_TO = 2, CHANGE_PROJECT = 4;

enum CorrectionStatus {
    CS_OK = 0,
    CS_UNKNOWN_KIND,  // passed over
    CS_MALFORMED,     // a known kind whose size or fields do not fit it: passed over
};

// One record, decoded; or, to encode, the fields of its kind.
// (Fields ordered so that none leaves a gap: a file of many is held whole.)
struct Correction {
    uint32_t kind = 0;
    uint32_t fields = 0;  // change
    int64_t made = 0;
    IntervalName target;     // note, change, remove
    uint32_t projectId = 0;  // add; change with CHANGE_PROJECT
    int32_t from = 0;        // add; change with CHANGE_FROM
    int32_t to = 0;          // add; change with CHANGE_TO
    uint32_t undoes = 0;     // undo: the serial it reverts
    std::string note;        // note, add
    // Set by the decoder.
    CorrectionStatus status = CS_OK;
    uint32_t offset = 0;  // of the record in the file
};

enum CorrectionFileEnd {
    CF_END = 0,  // every byte read
    CF_TORN,     // a torn tail at endOffset
    CF_DAMAGED,  // a length below 32 at endOffset
};

struct CorrectionFile {
    std::vector<Correction> records;  // every whole record in file order: serial = index + 1
    uint32_t unknown = 0;             // records of an unknown kind
    uint32_t malformed = 0;           // records of a known kind that do not fit it
    CorrectionFileEnd end = CF_END;
    uint32_t endOffset = 0;  // CF_TORN, CF_DAMAGED: where the walk stopped; CF_END: the size
};

// One record as read in place: the fields of Correction, its note a view
// into the file's bytes.
struct CorrectionView {
    uint32_t kind = 0;
    uint32_t fields = 0;
    int64_t made = 0;
    IntervalName target;
    uint32_t projectId = 0;
    int32_t from = 0;
    int32_t to = 0;
    uint32_t undoes = 0;
    std::string_view note;
    CorrectionStatus status = CS_OK;
    uint32_t offset = 0;
};

// Appends the record of c (a known kind; status and offset are not used).
void AppendCorrection(std::vector<uint8_t>& out, const Correction& c);
// Walks the whole records of size bytes at buf as DecodeCorrections does,
// calling visit(offset) for each; returns how the walk ended, *endOffset
// where. Never reads outside the bytes.
CorrectionFileEnd WalkCorrectionRecords(const uint8_t* buf, uint32_t size, uint32_t* endOffset,
                                        const std::function<void(uint32_t offset)>& visit);
// Decodes the whole record at buf + offset (one the walk visited). known,
// where given, is the status an earlier decode of it found: its note is then
// not checked again.
CorrectionView DecodeCorrectionAt(const uint8_t* buf, uint32_t offset,
                                  const CorrectionStatus* known = nullptr);
// The record as a Correction (its note copied), and a Correction as a view
// (its note seen in place: the view lives no longer than c).
Correction CorrectionOfView(const CorrectionView& v);
CorrectionView ViewOfCorrection(const Correction& c);
// Reads every whole record of size bytes at buf; never reads outside them.
CorrectionFile DecodeCorrections(const uint8_t* buf, uint32_t size);
