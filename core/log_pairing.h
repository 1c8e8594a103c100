// One walk of the log for every project: a slot per id, decided by PairEvent.
// An interval is listed when its start opens it and filled in when a stop
// closes it, so the list comes out in start-event order with no sort. The
// list's entry type is the caller's (the raw LogInterval, or the overlay's
// own entry built in place), made by make(offset, id, time) as running (a
// function object, so that it is made in place).
#pragma once
#include <algorithm>
#include <cstdint>
#include <unordered_map>
#include <vector>
#include "core/bytes.h"
#include "core/log_walk.h"
#include "core/project_file.h"
#include "core/time_log.h"

struct LogPairSlot {
    PairSlot pair;
    uint32_t entry = 0;  // the list's entry of the open interval
};

// Ids below PROJECT_ID_LIMIT (every id the program makes) in a flat table as
// large as the highest one seen, others in a map.
struct LogPairSlots {
    std::vector<LogPairSlot> low;
    std::unordered_map<uint32_t, LogPairSlot> high;

    LogPairSlot& of(uint32_t id) {
        if (id >= PROJECT_ID_LIMIT) return high[id];
        if (id >= low.size()) low.resize(std::max<size_t>(id + 1, low.size() * 2));
        return low[id];
    }
};

// The room a list of the intervals of size bytes of log is given: one per
// start event of 16 bytes. A log of closed intervals fills half of it; the
// rest is only reserved, never written, so no page of it is touched. A list
// that outgrew a tighter guess by a few entries would be copied whole into
// twice the memory at its very end.
inline size_t LogIntervalsRoom(uint32_t size) { return size / START_EVENT_SIZE + 1; }

template <typename Entry, typename Make>
struct LogPairing {
    std::vector<Entry>& list;
    Make make;
    std::vector<uint32_t> replaced;  // entries a later start took the place of
    LogPairSlots table;

    void event(uint32_t off, uint32_t kind, int32_t time, const uint8_t* ids, uint32_t n) {
        for (uint32_t k = 0; k < n; k++) {
            const uint32_t id = GetU32(ids + 4 * k);
            LogPairSlot& s = table.of(id);
            // A second mention in the same record finds the slot as the
            // record left it: a start opens the same interval again (the
            // first copy is dropped as replaced), a stop finds nothing open.
            const bool wasOpen = s.pair.open;
            if (PairEvent(s.pair, kind, time)) {
                list[s.entry].stop = time;
                list[s.entry].running = false;
            } else if (s.pair.open) {  // a start: it opens an interval, replacing an open one
                if (wasOpen) replaced.push_back(s.entry);
                s.entry = uint32_t(list.size());
                list.push_back(make(off, id, time));
            }
        }
    }

    // Drops the replaced entries (each is replaced once at most).
    void finish() {
        if (replaced.empty()) return;
        std::sort(replaced.begin(), replaced.end());
        size_t kept = 0, r = 0;
        for (size_t i = 0; i < list.size(); i++) {
            if (r < replaced.size() && replaced[r] == i) {
                r++;
                continue;
            }
            list[kept++] = list[i];
        }
        list.resize(kept);
    }
};

// Pairs the open log's first size bytes, read in blocks, into list (room
// given at once); make as LogPairing takes it. Returns where the walk ended.
template <typename Entry, typename Make>
LogWalkResult PairLogFile(HFILE hf, uint32_t size, std::vector<Entry>& list) {
    list.clear();
    list.reserve(LogIntervalsRoom(size));
    LogPairing<Entry, Make> pairing{list, {}, {}, {}};
    const LogWalkResult r = WalkLogBlocks(
        hf, size, [&](uint32_t off, uint32_t, uint32_t kind, int32_t time, const uint8_t* ids, uint32_t n) {
            pairing.event(off, kind, time, ids, n);
        });
    pairing.finish();
    return r;
}
