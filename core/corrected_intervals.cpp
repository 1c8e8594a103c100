// The overlay: undos first (which corrections count), then every counted
// correction in file order on the list itself (the log's intervals by
// offset, then the added ones by serial), then the removed ones dropped and
// the rest put oldest first. A note stays in its correction until then, so
// only the notes kept are copied, once.
#include "core/corrected_intervals.h"
#include <algorithm>
#include "core/bytes.h"
#include "core/log_pairing.h"

namespace {

// The records as the overlay reads them: decoded ones, or each read in place
// from client.prc's bytes when asked for (then only their offsets and
// statuses are held, never a copy of a note).
struct ciRecords {
    const std::vector<Correction>* decoded = nullptr;
    const uint8_t* bytes = nullptr;
    std::vector<uint32_t> offsets;  // in place: of each whole record
    std::vector<uint8_t> status;    // in place: its CorrectionStatus, as its first decode found it

    size_t size() const { return decoded ? decoded->size() : offsets.size(); }
    CorrectionStatus statusOf(size_t i) const {
        return decoded ? (*decoded)[i].status : CorrectionStatus(status[i]);
    }
    uint32_t kindOf(size_t i) const { return decoded ? (*decoded)[i].kind : GetU32(bytes + offsets[i] + 4); }
    // The interval the record names (its header's fields, whatever its kind).
    IntervalName targetOf(size_t i) const {
        if (decoded) return (*decoded)[i].target;
        const uint8_t* r = bytes + offsets[i];
        return {GetU32(r + 16), GetU32(r + 20), GetU32(r + 24), GetI32(r + 28)};
    }
    // The size of a counted note's or add's text, read off its length.
    size_t noteSizeOf(size_t i) const {
        if (decoded) return (*decoded)[i].note.size();
        const uint32_t length = GetU32(bytes + offsets[i]), kind = kindOf(i);
        if (statusOf(i) != CS_OK || (kind != CK_NOTE && kind != CK_ADD)) return 0;
        return length - CORRECTION_HEADER_SIZE - (kind == CK_ADD ? 12 : 0);
    }
    CorrectionView at(size_t i) const {
        if (decoded) return ViewOfCorrection((*decoded)[i]);
        const CorrectionStatus known = statusOf(i);
        return DecodeCorrectionAt(bytes, offsets[i], &known);
    }
};

ciRecords ciOfDecoded(const std::vector<Correction>& cs) {
    ciRecords r;
    r.decoded = &cs;
    return r;
}

ciRecords ciInPlace(const uint8_t* prc, uint32_t prcSize) {
    ciRecords r;
    r.bytes = prc;
    // Room for the most records the bytes can hold: what is not filled is
    // never touched, and no list is copied as it grows.
    r.offsets.reserve(prcSize / CORRECTION_HEADER_SIZE);
    r.status.reserve(prcSize / CORRECTION_HEADER_SIZE);
    uint32_t end = 0;
    WalkCorrectionRecords(prc, prcSize, &end, [&](uint32_t off) {
        r.offsets.push_back(off);
        r.status.push_back(uint8_t(DecodeCorrectionAt(prc, off).status));
    });
    return r;
}

// While corrections are applied, an entry's note holds the serial of the
// note (or add) that gave it its note, 0 for none; ciFinish makes it the
// note's number.
struct ciWork {
    std::vector<CorrectedInterval>& list;
    std::vector<uint8_t> removed;  // per entry
    // Per serial - 1: for an add, the entry it made once it applied; for
    // another correction, the log's entry its target names; -1 for none.
    std::vector<int32_t> entryOf;
    size_t logCount = 0;
};

// Finds the log's entries the counted corrections name, all in one pass: a
// name never changes, so it can be looked up before any correction applies.
// The names sorted by offset are merged with the log's entries, which are in
// offset order: the list is read once, in order, rather than searched for
// each correction.
void ciFindLogTargets(ciWork& w, const ciRecords& cs, const Corrected& out) {
    w.entryOf.assign(cs.size(), -1);
    std::vector<uint64_t> wanted;  // offset << 32 | index
    wanted.reserve(cs.size());
    for (size_t i = 0; i < cs.size(); i++) {
        if (cs.statusOf(i) != CS_OK || out.undoneBy[i] != 0) continue;
        const uint32_t kind = cs.kindOf(i);
        if (kind == CK_ADD || kind == CK_UNDO) continue;
        const IntervalName t = cs.targetOf(i);
        if (t.by == BY_LOG) wanted.push_back(uint64_t(t.ref) << 32 | i);
    }
    std::sort(wanted.begin(), wanted.end());
    size_t e = 0;
    for (const uint64_t x : wanted) {
        const uint32_t ref = uint32_t(x >> 32), i = uint32_t(x);
        while (e < w.logCount && w.list[e].name.ref < ref) e++;
        const IntervalName t = cs.targetOf(i);
        for (size_t k = e; k < w.logCount && w.list[k].name.ref == ref; k++)
            if (w.list[k].name == t) {
                w.entryOf[i] = int32_t(k);
                break;
            }
    }
}

// The entry the target of correction serial refers to, or -1. An add is
// found only once it applied, so only by a later correction.
int64_t ciFind(const ciWork& w, const ciRecords& cs, const IntervalName& name, uint32_t serial) {
    if (name.by != BY_ADDED) return w.entryOf[serial - 1];
    if (name.ref == 0 || name.ref >= serial || cs.kindOf(name.ref - 1) != CK_ADD) return -1;
    return w.entryOf[name.ref - 1];
}

// Marks in undoneBy what each valid undo reverts; lists the invalid ones.
void ciUndos(const ciRecords& cs, Corrected& out) {
    out.undoneBy.assign(cs.size(), 0);
    for (size_t i = 0; i < cs.size(); i++) {
        if (cs.statusOf(i) != CS_OK || cs.kindOf(i) != CK_UNDO) continue;
        const uint32_t serial = uint32_t(i + 1), k = cs.at(i).undoes;
        const bool valid = k >= 1 && k < serial && cs.statusOf(k - 1) == CS_OK &&
                           cs.kindOf(k - 1) != CK_UNDO && out.undoneBy[k - 1] == 0;
        if (valid)
            out.undoneBy[k - 1] = serial;
        else
            out.problems.push_back({serial, CP_BAD_UNDO});
    }
}

// Applies one counted correction; its problem, or 0.
int ciApply(ciWork& w, const ciRecords& cs, const CorrectionView& c, uint32_t serial) {
    if (c.kind == CK_ADD) {
        if (c.to <= c.from) return CP_BACKWARDS;
        w.entryOf[serial - 1] = int32_t(w.list.size());
        w.list.push_back(AddedInterval(serial, c.projectId, c.from, c.to));
        w.removed.push_back(0);
        w.list.back().note = serial;
        return 0;
    }
    const int64_t at = ciFind(w, cs, c.target, serial);
    if (at < 0) return CP_NOT_FOUND;
    if (w.removed[size_t(at)]) return CP_REMOVED;
    CorrectedInterval& e = w.list[size_t(at)];
    switch (c.kind) {
    case CK_NOTE:
        e.note = serial;
        return 0;
    case CK_REMOVE:
        if (e.running) return CP_RUNNING;
        w.removed[size_t(at)] = 1;
        return 0;
    case CK_CHANGE: {
        if (e.running && (c.fields & (CHANGE_TO | CHANGE_PROJECT))) return CP_RUNNING;
        const int32_t from = c.fields & CHANGE_FROM ? c.from : e.start;
        const int32_t to = c.fields & CHANGE_TO ? c.to : e.stop;
        if (!e.running && to <= from) return CP_BACKWARDS;
        e.start = from;
        e.stop = to;
        if (c.fields & CHANGE_PROJECT) e.projectId = c.projectId;
        e.changed = true;
        return 0;
    }
    }
    return 0;
}

// Puts list oldest first by start, ties in list order: a sort of start and
// index packed in one word, then the entries moved into place along the
// cycles of that order, so no second list is made.
void ciSort(std::vector<CorrectedInterval>& list) {
    std::vector<uint64_t> keys(list.size());
    for (size_t i = 0; i < list.size(); i++)
        keys[i] = uint64_t(uint32_t(list[i].start) ^ 0x80000000u) << 32 | i;
    std::sort(keys.begin(), keys.end());
    std::vector<uint32_t> from(keys.size());  // list[k] takes the entry at from[k]
    for (size_t k = 0; k < keys.size(); k++) from[k] = uint32_t(keys[k]);
    keys = {};
    for (size_t k = 0; k < from.size(); k++) {
        if (from[k] == k) continue;
        const CorrectedInterval first = list[k];
        size_t j = k;
        while (from[j] != k) {
            const size_t next = from[j];
            list[j] = list[next];
            from[j] = uint32_t(j);
            j = next;
        }
        list[j] = first;
        from[j] = uint32_t(j);
    }
}

bool ciByStart(const CorrectedInterval& a, const CorrectedInterval& b) { return a.start < b.start; }

// Drops the removed entries, gives the others their notes, and puts them
// oldest first by start, ties in list order (file order). The log's part is
// mostly in order already and the added part small: the added ones are
// sorted and merged in, unless the log's part is out of order too.
void ciFinish(ciWork& w, const ciRecords& cs, Corrected& out, OverlayNotes notes) {
    std::vector<CorrectedInterval>& list = w.list;
    size_t noted = 0, bytes = 0;
    for (size_t i = 0; notes == WITH_NOTES && i < list.size(); i++)
        if (!w.removed[i] && list[i].note) {
            noted++;
            bytes += cs.noteSizeOf(list[i].note - 1);
        }
    out.noteEnds.reserve(noted + 1);
    out.noteText.reserve(bytes);
    size_t kept = 0, keptLog = 0;
    for (size_t i = 0; i < list.size(); i++) {
        if (i == w.logCount) keptLog = kept;
        if (w.removed[i]) continue;
        if (const uint32_t by = list[i].note) {
            const std::string_view note = notes == WITH_NOTES ? cs.at(by - 1).note : std::string_view();
            list[i].note = note.empty() ? 0 : AddNote(out, note);
        }
        if (kept != i) list[kept] = list[i];
        kept++;
    }
    if (list.size() == w.logCount) keptLog = kept;
    list.resize(kept);
    const auto added = list.begin() + int64_t(keptLog);
    if (!std::is_sorted(list.begin(), added, ciByStart)) return ciSort(list);
    if (added == list.end()) return;
    std::stable_sort(added, list.end(), ciByStart);
    std::inplace_merge(list.begin(), added, list.end(), ciByStart);
}

// The log's interval as the overlay's entry, before any correction.
CorrectedInterval ciOfLog(uint32_t offset, uint32_t id, int32_t time) {
    CorrectedInterval e;
    e.name = {BY_LOG, offset, id, time};
    e.projectId = id;
    e.start = time;
    e.running = true;
    return e;
}
struct ciMake {
    CorrectedInterval operator()(uint32_t offset, uint32_t id, int32_t time) const {
        return ciOfLog(offset, id, time);
    }
};

// The raw intervals as the overlay's entries.
std::vector<CorrectedInterval> ciBaseOf(const std::vector<LogInterval>& raw) {
    std::vector<CorrectedInterval> base;
    base.reserve(raw.size());
    for (const LogInterval& r : raw) {
        CorrectedInterval e = ciOfLog(r.offset, r.projectId, r.start);
        e.stop = r.stop;
        e.running = r.running;
        base.push_back(e);
    }
    return base;
}

// The overlay over base, the log's intervals as entries in offset order.
Corrected ciOverlay(std::vector<CorrectedInterval>&& base, const ciRecords& cs, OverlayNotes notes) {
    Corrected out;
    out.intervals = std::move(base);
    ciWork w{out.intervals, {}, {}, 0};
    w.logCount = w.list.size();
    w.removed.assign(w.logCount, 0);
    ciUndos(cs, out);
    ciFindLogTargets(w, cs, out);
    for (size_t i = 0; i < cs.size(); i++) {
        if (cs.statusOf(i) != CS_OK || cs.kindOf(i) == CK_UNDO || out.undoneBy[i] != 0) continue;
        if (int problem = ciApply(w, cs, cs.at(i), uint32_t(i + 1)))
            out.problems.push_back({uint32_t(i + 1), CorrectionProblemKind(problem)});
    }
    std::sort(out.problems.begin(), out.problems.end(),
              [](const CorrectionProblem& a, const CorrectionProblem& b) { return a.serial < b.serial; });
    ciFinish(w, cs, out, notes);
    return out;
}

}  // namespace

