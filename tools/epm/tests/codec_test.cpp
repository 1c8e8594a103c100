// How epm reads bytes (encoding, line breaks, NULs, the byte-order mark, what
// is not plain text) and writes text back, as
// tables of small inputs, and a report block reading as its lines mean.
#include <QString>
#include <gtest/gtest.h>
#include <random>
#include <ostream>
#include <string>
#include "tools/epm/epm_codec.h"

namespace {

using namespace std::string_literals;

// One row of the decoding table. The byte fields are std::string because many inputs contain NULs,
// which would end a C string; text is the expected result in UTF-8. The name becomes part of the
// test's name, so it may hold only letters, digits and underscores.
struct DecodeCase {
    const char* name;
    std::string bytes;
    TextEncoding encoding;
    std::string text;
};

// GoogleTest finds this overload by argument type and prints the row's name instead of a dump of
// the struct's bytes.
void PrintTo(const DecodeCase& c, std::ostream* os) { *os << c.name; }

class DecodeTable : public ::testing::TestWithParam<DecodeCase> {};

TEST_P(DecodeTable, ReadsLineBreaksNulsAndEncoding) {
    const DecodeCase& c = GetParam();
    const DecodedText d = DecodeText(c.bytes);
    // The encoding is checked beside the text because plain ASCII would read the same either way;
    // such input must count as UTF-8.
    EXPECT_EQ(d.encoding, c.encoding);
    EXPECT_EQ(d.text, c.text);
}

// Short names keep the table rows readable.
const TextEncoding U = TextEncoding::Utf8;
const TextEncoding W = TextEncoding::Windows1252;

// Line breaks pair up from the left: in LF CR LF the first two bytes make one break and the last
// LF another, so "a\n\r\nb" reads as two breaks. CR NUL is one break too, while a NUL between LF
// and CR keeps them from pairing. Other NULs vanish from the text. One invalid UTF-8 sequence
// makes the whole input Windows-1252: C0 AF is an overlong form, so it reads as two letters.
// Validity is judged with the NULs in place, so C3 00 A9 does not join into one character.
INSTANTIATE_TEST_SUITE_P(
    Inputs, DecodeTable,
    ::testing::Values(
        DecodeCase{"Empty", "", U, ""}, DecodeCase{"LoneLf", "a\nb", U, "a\nb"},
        DecodeCase{"CrLf", "a\r\nb", U, "a\nb"}, DecodeCase{"LfCr", "a\n\rb", U, "a\nb"},
        DecodeCase{"LoneCr", "a\rb", U, "a\nb"}, DecodeCase{"CrNul", "a\r\0b"s, U, "a\nb"},
        DecodeCase{"LfLfIsTwo", "a\n\nb", U, "a\n\nb"}, DecodeCase{"CrCrIsTwo", "a\r\rb", U, "a\n\nb"},
        DecodeCase{"LfCrLfPairsFromTheLeft", "a\n\r\nb", U, "a\n\nb"},
        DecodeCase{"CrLfCrPairsFromTheLeft", "a\r\n\rb", U, "a\n\nb"},
        DecodeCase{"CrNulThenLfIsTwo", "a\r\0\nb"s, U, "a\n\nb"},
        DecodeCase{"NulKeepsLfAndCrApart", "a\n\0\rb"s, U, "a\n\nb"}, DecodeCase{"CrAtEnd", "a\r", U, "a\n"},
        DecodeCase{"CrNulAtEnd", "a\r\0"s, U, "a\n"}, DecodeCase{"OnlyNuls", "\0\0\0"s, U, ""},
        DecodeCase{"NulsNotShown", "a\0b\0\0c\0"s, U, "abc"},
        DecodeCase{"Utf8TwoAndThreeBytes",
                   "Gr\xC3\xBC\xC3\x9F"
                   "e \xE2\x82\xAC",
                   U,
                   "Gr\xC3\xBC\xC3\x9F"
                   "e \xE2\x82\xAC"},
        DecodeCase{"Utf8FourBytes", "\xF0\x9F\x98\x80", U, "\xF0\x9F\x98\x80"},
        DecodeCase{"Utf8WithNul", "\xC3\xA9\0x"s, U, "\xC3\xA9x"},
        DecodeCase{"LoneHighByteIsWindows1252", "caf\xE9", W, "caf\xC3\xA9"},
        DecodeCase{"HighBytesMapOneToOne", "\x80\x96\x81\xA0\xFF", W,
                   "\xE2\x82\xAC\xE2\x80\x93\xC2\x81\xC2\xA0\xC3\xBF"},
        DecodeCase{"OverlongIsWindows1252", "\xC0\xAF", W, "\xC3\x80\xC2\xAF"},
        DecodeCase{"OverlongThreeBytesIsWindows1252", "\xE0\x80\xAF", W, "\xC3\xA0\xE2\x82\xAC\xC2\xAF"},
        DecodeCase{"SurrogateIsWindows1252", "\xED\xA0\x80", W, "\xC3\xAD\xC2\xA0\xE2\x82\xAC"},
        DecodeCase{"AboveU10FFFFIsWindows1252", "\xF4\x90\x80\x80", W,
                   "\xC3\xB4\xC2\x90\xE2\x82\xAC\xE2\x82\xAC"},
        DecodeCase{"SequenceCutShortIsWindows1252", "ab\xC3", W, "ab\xC3\x83"},
        DecodeCase{"SequenceCutByNulIsWindows1252", "\xC3\0\xA9"s, W, "\xC3\x83\xC2\xA9"},
        DecodeCase{"LoneContinuationIsWindows1252", "x\x80", W, "x\xE2\x82\xAC"},
        DecodeCase{"Windows1252WithReportBreaks", "\n\rK\xF6ln\0\0\r\0\nx"s, W, "\nK\xC3\xB6ln\n\nx"}),
    [](const ::testing::TestParamInfo<DecodeCase>& info) { return std::string(info.param.name); });

// What a save must keep or cannot keep: the byte-order mark of a UTF-8 file,
// and whether the file was plain text.
TEST(Decode, NotesTheByteOrderMarkAndWhatIsNotPlainText) {
    // Each row pairs the two flags with the text. A mark counts only at the very start of valid
    // UTF-8; there it is removed from the text and noted in the flag, elsewhere it stays as
    // characters. Tabs, line breaks, vertical tabs and form feeds are plain text; NULs, other
    // control bytes and DEL are not. E9 8D is invalid UTF-8 and so becomes Windows-1252, where 8D
    // has no character assigned, which makes it not plain.
    const struct {
        const char* name;
        std::string bytes;
        bool byteOrderMark;
        bool plainText;
        std::string text;
    } cases[] = {
        {"utf-8 with a mark", "\xEF\xBB\xBFx\n", true, true, "x\n"},
        {"only the mark", "\xEF\xBB\xBF", true, true, ""},
        {"a mark not first", "x\xEF\xBB\xBF", false, true, "x\xEF\xBB\xBF"},
        {"a mark in Windows-1252", "\xEF\xBB\xBF\xE9", false, true, "\xC3\xAF\xC2\xBB\xC2\xBF\xC3\xA9"},
        {"tabs, breaks, form feed", "a\tb\r\nc\vd\fe\n\r", false, true, "a\tb\nc\vd\fe\n"},
        {"a NUL", "a\0b"s, false, false, "ab"},
        {"the report's CR NUL", "a\r\0"s, false, false, "a\n"},
        {"a control byte", "a\x01", false, false, "a\x01"},
        {"escape", "\x1B[1m", false, false, "\x1B[1m"},
        {"DEL", "\x7F", false, false, "\x7F"},
        {"an unassigned Windows-1252 byte", "\xE9\x8D", false, false, "\xC3\xA9\xC2\x8D"},
        {"Windows-1252 letters", "\x80\x9F\xE9", false, true, "\xE2\x82\xAC\xC5\xB8\xC3\xA9"},
    };
    for (const auto& c : cases) {
        // The rows share one test, so a failure needs the row's name to be traced; the EXPECT
        // checks let the remaining rows run on.
        SCOPED_TRACE(c.name);
        const DecodedText d = DecodeText(c.bytes);
        EXPECT_EQ(d.byteOrderMark, c.byteOrderMark);
        EXPECT_EQ(d.plainText, c.plainText);
        EXPECT_EQ(d.text, c.text);
    }
}

// One project block exactly as the summary writes it: LF CR, the 51-byte
// description field, CR NUL, one 70-byte interval line, the 70-byte total.
TEST(Decode, ReportBlockReadsAsItsLines) {
    // The five letters of "Audit" and 46 NULs fill the 51-byte field.
    std::string field = "Audit"s + std::string(46, '\0');
    std::string interval = "\nMon Mar  1 09:15:00 1993\n   1.50 Hours \n";
    // The line has 41 characters, so resize() adds 29 NULs; the total line below has 21 and gets
    // 49.
    interval.resize(70, '\0');
    std::string total = "\n   1.50 Total Hours\n";
    total.resize(70, '\0');
    const std::string report = "\n\r"s + field + "\r\0"s + interval + total;
    // Guards the test's own input: the parts add up to 195 bytes. A changed literal that no longer
    // fits stops here rather than as a puzzling difference in the text.
    ASSERT_EQ(report.size(), 2u + 51 + 2 + 70 + 70);

    const DecodedText d = DecodeText(report);
    EXPECT_EQ(d.encoding, TextEncoding::Utf8);
    // The first break is the LF CR pair. The NULs after "Audit" vanish and CR NUL ends its line;
    // the interval then begins with an LF of its own, which gives the empty line. The second empty
    // line arises likewise, from the LF ending the interval and the one starting the total, with
    // only dropped NULs between them.
    EXPECT_EQ(d.text,
              "\n"
              "Audit\n"
              "\n"
              "Mon Mar  1 09:15:00 1993\n"
              "   1.50 Hours \n"
              "\n"
              "   1.50 Total Hours\n");
}

// One row of the encoding table: text is UTF-8 going in, bytes what the file would hold. When ok
// is false, bytes is not compared and stays empty.
struct EncodeCase {
    const char* name;
    std::string text;
    TextEncoding encoding;
    bool byteOrderMark;
    bool ok;
    std::string bytes;
};

void PrintTo(const EncodeCase& c, std::ostream* os) { *os << c.name; }

class EncodeTable : public ::testing::TestWithParam<EncodeCase> {};

TEST_P(EncodeTable, WritesInTheGivenEncoding) {
    const EncodeCase& c = GetParam();
    std::string bytes;
    // The result is compared in both directions, so a text that must be refused fails the test if
    // it is accepted.
    EXPECT_EQ(EncodeText(c.text, c.encoding, c.byteOrderMark, &bytes), c.ok);
    // After a refusal the output has no agreed content, so it is checked only on success.
    if (c.ok) { EXPECT_EQ(bytes, c.bytes); }
}

// The euro sign becomes the single byte 80 in Windows-1252. U+0080 is therefore refused: written
// as 80 it would come back as a euro sign. U+0100 has no byte at all. The byte-order mark is
// written for UTF-8 only, even when asked for with Windows-1252, and a text that is itself cut-off
// UTF-8 is refused.
INSTANTIATE_TEST_SUITE_P(
    Texts, EncodeTable,
    ::testing::Values(EncodeCase{"Utf8AsItIs",
                                 "Gr\xC3\xBC\xC3\x9F"
                                 "e\n\xE2\x82\xAC",
                                 U, false, true,
                                 "Gr\xC3\xBC\xC3\x9F"
                                 "e\n\xE2\x82\xAC"},
                      EncodeCase{"Windows1252ByteForByte", "caf\xC3\xA9\n\xC2\xA0\xC3\xBF", W, false, true,
                                 "caf\xE9\n\xA0\xFF"},
                      EncodeCase{"Windows1252HoldsEuroAndDashes",
                                 "5 \xE2\x82\xAC \xE2\x80\x93 \xE2\x80\x9Cx\xE2\x80\x9D", W, false, true,
                                 "5 \x80 \x96 \x93x\x94"},
                      EncodeCase{"Windows1252CannotHoldU0100", "\xC4\x80", W, false, false, ""},
                      EncodeCase{"Windows1252CannotHoldC1ItGaveALetter", "\xC2\x80", W, false, false, ""},
                      EncodeCase{"ByteOrderMarkPutFirst", "x", U, true, true, "\xEF\xBB\xBFx"},
                      EncodeCase{"NoByteOrderMarkInWindows1252", "x", W, true, true, "x"},
                      EncodeCase{"InvalidUtf8TextRefused", "\xC3", U, false, false, ""}),
    [](const ::testing::TestParamInfo<EncodeCase>& info) { return std::string(info.param.name); });

// Whatever was read comes back byte for byte when it held no NUL and no CR:
// every byte value once as Windows-1252, a UTF-8 text with every sequence
// length, and one with a byte-order mark.
TEST(Encode, SavesBackInTheEncodingItWasRead) {
    std::string single;
    // Starts at 1 because NULs are dropped when reading, and leaves out CR because it comes back
    // as LF; 254 bytes remain. The counter is an int, since an unsigned char could not reach 256
    // to end the loop.
    for (int b = 1; b < 256; ++b)
        if (b != '\r') single += static_cast<char>(b);
    // Holds sequences of one, two, three and four bytes. The DEL at the end makes it not plain
    // text, which must not keep it from coming back unchanged.
    const std::string utf8 = "a\xC3\xA9\xE2\x82\xAC\xF0\x9F\x98\x80\n\x7F";
    for (const std::string& original : {single, utf8, "\xEF\xBB\xBF" + utf8}) {
        const DecodedText d = DecodeText(original);
        std::string back;
        // A refused text stops the test here, before back is compared.
        ASSERT_TRUE(EncodeText(d.text, d.encoding, d.byteOrderMark, &back));
        EXPECT_EQ(back, original);
    }
    // Shows that the loop really went through both encodings; otherwise one of them could pass
    // untested.
    EXPECT_EQ(DecodeText(single).encoding, TextEncoding::Windows1252);
    EXPECT_EQ(DecodeText(utf8).encoding, TextEncoding::Utf8);
}

// Many short byte strings heavy in lead and continuation bytes: the UTF-8
// decision agrees with Qt's strict decoder, and whatever holds no line break
// or NUL is saved back byte for byte in the encoding it was read in.
TEST(Decode, AnyBytesDecideLikeAStrictDecoderAndSaveBackUnchanged) {
    // The values sit at the borders of the UTF-8 rules. 80, 8F, 90, 9F, A0 and BF are continuation
    // bytes on either side of the limits that apply after E0, ED, F0 and F4; C0, C1, F5 and FF are
    // valid nowhere. NUL, CR and LF are left out, so every string must come back exactly. BB is
    // absent too, so no byte-order mark can form.
    const unsigned char alphabet[] = {'a',  0x7F, 0x80, 0x8F, 0x90, 0x9F, 0xA0, 0xBF, 0xC0, 0xC1,
                                      0xC2, 0xDF, 0xE0, 0xED, 0xEF, 0xF0, 0xF4, 0xF5, 0xFF};
    // The fixed seed gives the same strings on each run, so a failure can be repeated.
    std::mt19937 random(9);
    for (int round = 0; round < 20000; ++round) {
        // Lengths run from 0 to 8, which includes the empty string and leaves room for two
        // four-byte sequences in a row.
        std::string bytes(random() % 9, '\0');
        for (char& b : bytes) b = static_cast<char>(alphabet[random() % sizeof alphabet]);
        // Qt replaces invalid input with U+FFFD, so converting there and back gives the same bytes
        // only if they were valid UTF-8.
        const bool strict = QString::fromUtf8(bytes.data(), qsizetype(bytes.size())).toUtf8() ==
                            QByteArray(bytes.data(), qsizetype(bytes.size()));
        // Stops at the first mismatch and prints the bytes escaped, as many of them could not be
        // shown raw.
        ASSERT_EQ(IsValidUtf8(bytes), strict) << ::testing::PrintToString(bytes);
        const DecodedText d = DecodeText(bytes);
        std::string back;
        ASSERT_TRUE(EncodeText(d.text, d.encoding, d.byteOrderMark, &back));
        // Holds for both outcomes: valid strings return as UTF-8, all others byte for byte as
        // Windows-1252, including the unassigned 81, 8D, 8F, 90 and 9D where they occur.
        ASSERT_EQ(back, bytes);
    }
}

}  // namespace
