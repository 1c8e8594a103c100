// The help library reader: what a valid library gives, which texts are
// refused (with the line that says why), the links of a body and the words
// the search looks at.
#include <gtest/gtest.h>
#include <string>
#include "help_library.h"
#include "tests/support/help_fixture.h"

namespace {

// Feeds library texts held in memory to the reader and checks the panels it yields or the start of
// its error message. The accepted texts show how lines are cleaned and how far the limits reach;
// the refused ones are a table of cases run through one test body. The cell bound is also tested
// by itself, because the reader's limit on tables depends on it never being too low. The last
// tests take bodies apart without a library, into link targets and search words.
std::string Repeat(const std::string& piece, size_t n)
{
    std::string s;
    for (size_t i = 0; i < n; ++i)
        s += piece;
    return s;
}

TEST(HelpLibraryReader, ReadsPanelsWithIdsTitlesAndBodies)
{
    std::string text =
        "vellmora-help 1\r\n"
        "\n"
        ":note a comment\n"
        ":panel 811 New project\n"
        "\n"
        "Type a **description**.\r\n"
        ":note comments inside a body are dropped too\n"
        "\\:a body line that starts with a colon\n"
        "\n"
        "\n"
        ":panel 65535   Last   \n"
        ":panel 1 Empty\n";
    HelpLibrary lib;
    std::string error;
    ASSERT_TRUE(HelpParseLibrary(text, &lib, &error)) << error;
    ASSERT_EQ(lib.panels.size(), 3u);
    // Panels keep the order of the file (811, 65535, 1) and are not sorted by id.
    EXPECT_EQ(lib.panels[0].id, 811);
    EXPECT_EQ(lib.panels[0].title, "New project");
    // Blank lines at either end of the body, the :note line and the carriage return are gone; the
    // backslash before the colon stays in the stored text.
    EXPECT_EQ(lib.panels[0].body, "Type a **description**.\n\\:a body line that starts with a colon");
    EXPECT_EQ(lib.panels[1].id, 65535);
    EXPECT_EQ(lib.panels[1].title, "Last");
    EXPECT_EQ(lib.panels[1].body, "");
    // A panel without a body still counts and can be found; an id that no panel has gives null, so
    // callers must check before they use the result.
    EXPECT_EQ(HelpFindPanel(lib, 1)->title, "Empty");
    EXPECT_EQ(HelpFindPanel(lib, 2), nullptr);
}

// Shows that the generated fixture is itself valid, so a failure in a test built on it does not
// come from its text.
TEST(HelpLibraryReader, ReadsTheMadeUpLibraryOfTheTests)
{
    HelpLibrary lib;
    std::string error;
    ASSERT_TRUE(HelpParseLibrary(HelpLibraryText(40), &lib, &error)) << error;
    EXPECT_EQ(lib.panels.size(), 40u);
}

struct BadCase {
    const char* name;
    // A std::string, not a char pointer, so that a case can hold a NUL byte and texts put together
    // at run time.
    std::string text;
    const char* errorStart; // the error begins with this
    friend void PrintTo(const BadCase& c, std::ostream* os) { *os << c.name; }
};

class HelpLibraryRefuses : public ::testing::TestWithParam<BadCase> {};

TEST_P(HelpLibraryRefuses, TextThatIsNoLibrary)
{
    HelpLibrary lib;
    // A refused text must also clear what the caller's library held before, so a stale panel never
    // passes for a result.
    lib.panels.push_back({5, "left over", ""});
    std::string error;
    EXPECT_FALSE(HelpParseLibrary(GetParam().text, &lib, &error));
    EXPECT_TRUE(lib.panels.empty());
    // rfind with position 0 can match only at the very start, so this asks whether the error
    // begins with errorStart.
    EXPECT_EQ(error.rfind(GetParam().errorStart, 0), 0u) << error;
}

INSTANTIATE_TEST_SUITE_P(
    Cases, HelpLibraryRefuses,
    ::testing::Values(
        BadCase{"Empty", "", "line 1: not a help library"},
        BadCase{"OtherFirstLine", "vellmora-help 2\n:panel 1 A\n", "line 1: not a help library"},
        BadCase{"NoPanels", "vellmora-help 1\n\n:note nothing\n", "line 3: a library without panels"},
        BadCase{"TextBeforeThePanels", "vellmora-help 1\nstray\n:panel 1 A\n", "line 2: text before"},
        BadCase{"IdZero", "vellmora-help 1\n:panel 0 A\n", "line 2: a panel id"},
        BadCase{"IdTooLarge", "vellmora-help 1\n:panel 65536 A\n", "line 2: a panel id"},
        BadCase{"IdNotANumber", "vellmora-help 1\n:panel 8x1 A\n", "line 2: a panel id"},
        BadCase{"IdSigned", "vellmora-help 1\n:panel +811 A\n", "line 2: a panel id"},
        BadCase{"NoId", "vellmora-help 1\n:panel\n", "line 2: a panel without an id"},
        BadCase{"NoTitle", "vellmora-help 1\n:panel 811   \n", "line 2: a panel without a title"},
        BadCase{"TitleTooLong", "vellmora-help 1\n:panel 811 " + std::string(201, 'x') + "\n",
                "line 2: a panel title is too long"},
        BadCase{"SameIdTwice", "vellmora-help 1\n:panel 811 A\n:panel 811 B\n",
                "line 3: a panel id is used twice"},
        BadCase{"UnknownDirective", "vellmora-help 1\n:panel 1 A\n:image x.png\n",
                "line 3: an unknown directive"},
        BadCase{"NulByte", std::string("vellmora-help 1\n:panel 1 A\nx\0y\n", 31),
                "line 0: the library is not UTF-8"},
        BadCase{"BrokenUtf8", "vellmora-help 1\n:panel 1 A\n\xC3(\n", "line 0: the library is not UTF-8"},
        BadCase{"OverlongUtf8", "vellmora-help 1\n:panel 1 A\n\xC0\xAF\n",
                "line 0: the library is not UTF-8"},
        BadCase{"CutUtf8", "vellmora-help 1\n:panel 1 A\n\xE2\x82", "line 0: the library is not UTF-8"},
        BadCase{"TooLarge", "vellmora-help 1\n:panel 1 A\n" + std::string(HELP_LIBRARY_MAX_BYTES, 'x'),
                "line 0: the library is too large"},
        BadCase{
            "BodyTooLarge",
            "vellmora-help 1\n:panel 1 A\nok\n:panel 2 B\n" + std::string(HELP_PANEL_MAX_BODY_BYTES + 1, 'x'),
            "line 4: a panel's body is larger than 64 KiB"},
        BadCase{"TableTooLarge",
                "vellmora-help 1\n:panel 1 A\n| a | b |\n|---|---|\n" + Repeat("| x | y |\n", 255),
                "line 2: a panel's body is larger than 64 KiB or its tables than 512 cells"},
        BadCase{"TableOfShortRowsTooLarge",
                "vellmora-help 1\n:panel 1 A\n:panel 2 B\n" + Repeat("| a ", 64) + "|\n" +
                    Repeat("|---", 64) + "|\n" + Repeat("x\n", 7) + "\n:panel 3 C\n",
                "line 3: a panel's body is larger than 64 KiB or its tables than 512 cells"}),
    [](const auto& info) { return std::string(info.param.name); });

TEST(HelpLibraryReader, TakesAPanelAtItsLimits)
{
    std::string table = "| a | b |\n|---|---|\n" + Repeat("| x | y |\n", 254); // 2 x 256 cells
    // The table, one newline and the run of x add up to exactly HELP_PANEL_MAX_BODY_BYTES. The
    // blank line ends the table; without it the run would be one more row and pass 512 cells.
    std::string body = table + "\n" + std::string(HELP_PANEL_MAX_BODY_BYTES - table.size() - 1, 'x');
    HelpLibrary lib;
    std::string error;
    ASSERT_TRUE(HelpParseLibrary("vellmora-help 1\n:panel 1 A\n" + body + "\n", &lib, &error)) << error;
    EXPECT_EQ(lib.panels[0].body, body);
}

struct CellCase {
    const char* name;
    std::string body;
    size_t atLeast, atMost; // what the table makes, and the bound's most
    friend void PrintTo(const CellCase& c, std::ostream* os) { *os << c.name; }
};

class HelpTableCells : public ::testing::TestWithParam<CellCase> {};

// The bound may be higher than the real count but not lower, or a table over the limit would get
// through.
TEST_P(HelpTableCells, BoundsTheCellsATableMakes)
{
    size_t bound = HelpTableCellBound(GetParam().body);
    EXPECT_GE(bound, GetParam().atLeast);
    EXPECT_LE(bound, GetParam().atMost);
}

// The delimiter line counts as a row: PipesOnBothSides is 3 lines of 2 columns, 6 cells, and
// TwoTables is 3 x 1 + 2 x 2 = 7. Short rows count at full width, so 4 lines of 3 columns make 12.
// In the last case the line of dashes may be taken for a delimiter of one column, hence up to 3.
INSTANTIATE_TEST_SUITE_P(
    Cases, HelpTableCells,
    ::testing::Values(CellCase{"NoTable", "Words, a list:\n\n- one\n- two\n", 0, 0},
                      CellCase{"PipesOnBothSides", "| a | b |\n|---|:-:|\n| x | y |\n", 6, 6},
                      CellCase{"NoOuterPipes", "a | b | c\n--|--|--\nx | y | z\n\nafter\n", 9, 9},
                      CellCase{"ShortRowsFilledUp", "| a | b | c |\n|---|---|---|\nx\ny\n", 12, 12},
                      CellCase{"InABlockQuote", "> | a | b |\n> |---|---|\n> | x | y |\n>\n> after\n", 6, 6},
                      CellCase{"TwoTables", "|a|\n|-|\n|x|\n\n|a|b|\n|-|-|\n", 7, 7},
                      CellCase{"ARuleCountsAsOneColumn", "para\n---\nmore\n", 0, 3}),
    [](const auto& info) { return std::string(info.param.name); });

TEST(HelpLibraryReader, RefusesMorePanelsThanItsLimit)
{
    std::string text = "vellmora-help 1\n";
    // Every id is different, so a repeated id cannot be the reason for the refusal.
    for (size_t i = 1; i <= HELP_LIBRARY_MAX_PANELS + 1; ++i)
        text += ":panel " + std::to_string(i) + " T\n";
    HelpLibrary lib;
    std::string error;
    EXPECT_FALSE(HelpParseLibrary(text, &lib, &error));
    EXPECT_NE(error.find("too many panels"), std::string::npos) << error;
}

// Covers sequences of two, three and four bytes, in a title and in a body; the title comes back
// byte for byte.
TEST(HelpLibraryReader, AcceptsUtf8Text)
{
    HelpLibrary lib;
    std::string error;
    ASSERT_TRUE(HelpParseLibrary("vellmora-help 1\n:panel 7 Zeit \xE2\x80\x94 \xC3\xBC\n\xF0\x9F\x95\x92\n",
                                 &lib, &error))
        << error;
    EXPECT_EQ(lib.panels[0].title, "Zeit \xE2\x80\x94 \xC3\xBC");
}

// The web link is left out, while 0, 12a and the link without its closing bracket each give 0.
// Zero can stand for a broken link because the reader refuses a panel with id 0.
TEST(HelpLibraryLinks, NamesEveryPanelLinkInOrderAndZeroForBrokenOnes)
{
    EXPECT_EQ(HelpPanelLinks("See [a](panel:811) and [b](panel:65535), [c](http://x) "
                             "[d](panel:0) [e](panel:12a) [f](panel:823"),
              (std::vector<uint16_t>{811, 65535, 0, 0, 0}));
    EXPECT_TRUE(HelpPanelLinks("no links [x](https://example.org)").empty());
}

// The plus sign splits Alt+T into two words, but the bytes of a non-ASCII letter stay part of
// theirs. A link gives the words of its text and nothing of panel:823; text of punctuation alone
// gives an empty list.
TEST(HelpLibraryWords, FoldsCaseAndLeavesLinkTargetsOut)
{
    EXPECT_EQ(HelpWords("Start **Timers** [the list](panel:823), Alt+T; Zeit\xC3\xBC"),
              (std::vector<std::string>{"start", "timers", "the", "list", "alt", "t", "zeit\xC3\xBC"}));
    EXPECT_TRUE(HelpWords(" -- ** ").empty());
}

} // namespace
