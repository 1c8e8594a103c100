// The slot table of PairTable.
#include "report/pair_table.h"

int32_t PairTableAdd(PairTable& t, uint32_t id) {
    int32_t s = PairTableFind(t, id);
    if (s >= 0) return s;
    // Taken before the push, the size is the new slot's index: 0 for the first id.
    s = int32_t(t.slots.size());
    t.slots.push_back(PairSlot{});
    if (id < t.low.size())
        t.low[id] = s;
    else
        t.high.emplace(id, s);
    return s;
}
