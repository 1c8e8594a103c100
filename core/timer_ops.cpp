// The timer operations: read the project file (and, for a given moment, the
// log), check everything, then build the events and commit them with the
// one commit the batch and the stop-all use. Nothing is written before the
// last check passed.
#include "core/timer_ops.h"
#include <algorithm>
#include <cstring>
#include <unordered_map>
#include <unordered_set>
#include "core/correction_checks.h"
#include "core/correction_file.h"
#include "core/data_files.h"
#include "core/description.h"
#include "core/project_file.h"
#include "core/project_id.h"
#include "core/time_log.h"

int CommitTimerChange(const std::vector<uint8_t>& events, const DosBuffer& projects) {
    if (!events.empty() && AppendTimeLog(events.data(), uint32_t(events.size())) != 0) return 1;
    return RewriteWholeFile(dataFiles.projectFile, projects.get(), projects.size);
}

int StopRunningIn(DosBuffer& projects, int32_t time, std::vector<uint32_t>* stopped) {
    std::vector<uint32_t> ids;
    uint32_t count = projects.size / RECORD_SIZE;
    for (uint32_t i = 0; i < count; i++) {
        uint8_t* rec = projects.get() + size_t(i) * RECORD_SIZE;
        if (RecordActive(rec) == 0) continue;
        ids.push_back(RecordId(rec));
        SetRecordActive(rec, 0);
    }
    if (stopped) stopped->insert(stopped->end(), ids.begin(), ids.end());
    if (ids.empty()) return 0;
    std::vector<uint8_t> event;
    AppendStopEvent(event, time, ids.data(), uint32_t(ids.size()));
    return CommitTimerChange(event, projects);
}

// The project file in memory. ok false when it could not be read; an empty
// file is an empty, readable buffer.
struct toProjects {
    DosBuffer buf;
    uint32_t count = 0;
    bool ok = false;
};

static toProjects toReadProjects() {
    toProjects p;
    bool failed = false;
    p.buf = ReadWholeFile(dataFiles.projectFile, &failed);
    p.ok = !failed;
    p.count = p.buf.size / RECORD_SIZE;
    if (p.ok) dataFiles.projectFileSize = p.buf.size;
    return p;
}

// The first record of id, or null.
static uint8_t* toFind(toProjects& p, uint32_t id) {
    for (uint32_t i = 0; i < p.count; i++) {
        uint8_t* rec = p.buf.get() + size_t(i) * RECORD_SIZE;
        if (RecordId(rec) == id) return rec;
    }
    return nullptr;
}

// Per id: the start the log leaves open (PairEvent's rule) and the latest
// moment of its events. The latest, not the last in log order: an imported
// history is appended after newer events, and a moment before the latest
// could land inside time already in the log.
struct toLogState {
    PairSlot slot;
    int32_t latestMoment = 0;
    bool seen = false;
};
using toLogStates = std::unordered_map<uint32_t, toLogState>;

// Walks the whole log for the ids of states (others are passed over). False
// when the log cannot be read.
static bool toReadLog(toLogStates& states) {
    bool failed = false;
    DosBuffer log = ReadWholeFile(dataFiles.timeLog, &failed);
    if (failed) return false;
    if (!log) return true;
    WalkTimeLog(log.get(), log.size,
                [&](uint32_t, uint32_t, uint32_t kind, int32_t time, const uint8_t* ids, uint32_t n) {
                    for (uint32_t k = 0; k < n; k++) {
                        auto it = states.find(GetU32(ids + 4 * k));
                        if (it == states.end()) continue;
                        PairEvent(it->second.slot, kind, time);
                        it->second.latestMoment =
                            it->second.seen ? std::max(it->second.latestMoment, time) : time;
                        it->second.seen = true;
                    }
                    return true;
                });
    return true;
}

// client.prc's bytes, empty where there is none; false when it cannot be read.
static bool toReadCorrections(DosBuffer& prc) {
    bool failed = false;
    prc = ReadCorrectionsFile(&failed);
    return !failed;
}

// The moment of an operation on ids: now when at <= 0; else at, which must
// not lie in the future nor before the last event of any of the ids. Where
// client.prc holds corrections, the bound is the corrected intervals' one
// (CheckTimerMoment): an added interval bounds a start as a logged one does.
static bool toMoment(const std::vector<uint32_t>& ids, int32_t at, TimerOpResult& r) {
    int32_t now = DosTimeNow();
    r.at = at <= 0 ? now : at;
    if (at <= 0) return true;
    DosBuffer prc;
    if (!ids.empty() && !toReadCorrections(prc)) {
        r.error = TOP_READ_FAILED;
        return false;
    }
    if (prc.size != 0) {
        Corrected c;
        if (!CorrectedIntervalsOfFile(dataFiles.timeLog, 0, prc.get(), prc.size, c, nullptr, nullptr,
                                      WITHOUT_NOTES)) {
            r.error = TOP_READ_FAILED;
            return false;
        }
        const TimerOpResult m = CheckTimerMoment(c, ids, at, now);
        r.error = m.error;
        r.projectId = m.projectId;
        r.earliest = m.earliest;
        r.latest = m.latest;
        r.at = m.at;
        return r.error == TOP_OK;
    }
    toLogStates states;
    for (uint32_t id : ids) states.emplace(id, toLogState());
    if (!ids.empty() && !toReadLog(states)) {
        r.error = TOP_READ_FAILED;
        return false;
    }
    // The project whose last event bounds the range from below: the latest
    // of them for a moment in the future, else the first one it lies before.
    const uint32_t* bound = nullptr;
    for (const uint32_t& id : ids) {
        const toLogState& s = states[id];
        if (!s.seen) continue;
        if (at > now ? !bound || s.latestMoment > states[*bound].latestMoment : at < s.latestMoment) {
            bound = &id;
            if (at <= now) break;
        }
    }
    if (at <= now && !bound) return true;
    r.error = TOP_BAD_TIME;
    r.projectId = bound ? *bound : 0;
    r.earliest = bound ? states[*bound].latestMoment : 0;
    r.latest = now;
    return false;
}

