// One week of the History dialog as data: which corrected intervals it
// shows, their lines, and the seconds of each project on each day, from the
// corrected intervals alone (the one overlay every reader uses). A running
// interval counts up to now; time after now counts nowhere.
#pragma once
#include <array>
#include <cstdint>
#include <string>
#include <vector>
#include "core/corrected_intervals.h"
#include "core/local_week.h"

// A project as the project file lists it (description in program text).
struct HistoryProject {
    uint32_t id = 0;
    std::string name;
};

struct HistoryWeek {
    int64_t days[WEEK_DAYS + 1] = {};  // 00:00 of Monday .. of the next Monday
    // The intervals that have time in the week (indexes into the corrected
    // intervals), oldest first: the list's lines in order.
    std::vector<size_t> intervals;
    // Projects with time in the week in stacking order (project-file order,
    // then any the file no longer lists, by id), and their seconds per day.
    std::vector<uint32_t> order;
    std::vector<std::array<int64_t, WEEK_DAYS>> seconds;
    int64_t dayTotal[WEEK_DAYS] = {};
    int today = -1;  // the day that holds now, -1 when now is outside the week
};

HistoryWeek GatherWeek(const Corrected& c, int64_t weekStart, int64_t now,
                       const std::vector<HistoryProject>& projects);
// The project's description, or "(project N)" for an id the file does not list.
std::string HistoryProjectName(const std::vector<HistoryProject>& projects, uint32_t id);
// The description in UTF-8, as a correction's refusal text takes it; "" for
// an id the file does not list.
std::string HistoryProjectUtf8(const std::vector<HistoryProject>& projects, uint32_t id);
// A line of the list: "Mon 04 Jan  09:00-12:30  3:30  Audit  the note", or
// "09:00-running" with its hours up to now.
std::string HistoryLineText(const Corrected& c, const CorrectedInterval& i, int64_t now,
                            const std::vector<HistoryProject>& projects);
// "Week of Mon 04 Jan 2027".
std::string HistoryWeekTitle(const HistoryWeek& w);
// The chart's text alternative: "Week of Mon 04 Jan 2027: Mon 7:30, Tue 0:00,
// ..., Sun 0:00; in all 23:15".
std::string HistoryTotalsText(const HistoryWeek& w);
// "H:MM" of seconds, whole minutes.
std::string HistoryHours(int64_t seconds);