Corrected ApplyCorrections(const std::vector<LogInterval>& raw, const std::vector<Correction>& cs,
                           OverlayNotes notes) {
    return ciOverlay(ciBaseOf(raw), ciOfDecoded(cs), notes);
}

Corrected ApplyOverlay(const std::vector<LogInterval>& raw, const uint8_t* prc, uint32_t prcSize) {
    return ciOverlay(ciBaseOf(raw), ciInPlace(prc, prcSize), WITH_NOTES);
}

Corrected CorrectedIntervalsIn(const uint8_t* log, uint32_t logSize, const uint8_t* prc, uint32_t prcSize,
                               CorrectionFile* file) {
    if (file) {
        *file = DecodeCorrections(prc, prcSize);
        return ApplyCorrections(LogIntervalsIn(log, logSize), file->records);
    }
    return ApplyOverlay(LogIntervalsIn(log, logSize), prc, prcSize);
}

bool CorrectedIntervalsOfFile(HFILE log, uint32_t logSize, const uint8_t* prc, uint32_t prcSize,
                              Corrected& out, CorrectionFile* file, LogWalkResult* walk, OverlayNotes notes) {
    ULONG size = logSize;
    if (size == 0 && DosQueryFileSize(log, &size) != NO_ERROR) return false;
    // The entries are made as the walk pairs them: no list of raw intervals
    // is held beside them. The walk comes first, so that its passing
    // buffers are reused by the records and the overlay's lists.
    std::vector<CorrectedInterval> base;
    const LogWalkResult r = PairLogFile<CorrectedInterval, ciMake>(log, size, base);
    if (walk) *walk = r;
    if (r.end == LOG_READ_ERROR) return false;
    if (file) {
        *file = DecodeCorrections(prc, prcSize);
        out = ciOverlay(std::move(base), ciOfDecoded(file->records), notes);
    } else {
        out = ciOverlay(std::move(base), ciInPlace(prc, prcSize), notes);
    }
    return true;
}

int64_t FindHandle(const Corrected& c, uint32_t handle) {
    if (handle == 0 || handle > c.intervals.size()) return -1;
    return int64_t(c.intervals.size() - handle);
}

int64_t FindCovering(const Corrected& c, uint32_t projectId, int32_t when) {
    for (size_t i = c.intervals.size(); i-- > 0;) {
        const CorrectedInterval& e = c.intervals[i];
        if (e.projectId == projectId && e.start <= when && (e.running || when < e.stop)) return int64_t(i);
    }
    return -1;
}

int64_t FindRunning(const Corrected& c, uint32_t projectId) {
    for (size_t i = c.intervals.size(); i-- > 0;)
        if (c.intervals[i].running && c.intervals[i].projectId == projectId) return int64_t(i);
    return -1;
}

uint32_t NextUndo(const Corrected& c, const std::vector<Correction>& cs) {
    for (size_t i = cs.size(); i-- > 0;)
        if (cs[i].status == CS_OK && cs[i].kind != CK_UNDO && c.undoneBy[i] == 0) return uint32_t(i + 1);
    return 0;
}
