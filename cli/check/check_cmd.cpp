// vellmora check: one pass over both files, listing each finding as
// "FILE:OFFSET: damage: ..." or "FILE:OFFSET: note: ..." as it is found.
// Damage is what the program itself never writes and cannot read past;
// notes are what normal use can leave (a crash before a cut, a deleted
// project's history). Exit 1 when there is damage. Nothing is written.
#include <algorithm>
#include <cinttypes>
#include <climits>
#include <cstring>
#include <string>
#include <unordered_map>
#include "cli/check/check.h"
#include "cli/common/exit_codes.h"
#include "cli/common/read_notes.h"
#include "cli/common/forgotten.h"
#include "core/log_walk.h"
#include "cli/common/snapshot.h"
#include "cli/common/times.h"
#include "core/correction_text.h"
#include "core/project_file.h"
#include "report/pair_table.h"

namespace {

// The kinds of finding; each is listed up to CHECK_LIST_LIMIT times unless
// every one is asked for, the rest counted in one closing line per kind.
enum CheckRule {
    R_DUPLICATE_ID,
    R_NO_NUL,
    R_ID_RANGE,
    R_RUNNING_MARKED,
    R_PRO_PARTIAL,
    R_LENGTH_ALIGN,
    R_KIND,
    R_START_IDS,
    R_STOP_NO_IDS,
    R_BACKWARDS,
    R_FUTURE,
    R_UNKNOWN_ID,
    R_UNMATCHED_STOP,
    R_LOG_END,
    R_RUNNING_LAST_STOP,
    R_RUNNING_NO_EVENT,
    R_FORGOTTEN,
    R_PRC_END,
    R_PRC_MALFORMED,
    R_PRC_UNKNOWN_KIND,
    R_PRC_UNKNOWN_ID,
    R_PRC_PROBLEM,
    R_COUNT
};
constexpr uint64_t CHECK_LIST_LIMIT = 100;

struct Findings {
    FILE* f;
    bool all = false;
    uint64_t damage = 0, notes = 0;
    uint64_t count[R_COUNT] = {};
    uint64_t lastOffset[R_COUNT] = {};
    const std::string* file[R_COUNT] = {};
    bool isDamage[R_COUNT] = {};
    // Counts the finding; true when its line is to be listed.
    bool counts(CheckRule rule, const std::string& inFile, uint64_t offset, bool damageKind) {
        (damageKind ? damage : notes)++;
        file[rule] = &inFile;
        isDamage[rule] = damageKind;
        lastOffset[rule] = offset;
        return ++count[rule] <= CHECK_LIST_LIMIT || all;
    }
    // Counts the finding; text() makes the line's text only when it is listed.
    template <typename Text>
    void say(CheckRule rule, const std::string& inFile, uint64_t offset, bool damageKind, Text text) {
        if (counts(rule, inFile, offset, damageKind)) list(inFile, offset, damageKind, std::string(text()));
    }
    [[gnu::noinline]] void list(const std::string& inFile, uint64_t offset, bool damageKind,
                                const std::string& text) {
        std::fprintf(f, "%s:%" PRIu64 ": %s: %s\n", inFile.c_str(), offset, damageKind ? "damage" : "note",
                     text.c_str());
    }
    // One line per kind whose findings were not all listed.
    void sayUnlisted() {
        for (int r = 0; r < R_COUNT; r++)
            if (count[r] > CHECK_LIST_LIMIT && !all)
                std::fprintf(f,
                             "%s: %s: %" PRIu64
                             " more like the last of this kind not listed "
                             "(the last at %" PRIu64 "; --all lists every one)\n",
                             file[r]->c_str(), isDamage[r] ? "damage" : "note", count[r] - CHECK_LIST_LIMIT,
                             lastOffset[r]);
    }
};

std::string ckTime(int32_t t) {
    char iso[ISO_TIME_SIZE];
    return std::to_string(t) + " (" + std::string(iso, FormatIsoTime(iso, t)) + ")";
}

// The findings of one log record's header other than a time ahead of now,
// in the order they are listed. Called only for a record that has one, off the
// walk's fast path.
[[gnu::noinline]] void ckHeader(Findings& out, const std::string& prd, uint32_t off, uint32_t length,
                                uint32_t kind, uint32_t idCount) {
    if ((length - EVENT_HEADER_SIZE) % 4 != 0)
        out.say(R_LENGTH_ALIGN, prd, off, true,
                [&] { return "length " + std::to_string(length) + " is not 12 plus a multiple of 4"; });
    if (kind > EVENT_START)
        out.say(R_KIND, prd, off, true,
                [&] { return "kind " + std::to_string(kind) + " is neither 0 (stop) nor 1 (start)"; });
    if (kind != EVENT_STOP && idCount != 1)
        out.say(R_START_IDS, prd, off, true,
                [&] { return "a start names " + std::to_string(idCount) + " ids, not one"; });
    if (kind == EVENT_STOP && idCount == 0)
        out.say(R_STOP_NO_IDS, prd, off, false, [&] { return "a stop that names no project"; });
}

// Time goes backwards for a project only where its own history does not
// hold together: the pairing gives a stop before its start, or two of its
// intervals overlap (ckOverlaps). Anything else may go back: a correction
// appended later with an earlier moment, an older history imported whole
// (its start and stop together, in a gap of the project's intervals).
[[gnu::noinline]] void ckStopBeforeStart(Findings& out, const std::string& prd, uint32_t off, uint32_t id,
                                         int32_t start, int32_t time, uint32_t startOffset) {
    out.say(R_BACKWARDS, prd, off, false, [&] {
        return "time goes backwards for id " + std::to_string(id) + ": the stop " + ckTime(time) +
               " is before its start " + ckTime(start) + ", its event at " + std::to_string(startOffset);
    });
}

// A time ahead of now, once it is counted and to be listed.
[[gnu::noinline]] void ckListFuture(Findings& out, const std::string& prd, uint32_t off, int32_t time) {
    out.list(prd, off, false, "time " + ckTime(time) + " is in the future");
}

// No record starts here: a log is at most 4 GiB and a record at least 12 bytes.
constexpr uint32_t NO_RECORD = UINT32_MAX;

// The first record of each id in the project file: flat for ids 0-32767,
// a map for the rest.
struct FirstRecords {
    std::vector<uint32_t> low = std::vector<uint32_t>(PROJECT_ID_LIMIT, NO_RECORD);
    std::unordered_map<uint32_t, uint32_t> high;
    uint32_t& of(uint32_t id) {
        return id < PROJECT_ID_LIMIT ? low[id] : high.try_emplace(id, NO_RECORD).first->second;
    }
};

// The log walk's state between runs of records.
struct LogCheck {
    Findings& out;
    const std::string& prd;
    int64_t now;
    PairTable& table;
    // Beside table.slots: the offset of the last record naming each id, or
    // NO_RECORD (its slot says whether that record was a stop: not open), the
    // offset of its open start, and the latest stop of its intervals (their
    // reach, INT32_MIN before the first).
    std::vector<uint32_t>& lastEvent;
    std::vector<uint32_t>& startEvent;
    std::vector<int32_t>& reach;
    std::vector<uint32_t> mayOverlap{};  // ids with an interval that began before their reach
    uint32_t walked = 0;                 // the bytes of the log walked over
    uint64_t events = 0;
};

// The slot of an id the flat table does not hold (above 32767, or named by
// no project record: then made, and the note listed).
[[gnu::noinline]] int32_t ckSlowSlot(LogCheck& c, uint32_t off, uint32_t id) {
    int32_t s = PairTableFind(c.table, id);
    if (s >= 0) return s;
    s = PairTableAdd(c.table, id);
    c.lastEvent.resize(size_t(s) + 1, NO_RECORD);
    c.startEvent.resize(size_t(s) + 1, NO_RECORD);
    c.reach.resize(size_t(s) + 1, INT32_MIN);
    c.out.say(R_UNKNOWN_ID, c.prd, off, false, [&] {
        return "id " + std::to_string(id) + " names no project (a deleted project keeps its history)";
    });
    return s;
}

[[gnu::noinline]] void ckUnmatchedStop(Findings& out, const std::string& prd, uint32_t off, uint32_t id) {
    out.say(R_UNMATCHED_STOP, prd, off, false, [&] {
        return "a stop of id " + std::to_string(id) + " with no open start (as a crash before a cut leaves)";
    });
}

// The one step of an event on the slot of an id it names, for the common
// record and every other alike: a record acts once per id (a second mention
// finds lastEvent already at off), a stop with nothing open or before its
// start is a note, and an interval that began before the id's reach is
// looked at again for overlaps after the walk.
inline void ckStep(LogCheck& c, PairSlot& slot, uint32_t& lastEvent, uint32_t& startEvent, int32_t& reach,
                   uint32_t off, uint32_t kind, int32_t time, uint32_t id) {
    if (lastEvent == off) return;
    lastEvent = off;
    if (kind != EVENT_STOP) {
        startEvent = off;
    } else if (!slot.open) [[unlikely]] {
        ckUnmatchedStop(c.out, c.prd, off, id);
    } else if (time < slot.start) [[unlikely]] {
        ckStopBeforeStart(c.out, c.prd, off, id, slot.start, time, startEvent);
    } else {
        if (slot.start < reach) [[unlikely]]
            c.mayOverlap.push_back(id);
        if (time > reach) reach = time;
    }
    PairEvent(slot, kind, time);
}

// Checks the whole records at the front of data[0, bytes), log[at, at +
// bytes); returns the bytes they take. The common record takes the fast
// path: a few compares and its slot; findings are listed off that path.
[[gnu::noinline]] uint32_t ckRun(LogCheck& c, const uint8_t* data, uint32_t bytes, uint32_t at) {
    const int64_t now = c.now;
    const int32_t* low = c.table.low.data();  // its size is fixed
    PairSlot* slots = c.table.slots.data();
    uint32_t* lastEvent = c.lastEvent.data();
    uint32_t* startEvent = c.startEvent.data();
    int32_t* reach = c.reach.data();
    uint64_t events = 0;
    uint32_t pos = 0;
    while (const uint32_t length = LogRecordLength(data + pos, bytes - pos)) {
        const uint8_t* rec = data + pos;
        const uint32_t off = at + pos, kind = GetU32(rec + 4);
        const uint32_t idCount = (length - EVENT_HEADER_SIZE) / 4;
        const int32_t time = GetI32(rec + 8);
        pos += length;
        events++;
        // The common record: the 12-byte header and one id that has a slot,
        // a kind of 0 or 1, its time not ahead of now.
        const bool common = length == EVENT_HEADER_SIZE + 4;
        const uint32_t id = common ? GetU32(rec + EVENT_HEADER_SIZE) : 0;  // a record may hold none
        const int32_t s = common && id < PROJECT_ID_LIMIT ? low[id] : -1;
        if ((!common) | (kind > EVENT_START)) [[unlikely]]
            ckHeader(c.out, c.prd, off, length, kind, idCount);
        if (int64_t(time) > now) [[unlikely]]  // all of a log's end may be ahead: counted here
            if (c.out.counts(R_FUTURE, c.prd, off, false)) [[unlikely]]
                ckListFuture(c.out, c.prd, off, time);
        if (s >= 0) [[likely]] {
            ckStep(c, slots[s], lastEvent[s], startEvent[s], reach[s], off, kind, time, id);
        } else {
            for (uint32_t k = 0; k < idCount; k++) {
                const uint32_t other = GetU32(rec + EVENT_HEADER_SIZE + 4 * k);
                int32_t t = other < PROJECT_ID_LIMIT ? low[other] : -1;
                if (t < 0) t = ckSlowSlot(c, off, other);
                slots = c.table.slots.data();  // a new id moves them
                lastEvent = c.lastEvent.data();
                startEvent = c.startEvent.data();
                reach = c.reach.data();
                ckStep(c, slots[t], lastEvent[t], startEvent[t], reach[t], off, kind, time, other);
            }
        }
    }
    c.events += events;
    return pos;
}

// Phase 1, the project file, decoded straight from its bytes: each id gets
// its slot for the log at its first record. Gives the number of whole records.
size_t ckProjectFile(Findings& out, const Snapshot& snap, PairTable& table) {
    const std::string& pro = snap.proPath;
    const uint8_t* proBytes = snap.projects.data();
    const size_t records = snap.projects.size() / RECORD_SIZE;
    FirstRecords firstOffset;
    for (size_t i = 0; i < records; i++) {
        const uint8_t* rec = proBytes + i * RECORD_SIZE;
        const uint32_t offset = uint32_t(i * RECORD_SIZE), id = RecordId(rec);
        uint32_t& first = firstOffset.of(id);
        if (first != NO_RECORD)
            out.say(R_DUPLICATE_ID, pro, offset, true, [&] {
                return "id " + std::to_string(id) + " is also the id of the record at " +
                       std::to_string(first);
            });
        else {
            first = offset;
            PairTableAdd(table, id);
        }
        if (std::memchr(rec, 0, DESCRIPTION_SIZE) == nullptr)
            out.say(R_NO_NUL, pro, offset, false,
                    [&] { return "the description has no NUL (read as its first 50 bytes)"; });
        if (id >= PROJECT_ID_LIMIT)
            out.say(R_ID_RANGE, pro, offset, false,
                    [&] { return "id " + std::to_string(id) + " is outside 0-32767"; });
        if (RecordActive(rec) != 0 && RecordMarked(rec) != 0)
            out.say(R_RUNNING_MARKED, pro, offset, false, [&] { return "running and marked for deletion"; });
    }
    if (size_t tail = snap.projects.size() % RECORD_SIZE)
        out.say(R_PRO_PARTIAL, pro, snap.projects.size() - tail, true,
                [&] { return "a partial record of " + std::to_string(tail) + " bytes at the end"; });
    return records;
}

// Phase 2, the log in one pass, and where it ended. False, after one line on
// stderr, when it could not be read.
bool ckLog(const CliContext& ctx, Findings& out, const Snapshot& snap, LogCheck& check) {
    const std::string& prd = snap.prdPath;
    LogWalkResult w = WalkLogRuns(
        snap.prd, snap.logSize,
        [&](const uint8_t* data, uint32_t bytes, uint32_t at) { return ckRun(check, data, bytes, at); });
    uint32_t rest = w.size - w.offset;
    check.walked = w.end == LOG_END ? w.size : w.offset;
    switch (w.end) {
    case LOG_END:
        break;
    case LOG_PARTIAL:
        out.say(R_LOG_END, prd, w.offset, true,
                [&] { return "a partial record of " + std::to_string(rest) + " bytes at the end"; });
        break;
    case LOG_SHORT_LENGTH:
        out.say(R_LOG_END, prd, w.offset, true, [&] {
            return "length " + std::to_string(w.length) + " is below 12; the walk stops here, " +
                   std::to_string(rest) + " bytes follow unread";
        });
        break;
    case LOG_PAST_END:
        out.say(R_LOG_END, prd, w.offset, true, [&] {
            return "length " + std::to_string(w.length) +
                   " runs past the end of the file; the walk stops here, " + std::to_string(rest) +
                   " bytes follow unread";
        });
        break;
    case LOG_READ_ERROR:
        CliError(ctx, prd + ": cannot be read at byte " + std::to_string(w.offset));
        return false;
    }
    return true;
}

// A running interval runs on to the end of time: an id whose open start
// lies before its reach overlaps an interval of its own, and is looked at
// with the others. Called once after the walk, off its path.
void ckRunningBeforeReach(LogCheck& c) {
    auto look = [&](uint32_t id, int32_t s) {
        if (s >= 0 && c.table.slots[size_t(s)].open && c.table.slots[size_t(s)].start < c.reach[size_t(s)])
            c.mayOverlap.push_back(id);
    };
    for (uint32_t id = 0; id < PROJECT_ID_LIMIT; id++) look(id, c.table.low[id]);
    for (const auto& [id, s] : c.table.high) look(id, s);
}

// One interval of an id for the overlap check: closed, noted at its stop, or
// the one still running (to the end of time), noted at its start.
struct CkSpan {
    int32_t start, stop;
    uint32_t stopOffset;  // the running one's: its start's
    bool running;
};

std::string ckSpanText(const CkSpan& x) {
    return x.running ? "running interval from " + ckTime(x.start)
                     : "interval " + ckTime(x.start) + " to " + ckTime(x.stop);
}

// Phase 2b: the intervals of each id that may overlap one of its own,
// gathered in a second walk (rare: history in order never needs it),
// sorted by start and each compared with the one reaching furthest before
// it. Each overlap is noted at the stop of the interval appended later (a
// running one at its start). False, after one line on stderr, when the log
// could not be read.
bool ckOverlaps(const CliContext& ctx, Findings& out, const Snapshot& snap, LogCheck& check) {
    if (check.mayOverlap.empty()) return true;
    using Span = CkSpan;
    PairTable table;
    for (uint32_t id : check.mayOverlap) PairTableAdd(table, id);
    std::vector<std::vector<Span>> spans(table.slots.size());
    uint32_t at = 0;
    LogWalkResult w = WalkLogBlocks(
        snap.prd, check.walked,
        [&](uint32_t off, uint32_t, uint32_t kind, int32_t time, const uint8_t* ids, uint32_t idCount) {
            at = off;
            PairRecord(table, kind, time, ids, idCount, [&](int32_t slot, int32_t start, int32_t stop) {
                if (stop >= start) spans[size_t(slot)].push_back({start, stop, at, false});
            });
        });
    if (w.end == LOG_READ_ERROR) {
        CliError(ctx, snap.prdPath + ": cannot be read at byte " + std::to_string(w.offset));
        return false;
    }
    std::vector<uint32_t> ids(table.slots.size());
    for (uint32_t id : check.mayOverlap) ids[size_t(PairTableFind(table, id))] = id;
    for (size_t slot = 0; slot < spans.size(); slot++)
        if (table.slots[slot].open)
            spans[slot].push_back({table.slots[slot].start, INT32_MAX,
                                   check.startEvent[size_t(PairTableFind(check.table, ids[slot]))], true});
    for (size_t slot = 0; slot < spans.size(); slot++) {
        std::vector<Span>& s = spans[slot];
        std::sort(s.begin(), s.end(), [](const Span& a, const Span& b) {
            return a.start != b.start ? a.start < b.start : a.stopOffset < b.stopOffset;
        });
        const Span* furthest = nullptr;
        for (const Span& x : s) {
            if (furthest && x.start < furthest->stop) {
                const Span& later = x.stopOffset > furthest->stopOffset ? x : *furthest;
                const Span& earlier = &later == &x ? *furthest : x;
                out.say(R_BACKWARDS, snap.prdPath, later.stopOffset, false, [&] {
                    return "time goes backwards for id " + std::to_string(ids[slot]) + ": the " +
                           ckSpanText(later) + " overlaps its " + ckSpanText(earlier) +
                           (earlier.running ? ", begun at " : ", stopped at ") +
                           std::to_string(earlier.stopOffset);
                });
            }
            if (!furthest || x.stop > furthest->stop) furthest = &x;
        }
    }
    return true;
}

// Phase 3: a running project's last event must be its start, and one running
// since before the boot or for more than 12 hours is noted.
void ckRunning(const CliContext& ctx, Findings& out, const Snapshot& snap, size_t records,
               const LogCheck& check) {
    const std::string& pro = snap.proPath;
    const std::string& prd = snap.prdPath;
    const std::string unsettled = UnsettledNote(snap);
    const int64_t boot = CliBootTime();
    ForgottenNamer namer;
    namer.projectFile = &snap.projects;
    for (size_t i = 0; i < records; i++) {
        const uint8_t* rec = snap.projects.data() + i * RECORD_SIZE;
        if (RecordActive(rec) == 0) continue;
        const uint32_t offset = uint32_t(i * RECORD_SIZE), id = RecordId(rec);
        const size_t s = size_t(PairTableFind(check.table, id));
        if (check.lastEvent[s] == NO_RECORD)
            out.say(R_RUNNING_NO_EVENT, pro, offset, true, [&] {
                return "marked running, but no event of the log names id " + std::to_string(id) + unsettled;
            });
        else if (!check.table.slots[s].open)
            out.say(R_RUNNING_LAST_STOP, pro, offset, true, [&] {
                return "marked running, but the last event naming id " + std::to_string(id) + " is a stop (" +
                       prd + ":" + std::to_string(check.lastEvent[s]) + ")" + unsettled;
            });
        else if (std::string text = ForgottenTimerText(ctx, namer, RecordDescription(rec), id,
                                                       check.table.slots[s].start, boot);
                 !text.empty())
            out.say(R_FORGOTTEN, pro, offset, false, [&] { return text; });
    }
}

// Phase 4, client.prc where there is one: whole records (a torn tail or a
// length below 32 is damage, as in the log; so is a record of a known kind
// that does not fit it), kinds this program does not know, project ids no
// record has, and each correction that could not apply. Gives the number of
// whole records; false, after one line on stderr, when the log could not be
// read for the overlay.
bool ckCorrections(const CliContext& ctx, Findings& out, const Snapshot& snap, const PairTable& table,
                   uint32_t& count) {
    if (!snap.hasCorrections) return true;
    const std::string& prc = snap.prcPath;
    Corrected c;
    CorrectionFile file;
    std::string error;
    if (!CorrectedOfSnapshot(snap, c, &file, error)) {
        CliError(ctx, error);
        return false;
    }
    count = uint32_t(file.records.size());
    for (size_t k = 0; k < file.records.size(); k++) {
        const Correction& r = file.records[k];
        const std::string serial = "correction " + std::to_string(k + 1);
        if (r.status == CS_UNKNOWN_KIND) {
            out.say(R_PRC_UNKNOWN_KIND, prc, r.offset, false, [&] {
                return serial + " is of kind " + std::to_string(r.kind) +
                       ", which this program does not know: passed over";
            });
            continue;
        }
        if (r.status == CS_MALFORMED) {
            out.say(R_PRC_MALFORMED, prc, r.offset, true, [&] {
                return serial + " (kind " + std::to_string(r.kind) +
                       ") has a size or fields that do not fit its kind: passed over";
            });
            continue;
        }
        auto known = [&](uint32_t id, const char* what) {
            if (PairTableFind(table, id) >= 0) return;
            out.say(R_PRC_UNKNOWN_ID, prc, r.offset, false, [&] {
                return serial + " " + what + " id " + std::to_string(id) + ", which no project record has";
            });
        };
        if (r.target.by == BY_LOG) known(r.target.project, "names an interval of");
        if (r.kind == CK_ADD) known(r.projectId, "adds an interval to");
        if (r.kind == CK_CHANGE && (r.fields & CHANGE_PROJECT)) known(r.projectId, "gives an interval to");
    }
    for (const CorrectionProblem& p : c.problems) {
        const uint32_t offset =
            p.serial >= 1 && p.serial <= file.records.size() ? file.records[p.serial - 1].offset : 0;
        out.say(R_PRC_PROBLEM, prc, offset, false, [&] { return CorrectionProblemText(p, file.records); });
    }
    const uint32_t rest = uint32_t(snap.corrections.size()) - file.endOffset;
    if (file.end == CF_TORN)
        out.say(R_PRC_END, prc, file.endOffset, true, [&] {
            return "a partial record of " + std::to_string(rest) +
                   " bytes at the end (a write that never completed)";
        });
    else if (file.end == CF_DAMAGED)
        out.say(R_PRC_END, prc, file.endOffset, true, [&] {
            return "length " + std::to_string(GetU32(snap.corrections.data() + file.endOffset)) +
                   " is below 32; the walk stops here, " + std::to_string(rest) + " bytes follow unread";
        });
    return true;
}

}  // namespace