static TimerOpResult toFail(TimerOpError error, uint32_t id = 0) {
    TimerOpResult r;
    r.error = error;
    r.projectId = id;
    return r;
}

// ids without repeats, first occurrence kept; linear, since a caller on the
// bus may send any number of them.
static std::vector<uint32_t> toUnique(const std::vector<uint32_t>& ids) {
    std::vector<uint32_t> out;
    std::unordered_set<uint32_t> seen;
    for (uint32_t id : ids)
        if (seen.insert(id).second) out.push_back(id);
    return out;
}

// Whether any record of id runs: records that share an id share its log, so
// a start for one would replace the running one's open start.
static bool toAnyRunning(toProjects& p, uint32_t id) {
    for (uint32_t i = 0; i < p.count; i++) {
        const uint8_t* rec = p.buf.get() + size_t(i) * RECORD_SIZE;
        if (RecordId(rec) == id && RecordActive(rec) != 0) return true;
    }
    return false;
}

// Checks a start of each id: known, not marked, not running.
static bool toCheckStart(toProjects& p, const std::vector<uint32_t>& ids, TimerOpResult& r) {
    for (uint32_t id : ids) {
        const uint8_t* rec = toFind(p, id);
        TimerOpError e = !rec                  ? TOP_NO_SUCH_PROJECT
                         : RecordMarked(rec)   ? TOP_MARKED
                         : toAnyRunning(p, id) ? TOP_ALREADY_RUNNING
                                               : TOP_OK;
        if (e != TOP_OK) {
            r.error = e;
            r.projectId = id;
            return false;
        }
    }
    return true;
}

TimerOpResult StartTimers(const std::vector<uint32_t>& idsAsked, int32_t at) {
    std::vector<uint32_t> ids = toUnique(idsAsked);
    toProjects p = toReadProjects();
    if (!p.ok) return toFail(TOP_READ_FAILED);
    TimerOpResult r;
    if (!toCheckStart(p, ids, r) || !toMoment(ids, at, r)) return r;
    if (ids.empty()) return r;
    std::vector<uint8_t> events(ids.size() * START_EVENT_SIZE);
    for (size_t k = 0; k < ids.size(); k++) {
        SetRecordActive(toFind(p, ids[k]), 1);
        EncodeStartEvent(events.data() + k * START_EVENT_SIZE, r.at, ids[k]);
    }
    if (CommitTimerChange(events, p.buf) != 0) return toFail(TOP_WRITE_FAILED);
    r.started = ids;
    return r;
}

TimerOpResult StopTimers(const std::vector<uint32_t>& idsAsked, int32_t at) {
    std::vector<uint32_t> ids = toUnique(idsAsked);
    toProjects p = toReadProjects();
    if (!p.ok) return toFail(TOP_READ_FAILED);
    TimerOpResult r;
    for (uint32_t id : ids) {
        const uint8_t* rec = toFind(p, id);
        if (!rec) return toFail(TOP_NO_SUCH_PROJECT, id);
        if (RecordActive(rec) == 0) return toFail(TOP_NOT_RUNNING, id);
    }
    if (!toMoment(ids, at, r) || ids.empty()) return r;
    // The stop event names the projects in file order, as every stop does.
    std::vector<uint32_t> stopped;
    for (uint32_t i = 0; i < p.count; i++) {
        uint8_t* rec = p.buf.get() + size_t(i) * RECORD_SIZE;
        uint32_t id = RecordId(rec);
        if (std::find(ids.begin(), ids.end(), id) == ids.end() || toFind(p, id) != rec) continue;
        SetRecordActive(rec, 0);
        stopped.push_back(id);
    }
    std::vector<uint8_t> event;
    AppendStopEvent(event, r.at, stopped.data(), uint32_t(stopped.size()));
    if (CommitTimerChange(event, p.buf) != 0) return toFail(TOP_WRITE_FAILED);
    r.stopped = stopped;
    return r;
}

// The ids of the running records, in file order.
static std::vector<uint32_t> toRunning(toProjects& p) {
    std::vector<uint32_t> ids;
    for (uint32_t i = 0; i < p.count; i++) {
        const uint8_t* rec = p.buf.get() + size_t(i) * RECORD_SIZE;
        if (RecordActive(rec) != 0) ids.push_back(RecordId(rec));
    }
    return ids;
}

