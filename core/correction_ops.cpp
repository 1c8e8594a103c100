// The correction operations: one read of the files, the checks on the
// overlay, then one append of one record.
#include "core/correction_ops.h"
#include <algorithm>
#include <climits>
#include "core/correction_file.h"
#include "core/correction_text.h"
#include "core/data_files.h"
#include "core/project_file.h"
#include "core/timer_op_text.h"

namespace {

// Whether the operation may go on: the files were read and client.prc's
// records end whole (nothing may follow a torn or damaged one).
bool coRead(const CorrectionFiles& f, CorrectionOpResult& r) {
    r = f.read;
    if (r.error != COP_OK) return false;
    r.serial = f.recordCount + 1;
    return true;
}

// The log's raw intervals, read on the first call (the files are still held).
const std::vector<LogInterval>* coRaw(CorrectionFiles& f) {
    if (!f.rawRead) {
        ULONG size = 0;
        if (DosQueryFileSize(dataFiles.timeLog, &size) != NO_ERROR ||
            !LogIntervalsOfFile(dataFiles.timeLog, size, f.raw))
            return nullptr;
        f.rawRead = true;
    }
    return &f.raw;
}

bool coProjectKnown(const CorrectionFiles& f, uint32_t id) {
    for (uint32_t i = 0; i < f.projects.size / RECORD_SIZE; i++)
        if (RecordId(f.projects.get() + size_t(i) * RECORD_SIZE) == id) return true;
    return false;
}

// Lays a new add (the last record, serial) over c as the whole overlay would:
// among the intervals of its start it comes last (the highest serial), and it
// changes no other interval.
void coLayAdd(Corrected& c, const Correction& add, uint32_t serial) {
    const CorrectedInterval e = AddedInterval(serial, add.projectId, add.from, add.to);
    auto at = std::upper_bound(c.intervals.begin(), c.intervals.end(), e.start,
                               [](int32_t start, const CorrectedInterval& i) { return start < i.start; });
    c.intervals.insert(at, e);
    c.undoneBy.push_back(0);
}

// Takes the check's verdict; when it passed, appends c as the next record,
// and keeps it in f as a reader of the file would now see it.
CorrectionOpResult coCommit(CorrectionFiles& f, CorrectionOpResult r, Correction c) {
    if (r.check.refusal != CX_OK) {
        r.error = COP_REFUSED;
        return r;
    }
    // An overlay laid again after the record needs the log's raw intervals:
    // read before anything is written, so that a failed read writes nothing.
    const bool layAgain = f.layAfter && c.kind != CK_ADD;
    if (layAgain && !coRaw(f)) {
        r.error = COP_READ_FAILED;
        return r;
    }
    c.made = DosTimeNow();
    std::vector<uint8_t> record;
    AppendCorrection(record, c);
    if (AppendCorrectionRecord(record) != 0) {
        r.error = COP_WRITE_FAILED;
        return r;
    }
    c.status = CS_OK;
    c.offset = f.file.endOffset;
    f.file.endOffset += uint32_t(record.size());
    f.recordCount++;
    (f.recordsRead ? f.file.records : f.written).push_back(c);
    if (layAgain)
        f.corrected = ApplyCorrections(f.raw, CorrectionRecords(f).records, WITHOUT_NOTES);
    else if (f.layAfter)
        coLayAdd(f.corrected, c, r.serial);
    return r;
}

// A correction of the named interval: note, change or remove.
Correction coOf(CorrectionKind kind, const IntervalName& target) {
    Correction c;
    c.kind = kind;
    c.target = target;
    return c;
}

// Whether e is in before as it is in after (same name, edges and project).
bool coUnchanged(const Corrected& before, const CorrectedInterval& e) {
    const int64_t at = FindNamed(before, e.name);
    if (at < 0) return false;
    const CorrectedInterval& b = before.intervals[size_t(at)];
    return b.projectId == e.projectId && b.start == e.start && b.stop == e.stop && b.running == e.running;
}

// An undo puts back what a correction had moved or removed, which may now
// overlap an interval of its project added or moved since: refused as an add
// there would be, naming the interval in the way (touching is fine). False
// when the log cannot be read for it.
bool coUndoOverlap(CorrectionFiles& f, const Correction& undo, CorrectionCheck& r) {
    const std::vector<LogInterval>* raw = coRaw(f);
    if (!raw) return false;
    std::vector<Correction> records = CorrectionRecords(f).records;
    records.push_back(undo);
    const Corrected after = ApplyCorrections(*raw, records, WITHOUT_NOTES);
    std::vector<size_t> order(after.intervals.size());
    for (size_t i = 0; i < order.size(); i++) order[i] = i;
    auto end = [&](const CorrectedInterval& e) { return e.running ? INT32_MAX : e.stop; };
    std::sort(order.begin(), order.end(), [&](size_t a, size_t b) {
        const CorrectedInterval &x = after.intervals[a], &y = after.intervals[b];
        return x.projectId != y.projectId ? x.projectId < y.projectId : x.start < y.start;
    });
    for (size_t k = 1; k < order.size(); k++) {
        const CorrectedInterval &a = after.intervals[order[k - 1]], &b = after.intervals[order[k]];
        if (a.projectId != b.projectId || b.start >= end(a)) continue;
        const bool aBack = !coUnchanged(f.corrected, a), bBack = !coUnchanged(f.corrected, b);
        if (!aBack && !bBack) continue;  // there before the undo: not its doing
        const CorrectedInterval& back = aBack ? a : b;
        const CorrectedInterval& other = aBack ? b : a;
        r.refusal = other.running ? CX_RUNNING_OVERLAP : CX_OVERLAP;
        r.projectId = back.projectId;
        r.from = back.start;
        r.to = back.stop;
        r.running = back.running;
        r.other = other;
        const int64_t at = FindNamed(f.corrected, other.name);
        r.otherHandle = at < 0 ? 0 : HandleOf(f.corrected, size_t(at));
        return true;
    }
    return true;
}

}  // namespace

