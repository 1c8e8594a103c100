// Planning an import: descriptions to the files' code page (Windows-1252),
// projects matched by description, the checks (an interval must end after it
// starts, lie in the log's 32-bit range and not in the future, belong to a
// project that is not running, carry a note that keeps the note rule, and
// overlap no interval of its project after the corrections or in the input),
// then the events in time order, the new records and the notes' records.
#include "cli/import/import_plan.h"
#include <algorithm>
#include <cinttypes>
#include <unordered_map>
#include "core/log_walk.h"
#include "cli/common/text.h"
#include "cli/common/times.h"
#include "core/corrected_intervals.h"
#include "core/correction_file.h"
#include "core/correction_text.h"
#include "core/corrections.h"
#include "core/data_files.h"
#include "core/note_text.h"
#include "core/description.h"
#include "core/project_file.h"
#include "core/project_id.h"
#include "core/time_log.h"
#include "report/pair_table.h"

namespace {

std::string ipIso(int64_t t) {
    char b[ISO_TIME_SIZE];
    return std::string(b, FormatIsoTime(b, t));
}

std::string ipQuoted(const std::string& disk) { return "'" + EscapedForText(disk) + "'"; }
// The same for a project's text as the input has it (UTF-8).
std::string ipQuotedInput(const std::string& utf8) { return "'" + EscapedUtf8ForText(utf8) + "'"; }

// One interval of a target, from the input (line > 0) or the files (line 0;
// added: one that a correction added).
struct ipSpan {
    int64_t start, stop;
    uint32_t line;
    bool added = false;
};

// An event to append: sorted by time, a stop before a start at the same
// moment (so that touching intervals pair), then in input order.
struct ipEvent {
    int32_t time;
    uint32_t kind;
    uint32_t id;
    uint32_t seq;
};

// Refuses each input span that overlaps another of the same project, from
// the input or the log: sorted by start, each against the one reaching
// furthest before it. Touching is no overlap.
void ipOverlaps(std::vector<ipSpan>& s, const std::string& name, std::vector<ImportProblem>& refusals) {
    std::sort(s.begin(), s.end(), [](const ipSpan& a, const ipSpan& b) {
        return a.start != b.start ? a.start < b.start : a.stop < b.stop;
    });
    const ipSpan* reach = nullptr;
    for (const ipSpan& x : s) {
        if (reach && x.start < reach->stop && (x.line || reach->line)) {
            const ipSpan& input = x.line ? x : *reach;
            const ipSpan& other = x.line ? *reach : x;
            refusals.push_back(
                {input.line,
                 "overlaps " +
                     (other.line ? "line " + std::to_string(other.line) + " of the input"
                                 : "the interval " + ipIso(other.start) + " - " + ipIso(other.stop) +
                                       (other.added ? " added in client.prc" : " in the time log")) +
                     " (" + name + ")"});
        }
        if (!reach || x.stop > reach->stop) reach = &x;
    }
}

// Fresh ids and records for the new projects, drawn as the new project
// dialog draws them, none twice. A new project whose every interval was
// skipped is left out, unless the input lists its projects (vellmora's
// JSON). False, with a refusal, when no id is free.
bool ipNewRecords(ImportPlan& plan, const ImportOptions& opt, ImportFormat format) {
    // An id missed in a file that could not be read could be given twice,
    // and the new project would take over that id's history.
    bool unread = false;
    std::vector<bool> taken =
        opt.noDataFiles ? std::vector<bool>(PROJECT_ID_LIMIT, false) : TakenProjectIds(&unread);
    if (unread) {
        plan.refusals.push_back({0, "the data files could not be read to draw new project ids"});
        return false;
    }
    uint32_t seed = DosMillisecondsSinceStart();
    for (ImportTarget& t : plan.targets) {
        if (!t.isNew) continue;
        if (t.intervals == 0 && format != IMPORT_JSON) {
            t.added = false;
            continue;
        }
        if (std::find(taken.begin(), taken.end(), false) == taken.end()) {
            plan.refusals.push_back({0, "no project id is free for " + ipQuoted(t.description)});
            return false;
        }
        t.id = NewProjectIdFrom(seed, taken);
        taken[t.id] = true;
        ProjectRecord r;
        SetRecordDescription(r, t.description);
        r.projectId = t.id;
        uint8_t bytes[RECORD_SIZE];
        EncodeProjectRecord(r, bytes);
        plan.records.insert(plan.records.end(), bytes, bytes + RECORD_SIZE);
    }
    return true;
}

// The sorted events as the log's records: 16-byte starts, one-id stops.
// startAt[seq] gets where each start event lies in out.
void ipEncode(const std::vector<ipEvent>& events, std::vector<uint8_t>& out,
              std::unordered_map<uint32_t, uint32_t>& startAt) {
    out.reserve(events.size() * START_EVENT_SIZE);
    for (const ipEvent& e : events) {
        if (e.kind == EVENT_START) {
            size_t at = out.size();
            startAt[e.seq] = uint32_t(at);
            out.resize(at + START_EVENT_SIZE);
            EncodeStartEvent(out.data() + at, e.time, e.id);
        } else {
            AppendStopEvent(out, e.time, &e.id, 1);
        }
    }
}

// 1. The input's projects as targets: each one's description on disk;
// input projects that come out the same are one target.
struct ipTargets {
    std::vector<uint32_t> of;                          // input project -> target
    std::unordered_map<std::string, uint32_t> byText;  // description on disk -> target
};

ipTargets ipTargetsOf(const ImportInput& in, const ImportOptions& opt, ImportPlan& plan) {
    ipTargets t;
    t.of.resize(in.projects.size());
    for (size_t k = 0; k < in.projects.size(); k++) {
        const uint32_t line = in.projectLines[k];
        const std::string quoted = ipQuotedInput(in.projects[k]);
        const DescriptionCheck c = CheckDescription(in.projects[k]);  // each character it lacks becomes ?
        if (!opt.truncate) {
            if (c.unmapped)
                plan.refusals.push_back({line, quoted + " holds characters the files' code page lacks "
                                                        "(--truncate writes ? for them)"});
            if (c.nul) plan.refusals.push_back({line, quoted + " holds a NUL character"});
            if (c.tooLong)
                plan.refusals.push_back({line, quoted + " is " + std::to_string(c.bytes.size()) +
                                                   " characters long; a description has at most 50 "
                                                   "(--truncate cuts it)"});
        }
        const std::string disk = FittedDescription(c.bytes);
        auto [it, added] = t.byText.emplace(disk, uint32_t(plan.targets.size()));
        if (added) {
            ImportTarget target;
            target.description = disk;
            plan.targets.push_back(target);
        }
        t.of[k] = it->second;
    }
    return t;
}

// 2. The project file: each target is the project of that description, or
// new. A description that records of different ids share is no target.
// running: per target, whether a record of its id runs. False when the file
// cannot be read.
bool ipMatchProjects(const ipTargets& targets, const ImportOptions& opt, ImportPlan& plan,
                     std::vector<bool>& running) {
    bool failed = false;
    DosBuffer pro = opt.noDataFiles ? DosBuffer{} : ReadWholeFile(dataFiles.projectFile, &failed);
    if (failed) return false;
    dataFiles.projectFileSize = pro.size;
    running.assign(plan.targets.size(), false);
    std::vector<bool> shared(plan.targets.size(), false);
    std::vector<bool> found(plan.targets.size(), false);
    std::unordered_map<uint32_t, bool> activeId;  // id -> any record of it runs
    for (uint32_t off = 0; pro.size - off >= RECORD_SIZE; off += RECORD_SIZE) {
        const uint8_t* rec = pro.get() + off;
        activeId[RecordId(rec)] = activeId[RecordId(rec)] || RecordActive(rec) != 0;
    }
    for (uint32_t off = 0; pro.size - off >= RECORD_SIZE; off += RECORD_SIZE) {
        const uint8_t* rec = pro.get() + off;
        auto it = targets.byText.find(RecordDescription(rec));
        if (it == targets.byText.end()) continue;
        ImportTarget& t = plan.targets[it->second];
        if (found[it->second] && t.id != RecordId(rec)) shared[it->second] = true;
        if (!found[it->second]) t.id = RecordId(rec);
        found[it->second] = true;
        if (activeId[RecordId(rec)]) running[it->second] = true;
    }
    for (size_t k = 0; k < plan.targets.size(); k++) {
        plan.targets[k].isNew = !found[k];
        if (shared[k])
            plan.refusals.push_back(
                {0, ipQuoted(plan.targets[k].description) +
                        " is the description of more than one project; rename one in the window first"});
    }
    return true;
}

// 3. The intervals of each group: the targets that exist grouped by id
// (targets that share an id share its history), each new project a group
// of its own; the log's intervals first.
struct ipGroups {
    std::vector<size_t> of;                  // target -> group
    std::vector<std::vector<ipSpan>> spans;  // per group
    std::vector<std::string> name;           // per group, as a refusal names it
    ULONG logSize = 0;
    bool damaged = false;  // the log is damaged: a refusal says where, and the plan ends
    // client.prc: its size (0 for none) and where its whole records end.
    uint32_t correctionsSize = 0;
    CorrectionFileEnd correctionsEnd = CF_END;
    uint32_t correctionsAt = 0;
};

// With client.prc beside the log, each group's spans are the corrected
// intervals of its id instead of the log's own: an added interval counts, a
// removed one does not, a changed one with its new edges. Running ones are
// left out, as the log's open starts are. False when a file cannot be read.
bool ipCorrectedSpans(const PairTable& table, ipGroups& g) {
    bool failed = false;
    DosBuffer prc = ReadCorrectionsFile(&failed);
    if (failed) return false;
    g.correctionsSize = prc.size;
    g.correctionsEnd = CorrectionsEndOf(prc.get(), prc.size, &g.correctionsAt);
    if (!prc || table.slots.empty()) return true;
    Corrected c;
    if (g.logSize > 0 && !CorrectedIntervalsOfFile(dataFiles.timeLog, g.logSize, prc.get(), prc.size, c,
                                                   nullptr, nullptr, WITHOUT_NOTES))
        return false;
    if (g.logSize == 0) c = CorrectedIntervalsIn(nullptr, 0, prc.get(), prc.size);
    for (size_t k = 0; k < table.slots.size(); k++) g.spans[k].clear();
    for (const CorrectedInterval& i : c.intervals) {
        const int32_t slot = PairTableFind(table, i.projectId);
        if (slot < 0 || i.running) continue;
        g.spans[size_t(slot)].push_back({i.start, i.stop, 0, i.added});
    }
    return true;
}

// False when the log cannot be read. A start the log leaves open for a
// project that is not running is no interval of any report, and an import's
// first start replaces it.
bool ipReadLog(const ImportOptions& opt, ImportPlan& plan, ipGroups& g) {
    PairTable table;
    g.of.resize(plan.targets.size());
    for (size_t k = 0; k < plan.targets.size(); k++)
        if (!plan.targets[k].isNew) g.of[k] = size_t(PairTableAdd(table, plan.targets[k].id));
    size_t groups = table.slots.size();
    for (size_t k = 0; k < plan.targets.size(); k++)
        if (plan.targets[k].isNew) g.of[k] = groups++;
    g.spans.resize(groups);
    g.name.resize(groups);
    for (size_t k = plan.targets.size(); k-- > 0;) g.name[g.of[k]] = ipQuoted(plan.targets[k].description);
    if (!opt.noDataFiles && DosQueryFileSize(dataFiles.timeLog, &g.logSize) != NO_ERROR) return false;
    // The whole log is walked, also when no project of the input is in it:
    // events appended behind a damaged record are seen by no reader, so an
    // import there would be lost (and could be repeated unseen).
    LogWalkResult w = WalkLogBlocks(
        dataFiles.timeLog, g.logSize,
        [&](uint32_t, uint32_t, uint32_t kind, int32_t time, const uint8_t* ids, uint32_t idCount) {
            if (!table.slots.empty())
                PairRecord(table, kind, time, ids, idCount, [&](int32_t slot, int32_t start, int32_t stop) {
                    g.spans[size_t(slot)].push_back({start, stop, 0});
                });
        });
    if (w.end == LOG_READ_ERROR) return false;
    if (w.end != LOG_END) {
        plan.refusals.push_back({0, "the time log is damaged at byte " + std::to_string(w.offset) +
                                        " (vellmora check tells more): what is appended behind it no "
                                        "report reads"});
        g.damaged = true;
        return true;
    }
    return opt.noDataFiles || ipCorrectedSpans(table, g);
}

// 4. Each interval on its own; those accepted go to their group's spans.
// The indexes of the accepted intervals.
std::vector<uint32_t> ipCheckIntervals(const ImportInput& in, const ImportOptions& opt,
                                       const ipTargets& targets, const std::vector<bool>& running,
                                       ImportPlan& plan, ipGroups& g) {
    std::vector<bool> refusedRunning(plan.targets.size(), false);
    std::vector<uint32_t> accepted;
    for (uint32_t i = 0; i < in.intervals.size(); i++) {
        const ImportInterval& iv = in.intervals[i];
        uint32_t k = targets.of[iv.project];
        const std::string name = ipQuoted(plan.targets[k].description);
        if (iv.open) {
            ImportProblem p{
                iv.line,
                "an open interval (no end) of " + name + " since " +
                    (iv.start >= INT32_MIN && iv.start <= INT32_MAX ? ipIso(iv.start) : "its start") +
                    (opt.skipOpen ? ": skipped" : ": not imported (--skip-open skips it)")};
            (opt.skipOpen ? plan.skipped : plan.refusals).push_back(p);
            continue;
        }
        if (const NoteFault fault = CheckNoteText(iv.note); fault != NOTE_OK) {
            CorrectionCheck bad;
            bad.refusal = CX_BAD_NOTE;
            bad.noteFault = fault;
            plan.refusals.push_back({iv.line, "its note is refused: " + CorrectionRefusalText(bad, "")});
            continue;
        }
        if (iv.start < INT32_MIN || iv.start > INT32_MAX || iv.stop < INT32_MIN || iv.stop > INT32_MAX) {
            plan.refusals.push_back({iv.line,
                                     "a time before 1901-12-13 or after 2038-01-19: the time log "
                                     "holds seconds since 1970 in 32 bits"});
            continue;
        }
        if (iv.stop <= iv.start) {
            plan.refusals.push_back(
                {iv.line, "its stop " + ipIso(iv.stop) + " is not after its start " + ipIso(iv.start)});
            continue;
        }
        // A moment in the future is refused as the write commands refuse it:
        // behind it every later start of the project would find no moment left.
        if (iv.stop > opt.now) {
            plan.refusals.push_back({iv.line, "its stop " + ipIso(iv.stop) + " lies in the future (now is " +
                                                  ipIso(opt.now) + ")"});
            continue;
        }
        if (running[k]) {
            if (!refusedRunning[k])
                plan.refusals.push_back({iv.line, name + " is running now: stop it first (vellmora stop " +
                                                      name + "), then import again"});
            refusedRunning[k] = true;
            continue;
        }
        g.spans[g.of[k]].push_back({iv.start, iv.stop, iv.line});
        accepted.push_back(i);
    }
    return accepted;
}

// 5. Overlaps within each group; the refusals then in the input's order.
void ipCheckOverlaps(ipGroups& g, ImportPlan& plan) {
    for (size_t k = 0; k < g.spans.size(); k++) ipOverlaps(g.spans[k], g.name[k], plan.refusals);
    std::stable_sort(plan.refusals.begin(), plan.refusals.end(),
                     [](const ImportProblem& a, const ImportProblem& b) { return a.line < b.line; });
}

// 6. Each target's count of intervals, and the new projects' records; false
// with a refusal when no id is free.
bool ipNewProjects(const ImportInput& in, const ImportOptions& opt, const ipTargets& targets,
                   const std::vector<uint32_t>& accepted, ImportPlan& plan) {
    for (uint32_t i : accepted) plan.targets[targets.of[in.intervals[i].project]].intervals++;
    return ipNewRecords(plan, opt, in.format);
}

// 8. The notes of the accepted intervals as client.prc's note records, each
// naming its interval by where its start event will lie in the log.
void ipNotes(const ImportInput& in, const ipTargets& targets, const std::vector<uint32_t>& accepted,
             ULONG logSize, const std::unordered_map<uint32_t, uint32_t>& startAt, ImportPlan& plan) {
    const int64_t made = DosTimeNow();
    for (uint32_t i : accepted) {
        const ImportInterval& iv = in.intervals[i];
        if (iv.note.empty()) continue;
        Correction c;
        c.kind = CK_NOTE;
        c.made = made;
        c.target = {BY_LOG, uint32_t(logSize) + startAt.at(i), plan.targets[targets.of[iv.project]].id,
                    int32_t(iv.start)};
        c.note = iv.note;
        AppendCorrection(plan.notes, c);
        plan.noteCount++;
    }
}

// 7. The events of the accepted intervals, in time order, as the log's
// records; each target's seconds counted. startAt gets where each interval's
// start event lies among them.
void ipEvents(const ImportInput& in, const ipTargets& targets, const std::vector<uint32_t>& accepted,
              ULONG logSize, ImportPlan& plan, std::unordered_map<uint32_t, uint32_t>& startAt) {
    std::vector<ipEvent> events;
    events.reserve(accepted.size() * 2);
    for (uint32_t i : accepted) {
        const ImportInterval& iv = in.intervals[i];
        ImportTarget& t = plan.targets[targets.of[iv.project]];
        events.push_back({int32_t(iv.start), EVENT_START, t.id, i});
        events.push_back({int32_t(iv.stop), EVENT_STOP, t.id, i});
        t.seconds += iv.stop - iv.start;
    }
    std::sort(events.begin(), events.end(), [](const ipEvent& a, const ipEvent& b) {
        if (a.time != b.time) return a.time < b.time;
        if (a.kind != b.kind) return a.kind == EVENT_STOP;
        return a.seq < b.seq;
    });
    // The log's offsets are 32-bit: an append that would carry it past 2 GiB is no import.
    if (uint64_t(logSize) + uint64_t(events.size()) * START_EVENT_SIZE > uint64_t(INT32_MAX)) {
        plan.refusals.push_back({0, std::to_string(accepted.size()) +
                                        " intervals are more than the time log can take in (2 GiB)"});
        return;
    }
    ipEncode(events, plan.events, startAt);
}

}  // namespace

