// Walking the log's record lengths, and cutting its end off into a file of its own.
#include "core/log_tail.h"
#include <memory>
#include <vector>
#include "core/bytes.h"
#include "core/time_log.h"

namespace {

constexpr uint32_t ltBlock = 64 * 1024;

// A header that a writer makes: 12 plus a multiple of 4, a kind of 0 or 1.
bool ltHeaderSound(uint32_t length, uint32_t kind) {
    return length >= EVENT_HEADER_SIZE && (length - EVENT_HEADER_SIZE) % 4 == 0 && kind <= EVENT_START;
}

// The verdict on the record at off of a log of size bytes, whose header is at
// h (left bytes of it there, fewer than a header only at the end). True when
// the record is whole and the walk goes on.
bool ltJudge(LogExamination& ex, const uint8_t* h, uint32_t left, uint32_t off) {
    ex.at = off;
    if (left < EVENT_HEADER_SIZE) {
        ex.shape = LOG_TORN_TAIL;
        return false;
    }
    ex.length = GetU32(h);
    ex.kind = GetU32(h + 4);
    if (!ltHeaderSound(ex.length, ex.kind)) {
        ex.shape = LOG_DAMAGED;
        return false;
    }
    if (ex.length > left) {
        ex.shape = LOG_TORN_TAIL;
        return false;
    }
    return true;
}

}  // namespace

LogExamination ExamineLogBytes(const uint8_t* bytes, uint32_t size) {
    // The fast path only follows the lengths (the stop mode walks long
    // logs); where it stops, ltJudge says why.
    uint32_t off = 0;
    while (size - off >= EVENT_HEADER_SIZE) {
        const uint32_t length = GetU32(bytes + off), kind = GetU32(bytes + off + 4);
        if ((length < EVENT_HEADER_SIZE) | ((length & 3) != 0) | (kind > EVENT_START) | (length > size - off))
            break;
        off += length;
    }
    LogExamination ex;
    ex.size = size;
    if (off < size && !ltJudge(ex, bytes + off, size - off, off)) return ex;
    ex = LogExamination{};
    ex.size = size;
    ex.at = size;
    return ex;
}

namespace {

// A block of the log in memory: buf holds the log's [start, end) of size bytes.
struct LtBlock {
    const uint8_t* buf;
    uint64_t start, end, size;
    // The length of the record at off when its header lies whole in the
    // block and is sound (a writer's, not past the end of the log), else 0.
    uint32_t next(uint64_t off) const {
        if (off + EVENT_HEADER_SIZE > end) return 0;
        const uint8_t* h = buf + (off - start);
        const uint32_t length = GetU32(h), kind = GetU32(h + 4);
        if ((length < EVENT_HEADER_SIZE) | ((length & 3) != 0) | (kind > EVENT_START) | (length > size - off))
            return 0;
        return length;
    }
    uint64_t walk(uint64_t off) const {
        while (uint32_t length = next(off)) off += length;
        return off;
    }
};

// Follows the lengths from off, a record's start, to the first header that
// is not whole in the block or not sound. The walk is one chain of loads,
// each waiting for the last: a second chain from a likely record start in
// the block's second half runs beside it, and counts once the first chain
// lands on that very offset (else the first goes on alone).
uint64_t ltWalkBlock(const LtBlock& b, uint64_t off) {
    if (b.end - off < 2048) return b.walk(off);
    uint64_t guess = 0;
    for (uint64_t p = off + (b.end - off) / 2 / 4 * 4, last = p + 64; p < last && !guess; p += 4) {
        uint32_t l1 = b.next(p), l2 = l1 ? b.next(p + l1) : 0;
        if (l2 && b.next(p + l1 + l2)) guess = p;
    }
    if (!guess) return b.walk(off);
    uint64_t a = off, second = guess;
    bool live = true;
    while (a < guess) {
        uint32_t length = b.next(a);
        if (!length) return a;
        a += length;
        if (live) {
            uint32_t l = b.next(second);
            live = l != 0;
            second += l;
        }
    }
    return b.walk(a == guess ? second : a);
}

}  // namespace

