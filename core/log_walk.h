// Walking the time log in blocks, from offset 0 up to the snapshot's size:
// each whole record is handed to visit with the same fields WalkTimeLog
// gives, or each run of them to visitRun. Memory stays one block (a record
// larger than a block grows it to that record). The walk stops where WalkTimeLog stops: a length below 12,
// a record past the end, a partial header at the end.
#pragma once
#include <cstdint>
#include <cstring>
#include <vector>
#include "core/bytes.h"
#include "core/time_log.h"
#include "dos.h"

enum LogWalkEnd {
    LOG_END,           // every byte walked
    LOG_PARTIAL,       // fewer than 12 bytes left at the end
    LOG_SHORT_LENGTH,  // a length below 12
    LOG_PAST_END,      // a record that runs past the end
    LOG_READ_ERROR,    // a read failed
};

struct LogWalkResult {
    LogWalkEnd end = LOG_END;
    uint32_t offset = 0;  // where the walk stopped
    uint32_t length = 0;  // the length field found there (short length, past end)
    uint32_t size = 0;    // bytes of the log walked over (the size read)
};

// Small enough to stay in the cache and to need no fresh pages per read.
constexpr uint32_t LOG_BLOCK_SIZE = 64 * 1024;

// The block buffer: buf[0, have) holds log[start, start + have); the walk is at `at`.
struct LogBlocks {
    std::vector<uint8_t> buf;
    uint32_t start = 0, have = 0, at = 0;
};
// Keeps buf[at..], moves it to the front and reads on, so that at least need
// bytes follow at (the buffer grows for a record larger than a block).
// False when a read fails or the file ends before them.
bool RefillLogBlocks(HFILE hf, uint32_t size, LogBlocks& b, uint32_t need);

// The length of the whole record at p, left bytes being there from p; 0
// when no whole record starts there.
inline uint32_t LogRecordLength(const uint8_t* p, uint32_t left) {
    if (left < EVENT_HEADER_SIZE) return 0;
    uint32_t length = GetU32(p);
    return length >= EVENT_HEADER_SIZE && length <= left ? length : 0;
}

// visitRun(data, bytes, offset) is handed what the buffer holds from the
// walk on, data[0, bytes) being log[offset, offset + bytes); it walks the
// whole records at its front (LogRecordLength) and returns the bytes they
// take. A caller that keeps its state in locals across a run walks fastest.
template <typename VisitRun>
LogWalkResult WalkLogRuns(HFILE hf, uint32_t size, VisitRun visitRun) {
    LogWalkResult r;
    r.size = size;
    LogBlocks b;
    b.buf.resize(size < LOG_BLOCK_SIZE ? size : LOG_BLOCK_SIZE);
    if (size > 0 && DosSetFilePtr(hf, 0, FILE_BEGIN, nullptr) != NO_ERROR) {
        r.end = LOG_READ_ERROR;
        return r;
    }
    for (;;) {
        // The whole records in the buffer.
        const uint8_t* base = b.buf.data();
        uint32_t have = b.have, start = b.start;
        uint32_t pos = b.at + visitRun(base + b.at, have - b.at, start + b.at);
        b.at = pos;
        // The end of the buffer: the end of the log, damage, or a read.
        uint32_t off = start + pos;
        if (off >= size) return r;
        r.offset = off;
        if (size - off < EVENT_HEADER_SIZE) {
            r.end = LOG_PARTIAL;
            return r;
        }
        uint32_t need = EVENT_HEADER_SIZE;
        if (have - pos >= EVENT_HEADER_SIZE) {
            uint32_t length = GetU32(base + pos);
            r.length = length;
            if (length < EVENT_HEADER_SIZE) {
                r.end = LOG_SHORT_LENGTH;
                return r;
            }
            if (length > size - off) {
                r.end = LOG_PAST_END;
                return r;
            }
            need = length;
        }
        // A read failed, or the file is shorter now than its size said (only
        // a failed append cut back can do that): what was read is all there is.
        if (!RefillLogBlocks(hf, size, b, need)) {
            r.end = LOG_READ_ERROR;
            return r;
        }
    }
}

// visit(offset, length, kind, time, ids, idCount) returns nothing; it is
// called for each whole record in turn.
template <typename Visit>
LogWalkResult WalkLogBlocks(HFILE hf, uint32_t size, Visit visit) {
    return WalkLogRuns(hf, size, [&](const uint8_t* data, uint32_t bytes, uint32_t offset) {
        uint32_t pos = 0;
        while (uint32_t length = LogRecordLength(data + pos, bytes - pos)) {
            const uint8_t* rec = data + pos;
            visit(offset + pos, length, GetU32(rec + 4), GetI32(rec + 8), rec + EVENT_HEADER_SIZE,
                  (length - EVENT_HEADER_SIZE) / 4);
            pos += length;
        }
        return pos;
    });
}

// Where a walk of the log's first size bytes ends, visiting nothing: for a
// reader that takes its intervals from elsewhere (the corrected ones) and
// must still say where the log is damaged.
LogWalkResult WalkLogEnd(HFILE hf, uint32_t size);
