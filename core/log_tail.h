// The shape of the time log's end, as a writer must know it before it
// appends: a record cut short at the very end (a torn tail: fewer bytes than
// a header, or a length that runs past the end) is a write that never
// completed, and is cut back, its bytes kept in a file beside the log.
// A record with a bad length or kind before that is damage: no reader walks
// past it, so nothing may be appended behind it.
#pragma once
#include <cstdint>
#include <string>
#include "dos.h"

enum LogShape {
    LOG_SOUND,      // whole records up to the end
    LOG_TORN_TAIL,  // whole records up to `at`, then the start of one that never completed
    LOG_DAMAGED,    // a record at `at` with a length or kind no writer makes
    LOG_UNREAD,     // the log could not be read
};

struct LogExamination {
    LogShape shape = LOG_SOUND;
    uint32_t at = 0;      // where the torn tail or the damage begins
    uint32_t size = 0;    // the log's size
    uint32_t length = 0;  // LOG_DAMAGED: the length field found at `at`
    uint32_t kind = 0;    // LOG_DAMAGED: the kind field found at `at`
};

// The walk of the record lengths over bytes held in memory.
LogExamination ExamineLogBytes(const uint8_t* bytes, uint32_t size);
// The same over an open log, read in blocks (LOG_UNREAD when it cannot be).
LogExamination ExamineTimeLog(HFILE hf);
// What is wrong at ex.at, for a message ("length 5 is below 12").
std::string LogDamageText(const LogExamination& ex);

// Copies the log's bytes from `at` to its end into a new file beside it,
// logPath + suffix + at (suffix ".torn-": "client.prd.torn-1234"), with ".1",
// ".2" ... added when that name is taken (none is ever replaced), syncs it
// and its folder, then cuts the log back to `at` and syncs it. 0 on success
// with the new file's path in *keptAs; 1 on failure, the log then uncut.
int CutLogKeepingBytes(HFILE hf, const std::string& logPath, uint32_t at, const char* suffix,
                       std::string* keptAs);
