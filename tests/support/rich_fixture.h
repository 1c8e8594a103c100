// Test support: the rich fixture of vellmora's tests. Four projects: one with
// a 36-second interval whose stop also names a project that is not running,
// one across the DST change of Europe/Berlin and a later one, a running one
// with Latin-1 letters, a comma and quotes, one with no interval, and a stop
// with no open start.
#pragma once
#include <cstdint>
#include <cstdlib>
#include "tests/support/fixture_bytes.h"

namespace rich {
// Moments in UTC (Europe/Berlin: +01:00 until 2026-03-29 01:00 UTC, then +02:00).
constexpr int32_t MAR27_0900Z = 1774602000;
constexpr int32_t MAR28_2230Z = 1774737000;  // 23:30 +01:00, the evening before the change
constexpr int32_t MAR29_0130Z = 1774747800;  // 03:30 +02:00: three hours later
constexpr int32_t MAR29_0800Z = 1774771200;
constexpr int32_t MAR30_0600Z = 1774850400;
constexpr int32_t MAR30_0700Z = 1774854000;
constexpr int32_t MAR30_0715Z = 1774854900;
constexpr int64_t NOW = 1774864800;     // 2026-03-30 12:00 +02:00, a Monday
constexpr uint32_t RUNNING_RECORD = 2;  // the record of the running project (id 904)
}  // namespace rich

// TZ set to Europe/Berlin, the fixture's time zone, while it lives.
struct BerlinTime {
    BerlinTime() { setenv("TZ", "Europe/Berlin", 1); }
    ~BerlinTime() { unsetenv("TZ"); }
};

Bytes RichFixturePro();
Bytes RichFixturePrd();
// Writes both into the current directory.
void WriteRichFixture();