TimerOpResult StopAllTimersAt(int32_t at) {
    toProjects p = toReadProjects();
    if (!p.ok) return toFail(TOP_READ_FAILED);
    TimerOpResult r;
    if (!toMoment(toRunning(p), at, r)) return r;
    if (!p.buf) return r;
    std::vector<uint32_t> stopped;
    if (StopRunningIn(p.buf, r.at, &stopped) != 0) return toFail(TOP_WRITE_FAILED);
    r.stopped = stopped;
    return r;
}

TimerOpResult SwitchTimer(uint32_t id, int32_t at) {
    toProjects p = toReadProjects();
    if (!p.ok) return toFail(TOP_READ_FAILED);
    uint8_t* target = toFind(p, id);
    if (!target) return toFail(TOP_NO_SUCH_PROJECT, id);
    if (RecordMarked(target)) return toFail(TOP_MARKED, id);
    bool startIt = !toAnyRunning(p, id);
    std::vector<uint32_t> others;
    for (uint32_t other : toRunning(p))
        if (other != id) others.push_back(other);
    std::vector<uint32_t> touched = others;
    if (startIt) touched.push_back(id);
    TimerOpResult r;
    if (!toMoment(touched, at, r) || touched.empty()) return r;

    for (uint32_t i = 0; i < p.count; i++) {
        uint8_t* rec = p.buf.get() + size_t(i) * RECORD_SIZE;
        if (rec != target && RecordId(rec) != id) SetRecordActive(rec, 0);
    }
    std::vector<uint8_t> events;
    if (!others.empty()) AppendStopEvent(events, r.at, others.data(), uint32_t(others.size()));
    if (startIt) {
        SetRecordActive(target, 1);
        size_t off = events.size();
        events.resize(off + START_EVENT_SIZE);
        EncodeStartEvent(events.data() + off, r.at, id);
    }
    if (CommitTimerChange(events, p.buf) != 0) return toFail(TOP_WRITE_FAILED);
    r.stopped = others;
    if (startIt) r.started.push_back(id);
    return r;
}

TimerOpResult AddProject(const std::string& description, bool start) {
    if (!DescriptionFits(description)) return toFail(TOP_DESCRIPTION);
    TimerOpResult r;
    ProjectRecord record;
    SetRecordDescription(record, description);
    // Drawn as NewProjectId draws it, but only from files that could be read:
    // an id missed in an unread file could be given a second time.
    bool unread = false;
    std::vector<bool> taken = TakenProjectIds(&unread);
    if (unread) return toFail(TOP_READ_FAILED);
    record.projectId = NewProjectIdFrom(DosMillisecondsSinceStart(), taken);
    r.newId = record.projectId;
    r.at = DosTimeNow();
    // The start event goes first, so the file never shows the project running
    // without its start in the log.
    if (start) {
        uint8_t event[START_EVENT_SIZE];
        EncodeStartEvent(event, r.at, record.projectId);
        if (AppendTimeLog(event, START_EVENT_SIZE) != 0) return toFail(TOP_WRITE_FAILED);
        record.active = 1;
    }
    uint8_t bytes[RECORD_SIZE];
    EncodeProjectRecord(record, bytes);
    if (AppendProjectRecord(bytes) != 0) {
        r = toFail(TOP_WRITE_FAILED);
        return r;
    }
    RefreshProjectFileSize();
    if (start) r.started.push_back(record.projectId);
    return r;
}

bool ReadTimerProjects(std::vector<TimerProject>* out) {
    out->clear();
    toProjects p = toReadProjects();
    if (!p.ok) return false;
    toLogStates states;
    for (uint32_t i = 0; i < p.count; i++)
        states.emplace(RecordId(p.buf.get() + size_t(i) * RECORD_SIZE), toLogState());
    if (!toReadLog(states)) return false;
    // A changed open start (the forgotten start) is the one shown and
    // reminded of, where client.prc holds corrections.
    DosBuffer prc;
    if (!toReadCorrections(prc)) return false;
    if (prc.size != 0) {
        Corrected c;
        if (!CorrectedIntervalsOfFile(dataFiles.timeLog, 0, prc.get(), prc.size, c, nullptr, nullptr,
                                      WITHOUT_NOTES))
            return false;
        for (auto& [id, s] : states)
            if (int64_t at = FindRunning(c, id); at >= 0 && s.slot.open)
                s.slot.start = c.intervals[size_t(at)].start;
    }
    for (uint32_t i = 0; i < p.count; i++) {
        const uint8_t* rec = p.buf.get() + size_t(i) * RECORD_SIZE;
        const toLogState& s = states[RecordId(rec)];
        TimerProject t;
        t.id = RecordId(rec);
        t.description = RecordDescription(rec);
        t.running = RecordActive(rec) != 0;
        t.marked = RecordMarked(rec) != 0;
        t.openStart = s.slot.open ? s.slot.start : 0;
        t.latestMoment = s.latestMoment;
        out->push_back(t);
    }
    return true;
}
