// The checks in the order a person fixes them: what is named, the text, the
// edges, the clock, then the other intervals of the project.
#include "core/correction_checks.h"
#include <climits>
#include <unordered_map>

namespace {

constexpr int32_t ccOpen = INT32_MAX;  // the end of a running interval, for overlaps

CorrectionCheck ccRefuse(CorrectionCheck r, CorrectionRefusal refusal) {
    r.refusal = refusal;
    return r;
}

// Whether from..to (to ccOpen while running) overlaps an interval of r's
// project other than skip; touching is no overlap. Sets the refusal and the
// interval in the way.
bool ccOverlaps(const Corrected& c, int64_t skip, CorrectionCheck& r) {
    const int32_t to = r.running ? ccOpen : r.to;
    for (size_t i = 0; i < c.intervals.size(); i++) {
        const CorrectedInterval& e = c.intervals[i];
        if (int64_t(i) == skip || e.projectId != r.projectId) continue;
        const int32_t end = e.running ? ccOpen : e.stop;
        if (r.from < end && e.start < to) {
            r.refusal = e.running ? CX_RUNNING_OVERLAP : CX_OVERLAP;
            r.other = e;
            r.otherHandle = HandleOf(c, i);
            return true;
        }
    }
    return false;
}

// The edges of a closed interval against each other and the clock, then
// against the project's other intervals.
CorrectionCheck ccPlace(const Corrected& c, int64_t skip, CorrectionCheck r) {
    if (r.running) {
        if (r.from > r.now) return ccRefuse(r, CX_FUTURE);
    } else {
        if (r.to <= r.from) return ccRefuse(r, CX_NOT_AFTER);
        if (r.to > r.now) return ccRefuse(r, CX_FUTURE);
    }
    ccOverlaps(c, skip, r);
    return r;
}

}  // namespace

CorrectionCheck CheckNote(const std::string& text) {
    CorrectionCheck r;
    r.noteFault = CheckNoteText(text);
    if (r.noteFault != NOTE_OK) r.refusal = CX_BAD_NOTE;
    return r;
}

CorrectionCheck CheckAdd(const Corrected& c, uint32_t projectId, bool projectKnown, int32_t from, int32_t to,
                         const std::string& note, int32_t now) {
    CorrectionCheck r = CheckNote(note);
    r.projectId = projectId;
    r.from = from;
    r.to = to;
    r.now = now;
    if (!projectKnown) return ccRefuse(r, CX_NO_SUCH_PROJECT);
    if (r.refusal != CX_OK) return r;
    return ccPlace(c, -1, r);
}

CorrectionCheck CheckChange(const Corrected& c, int64_t index, const Correction& change, bool projectKnown,
                            int32_t now) {
    CorrectionCheck r;
    r.now = now;
    if (index < 0 || size_t(index) >= c.intervals.size()) return ccRefuse(r, CX_NO_SUCH_INTERVAL);
    const CorrectedInterval& e = c.intervals[size_t(index)];
    r.handle = HandleOf(c, size_t(index));
    r.projectId = change.fields & CHANGE_PROJECT ? change.projectId : e.projectId;
    r.from = change.fields & CHANGE_FROM ? change.from : e.start;
    r.to = change.fields & CHANGE_TO ? change.to : e.stop;
    r.running = e.running;
    if ((change.fields & (CHANGE_FROM | CHANGE_TO | CHANGE_PROJECT)) == 0) return ccRefuse(r, CX_NO_CHANGE);
    if (e.running && (change.fields & (CHANGE_TO | CHANGE_PROJECT))) return ccRefuse(r, CX_RUNNING);
    if ((change.fields & CHANGE_PROJECT) && !projectKnown) return ccRefuse(r, CX_NO_SUCH_PROJECT);
    return ccPlace(c, index, r);
}

CorrectionCheck CheckRemove(const Corrected& c, int64_t index) {
    CorrectionCheck r;
    if (index < 0 || size_t(index) >= c.intervals.size()) return ccRefuse(r, CX_NO_SUCH_INTERVAL);
    const CorrectedInterval& e = c.intervals[size_t(index)];
    r.handle = HandleOf(c, size_t(index));
    r.projectId = e.projectId;
    r.from = e.start;
    r.to = e.stop;
    r.running = e.running;
    if (e.running) return ccRefuse(r, CX_RUNNING);
    return r;
}

TimerOpResult CheckTimerMoment(const Corrected& c, const std::vector<uint32_t>& ids, int32_t at,
                               int32_t now) {
    TimerOpResult r;
    r.at = at <= 0 ? now : at;
    if (at <= 0) return r;
    // Per id, the latest moment its intervals reach (INT32_MIN: none).
    std::unordered_map<uint32_t, int32_t> latest;
    for (uint32_t id : ids) latest.emplace(id, INT32_MIN);
    for (const CorrectedInterval& e : c.intervals) {
        auto it = latest.find(e.projectId);
        if (it == latest.end()) continue;
        const int32_t reach = e.running || e.stop < e.start ? e.start : e.stop;
        it->second = std::max(it->second, reach);
    }
    // The id whose intervals bound the range from below: the latest of them
    // for a moment in the future, else the first one it lies before.
    const uint32_t* bound = nullptr;
    for (const uint32_t& id : ids) {
        const int32_t reach = latest[id];
        if (reach == INT32_MIN) continue;
        if (at > now ? !bound || reach > latest[*bound] : at < reach) {
            bound = &id;
            if (at <= now) break;
        }
    }
    if (at <= now && !bound) return r;
    r.error = TOP_BAD_TIME;
    r.projectId = bound ? *bound : 0;
    r.earliest = bound ? latest[*bound] : 0;
    r.latest = now;
    return r;
}
