// Test support: the one vocabulary of byte builders for fixtures. Every byte
// of a project record, a time event or a report line is written out here by
// hand, never through the encoders the tests check, so that a fault in an
// encoder cannot hide in the fixture it is compared with.
#pragma once
#include <cstddef>
#include <cstdint>
#include <initializer_list>
#include <string>
#include <vector>

using Bytes = std::vector<uint8_t>;

// Concatenation, for building fixtures: a + b, or Concat({a, b, c}).
Bytes operator+(Bytes a, const Bytes& b);
Bytes Concat(std::initializer_list<Bytes> parts);
// Puts v little-endian into the four bytes at b[at].
void PutLe(Bytes& b, size_t at, uint32_t v);

// A 64-byte project record: the description's first 50 characters (NULs
// after them), active at 52, projectId at 56, marked at 60, all else 0.
Bytes ProjectBytes(const std::string& description, uint32_t active, uint32_t id, uint8_t marked = 0);
// A time event: length 12 + 4n, kind, time, then the n ids.
Bytes EventBytes(uint32_t kind, int32_t time, std::initializer_list<uint32_t> ids);
Bytes StartEventBytes(int32_t time, uint32_t id);                         // kind 1, one id
Bytes StopEventBytes(int32_t time, std::initializer_list<uint32_t> ids);  // kind 0
// PRINTFL.DAT pieces: a 70-byte line (the text, then NULs), and the head of
// a project's block: LF CR, the record's first 51 bytes, CR NUL.
Bytes ReportLineBytes(const std::string& text);
Bytes ReportHeadBytes(const Bytes& record);
// A time-log record with any length field (for damaged files): length, kind,
// time, then the ids, whether or not the length fits them.
Bytes RawEvent(uint32_t length, uint32_t kind, int32_t time, std::initializer_list<uint32_t> ids);
