// billing.ini: what it says for an interval, each bad value refused with its
// line and key, and a rewrite that changes one setting and keeps the rest.
#include <gtest/gtest.h>
#include <sys/stat.h>
#include "core/billing_ini_write.h"
#include "core/billing_settings.h"
#include "core/local_days.h"
#include "core/money.h"
#include "tests/support/temp_dir.h"

namespace {

// Drives the billing settings code from text in memory: a settings text is parsed, the terms for a
// project and a day are looked up, a change is written back into the text, and a rate is turned
// into an amount. The rewrite cases feed their result to the parser again, so both sides must
// agree on the format. Disk is touched just where reading or writing the file is itself the
// subject, each time in a fresh temporary directory. The two helpers check with EXPECT and not
// ASSERT, since ASSERT returns without a value and won't compile in a function that returns one;
// after a failure they hand back whatever was filled in.
int32_t Day(const char* iso) {
    int32_t d = 0;
    EXPECT_TRUE(ParseIsoDay(iso, 10, &d)) << iso;
    return d;
}

// The first problem is printed only when parsing fails; the empty check keeps that message from
// indexing an empty list.
BillingSettings Parsed(const std::string& text) {
    BillingSettings s;
    std::vector<BillingProblem> problems;
    EXPECT_TRUE(ParseBillingIni(text, &s, &problems)) << (problems.empty() ? "" : BillingProblemText(problems[0]));
    return s;
}

// A file that isn't there counts as a successful read with no sections, unlike one that exists but
// can't be read. The lookup must then still answer, with no rate and unit 0.
TEST(BillingIni, MissingFileIsNoRatesAndHoursOnly) {
    TempDir dir;
    BillingSettings s;
    std::vector<BillingProblem> problems;
    std::string why;
    ASSERT_TRUE(ReadBillingIni(dir.file("billing.ini"), &s, &problems, &why));
    EXPECT_TRUE(s.sections.empty());
    const BillingTerms t = TermsFor(s, 7, Day("2026-03-02"));
    EXPECT_FALSE(t.rated);
    EXPECT_EQ(t.unit, 0);
}

TEST(BillingIni, UnreadableFileIsRefusedWithItsReason) {
    TempDir dir;
    // A directory under the file's name exists but can't be read as text. Unlike permission bits,
    // this also holds when the tests run as root.
    ASSERT_EQ(mkdir(dir.file("billing.ini").c_str(), 0700), 0);
    BillingSettings s;
    std::vector<BillingProblem> problems;
    std::string why;
    EXPECT_FALSE(ReadBillingIni(dir.file("billing.ini"), &s, &problems, &why));
    EXPECT_NE(why.find("billing.ini"), std::string::npos) << why;
}

TEST(BillingIni, TermsComeFromTheProjectThenTheDefaultAsInForceOnTheDay) {
    // Project 12 sets no undated unit, currency or rounding, so those must come from [default]
    // until its own dated values begin.
    const BillingSettings s = Parsed(
        "; rates of 2026\n"
        "[default]\nrate = 100\ncurrency = EUR\nunit = 15m\nrounding = up\n"
        "\n; Müller & Söhne\n[project 12]\nrate = 120.50\nrate.2026-03-16 = 150\nunit.2026-04-01 = 6m\n"
        "currency.2026-05-01 = CHF\nrounding.2026-03-16 = nearest\n");
    const struct {
        uint32_t project;
        const char* day;
        // Rates are held in millionths, so 120.50 is 120500000, and units in seconds, so 15m is
        // 900. Each key follows its own dates: on 2026-04-01 project 12 has the rate of 16 March
        // and the new 6m unit, but still the default's EUR. Project 13 has no section and gets the
        // default throughout.
        int64_t rate;
        const char* currency;
        int32_t unit;
        BillingRounding rounding;
    } cases[] = {
        {12, "2026-03-15", 120500000, "EUR", 900, ROUND_UP},
        {12, "2026-03-16", 150000000, "EUR", 900, ROUND_NEAREST},
        {12, "2026-04-01", 150000000, "EUR", 360, ROUND_NEAREST},
        {12, "2026-05-01", 150000000, "CHF", 360, ROUND_NEAREST},
        {13, "2026-03-16", 100000000, "EUR", 900, ROUND_UP},
    };
    for (const auto& c : cases) {
        const BillingTerms t = TermsFor(s, c.project, Day(c.day));
        EXPECT_TRUE(t.rated) << c.day;
        EXPECT_EQ(t.rate, c.rate) << c.project << " " << c.day;
        EXPECT_EQ(t.currency, c.currency) << c.project << " " << c.day;
        EXPECT_EQ(t.unit, c.unit) << c.project << " " << c.day;
        EXPECT_EQ(t.rounding, c.rounding) << c.project << " " << c.day;
    }
}

// With no undated rate and no [default] to fall back on, the day before has no rate at all; the
// named day itself is already included.
TEST(BillingIni, ADatedValueIsNotInForceBeforeItsDay) {
    const BillingSettings s = Parsed("[project 3]\nrate.2026-03-16 = 80\n");
    EXPECT_FALSE(TermsFor(s, 3, Day("2026-03-15")).rated);
    EXPECT_TRUE(TermsFor(s, 3, Day("2026-03-16")).rated);
}

TEST(BillingIni, EachBadValueIsRefusedWithItsLineAndKey) {
    const struct {
        const char* line;
        const char* key;
        // A fragment the message must contain, so the wording around it may change.
        const char* says;
    } cases[] = {
        {"rate = 12,50", "rate", "decimal amount"},
        {"rate = -5", "rate", "decimal amount"},
        {"rate = 1e3", "rate", "decimal amount"},
        {"rate = 1.1234567", "rate", "decimal amount"},
        {"rate = .5", "rate", "decimal amount"},
        {"rate = 5.", "rate", "decimal amount"},
        {"rate =", "rate", "decimal amount"},
        {"rate = 99999999999", "rate", "decimal amount"},
        {"currency = eur", "currency", "ISO 4217"},
        {"currency = EURO", "currency", "ISO 4217"},
        {"unit = 10m", "unit", "billing unit"},
        {"unit = 15", "unit", "billing unit"},
        {"rounding = ceil", "rounding", "rounding"},
        {"rate.2026-02-30 = 5", "rate.2026-02-30", "YYYY-MM-DD"},
        {"unit.2026-3-01 = 6m", "unit.2026-3-01", "YYYY-MM-DD"},
        {"rate = 5", "rate", "twice"},
        {"[project twelve]", "[project twelve]", "not a section"},
        {"rate 5", "rate 5", "key = value"},
    };
    for (const auto& c : cases) {
        BillingSettings s;
        std::vector<BillingProblem> problems;
        const std::string text = "; comment\n[project 12]\nrate = 7\n" + std::string(c.line) + "\n";
        EXPECT_FALSE(ParseBillingIni(text, &s, &problems)) << c.line;
        // Exactly one problem is allowed, and the ASSERT protects the indexing below.
        ASSERT_EQ(problems.size(), 1u) << c.line;
        EXPECT_EQ(problems[0].line, 4u) << c.line;
        EXPECT_EQ(problems[0].key, c.key) << c.line;
        EXPECT_NE(problems[0].message.find(c.says), std::string::npos) << c.line << ": " << problems[0].message;
    }
}

TEST(BillingIni, ASettingOutsideASectionIsRefused) {
    BillingSettings s;
    std::vector<BillingProblem> problems;
    EXPECT_FALSE(ParseBillingIni("rate = 5\n", &s, &problems));
    ASSERT_EQ(problems.size(), 1u);
    EXPECT_EQ(BillingProblemText(problems[0]), "billing.ini: line 1: rate: a setting outside [default] or [project ID]");
}

TEST(BillingIni, UnknownKeysAndCommentsAreReadOverAndLinesCountWithCrLf) {
    BillingSettings s;
    std::vector<BillingProblem> problems;
    EXPECT_FALSE(ParseBillingIni("[default]\r\n# mine\r\ninvoice_to = Acme\r\nrate = x\r\n", &s, &problems));
    ASSERT_EQ(problems.size(), 1u);
    EXPECT_EQ(problems[0].line, 4u);
}

TEST(BillingIniRewrite, ChangesOneSettingAndKeepsEveryOtherLine) {
    const std::string before =
        "; my rates\n[default]\nrate = 100\n  invoice_to = Acme  ; own key\n\n"
        "# the big client\n[project 12]\nrate = 120\nunit = 15m\nmy.note = keep\n";
    const struct {
        const char* what;
        // In these rows true with id 0 addresses [default], and false with an id that project's
        // section. The text in third place becomes the comment above a newly made section.
        BillingChange change;
        // The whole text is compared, so stray changes to spacing, comments or unknown keys fail.
        // A new key goes before the blank line that ends its section, not after it.
        std::string after;
    } cases[] = {
        {"a key in place",
         {false, 12, "", BK_RATE, BILLING_ALWAYS, "130.5"},
         "; my rates\n[default]\nrate = 100\n  invoice_to = Acme  ; own key\n\n"
         "# the big client\n[project 12]\nrate = 130.5\nunit = 15m\nmy.note = keep\n"},
        {"a new key after the section's last setting",
         {true, 0, "", BK_ROUNDING, BILLING_ALWAYS, "up"},
         "; my rates\n[default]\nrate = 100\n  invoice_to = Acme  ; own key\nrounding = up\n\n"
         "# the big client\n[project 12]\nrate = 120\nunit = 15m\nmy.note = keep\n"},
        {"a dated value beside the undated one",
         {false, 12, "", BK_RATE, DayFromCivil(2026, 4, 1), "140"},
         "; my rates\n[default]\nrate = 100\n  invoice_to = Acme  ; own key\n\n"
         "# the big client\n[project 12]\nrate = 120\nunit = 15m\nmy.note = keep\nrate.2026-04-01 = 140\n"},
        {"a new project's section with its description",
         {false, 7, "Müller & Söhne", BK_RATE, BILLING_ALWAYS, "90"},
         before + "\n; Müller & Söhne\n[project 7]\nrate = 90\n"},
    };
    for (const auto& c : cases) {
        const std::string after = ChangedBillingIni(before, {c.change});
        EXPECT_EQ(after, c.after) << c.what;
        BillingSettings s;
        std::vector<BillingProblem> problems;
        EXPECT_TRUE(ParseBillingIni(after, &s, &problems)) << c.what;
    }
}

TEST(BillingIniRewrite, AnEmptyFileGetsItsFirstSectionAndCrLfLinesStayCrLf) {
    // The first section gets no blank line before it, though one added after existing text does.
    EXPECT_EQ(ChangedBillingIni("", {{true, 0, "", BK_CURRENCY, BILLING_ALWAYS, "EUR"}}), "[default]\ncurrency = EUR\n");
    // Two changes in one call: one replaces a line, the other adds one, and the added line must
    // also end in CR LF.
    EXPECT_EQ(ChangedBillingIni("[default]\r\nrate = 1\r\n", {{true, 0, "", BK_RATE, BILLING_ALWAYS, "2"},
                                                               {true, 0, "", BK_UNIT, BILLING_ALWAYS, "6m"}}),
              "[default]\r\nrate = 2\r\nunit = 6m\r\n");
}

TEST(BillingIniRewrite, WritesTheWholeFileInOneStepAndLeavesNoTemporaryFile) {
    TempDir dir;
    const std::string path = dir.file("billing.ini");
    ASSERT_TRUE(WriteTextFile(path, "[default]\nrate = 1\n"));
    std::string why;
    ASSERT_TRUE(WriteBillingIni(path, "[default]\nrate = 2\n", &why)) << why;
    EXPECT_EQ(ReadTextFile(path), "[default]\nrate = 2\n");
    // The full directory listing is compared, so a leftover temporary file under whatever name
    // would show.
    EXPECT_EQ(FileNamesIn(dir.path()), std::vector<std::string>{"billing.ini"});
    // The parent directory doesn't exist, so the write must fail and name the path.
    EXPECT_FALSE(WriteBillingIni(dir.file("gone/billing.ini"), "x", &why));
    EXPECT_NE(why.find("gone/billing.ini"), std::string::npos) << why;
}

TEST(Money, RatesAreReadExactlyAndAmountsRoundHalfUpToTheMinorUnit) {
    const struct {
        const char* rate;
        const char* currency;
        // The amount is rate times seconds over 3600: 87.5 for 900 seconds is 21.875, rounded to
        // 21.88. In the year-long case, the rate in millionths times the seconds is about 3.2e22,
        // beyond 64 bits, so a plain int64_t product would overflow.
        int64_t billedSeconds;
        const char* amount;
    } cases[] = {
        {"120", "EUR", 360, "12.00"},       // 0.1 h
        {"87.5", "EUR", 900, "21.88"},      // 21.875 half up
        {"87.5", "EUR", 3600 * 3, "262.50"},
        {"0.1", "EUR", 3600 * 3, "0.30"},   // no binary fraction creeps in
        {"10000", "JPY", 360, "1000"},
        {"12.345", "BHD", 360, "1.235"},   // 1.2345 half up, three decimals
        {"0.000001", "EUR", 3600, "0.00"},
        {"999999999", "EUR", 3600 * 24 * 365, "8759999991240.00"},
        {"33.33", "USD", 60, "0.56"},  // 0.5555 half up
    };
    for (const auto& c : cases) {
        int64_t rate = 0;
        ASSERT_TRUE(ParseRate(c.rate, &rate)) << c.rate;
        // The currency decides where rounding happens: none of JPY's digits follow a point, while
        // BHD keeps three.
        const int digits = CurrencyMinorDigits(c.currency);
        EXPECT_EQ(MoneyText(AmountFor(c.billedSeconds, rate, digits), digits), c.amount) << c.rate << " " << c.currency;
        // The rate must print as it was entered, without padding zeros: 87.5, not 87.500000.
        EXPECT_EQ(RateText(rate), c.rate);
    }
}

}  // namespace
