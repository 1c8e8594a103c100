// The code page of descriptions: the 0x80-0x9F row character by character,
// Latin-1 kept everywhere else, every byte string coming back unchanged, and
// what UTF-8 it cannot hold.
#include <gtest/gtest.h>
#include <string>
#include "codepage.h"

namespace {

// Checks the conversions between single bytes, code points and UTF-8 in both directions. Each row
// pairs a byte with the character and the UTF-8 it must become, spelt out here so that a wrong
// entry in the converter's own table shows up. Two sweeps then cover the bytes outside that row
// and a string of all 256, and the last test gives Utf8ToCp1252 characters without a byte and
// malformed sequences.
struct HighByte {
    unsigned char byte;
    char32_t character;
    const char* utf8;
};

// Windows-1252's own row, and the five unassigned bytes as their C1 controls.
const HighByte kRow[32] = {
    {0x80, 0x20AC, "\xE2\x82\xAC"}, {0x81, 0x0081, "\xC2\x81"},     {0x82, 0x201A, "\xE2\x80\x9A"},
    {0x83, 0x0192, "\xC6\x92"},     {0x84, 0x201E, "\xE2\x80\x9E"}, {0x85, 0x2026, "\xE2\x80\xA6"},
    {0x86, 0x2020, "\xE2\x80\xA0"}, {0x87, 0x2021, "\xE2\x80\xA1"}, {0x88, 0x02C6, "\xCB\x86"},
    {0x89, 0x2030, "\xE2\x80\xB0"}, {0x8A, 0x0160, "\xC5\xA0"},     {0x8B, 0x2039, "\xE2\x80\xB9"},
    {0x8C, 0x0152, "\xC5\x92"},     {0x8D, 0x008D, "\xC2\x8D"},     {0x8E, 0x017D, "\xC5\xBD"},
    {0x8F, 0x008F, "\xC2\x8F"},     {0x90, 0x0090, "\xC2\x90"},     {0x91, 0x2018, "\xE2\x80\x98"},
    {0x92, 0x2019, "\xE2\x80\x99"}, {0x93, 0x201C, "\xE2\x80\x9C"}, {0x94, 0x201D, "\xE2\x80\x9D"},
    {0x95, 0x2022, "\xE2\x80\xA2"}, {0x96, 0x2013, "\xE2\x80\x93"}, {0x97, 0x2014, "\xE2\x80\x94"},
    {0x98, 0x02DC, "\xCB\x9C"},     {0x99, 0x2122, "\xE2\x84\xA2"}, {0x9A, 0x0161, "\xC5\xA1"},
    {0x9B, 0x203A, "\xE2\x80\xBA"}, {0x9C, 0x0153, "\xC5\x93"},     {0x9D, 0x009D, "\xC2\x9D"},
    {0x9E, 0x017E, "\xC5\xBE"},     {0x9F, 0x0178, "\xC5\xB8"},
};

TEST(CodePage, TheHighRowReadsAsWindows1252AndWritesBack) {
    for (const HighByte& row : kRow) {
        SCOPED_TRACE(int(row.byte));
        const std::string byte(1, char(row.byte));
        EXPECT_EQ(Cp1252ToChar(row.byte), row.character);
        EXPECT_EQ(CharToCp1252(row.character), row.byte);
        EXPECT_EQ(Cp1252ToUtf8(byte), row.utf8);
        std::string back;
        EXPECT_TRUE(Utf8ToCp1252(row.utf8, &back));
        EXPECT_EQ(back, byte);
        // An unassigned byte maps to its own number: 0x81 gives 0x0081, while 0x80 gives 0x20AC.
        const bool unassigned = row.character == row.byte;
        EXPECT_EQ(IsCp1252Unassigned(row.byte), unassigned);
    }
}

TEST(CodePage, EveryOtherByteIsLatin1) {
    for (int b = 0; b < 256; ++b) {
        if (b >= 0x80 && b < 0xA0) continue;
        EXPECT_EQ(Cp1252ToChar(uint8_t(b)), char32_t(b)) << b;
        EXPECT_EQ(CharToCp1252(char32_t(b)), b) << b;
        EXPECT_FALSE(IsCp1252Unassigned(uint8_t(b))) << b;
    }
    // 0xE9 takes two bytes: 0xC0 | 3 from its top bits is C3, 0x80 | 0x29 from the low six is A9.
    EXPECT_EQ(Cp1252ToUtf8("Caf\xE9 \xA0\xFF"), "Caf\xC3\xA9 \xC2\xA0\xC3\xBF");
}

TEST(CodePage, EveryByteStringComesBackUnchanged) {
    std::string all;
    // Appended one char at a time, so the zero byte stays in the string instead of ending it.
    for (int b = 0; b < 256; ++b) all += char(b);
    std::string back;
    ASSERT_TRUE(Utf8ToCp1252(Cp1252ToUtf8(all), &back));
    EXPECT_EQ(back, all);
}

TEST(CodePage, UnicodeItLacksIsFlaggedAndWrittenAsAQuestionMark) {
    // A valid character without a byte costs one '?' however long its sequence, as the four-byte
    // astral case shows. A malformed one is passed over byte by byte, so ED A0 80 gives three.
    // U+0080 is refused although U+0081 would pass, because byte 0x80 is the euro.
    struct {
        const char* name;
        std::string utf8;
        std::string bytes;
        bool whole;
    } cases[] = {
        {"euro and en dash kept", "5 \xE2\x82\xAC \xE2\x80\x93 Audit", "5 \x80 \x96 Audit", true},
        {"C1 control it puts a letter on",
         "a\xC2\x80"
         "b",
         "a?b", false},
        {"CJK", "\xE6\x97\xA5", "?", false},
        {"astral", "x\xF0\x9F\x98\x80", "x?", false},
        {"not UTF-8", "caf\xE9", "caf?", false},
        {"overlong", "\xC0\xAF", "??", false},
        {"surrogate", "\xED\xA0\x80", "???", false},
        {"cut short", "ab\xE2\x82", "ab??", false},
        {"empty", "", "", true},
    };
    for (const auto& c : cases) {
        SCOPED_TRACE(c.name);
        // Filled beforehand to show that the result replaces old content, even for empty input.
        std::string bytes = "old";
        EXPECT_EQ(Utf8ToCp1252(c.utf8, &bytes), c.whole);
        EXPECT_EQ(bytes, c.bytes);
    }
    EXPECT_EQ(CharToCp1252(0x20AD), -1);
    // One past the last code point; NextUtf8 never returns it, so it takes a direct call.
    EXPECT_EQ(CharToCp1252(0x110000), -1);
}

}  // namespace
