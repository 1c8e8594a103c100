// Test support: byte builders for project records, time events and report
// lines, written field by field without the program's encoders.
#include "tests/support/fixture_bytes.h"

// Builds fixtures as plain byte vectors that a test joins with + or Concat. Numbers go in through
// PutLe, which overwrites bytes in place, so the record and event builders first size a zeroed
// vector and then fill fixed offsets. EventBytes takes the length field from the vector's real
// size, RawEvent from its caller.
Bytes operator+(Bytes a, const Bytes& b) {
    a.insert(a.end(), b.begin(), b.end());
    return a;
}

Bytes Concat(std::initializer_list<Bytes> parts) {
    Bytes all;
    for (const Bytes& p : parts) all.insert(all.end(), p.begin(), p.end());
    return all;
}

// The four bytes must already exist, as nothing is grown or checked here. 0x01020304 is stored as
// 04 03 02 01.
void PutLe(Bytes& b, size_t at, uint32_t v) {
    for (int k = 0; k < 4; k++) b[at + k] = uint8_t(v >> (8 * k));
}

Bytes ProjectBytes(const std::string& description, uint32_t active, uint32_t id, uint8_t marked) {
    Bytes r(64, 0);
    // 50 characters at most; byte 50 stays the NUL that ends the longest one.
    for (size_t k = 0; k < description.size() && k < 50; k++) r[k] = uint8_t(description[k]);
    PutLe(r, 52, active);
    PutLe(r, 56, id);
    r[60] = marked;
    return r;
}

Bytes EventBytes(uint32_t kind, int32_t time, std::initializer_list<uint32_t> ids) {
    Bytes e(12 + 4 * ids.size(), 0);
    PutLe(e, 0, uint32_t(e.size()));
    PutLe(e, 4, kind);
    PutLe(e, 8, uint32_t(time));
    size_t at = 12;
    for (uint32_t id : ids) {
        PutLe(e, at, id);
        at += 4;
    }
    return e;
}

Bytes StartEventBytes(int32_t time, uint32_t id) { return EventBytes(1, time, {id}); }

Bytes StopEventBytes(int32_t time, std::initializer_list<uint32_t> ids) { return EventBytes(0, time, ids); }

Bytes RawEvent(uint32_t length, uint32_t kind, int32_t time, std::initializer_list<uint32_t> ids) {
    Bytes e(12 + 4 * ids.size(), 0);
    PutLe(e, 0, length);
    PutLe(e, 4, kind);
    PutLe(e, 8, uint32_t(time));
    size_t at = 12;
    for (uint32_t id : ids) {
        PutLe(e, at, id);
        at += 4;
    }
    return e;
}

Bytes ReportLineBytes(const std::string& text) {
    Bytes b(text.begin(), text.end());
    // Longer text is cut to 70 bytes, and text of exactly 70 leaves no NUL at the end.
    b.resize(70, 0);
    return b;
}

Bytes ReportHeadBytes(const Bytes& record) {
    // The record must hold at least 51 bytes; the head is then 2 + 51 + 2 = 55 bytes.
    return Concat({Bytes{0x0A, 0x0D}, Bytes(record.begin(), record.begin() + 51), Bytes{0x0D, 0x00}});
}
