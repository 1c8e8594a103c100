// One walk of the log for every project: a slot per id, decided by PairEvent.
// An interval is listed when its start opens it and filled in when a stop
// closes it, so the list comes out in start-event order with no sort.
#include "core/log_intervals.h"
#include <unordered_map>
#include "core/project_file.h"
#include "core/time_log.h"

namespace {

struct liSlot {
    PairSlot pair;
    uint32_t entry = 0;  // the list's entry of the open interval
};

// Ids 0 to 32767 (every id the program makes) in a flat table, others in a map.
struct liSlots {
    std::vector<int32_t> low = std::vector<int32_t>(PROJECT_ID_LIMIT, -1);
    std::unordered_map<uint32_t, int32_t> high;
    std::vector<liSlot> slots;

    liSlot& of(uint32_t id) {
        int32_t& s = id < PROJECT_ID_LIMIT ? low[id] : high.try_emplace(id, -1).first->second;
        if (s < 0) {
            s = int32_t(slots.size());
            slots.emplace_back();
        }
        return slots[size_t(s)];
    }
};

}  // namespace

std::vector<LogInterval> LogIntervalsIn(const uint8_t* log, uint32_t size) {
    std::vector<LogInterval> list;
    std::vector<bool> replaced;  // per entry: a later start took its place
    list.reserve(size / 32);     // a start and a stop of 16 bytes each
    liSlots table;
    WalkTimeLog(log, size,
                [&](uint32_t off, uint32_t, uint32_t kind, int32_t time, const uint8_t* ids, uint32_t n) {
                    for (uint32_t k = 0; k < n; k++) {
                        const uint32_t id = GetU32(ids + 4 * k);
                        liSlot& s = table.of(id);
                        // A second mention in the same record finds the slot as the
                        // record left it: a start opens the same interval again (the
                        // first copy is dropped as replaced), a stop finds nothing open.
                        const bool wasOpen = s.pair.open;
                        if (PairEvent(s.pair, kind, time)) {
                            list[s.entry].stop = time;
                            list[s.entry].running = false;
                        } else if (s.pair.open) {  // a start: it opens an interval, replacing an open one
                            if (wasOpen) replaced[s.entry] = true;
                            s.entry = uint32_t(list.size());
                            list.push_back({off, id, time, 0, true});
                            replaced.push_back(false);
                        }
                    }
                    return true;
                });
    size_t kept = 0;
    for (size_t i = 0; i < list.size(); i++)
        if (!replaced[i]) list[kept++] = list[i];
    list.resize(kept);
    return list;
}
