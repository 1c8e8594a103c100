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

// The files as one operation reads them.
struct coFiles {
    Corrected corrected;
    CorrectionFile file;
    DosBuffer projects;
    std::vector<LogInterval> raw;  // the log's intervals, for an undo's second overlay
};

// Reads and lays over the files; a client.prc whose records end torn or
// damaged is refused before anything else, since nothing may follow it.
bool coRead(coFiles& f, CorrectionOpResult& r) {
    bool failed = false;
    f.projects = ReadWholeFile(dataFiles.projectFile, &failed);
    bool logFailed = false, prcFailed = false;
    DosBuffer log = ReadWholeFile(dataFiles.timeLog, &logFailed);
    DosBuffer prc = ReadCorrectionsFile(&prcFailed);
    if (failed || logFailed || prcFailed) {
        r.error = COP_READ_FAILED;
        return false;
    }
    r.fileEnd = CorrectionsEndOf(prc.get(), prc.size, &r.fileAt);
    if (r.fileEnd != CF_END) {
        r.error = COP_FILE_DAMAGED;
        return false;
    }
    f.raw = LogIntervalsIn(log.get(), log.size);
    f.file = DecodeCorrections(prc.get(), prc.size);
    f.corrected = ApplyCorrections(f.raw, f.file.records);
    r.serial = uint32_t(f.file.records.size() + 1);
    return true;
}

bool coProjectKnown(const coFiles& f, uint32_t id) {
    for (uint32_t i = 0; i < f.projects.size / RECORD_SIZE; i++)
        if (RecordId(f.projects.get() + size_t(i) * RECORD_SIZE) == id) return true;
    return false;
}

// Takes the check's verdict; when it passed, appends c as the next record.
CorrectionOpResult coCommit(CorrectionOpResult r, Correction c) {
    if (r.check.refusal != CX_OK) {
        r.error = COP_REFUSED;
        return r;
    }
    c.made = DosTimeNow();
    std::vector<uint8_t> record;
    AppendCorrection(record, c);
    if (AppendCorrectionRecord(record) != 0) r.error = COP_WRITE_FAILED;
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
// there would be, naming the interval in the way (touching is fine).
void coUndoOverlap(const coFiles& f, const Correction& undo, CorrectionCheck& r) {
    std::vector<Correction> records = f.file.records;
    records.push_back(undo);
    const Corrected after = ApplyCorrections(f.raw, records);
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
        return;
    }
}

}  // namespace

bool ReadCorrectedFiles(Corrected* out, CorrectionFile* file) {
    bool logFailed = false, prcFailed = false;
    DosBuffer log = ReadWholeFile(dataFiles.timeLog, &logFailed);
    DosBuffer prc = ReadCorrectionsFile(&prcFailed);
    if (logFailed || prcFailed) return false;
    *out = CorrectedIntervalsIn(log.get(), log.size, prc.get(), prc.size, file);
    return true;
}

int64_t FindNamed(const Corrected& c, const IntervalName& name) {
    for (size_t i = c.intervals.size(); i-- > 0;)
        if (c.intervals[i].name == name) return int64_t(i);
    return -1;
}

CorrectionOpResult NoteInterval(const IntervalName& target, const std::string& note) {
    coFiles f;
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
    return coCommit(r, c);
}

CorrectionOpResult AddInterval(uint32_t projectId, int32_t from, int32_t to, const std::string& note) {
    coFiles f;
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
    return coCommit(r, c);
}

CorrectionOpResult ChangeInterval(const IntervalName& target, uint32_t fields, int32_t from, int32_t to,
                                  uint32_t projectId) {
    coFiles f;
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
    return coCommit(r, c);
}

CorrectionOpResult RemoveInterval(const IntervalName& target) {
    coFiles f;
    CorrectionOpResult r;
    if (!coRead(f, r)) return r;
    r.target = target;
    r.check = CheckRemove(f.corrected, FindNamed(f.corrected, target));
    return coCommit(r, coOf(CK_REMOVE, target));
}

CorrectionOpResult UndoCorrection() {
    coFiles f;
    CorrectionOpResult r;
    if (!coRead(f, r)) return r;
    r.undone = NextUndo(f.corrected, f.file.records);
    Correction c;
    c.kind = CK_UNDO;
    c.undoes = r.undone;
    if (r.undone == 0)
        r.check.refusal = CX_NOTHING_TO_UNDO;
    else
        coUndoOverlap(f, c, r.check);
    return coCommit(r, c);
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
