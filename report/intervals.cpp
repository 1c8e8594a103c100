// Interval extraction for one project, by the pairing rule of PairEvent.
// The walk ends at a damaged record (length below 12 or past the end).
#include "report/intervals.h"
#include "core/data_files.h"
#include "core/time_log.h"

int32_t periodStart = 0;

uint32_t CountIdWordsIn(const uint8_t* log, uint32_t size, uint32_t id) {
    // Eight counters side by side, so that the compiler can compare a block
    // of words at once: the summary counts the whole log once per project.
    uint32_t words = size / 4, k = 0, lanes[8] = {};
    for (; words - k >= 8; k += 8)
        for (int j = 0; j < 8; j++) lanes[j] += GetU32(log + 4 * (size_t(k) + j)) == id;
    uint32_t count = 0;
    for (uint32_t lane : lanes) count += lane;
    for (; k < words; k++) count += GetU32(log + 4 * size_t(k)) == id;
    return count;
}

uint32_t ExtractIntervalsIn(const uint8_t* log, uint32_t size, uint32_t id, uint32_t limit,
                            int32_t* startTimes, int32_t* stopTimes) {
    uint32_t pairs = 0;
    PairSlot slot;
    WalkTimeLog(log, size,
                [&](uint32_t, uint32_t, uint32_t kind, int32_t time, const uint8_t* ids, uint32_t idCount) {
                    for (uint32_t k = 0; k < idCount; k++) {
                        if (GetU32(ids + 4 * k) != id) continue;
                        if (PairEvent(slot, kind, time) && time > periodStart) {
                            startTimes[pairs] = slot.start;
                            stopTimes[pairs] = time;
                            pairs++;
                        }
                        break;  // a record acts at most once
                    }
                    return 2 * uint64_t(pairs) < limit;
                });
    return 2 * pairs;
}

uint32_t CountIdWords(uint32_t id) {
    DosBuffer log = ReadWholeFile(dataFiles.timeLog);
    if (!log) return 0;
    return CountIdWordsIn(log.get(), log.size, id);
}

uint32_t ExtractIntervals(uint32_t id, uint32_t limit, int32_t* startTimes, int32_t* stopTimes) {
    DosBuffer log = ReadWholeFile(dataFiles.timeLog);
    if (!log) return 0;
    return ExtractIntervalsIn(log.get(), log.size, id, limit, startTimes, stopTimes);
}
