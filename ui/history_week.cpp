// The History dialog's week: the intervals with time in it and each day's
// seconds per project, and the texts of its list and its chart.
#include "ui/history_week.h"
#include <algorithm>
#include <climits>
#include <ctime>
#include "codepage.h"
#include "ui/elapsed_text.h"

namespace {

// strftime of t in local time ("" when t has no local date).
std::string hwLocal(int64_t t, const char* format) {
    time_t tt = time_t(t);
    struct tm tm;
    char out[64];
    if (!localtime_r(&tt, &tm) || strftime(out, sizeof out, format, &tm) == 0) return "";
    return out;
}

int64_t hwEnd(const CorrectedInterval& i, int64_t now) { return i.running ? std::max<int64_t>(now, i.start) : i.stop; }

// The seconds of [from, to) that lie in [a, b), and not after now.
int64_t hwOverlap(int64_t from, int64_t to, int64_t a, int64_t b, int64_t now) {
    int64_t lo = std::max(from, a), hi = std::min({to, b, now});
    return hi > lo ? hi - lo : 0;
}

// The stacking position of id: its place in the project file, else after all of them.
size_t hwRank(const std::vector<HistoryProject>& projects, uint32_t id) {
    for (size_t k = 0; k < projects.size(); k++)
        if (projects[k].id == id) return k;
    return projects.size();
}

}  // namespace

std::string HistoryHours(int64_t seconds) {
    return ElapsedText(0, int32_t(std::clamp<int64_t>(seconds, 0, INT32_MAX)));
}

HistoryWeek GatherWeek(const Corrected& c, int64_t weekStart, int64_t now,
                       const std::vector<HistoryProject>& projects) {
    HistoryWeek w;
    LocalWeekDays(weekStart, w.days);
    for (int d = 0; d < WEEK_DAYS; d++)
        if (now >= w.days[d] && now < w.days[d + 1]) w.today = d;
    int64_t weekEnd = w.days[WEEK_DAYS];
    std::vector<std::pair<size_t, uint32_t>> ranked;  // (rank, id) of the projects seen
    for (size_t k = 0; k < c.intervals.size(); k++) {
        const CorrectedInterval& i = c.intervals[k];
        if (i.start >= weekEnd) break;  // oldest first by start: none later has time here
        int64_t end = hwEnd(i, now);
        if (end <= w.days[0] && !(i.running && i.start >= w.days[0])) continue;
        bool any = false;
        std::array<int64_t, WEEK_DAYS> secs{};
        for (int d = 0; d < WEEK_DAYS; d++) {
            secs[d] = hwOverlap(i.start, end, w.days[d], w.days[d + 1], now);
            any = any || secs[d] > 0;
        }
        // A running interval that started in the week shows from its first minute.
        if (!any && !(i.running && i.start >= w.days[0])) continue;
        w.intervals.push_back(k);
        size_t at = 0;
        while (at < w.order.size() && w.order[at] != i.projectId) at++;
        if (at == w.order.size()) {
            w.order.push_back(i.projectId);
            w.seconds.push_back({});
            ranked.push_back({hwRank(projects, i.projectId), i.projectId});
        }
        for (int d = 0; d < WEEK_DAYS; d++) {
            w.seconds[at][d] += secs[d];
            w.dayTotal[d] += secs[d];
        }
    }
    // Stacking order: by rank, then by id.
    std::vector<size_t> perm(w.order.size());
    for (size_t k = 0; k < perm.size(); k++) perm[k] = k;
    std::sort(perm.begin(), perm.end(), [&](size_t a, size_t b) { return ranked[a] < ranked[b]; });
    HistoryWeek sorted = w;
    for (size_t k = 0; k < perm.size(); k++) {
        sorted.order[k] = w.order[perm[k]];
        sorted.seconds[k] = w.seconds[perm[k]];
    }
    return sorted;
}

std::string HistoryProjectName(const std::vector<HistoryProject>& projects, uint32_t id) {
    for (const HistoryProject& p : projects)
        if (p.id == id) return p.name;
    return "(project " + std::to_string(id) + ")";
}

std::string HistoryProjectUtf8(const std::vector<HistoryProject>& projects, uint32_t id) {
    for (const HistoryProject& p : projects)
        if (p.id == id) return Cp1252ToUtf8(p.name);
    return "";
}

std::string HistoryLineText(const Corrected& c, const CorrectedInterval& i, int64_t now,
                            const std::vector<HistoryProject>& projects) {
    std::string line = hwLocal(i.start, "%a %d %b  %H:%M") + "-";
    line += i.running ? std::string("running") : hwLocal(i.stop, "%H:%M");
    line += "  " + HistoryHours(hwEnd(i, now) - i.start);
    line += "  " + HistoryProjectName(projects, i.projectId);
    const std::string_view note = NoteOf(c, i);
    if (!note.empty()) {
        std::string bytes;
        Utf8ToCp1252(note, &bytes);  // a character with no byte shows as '?'
        line += "  " + bytes;
    }
    return line;
}

std::string HistoryWeekTitle(const HistoryWeek& w) { return hwLocal(w.days[0], "Week of %a %d %b %Y"); }

std::string HistoryTotalsText(const HistoryWeek& w) {
    std::string out = HistoryWeekTitle(w) + ":";
    int64_t all = 0;
    for (int d = 0; d < WEEK_DAYS; d++) {
        out += (d ? ", " : " ") + hwLocal(w.days[d], "%a") + " " + HistoryHours(w.dayTotal[d]);
        all += w.dayTotal[d];
    }
    return out + "; in all " + HistoryHours(all);
}