LogExamination ExamineTimeLog(HFILE hf) {
    LogExamination ex;
    ex.shape = LOG_UNREAD;
    ULONG size = 0;
    if (DosQueryFileSize(hf, &size) != NO_ERROR) return ex;
    // One buffer of a block, read again from the next header on: a copy of
    // a long log into fresh memory would cost the stop mode more than the walk.
    std::unique_ptr<uint8_t[]> buf(new uint8_t[size < ltBlock ? size : ltBlock]);
    uint64_t off = 0;
    while (off < size) {
        const uint32_t want = uint32_t(size - off < ltBlock ? size - off : ltBlock);
        ULONG got = 0;
        if (DosSetFilePtr(hf, LONG(off), FILE_BEGIN, nullptr) != NO_ERROR ||
            DosRead(hf, buf.get(), want, &got) != NO_ERROR || got != want) {
            ex.at = uint32_t(off);
            return ex;
        }
        const LtBlock block{buf.get(), off, off + want, size};
        off = ltWalkBlock(block, off);
        // A header whole in the block that is not sound, or fewer than a
        // header's bytes at the very end: ltJudge says which.
        if (off + EVENT_HEADER_SIZE <= block.end || (block.end == size && off < size)) {
            ex.size = size;
            ltJudge(ex, buf.get() + (off - block.start), uint32_t(size - off), uint32_t(off));
            return ex;
        }
    }
    LogExamination sound;
    sound.size = size;
    sound.at = size;
    return sound;
}

std::string LogDamageText(const LogExamination& ex) {
    if (ex.length < EVENT_HEADER_SIZE) return "length " + std::to_string(ex.length) + " is below 12";
    if ((ex.length - EVENT_HEADER_SIZE) % 4 != 0)
        return "length " + std::to_string(ex.length) + " is not 12 plus a multiple of 4";
    return "kind " + std::to_string(ex.kind) + " is neither 0 (stop) nor 1 (start)";
}

int CutLogKeepingBytes(HFILE hf, const std::string& logPath, uint32_t at, const char* suffix,
                       std::string* keptAs) {
    ULONG size = 0;
    if (DosQueryFileSize(hf, &size) != NO_ERROR || at > size) return 1;
    std::vector<uint8_t> cut(size - at);
    ULONG got = 0;
    if (!cut.empty() && (DosSetFilePtr(hf, LONG(at), FILE_BEGIN, nullptr) != NO_ERROR ||
                         DosRead(hf, cut.data(), ULONG(cut.size()), &got) != NO_ERROR || got != cut.size()))
        return 1;
    // A new file, never one that is there already.
    const std::string base = logPath + suffix + std::to_string(at);
    HFILE kept = 0;
    std::string name;
    for (int n = 0; n < 1000 && !kept; n++) {
        name = n == 0 ? base : base + "." + std::to_string(n);
        ULONG action = 0;
        APIRET rc = DosOpen(name.c_str(), &kept, &action, 0, FILE_NORMAL,
                            OPEN_ACTION_FAIL_IF_EXISTS | OPEN_ACTION_CREATE_IF_NEW,
                            OPEN_ACCESS_READWRITE | OPEN_SHARE_DENYNONE, nullptr);
        if (rc != NO_ERROR && rc != ERROR_OPEN_FAILED) return 1;
    }
    if (!kept) return 1;
    ULONG written = 0;
    bool ok = (cut.empty() || (DosWrite(kept, cut.data(), ULONG(cut.size()), &written) == NO_ERROR &&
                               written == cut.size())) &&
              DosResetBuffer(kept) == NO_ERROR;
    ok = DosClose(kept) == NO_ERROR && ok;
    if (!ok || DosSyncFolderOf(name.c_str()) != NO_ERROR) {
        DosDelete(name.c_str());
        return 1;
    }
    if (DosSetFileSize(hf, at) != NO_ERROR || DosResetBuffer(hf) != NO_ERROR) return 1;
    if (keptAs) *keptAs = name;
    return 0;
}
