// Reading the time log back into working intervals for one project:
// CountIdWords gives the bound to size the caller's arrays with, and
// ExtractIntervals pairs the project's starts with its stops.
// Both read the open time log whole; neither reads outside its buffer.
#pragma once
#include <cstdint>
#include "core/time_log.h"

// The summary threshold: an interval counts when its stop time is greater.
// 0 at program start; the summary period dialog sets it.
extern int32_t periodStart;

// How many 32-bit words of the whole time log equal id (headers included),
// so never fewer than the events naming it. 0 for an empty or unreadable log.
uint32_t CountIdWords(uint32_t id);

// Pairs id's starts and stops from the open time log into startTimes[j] and
// stopTimes[j]; returns twice the number of intervals stored. Both arrays need
// room for limit / 2 + 1 entries. 0 for an empty or unreadable log.
uint32_t ExtractIntervals(uint32_t id, uint32_t limit, int32_t* startTimes, int32_t* stopTimes);

// The same two over a log already in memory (size bytes at log).
uint32_t CountIdWordsIn(const uint8_t* log, uint32_t size, uint32_t id);
uint32_t ExtractIntervalsIn(const uint8_t* log, uint32_t size, uint32_t id, uint32_t limit,
                            int32_t* startTimes, int32_t* stopTimes);