bool PlanImport(const ImportInput& in, const ImportOptions& opt, ImportPlan& plan, std::string& error) {
    const ipTargets targets = ipTargetsOf(in, opt, plan);
    std::vector<bool> running;
    if (!ipMatchProjects(targets, opt, plan, running)) return error = "client.pro: cannot be read", false;
    ipGroups groups;
    if (!ipReadLog(opt, plan, groups)) return error = "client.prd: cannot be read", false;
    if (groups.damaged) return true;
    const std::vector<uint32_t> accepted = ipCheckIntervals(in, opt, targets, running, plan, groups);
    ipCheckOverlaps(groups, plan);
    if (!plan.refusals.empty()) return true;
    if (!ipNewProjects(in, opt, targets, accepted, plan)) return true;
    std::unordered_map<uint32_t, uint32_t> startAt;
    ipEvents(in, targets, accepted, groups.logSize, plan, startAt);
    if (!plan.refusals.empty()) return true;
    ipNotes(in, targets, accepted, groups.logSize, startAt, plan);
    if (plan.noteCount > 0 && groups.correctionsEnd != CF_END)
        plan.refusals.push_back({0, "client.prc ends in a " +
                                        std::string(groups.correctionsEnd == CF_TORN ? "torn" : "damaged") +
                                        " record at byte " + std::to_string(groups.correctionsAt) +
                                        " (vellmora check tells more): no note can be written behind it"});
    return true;
}
