// Reading the time log on, block by block, for WalkLogBlocks.
#include "core/log_walk.h"

bool RefillLogBlocks(HFILE hf, uint32_t size, LogBlocks& b, uint32_t need) {
    uint32_t keep = b.have - b.at;
    if (need > b.buf.size()) b.buf.resize(need);
    if (keep) std::memmove(b.buf.data(), b.buf.data() + b.at, keep);
    b.start += b.at;
    b.at = 0;
    b.have = keep;
    uint32_t want = uint32_t(b.buf.size()) - b.have;
    // Bytes past size stay unread, so a log that grows during the walk still ends at the snapshot.
    if (want > size - (b.start + b.have)) want = size - (b.start + b.have);
    ULONG got = 0;
    // No seek is needed: the file pointer already stands at start + have, since WalkLogRuns sets
    // it to 0 once and each read moves it on.
    if (DosRead(hf, b.buf.data() + b.have, want, &got) != NO_ERROR) return false;
    b.have += got;
    return b.have >= need;
}

LogWalkResult WalkLogEnd(HFILE hf, uint32_t size) {
    return WalkLogRuns(hf, size, [](const uint8_t* data, uint32_t bytes, uint32_t) {
        uint32_t pos = 0;
        while (uint32_t length = LogRecordLength(data + pos, bytes - pos)) pos += length;
        return pos;
    });
}