int RunCheck(const CliContext& ctx, bool listAll) {
    Snapshot snap;
    if (!TakeCliSnapshot(ctx, snap)) return CLI_FAILED;
    Findings out{ctx.out};
    out.all = listAll;
    PairTable table;
    const size_t records = ckProjectFile(out, snap, table);
    std::vector<uint32_t> lastEvent(table.slots.size(), NO_RECORD);
    std::vector<uint32_t> startEvent(table.slots.size(), NO_RECORD);
    std::vector<int32_t> reach(table.slots.size(), INT32_MIN);
    LogCheck check{out, snap.prdPath, ctx.now, table, lastEvent, startEvent, reach};
    bool walked = ckLog(ctx, out, snap, check);
    if (walked) ckRunningBeforeReach(check);
    walked = walked && ckOverlaps(ctx, out, snap, check);
    uint32_t corrections = 0;
    walked = walked && ckCorrections(ctx, out, snap, table, corrections);
    CloseSnapshot(snap);
    if (!walked) return CLI_FAILED;
    ckRunning(ctx, out, snap, records, check);
    out.sayUnlisted();
    std::fprintf(ctx.out, "%zu project records, %" PRIu64 " events", records, check.events);
    if (snap.hasCorrections) std::fprintf(ctx.out, ", %" PRIu32 " corrections", corrections);
    std::fprintf(ctx.out, ": %" PRIu64 " damage, %" PRIu64 " notes\n", out.damage, out.notes);
    if (!FinishOutput(ctx)) return CLI_FAILED;
    return out.damage ? CLI_DAMAGE : CLI_OK;
}
