// The overlay: undos first (which corrections count), then every counted
// correction in file order on a working list, then the sort by start.
#include "core/corrected_intervals.h"
#include <algorithm>

namespace {

struct ciWork {
    std::vector<CorrectedInterval> list;  // the log's intervals by offset, then the added ones by serial
    std::vector<bool> removed;
    std::vector<int32_t> addedAt;  // per serial - 1: its entry in list, -1 for none
    size_t logCount = 0;
};

// The entry the name refers to, or -1.
int64_t ciFind(const ciWork& w, const IntervalName& name) {
    if (name.by == BY_ADDED) {
        if (name.ref == 0 || name.ref > w.addedAt.size()) return -1;
        return w.addedAt[name.ref - 1];
    }
    auto first = w.list.begin(), last = w.list.begin() + int64_t(w.logCount);
    auto it = std::lower_bound(first, last, name.ref,
                               [](const CorrectedInterval& e, uint32_t off) { return e.name.ref < off; });
    for (; it != last && it->name.ref == name.ref; ++it)
        if (it->name == name) return it - first;
    return -1;
}

// Marks in undoneBy what each valid undo reverts; lists the invalid ones.
void ciUndos(const std::vector<Correction>& cs, Corrected& out) {
    out.undoneBy.assign(cs.size(), 0);
    for (size_t i = 0; i < cs.size(); i++) {
        const Correction& u = cs[i];
        if (u.status != CS_OK || u.kind != CK_UNDO) continue;
        const uint32_t serial = uint32_t(i + 1), k = u.undoes;
        const bool valid = k >= 1 && k < serial && cs[k - 1].status == CS_OK && cs[k - 1].kind != CK_UNDO &&
                           out.undoneBy[k - 1] == 0;
        if (valid)
            out.undoneBy[k - 1] = serial;
        else
            out.problems.push_back({serial, CP_BAD_UNDO});
    }
}

// Applies one counted correction; its problem, or 0.
int ciApply(ciWork& w, const Correction& c, uint32_t serial) {
    if (c.kind == CK_ADD) {
        if (c.to <= c.from) return CP_BACKWARDS;
        CorrectedInterval e;
        e.name = {BY_ADDED, serial, 0, 0};
        e.projectId = c.projectId;
        e.start = c.from;
        e.stop = c.to;
        e.added = true;
        e.note = c.note;
        w.addedAt[serial - 1] = int32_t(w.list.size());
        w.list.push_back(std::move(e));
        w.removed.push_back(false);
        return 0;
    }
    const int64_t at = ciFind(w, c.target);
    if (at < 0) return CP_NOT_FOUND;
    if (w.removed[size_t(at)]) return CP_REMOVED;
    CorrectedInterval& e = w.list[size_t(at)];
    switch (c.kind) {
    case CK_NOTE:
        e.note = c.note;
        return 0;
    case CK_REMOVE:
        if (e.running) return CP_RUNNING;
        w.removed[size_t(at)] = true;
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

}  // namespace

Corrected ApplyCorrections(const std::vector<LogInterval>& raw, const std::vector<Correction>& cs) {
    Corrected out;
    ciWork w;
    w.logCount = raw.size();
    w.list.reserve(raw.size());
    for (const LogInterval& r : raw) {
        CorrectedInterval e;
        e.name = {BY_LOG, r.offset, r.projectId, r.start};
        e.projectId = r.projectId;
        e.start = r.start;
        e.stop = r.stop;
        e.running = r.running;
        w.list.push_back(std::move(e));
    }
    w.removed.assign(raw.size(), false);
    w.addedAt.assign(cs.size(), -1);
    ciUndos(cs, out);
    for (size_t i = 0; i < cs.size(); i++) {
        const Correction& c = cs[i];
        if (c.status != CS_OK || c.kind == CK_UNDO || out.undoneBy[i] != 0) continue;
        if (int problem = ciApply(w, c, uint32_t(i + 1)))
            out.problems.push_back({uint32_t(i + 1), CorrectionProblemKind(problem)});
    }
    std::sort(out.problems.begin(), out.problems.end(),
              [](const CorrectionProblem& a, const CorrectionProblem& b) { return a.serial < b.serial; });

    out.intervals.reserve(w.list.size());
    for (size_t i = 0; i < w.list.size(); i++)
        if (!w.removed[i]) out.intervals.push_back(std::move(w.list[i]));
    auto byStart = [](const CorrectedInterval& a, const CorrectedInterval& b) { return a.start < b.start; };
    if (!std::is_sorted(out.intervals.begin(), out.intervals.end(), byStart))
        std::stable_sort(out.intervals.begin(), out.intervals.end(), byStart);
    return out;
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
