// client.prc records: the encoder against hand-written bytes, the decoder on
// whole, torn, damaged, unknown and malformed records, and the note rule.
#include <gtest/gtest.h>
#include "core/corrections.h"
#include "core/note_text.h"
#include "tests/support/correction_bytes.h"

namespace {

// Fields not set here keep the defaults of Correction. The round-trip test relies on that: it also
// compares the fields a kind does not use, so the decoder has to leave those at the same defaults.
Correction Made(uint32_t kind, int64_t made) {
    Correction c;
    c.kind = kind;
    c.made = made;
    return c;
}

// The sentinel byte is checked and then cut off, so an encoder that cleared or overwrote the
// buffer fails here, while callers compare the bytes of the record alone.
Bytes Encoded(const Correction& c) {
    std::vector<uint8_t> out = {0xEE};  // an append lands behind what is there
    AppendCorrection(out, c);
    EXPECT_EQ(out[0], 0xEE);
    return Bytes(out.begin() + 1, out.end());
}

CorrectionFile Decoded(const Bytes& b) { return DecodeCorrections(b.data(), uint32_t(b.size())); }

// Each case is checked in both directions against the same hand-built bytes. The decoder gets
// those bytes and not the encoder's output, so a mistake shared by encoder and decoder cannot
// cancel itself out.
TEST(CorrectionRecord, EncoderAgreesWithTheHandWrittenBytesAndDecodesBack) {
    Correction note = Made(CK_NOTE, 1700000000);
    note.target = {BY_LOG, 64, 7, 1234};
    // The literal is split because a hex escape takes in every hex digit that follows: written in
    // one piece, the c of "ch" would be read as part of \xA4.
    note.note =
        "Kundengespr\xC3\xA4"
        "ch";
    // The time is negative on purpose: the sign has to survive both encoding and decoding.
    Correction add = Made(CK_ADD, -5);
    add.projectId = 1007;
    add.from = 100;
    add.to = 200;
    add.note = "forgot";
    Correction bare = add;
    bare.note = "";
    // 2^40 does not fit in 32 bits, so a record that kept only the low half of the time would
    // fail. The cast comes before the shift because shifting a plain 32-bit int by 40 is
    // undefined.
    Correction change = Made(CK_CHANGE, int64_t(1) << 40);
    change.target = {BY_ADDED, 3, 0, 0};
    // The table spells this mask as 6, that is 2 for the end plus 4 for the project. The start is
    // not chosen, yet its word is still in the record, as 0.
    change.fields = CHANGE_TO | CHANGE_PROJECT;
    change.to = 300;
    change.projectId = 9;
    Correction remove = Made(CK_REMOVE, 7);
    remove.target = {BY_LOG, 0, 1, -1};
    Correction undo = Made(CK_UNDO, 8);
    // Serial 12 does not exist in a file of one record, and the record still decodes as CS_OK:
    // decoding judges a record's form, not whether what it names is there.
    undo.undoes = 12;
    const struct {
        const char* what;
        Correction c;
        Bytes bytes;
    } cases[] = {
        {"note", note, NoteBytes(LogTarget(64, 7, 1234), note.note, 1700000000)},
        {"add", add, AddBytes(1007, 100, 200, "forgot", -5)},
        {"add without a note", bare, AddBytes(1007, 100, 200, "", -5)},
        {"change", change, ChangeBytes(AddedTarget(3), 6, 0, 300, 9, int64_t(1) << 40)},
        {"remove", remove, RemoveBytes(LogTarget(0, 1, -1), 7)},
        {"undo", undo, UndoBytes(12, 8)},
    };
    for (const auto& k : cases) {
        EXPECT_EQ(Encoded(k.c), k.bytes) << k.what;
        CorrectionFile f = Decoded(k.bytes);
        // An assertion that stops the test, since records[0] is read next.
        ASSERT_EQ(f.records.size(), 1u) << k.what;
        const Correction& d = f.records[0];
        EXPECT_EQ(d.status, CS_OK) << k.what;
        EXPECT_EQ(d.kind, k.c.kind) << k.what;
        EXPECT_EQ(d.made, k.c.made) << k.what;
        EXPECT_EQ(d.target, k.c.target) << k.what;
        EXPECT_EQ(d.projectId, k.c.projectId) << k.what;
        EXPECT_EQ(d.from, k.c.from) << k.what;
        EXPECT_EQ(d.to, k.c.to) << k.what;
        EXPECT_EQ(d.fields, k.c.fields) << k.what;
        EXPECT_EQ(d.undoes, k.c.undoes) << k.what;
        EXPECT_EQ(d.note, k.c.note) << k.what;
        EXPECT_EQ(f.end, CF_END) << k.what;
        EXPECT_EQ(f.endOffset, k.bytes.size()) << k.what;
    }
}

// The offsets follow from a 32-byte header plus payload: the note has one byte of text, 32 + 1 =
// 33, and the undo has a 4-byte serial, 33 + 36 = 69.
TEST(CorrectionFileWalk, GivesEveryWholeRecordWithItsOffset) {
    Bytes prc = NoteBytes(LogTarget(0, 1, 5), "a") + UndoBytes(1) + RemoveBytes(AddedTarget(1));
    CorrectionFile f = Decoded(prc);
    ASSERT_EQ(f.records.size(), 3u);
    EXPECT_EQ(f.records[0].offset, 0u);
    EXPECT_EQ(f.records[1].offset, 33u);
    EXPECT_EQ(f.records[2].offset, 69u);
    EXPECT_EQ(f.end, CF_END);
    EXPECT_EQ(f.unknown + f.malformed, 0u);
}

// The tail is torn as the log's is: fewer bytes than a header, or a length
// past the end; a length below the header is damage. Either ends the walk
// with the offset, keeping the records before it.
TEST(CorrectionFileWalk, TornTailAndDamageEndTheWalkAtTheirOffset) {
    // One sound record of 33 bytes. The cases that begin with it therefore expect offset 33 and
    // one record kept.
    const Bytes whole = NoteBytes(LogTarget(0, 1, 5), "x");
    const Bytes next = AddBytes(1, 2, 3, "note");
    const struct {
        const char* what;
        Bytes prc;
        CorrectionFileEnd end;
        uint32_t offset;
        size_t records;
    } cases[] = {
        {"empty", {}, CF_END, 0, 0},
        {"a few bytes of a header", Bytes(5, 0x20), CF_TORN, 0, 0},
        {"a header cut short", whole + Bytes(next.begin(), next.begin() + 31), CF_TORN, 33, 1},
        {"a payload cut short", whole + Bytes(next.begin(), next.end() - 1), CF_TORN, 33, 1},
        {"a length past the end", whole + CorrectionRecordBytes(1, 0, {1, 0, 0, 0}, {}, 1000), CF_TORN, 33,
         1},
        {"a length of 2^32 - 1", whole + CorrectionRecordBytes(1, 0, {}, {}, 0xFFFFFFFF) + whole, CF_TORN, 33,
         1},
        {"a length of 0", whole + Bytes(32, 0) + whole, CF_DAMAGED, 33, 1},
        {"a length below the header", whole + CorrectionRecordBytes(1, 0, {}, Bytes(8), 31) + whole,
         CF_DAMAGED, 33, 1},
        {"a length of 8 at the start", CorrectionRecordBytes(2, 0, {}, {}, 8) + whole, CF_DAMAGED, 0, 0},
    };
    // Several cases put a sound record behind the bad length, and the count still stays at 1: the
    // walk does not search for a new starting point. With a length of 2^32 - 1 at offset 33, a
    // 32-bit sum would wrap round to 32 and look as if it lay inside the file, so the bounds check
    // must not depend on such a sum.
    for (const auto& c : cases) {
        CorrectionFile f = Decoded(c.prc);
        EXPECT_EQ(f.end, c.end) << c.what;
        EXPECT_EQ(f.endOffset, c.offset) << c.what;
        EXPECT_EQ(f.records.size(), c.records) << c.what;
    }
}

// A record of an unknown kind, or of a known kind whose size or fields do not
// fit it, is passed over and counted; the walk goes on behind it.
TEST(CorrectionFileWalk, PassesOverUnknownAndMalformedRecords) {
    // A well-formed target, so that a case using it fails only for the fault it is named after.
    const TargetBytes t = LogTarget(0, 1, 5);
    const struct {
        const char* what;
        // Where the kind is given as a number, 2 is an add, 3 a change, 4 a remove and 5 an undo;
        // 0 and 6 lie just outside the known range. A change carries 16 bytes of payload, hence 12
        // for one word short and 20 for one word long.
        Bytes record;
        CorrectionStatus status;
    } cases[] = {
        {"kind 0", CorrectionRecordBytes(0, 1, t, {}), CS_UNKNOWN_KIND},
        {"kind 6 with a payload", CorrectionRecordBytes(6, 1, t, Bytes(40, 0x41)), CS_UNKNOWN_KIND},
        {"a note naming no interval", NoteBytes({}, "x"), CS_MALFORMED},
        {"a note naming by 3", NoteBytes({3, 0, 0, 0}, "x"), CS_MALFORMED},
        {"a note with a line break", NoteBytes(t, "a\nb"), CS_MALFORMED},
        {"a note that is not UTF-8", NoteBytes(t, "\xC3("), CS_MALFORMED},
        {"a note of 501 characters", NoteBytes(t, std::string(501, 'n')), CS_MALFORMED},
        {"an add naming an interval", CorrectionRecordBytes(2, 1, t, Bytes(12)), CS_MALFORMED},
        {"an add without its times", CorrectionRecordBytes(2, 1, {}, Bytes(8)), CS_MALFORMED},
        {"an add whose note holds a NUL", AddBytes(1, 2, 3, std::string("a\0b", 3)), CS_MALFORMED},
        {"a change one word short", CorrectionRecordBytes(3, 1, t, Bytes(12)), CS_MALFORMED},
        {"a change one word long", CorrectionRecordBytes(3, 1, t, Bytes(20, 1)), CS_MALFORMED},
        {"a change of nothing", ChangeBytes(t, 0, 1, 2, 3), CS_MALFORMED},
        {"a change of an unknown field", ChangeBytes(t, 9, 1, 2, 3), CS_MALFORMED},
        {"a change naming no interval", ChangeBytes({}, 1, 1, 2, 3), CS_MALFORMED},
        {"a remove with a payload", CorrectionRecordBytes(4, 1, t, Bytes(4)), CS_MALFORMED},
        {"an undo naming an interval", CorrectionRecordBytes(5, 1, t, Bytes(4)), CS_MALFORMED},
        {"an undo without its serial", CorrectionRecordBytes(5, 1, {}, {}), CS_MALFORMED},
    };
    for (const auto& c : cases) {
        // The sound undo behind the record under test shows that the walk stepped over it by its
        // length.
        CorrectionFile f = Decoded(c.record + UndoBytes(1));
        // A record passed over still takes its place in the list, so those behind it keep their
        // positions.
        ASSERT_EQ(f.records.size(), 2u) << c.what;
        EXPECT_EQ(f.records[0].status, c.status) << c.what;
        EXPECT_TRUE(f.records[0].note.empty()) << c.what;  // a text that failed is never handed on
        EXPECT_EQ(f.unknown, c.status == CS_UNKNOWN_KIND ? 1u : 0u) << c.what;
        EXPECT_EQ(f.malformed, c.status == CS_MALFORMED ? 1u : 0u) << c.what;
        EXPECT_EQ(f.records[1].status, CS_OK) << c.what;
        EXPECT_EQ(f.records[1].offset, c.record.size()) << c.what;
        EXPECT_EQ(f.end, CF_END) << c.what;
    }
}

// The limit counts characters, not bytes: 500 two-byte umlauts are 1000 bytes and pass. The line
// and paragraph separators are valid UTF-8 but are refused as controls, since they would break the
// one line.
TEST(NoteText, OneLineOfUtf8WithoutControlCharactersUpTo500Characters) {
    std::string umlauts;
    for (int i = 0; i < 500; i++) umlauts += "\xC3\xA4";
    const struct {
        const char* what;
        std::string text;
        NoteFault fault;
    } cases[] = {
        {"empty", "", NOTE_OK},
        {"plain", "Call with Ann about the audit", NOTE_OK},
        {"500 two-byte characters", umlauts, NOTE_OK},
        {"500 characters", std::string(500, 'x'), NOTE_OK},
        {"four-byte character", "\xF0\x9F\x93\x9E call", NOTE_OK},
        {"501 characters", std::string(501, 'x'), NOTE_TOO_LONG},
        {"501 two-byte characters", umlauts + "\xC3\xA4", NOTE_TOO_LONG},
        {"a line feed", "a\nb", NOTE_CONTROL},
        {"a carriage return", "a\r", NOTE_CONTROL},
        {"a tab", "a\tb", NOTE_CONTROL},
        {"a NUL", std::string("a\0b", 3), NOTE_CONTROL},
        {"an escape", "\x1B[31m", NOTE_CONTROL},
        {"DEL", "a\x7F", NOTE_CONTROL},
        {"a C1 control (NEL)", "a\xC2\x85", NOTE_CONTROL},
        {"the line separator", "a\xE2\x80\xA8", NOTE_CONTROL},
        {"the paragraph separator", "a\xE2\x80\xA9", NOTE_CONTROL},
        {"a lead byte cut short", "a\xC3", NOTE_NOT_UTF8},
        {"a stray continuation byte", "\x80", NOTE_NOT_UTF8},
        {"an overlong NUL", "\xC0\x80", NOTE_NOT_UTF8},
        {"an overlong slash", "\xE0\x80\xAF", NOTE_NOT_UTF8},
        {"a surrogate", "\xED\xA0\x80", NOTE_NOT_UTF8},
        {"past U+10FFFF", "\xF4\x90\x80\x80", NOTE_NOT_UTF8},
        {"a Latin-1 byte", "caf\xE9", NOTE_NOT_UTF8},
    };
    for (const auto& c : cases) EXPECT_EQ(CheckNoteText(c.text), c.fault) << c.what;

    // Long plain text is checked eight bytes at a time: a byte out of place
    // at any position of a word, and beside each edge of the printable ones.
    const struct {
        char byte;
        NoteFault fault;
    } bytes[] = {{'\x1F', NOTE_CONTROL},  {'\x7F', NOTE_CONTROL},  {'\x00', NOTE_CONTROL},
                 {'\x80', NOTE_NOT_UTF8}, {'\xFF', NOTE_NOT_UTF8}, {' ', NOTE_OK},
                 {'~', NOTE_OK}};
    // 24 bytes are three whole words, so the odd byte visits each position of each word. 0x1F and
    // 0x7F lie just outside the printable range, space and ~ just inside it.
    for (const auto& b : bytes)
        for (size_t at = 0; at < 24; at++) {
            // Built afresh for each position, so that the text holds only one odd byte at a time.
            std::string text(24, 'm');
            text[at] = b.byte;
            // The cast to uint8_t makes a failure print 128 for \x80 even where char is signed.
            EXPECT_EQ(CheckNoteText(text), b.fault) << int(uint8_t(b.byte)) << " at " << at;
        }
}

}  // namespace
