// The folding for near names: what a person types without the keys for it
// meets the file's text, and texts that differ in more than that stay apart.
#include <gtest/gtest.h>
#include <string>
#include "codepage_fold.h"

namespace {

// Checks FoldCp1252 from two sides. The first test folds both texts of a pair and compares the
// results, so neither has to be in plain form already; pairs marked false guard against folding
// too much. The second compares the output with exact bytes, including those that must pass
// through untouched.
TEST(CodePageFold, TextsThatDifferOnlyByDashQuoteCaseOrAccentFoldAlike) {
    // Literals are split where a letter such as B or e follows an escape, which would otherwise
    // take it in as another hex digit. 0xD7 and 0xF7 lie 0x20 apart just like a capital and its
    // small letter, so they would meet if case were folded by that offset instead of by table.
    // Thorn differs from the other capitals: 0xDE folds to 0xFE, which stays as it is.
    struct {
        const char* name;
        std::string onFile;  // Windows-1252
        std::string typed;
        bool alike;
    } cases[] = {
        {"en dash", "M\xFCller GmbH \x96 Vertrag", "M\xFCller GmbH - Vertrag", true},
        {"em dash", "Q1\x97Q2", "Q1-Q2", true},
        {"dash, accent and case at once", "M\xFCller GmbH \x96 Vertrag", "muller gmbh - vertrag", true},
        {"typographic apostrophe",
         "O\x92"
         "Brien",
         "O'Brien", true},
        {"acute for an apostrophe",
         "O\x92"
         "Brien",
         "O\xB4"
         "Brien",
         true},
        {"backtick for an apostrophe", "O'Brien", "O`Brien", true},
        {"German quotes", "\x84Projekt\x93", "\"Projekt\"", true},
        {"guillemets", "\xABSite\xBB", "\"Site\"", true},
        {"single guillemets", "\x8BSite\x9B", "'Site'", true},
        {"ellipsis", "Misc\x85", "Misc...", true},
        {"no-break space", "ACME\xA0Inc", "ACME Inc", true},
        {"soft hyphen", "Ver\xADtrag", "Vertrag", true},
        {"capitals of the high row", "\x8A\x8C\x8E\x9F", "\x9A\x9C\x9E\xFF", true},
        {"every Latin-1 capital with its small letter",
         "\xC0\xC1\xC2\xC3\xC4\xC5\xC6\xC7\xC8\xC9\xCA\xCB\xCC\xCD\xCE\xCF\xD0\xD1\xD2\xD3\xD4\xD5\xD6\xD8"
         "\xD9\xDA\xDB\xDC\xDD\xDE",
         "\xE0\xE1\xE2\xE3\xE4\xE5\xE6\xE7\xE8\xE9\xEA\xEB\xEC\xED\xEE\xEF\xF0\xF1\xF2\xF3\xF4\xF5\xF6\xF8"
         "\xF9\xFA\xFB\xFC\xFD\xFE",
         true},
        {"accents to their base letters", "\xE0\xE7\xE8\xEC\xF1\xF2\xF8\xF9\xFD\x9A\x9E", "acei noouysz",
         false},
        {"accents to their base letters, no blank", "\xE0\xE7\xE8\xEC\xF1\xF2\xF8\xF9\xFD\x9A\x9E",
         "aceinoouysz", true},
        {"ligatures spelt out",
         "Stra\xDF"
         "e \xC6on \x8C"
         "uvre",
         "strasse aeon oeuvre", true},
        {"a letter more", "Audit", "Audits", false},
        {"another letter", "Audit", "Audio", false},
        {"a blank more", "ACME Inc", "ACME  Inc", false},
        {"a dash for a blank", "ACME Inc", "ACME-Inc", false},
        {"an apostrophe for a double quote", "'x'", "\"x\"", false},
        {"times and divide are no letters", "\xD7", "\xF7", false},
        {"empty", "", "", true},
    };
    for (const auto& c : cases) {
        SCOPED_TRACE(c.name);
        EXPECT_EQ(FoldCp1252(c.onFile) == FoldCp1252(c.typed), c.alike);
    }
}

TEST(CodePageFold, GivesThePlainTextAndKeepsEveryOtherByte) {
    // One byte may grow, as 0x85 does into three dots, so the result can be longer than the input.
    EXPECT_EQ(FoldCp1252("M\xDCLLER \x96 \x93"
                         "Cr\xE8me\x94\x85"),
              "muller - \"creme\"...");
    std::string others;
    // Zero is included: the folding goes by length and does not stop there.
    for (int b = 0; b < 256; ++b)
        if ((b < 'A' || b > 'Z') && b != '`' && b < 0x80) others += char(b);
    // These have no row in the folding table: from 0x80 to 0x9F they are all such bytes, from 0xA0
    // up a selection.
    others += "\x80\x81\x83\x86\x87\x88\x89\x8D\x8F\x90\x95\x98\x99\x9D\xA1\xA2\xA9\xB0\xB5\xBF\xD7\xF7";
    EXPECT_EQ(FoldCp1252(others), others);
}

}  // namespace