bool ReadCorrectionFiles(CorrectionFiles& f) {
    bool failed = false, prcFailed = false;
    f.projects = ReadWholeFile(dataFiles.projectFile, &failed);
    f.read = CorrectionOpResult();
    DosBuffer prc = ReadCorrectionsFile(&prcFailed);
    if (failed || prcFailed) {
        f.read.error = COP_READ_FAILED;
        return false;
    }
    f.read.fileEnd = CorrectionsEndOf(prc.get(), prc.size, &f.read.fileAt);
    if (f.read.fileEnd != CF_END) f.read.error = COP_FILE_DAMAGED;
    // The log is read in blocks into the overlay's entries: neither its bytes
    // nor its raw intervals are held (coRaw reads those when an operation
    // must lay the overlay again).
    f.raw.clear();
    f.rawRead = false;
    // The overlay reads client.prc's records in place; they are decoded
    // only for an operation that needs them (CorrectionRecords).
    if (!CorrectedIntervalsOfFile(dataFiles.timeLog, 0, prc.get(), prc.size, f.corrected, nullptr, nullptr,
                                  WITHOUT_NOTES)) {
        f.read.error = COP_READ_FAILED;
        return false;
    }
    f.file = CorrectionFile();
    f.file.end = f.read.fileEnd;
    f.file.endOffset = f.read.fileAt;
    f.recordCount = uint32_t(f.corrected.undoneBy.size());  // one per whole record
    f.written.clear();
    f.recordsRead = false;
    f.prc = std::move(prc);
    return true;
}

const CorrectionFile& CorrectionRecords(CorrectionFiles& f) {
    if (f.recordsRead) return f.file;
    CorrectionFile decoded = DecodeCorrections(f.prc.get(), f.prc.size);
    for (Correction& c : f.written) decoded.records.push_back(std::move(c));
    decoded.endOffset = f.file.endOffset;
    f.file = std::move(decoded);
    f.written.clear();
    f.recordsRead = true;
    return f.file;
}

bool ReadCorrectedFiles(Corrected* out, CorrectionFile* file) {
    bool prcFailed = false;
    DosBuffer prc = ReadCorrectionsFile(&prcFailed);
    if (prcFailed) return false;
    return CorrectedIntervalsOfFile(dataFiles.timeLog, 0, prc.get(), prc.size, *out, file);
}

int64_t FindNamed(const Corrected& c, const IntervalName& name) {
    for (size_t i = c.intervals.size(); i-- > 0;)
        if (c.intervals[i].name == name) return int64_t(i);
    return -1;
}

CorrectionOpResult NoteInterval(CorrectionFiles& f, const IntervalName& target, const std::string& note) {
    CorrectionOpResult r;
    if (!coRead(f, r)) return r;
    r.target = target;
    r.check = CheckNote(note);
    const int64_t at = FindNamed(f.corrected, target);
    if (at < 0) {
        r.check.refusal = CX_NO_SUCH_INTERVAL;
    } else {
        r.check.handle = HandleOf(f.corrected, size_t(at));
        r.check.projectId = f.corrected.intervals[size_t(at)].projectId;
    }
    Correction c = coOf(CK_NOTE, target);
    c.note = note;
    return coCommit(f, r, c);
}

