// Test support: client.prc records, field by field.
#include "tests/support/correction_bytes.h"

// Builds each record as little-endian 32-bit words followed by raw payload bytes. The builders for
// the single kinds prepare a payload and pass it to CorrectionRecordBytes, which puts the 32-byte
// head before it. Signed times go in as their unsigned bit patterns.
static Bytes cbWords(std::initializer_list<uint32_t> words) {
    Bytes b(4 * words.size());
    size_t at = 0;
    for (uint32_t w : words) {
        PutLe(b, at, w);
        at += 4;
    }
    return b;
}

Bytes CorrectionRecordBytes(uint32_t kind, int64_t made, TargetBytes t, const Bytes& payload,
                            uint32_t length) {
    // A nonzero length is written as given, even if it disagrees with the payload, which allows
    // damaged records. made is split low word first: 100 becomes 100, 0.
    Bytes r = cbWords({length ? length : uint32_t(32 + payload.size()), kind, uint32_t(uint64_t(made)),
                       uint32_t(uint64_t(made) >> 32), t.by, t.ref, t.project, uint32_t(t.start)});
    return r + payload;
}

Bytes NoteBytes(TargetBytes target, const std::string& text, int64_t made) {
    return CorrectionRecordBytes(1, made, target, Bytes(text.begin(), text.end()));
}

Bytes AddBytes(uint32_t project, int32_t from, int32_t to, const std::string& note, int64_t made) {
    // An add has no target, so those four words are zero; an 8-byte note gives length 32 + 12 + 8
    // = 52.
    return CorrectionRecordBytes(
        2, made, {}, cbWords({project, uint32_t(from), uint32_t(to)}) + Bytes(note.begin(), note.end()));
}

Bytes ChangeBytes(TargetBytes target, uint32_t fields, int32_t from, int32_t to, uint32_t project,
                  int64_t made) {
    // All four words are written whatever the mask selects, so the length is always 48.
    return CorrectionRecordBytes(3, made, target, cbWords({fields, uint32_t(from), uint32_t(to), project}));
}

Bytes RemoveBytes(TargetBytes target, int64_t made) { return CorrectionRecordBytes(4, made, target, {}); }

Bytes UndoBytes(uint32_t serial, int64_t made) {
    return CorrectionRecordBytes(5, made, {}, cbWords({serial}));
}
