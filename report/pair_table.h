// Pairing for many projects in one walk of the log: a slot per project id,
// each decided by PairEvent, the same rule the window's report pairs by.
// Ids 0 to 32767 index a flat table; any other id a map.
#pragma once
#include <cstdint>
#include <unordered_map>
#include <vector>
#include "core/bytes.h"
#include "core/project_file.h"
#include "report/intervals.h"

struct PairTable {
    std::vector<int32_t> low = std::vector<int32_t>(PROJECT_ID_LIMIT, -1);  // id -> slot, -1 for none
    std::unordered_map<uint32_t, int32_t> high;                             // ids above 32767
    std::vector<PairSlot> slots;
};

// The slot of id, made when it has none yet.
int32_t PairTableAdd(PairTable& t, uint32_t id);
// The slot of id, or -1.
inline int32_t PairTableFind(const PairTable& t, uint32_t id) {
    if (id < t.low.size()) return t.low[id];
    auto it = t.high.find(id);
    return it == t.high.end() ? -1 : it->second;
}

// Applies one log record to every project of the table it names, once each;
// calls closed(slot, start, stop) for every interval it closes.
template <typename Closed>
void PairRecord(PairTable& t, uint32_t kind, int32_t time, const uint8_t* ids, uint32_t idCount,
                Closed closed) {
    for (uint32_t k = 0; k < idCount; k++) {
        int32_t s = PairTableFind(t, GetU32(ids + 4 * k));
        if (s < 0) continue;
        // A second mention in the same record finds the slot already as this
        // record left it: a start sets the same start again, a stop finds
        // nothing open. So the record acts once without a check.
        PairSlot& slot = t.slots[size_t(s)];
        int32_t start = slot.start;
        if (PairEvent(slot, kind, time)) closed(s, start, time);
    }
}
