// The raw intervals of the time log, all projects in one walk, as the pairing
// rule (PairEvent) makes them, each with the offset of its start event: the
// name that client.prc gives it. The input of the corrections' overlay.
#pragma once
#include <cstdint>
#include <vector>
#include "dos.h"

struct LogInterval {
    uint32_t offset = 0;  // of the start event in the log
    uint32_t projectId = 0;
    int32_t start = 0;
    int32_t stop = 0;  // 0 while running
    bool running = false;
};

// Every interval of the size bytes at log, in the order of their start events
// (so by offset); a start that a later start replaced before any stop gives
// none. The walk ends where WalkTimeLog ends; never reads outside the buffer.
std::vector<LogInterval> LogIntervalsIn(const uint8_t* log, uint32_t size);
// The same of the open log's first size bytes, read in blocks (WalkLogBlocks)
// so that memory holds the list and one block, never the log. False when a
// read fails or the log is shorter than size.
bool LogIntervalsOfFile(HFILE hf, uint32_t size, std::vector<LogInterval>& out);
