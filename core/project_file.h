// client.pro: a headerless sequence of 64-byte project records in creation
// order. The record count is the file size / 64; a partial tail is never
// listed, counted or changed by a rewrite. Every id and flag value is accepted.
#pragma once
#include <cstdint>
#include <string>
#include "bytes.h"

constexpr uint32_t RECORD_SIZE = 64;
constexpr uint32_t DESCRIPTION_SIZE = 51;  // 50 characters and a NUL
constexpr uint32_t DESCRIPTION_MAX = 50;
constexpr uint32_t OFF_DESCRIPTION = 0;
constexpr uint32_t OFF_ACTIVE = 52;
constexpr uint32_t OFF_PROJECT_ID = 56;
constexpr uint32_t OFF_MARKED = 60;
constexpr uint32_t OFF_PREVIOUS_MARK = 61;
constexpr uint32_t PROJECT_ID_LIMIT = 32768;  // ids are 0 to 32767

// A decoded record.
struct ProjectRecord {
    char description[DESCRIPTION_SIZE] = {};
    uint32_t active = 0;
    uint32_t projectId = 0;
    uint8_t marked = 0;
    uint8_t previousMark = 0;
};

void EncodeProjectRecord(const ProjectRecord& r, uint8_t out[RECORD_SIZE]);
ProjectRecord DecodeProjectRecord(const uint8_t in[RECORD_SIZE]);

// Field access on a record inside a whole-file buffer.
inline uint32_t RecordActive(const uint8_t* rec) { return GetU32(rec + OFF_ACTIVE); }
inline void SetRecordActive(uint8_t* rec, uint32_t v) { PutU32(rec + OFF_ACTIVE, v); }
inline uint32_t RecordId(const uint8_t* rec) { return GetU32(rec + OFF_PROJECT_ID); }
inline uint8_t RecordMarked(const uint8_t* rec) { return rec[OFF_MARKED]; }

// The description as text: up to its NUL, cut at 50 characters when the
// 51 bytes hold no NUL within the first 50.
std::string RecordDescription(const uint8_t* rec);
// Copies text (at most 50 characters) into a description field: the text,
// its NUL and zeros to the field's end.
void SetRecordDescription(ProjectRecord& r, const std::string& text);

// The text a project shows in the timer control dialog's project list:
// "~" and the description when marked, else the description.
std::string ListText(const uint8_t* rec);

// The one record the new project dialog prepares and the main window appends.
extern ProjectRecord pendingRecord;

// Appends one record to the open project file, at the end of the last whole
// record (over a partial tail). Syncs it. On any failure the file is put back
// to its size and tail before the call. Returns 0 on success, 1 on failure.
int AppendProjectRecord(const uint8_t rec[RECORD_SIZE]);
