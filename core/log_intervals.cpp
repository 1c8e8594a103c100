// The log's raw intervals, from bytes in memory or from the open log read in
// blocks, through the one pairing walk (LogPairing).
#include "core/log_intervals.h"
#include "core/log_pairing.h"

namespace {
struct liMake {
    LogInterval operator()(uint32_t offset, uint32_t id, int32_t time) const {
        return {offset, id, time, 0, true};
    }
};
}  // namespace

std::vector<LogInterval> LogIntervalsIn(const uint8_t* log, uint32_t size) {
    std::vector<LogInterval> list;
    list.reserve(LogIntervalsRoom(size));
    LogPairing<LogInterval, liMake> pairing{list, {}, {}, {}};
    WalkTimeLog(log, size,
                [&](uint32_t off, uint32_t, uint32_t kind, int32_t time, const uint8_t* ids, uint32_t n) {
                    pairing.event(off, kind, time, ids, n);
                    return true;
                });
    pairing.finish();
    return list;
}

bool LogIntervalsOfFile(HFILE hf, uint32_t size, std::vector<LogInterval>& out) {
    return PairLogFile<LogInterval, liMake>(hf, size, out).end != LOG_READ_ERROR;
}