CorrectionOpResult AddInterval(CorrectionFiles& f, uint32_t projectId, int32_t from, int32_t to,
                               const std::string& note) {
    CorrectionOpResult r;
    if (!coRead(f, r)) return r;
    r.target = {BY_ADDED, r.serial, 0, 0};
    r.check = CheckAdd(f.corrected, projectId, coProjectKnown(f, projectId), from, to, note, DosTimeNow());
    Correction c;
    c.kind = CK_ADD;
    c.projectId = projectId;
    c.from = from;
    c.to = to;
    c.note = note;
    return coCommit(f, r, c);
}

CorrectionOpResult ChangeInterval(CorrectionFiles& f, const IntervalName& target, uint32_t fields,
                                  int32_t from, int32_t to, uint32_t projectId) {
    CorrectionOpResult r;
    if (!coRead(f, r)) return r;
    r.target = target;
    Correction c = coOf(CK_CHANGE, target);
    c.fields = fields & (CHANGE_FROM | CHANGE_TO | CHANGE_PROJECT);
    c.from = c.fields & CHANGE_FROM ? from : 0;
    c.to = c.fields & CHANGE_TO ? to : 0;
    c.projectId = c.fields & CHANGE_PROJECT ? projectId : 0;
    r.check = CheckChange(f.corrected, FindNamed(f.corrected, target), c, coProjectKnown(f, c.projectId),
                          DosTimeNow());
    // Bits no record knows are refused as a change of nothing.
    if (r.check.refusal == CX_OK && c.fields != fields) r.check.refusal = CX_NO_CHANGE;
    return coCommit(f, r, c);
}

CorrectionOpResult RemoveInterval(CorrectionFiles& f, const IntervalName& target) {
    CorrectionOpResult r;
    if (!coRead(f, r)) return r;
    r.target = target;
    r.check = CheckRemove(f.corrected, FindNamed(f.corrected, target));
    return coCommit(f, r, coOf(CK_REMOVE, target));
}

CorrectionOpResult UndoCorrection(CorrectionFiles& f) {
    CorrectionOpResult r;
    if (!coRead(f, r)) return r;
    r.undone = NextUndo(f.corrected, CorrectionRecords(f).records);
    Correction c;
    c.kind = CK_UNDO;
    c.undoes = r.undone;
    if (r.undone == 0) {
        r.check.refusal = CX_NOTHING_TO_UNDO;
    } else if (!coUndoOverlap(f, c, r.check)) {
        r.error = COP_READ_FAILED;
        return r;
    }
    return coCommit(f, r, c);
}

CorrectionOpResult NoteInterval(const IntervalName& target, const std::string& note) {
    CorrectionFiles f;
    ReadCorrectionFiles(f);
    return NoteInterval(f, target, note);
}

CorrectionOpResult AddInterval(uint32_t projectId, int32_t from, int32_t to, const std::string& note) {
    CorrectionFiles f;
    ReadCorrectionFiles(f);
    return AddInterval(f, projectId, from, to, note);
}

CorrectionOpResult ChangeInterval(const IntervalName& target, uint32_t fields, int32_t from, int32_t to,
                                  uint32_t projectId) {
    CorrectionFiles f;
    ReadCorrectionFiles(f);
    return ChangeInterval(f, target, fields, from, to, projectId);
}

CorrectionOpResult RemoveInterval(const IntervalName& target) {
    CorrectionFiles f;
    ReadCorrectionFiles(f);
    return RemoveInterval(f, target);
}

CorrectionOpResult UndoCorrection() {
    CorrectionFiles f;
    ReadCorrectionFiles(f);
    return UndoCorrection(f);
}

std::string CorrectionOpErrorText(const CorrectionOpResult& r, const std::string& name) {
    TimerOpResult timer;
    switch (r.error) {
    case COP_OK:
        return "";
    case COP_REFUSED:
        return CorrectionRefusalText(r.check, name);
    case COP_READ_FAILED:
        timer.error = TOP_READ_FAILED;
        return TimerOpErrorText(timer, "");
    case COP_FILE_DAMAGED:
        return std::string("client.prc ends in a ") + (r.fileEnd == CF_TORN ? "torn" : "damaged") +
               " record at byte " + std::to_string(r.fileAt) +
               ": no correction is written behind it (see vellmora check)";
    case COP_WRITE_FAILED:
        return "the correction could not be saved: a write or sync of client.prc failed";
    }
    return "the correction could not be saved";
}

const char* CorrectionOpErrorName(const CorrectionOpResult& r) {
    switch (r.error) {
    case COP_OK:
        return "";
    case COP_REFUSED:
        return CorrectionRefusalName(r.check.refusal);
    case COP_READ_FAILED:
        return "ReadFailed";
    case COP_FILE_DAMAGED:
        return "Damaged";
    case COP_WRITE_FAILED:
        return "WriteFailed";
    }
    return "WriteFailed";
}
