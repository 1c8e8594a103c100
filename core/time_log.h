// client.prd: a headerless sequence of time events, only ever appended to.
// An event is length (12 + 4n), kind (1 start, 0 stop; non-zero reads as a
// start), time (signed seconds), then n project ids, all little-endian.
#pragma once
#include <cstdint>
#include <vector>
#include "bytes.h"

constexpr uint32_t EVENT_STOP = 0;
constexpr uint32_t EVENT_START = 1;
constexpr uint32_t EVENT_HEADER_SIZE = 12;
constexpr uint32_t START_EVENT_SIZE = 16;

// Writes a 16-byte start event for id at out.
void EncodeStartEvent(uint8_t* out, int32_t time, uint32_t id);
// Appends to out a stop event at time naming the count ids, in that order.
void AppendStopEvent(std::vector<uint8_t>& out, int32_t time, const uint32_t* ids, uint32_t count);

// Appends bytes (whole events) to the open time log as one write, then syncs
// it. When the write fails, is short, or the sync fails, the log is cut back
// to its size before the call; should that cut fail too, the next call
// makes it before it appends (or fails). Returns 0 on success, 1 on failure.
int AppendTimeLog(const uint8_t* bytes, uint32_t length);

// Calls visit(offset, length, kind, time, ids, idCount) for each event a walk
// from the start reaches; stops at a record whose length is below 12 or that
// runs past the end of the buffer. Never reads outside [buf, buf + size).
template <typename Visit>
void WalkTimeLog(const uint8_t* buf, uint32_t size, Visit visit) {
    uint32_t off = 0;
    while (size - off >= EVENT_HEADER_SIZE) {
        uint32_t length = GetU32(buf + off);
        if (length < EVENT_HEADER_SIZE || length > size - off) return;
        const uint8_t* rec = buf + off;
        if (!visit(off, length, GetU32(rec + 4), GetI32(rec + 8), rec + EVENT_HEADER_SIZE,
                   (length - EVENT_HEADER_SIZE) / 4))
            return;
        off += length;
    }
}

// The pairing rule, the one place that decides it for the window's report and
// for vellmora. Per project, walking the log from its start: a start opens the
// project's interval (a later start replaces one no stop has closed yet); a
// stop closes the open interval; a stop with nothing open is passed over.
// A record acts at most once per project, however often it names it.
struct PairSlot {
    int32_t start = 0;  // the open start, while open is true
    bool open = false;
};
// Applies one event that names the project to its slot. True when the event
// is a stop that closed an interval, from slot.start to time.
inline bool PairEvent(PairSlot& slot, uint32_t kind, int32_t time) {
    if (kind != EVENT_STOP) {
        slot.start = time;
        slot.open = true;
        return false;
    }
    if (!slot.open) return false;
    slot.open = false;
    return true;
}
