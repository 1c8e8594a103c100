// The bill's lines and totals: billed time by unit and rounding, amounts,
// the day a line belongs to, by-day lines, rate changes, currencies, and the
// projects without a rate.
#include <gtest/gtest.h>
#include "core/money.h"
#include "report/bill_fields.h"
#include "tests/support/bill_fixture.h"
#include "tests/support/rich_fixture.h"

namespace {

// Checks the computed bill by turning it into short strings and comparing them whole, so a wrong
// time, amount, order or separator shows up in one comparison. The Bill tests share one path:
// settings parsed from ini text, intervals given as wall-clock times, projects and period joined
// by For, then ComputeBill. Lines and Sums format the result through the report's own field
// functions. BerlinTime is set up first in each of them, because days, midnights and the clock
// change depend on the zone. Settings text that does not parse fails the test that uses it.
BillingSettings Settings(const std::string& text) {
    BillingSettings s;
    std::vector<BillingProblem> problems;
    EXPECT_TRUE(ParseBillingIni(text, &s, &problems));
    return s;
}

// Takes the request by value and returns it with the projects filled in, so a period from BillDays
// can be completed inside the call to ComputeBill. The tests index the bill's projects in the
// order given here.
BillRequest For(std::vector<BillProjectRef> projects, BillRequest r) {
    r.projects = std::move(projects);
    return r;
}

// "2026-03-02 09:00-10:03 1:03:00 1.10 12.00 EUR 'note'" per line, "; " between.
std::string Lines(const BillProject& p) {
    std::string out;
    for (const BillLine& l : p.lines) {
        const BillLineFields f = FieldsOfLine(l);
        // An empty currency or note is left out along with its space, so a line without a rate and
        // note ends in "no rate".
        out += (out.empty() ? "" : "; ") + f.date + " " + f.start + "-" + f.stop + " " + f.actual + " " + f.billed +
               " " + f.amount + (f.currency.empty() ? "" : " " + f.currency) + (l.note.empty() ? "" : " '" + l.note + "'");
    }
    return out;
}
// One entry for each sum, in the bill's order, so comparing the string also checks how many sums
// there are and how they are sorted. The order is actual time, billed time, amount, currency.
std::string Sums(const std::vector<BillSum>& sums) {
    std::string out;
    for (const BillSum& s : sums) {
        const BillLineFields f = FieldsOfSum(s);
        out += (out.empty() ? "" : "; ") + f.actual + " " + f.billed + " " + f.amount +
               (f.currency.empty() ? "" : " " + f.currency);
    }
    return out;
}

// Rounding up takes any started unit: 3601 s at 900 s are 5 units, or 4500 s. Nearest sends an
// exact half up: 1350 s is one and a half units and becomes 1800 s, while 1349 s stays at 900 s.
// Unit 0 bills the exact seconds. Units of 6 minutes or more show as decimal hours here, but a
// minute is 1.67 hundredths of an hour, so that unit shows as h:mm.
TEST(BilledTime, WholeUnitsByTheRule) {
    const struct {
        int64_t actual;
        int32_t unit;
        BillingRounding rounding;
        int64_t billed;
        const char* shown;
    } cases[] = {
        {1, 360, ROUND_UP, 360, "0.10"},  // one second under up is one unit
        {1, 360, ROUND_NEAREST, 0, "0.00"},
        {1, 360, ROUND_DOWN, 0, "0.00"},
        {180, 360, ROUND_NEAREST, 360, "0.10"},  // 0.05 h to the nearest 6 minutes
        {179, 360, ROUND_NEAREST, 0, "0.00"},
        {180, 360, ROUND_DOWN, 0, "0.00"},
        {360, 360, ROUND_UP, 360, "0.10"},
        {3601, 900, ROUND_UP, 4500, "1.25"},
        {1349, 900, ROUND_NEAREST, 900, "0.25"},
        {1350, 900, ROUND_NEAREST, 1800, "0.50"},
        {2700, 1800, ROUND_DOWN, 1800, "0.50"},
        {5399, 3600, ROUND_NEAREST, 3600, "1.00"},
        {5400, 3600, ROUND_NEAREST, 7200, "2.00"},
        {61, 60, ROUND_DOWN, 60, "0:01"},
        {61, 60, ROUND_UP, 120, "0:02"},
        {3725, 0, ROUND_UP, 3725, "1:02:05"},
        {0, 360, ROUND_UP, 0, "0.00"},
    };
    for (const auto& c : cases) {
        EXPECT_EQ(BilledSeconds(c.actual, c.unit, c.rounding), c.billed)
            << c.actual << " s, unit " << c.unit << ", " << RoundingText(c.rounding);
        // Formats the expected seconds, not the computed ones, so a rounding error does not also
        // show up as a formatting error.
        EXPECT_EQ(BilledText(c.billed, c.unit), c.shown);
    }
}

TEST(Bill, ByEntryEachIntervalIsALinePricedOnItsOwn) {
    BerlinTime tz;
    BillIntervals in;
    in.add(12, "2026-03-02 09:00", "2026-03-02 09:00:01", "a second")
        .add(12, "2026-03-02 10:00", "2026-03-02 10:03", "call")
        .add(12, "2026-03-03 09:00", "2026-03-03 10:00:01")
        .add(12, "2026-03-04 09:00", "");  // running: not billed
    const Bill b = ComputeBill(in.c, Settings("[project 12]\nrate = 120\ncurrency = EUR\nunit = 6m\nrounding = up\n"),
                               For({{12, "Acme"}}, BillDays("2026-03-01", "2026-03-31")));
    ASSERT_EQ(b.projects.size(), 1u);
    // Each entry is rounded up alone: 1 s and 180 s both become 0.10 h, or 12.00, and 3601 s
    // become 11 units, or 132.00. Start and stop show no seconds, so the first line reads
    // 09:00-09:00 although it counts one.
    EXPECT_EQ(Lines(b.projects[0]),
              "2026-03-02 09:00-09:00 0:00:01 0.10 12.00 EUR 'a second'; 2026-03-02 10:00-10:03 0:03:00 0.10 12.00 EUR "
              "'call'; 2026-03-03 09:00-10:00 1:00:01 1.10 132.00 EUR");
    // The billed total adds the rounded lines, 0.10 + 0.10 + 1.10. Rounding the whole 3782 s at
    // once would give 1.10 h and 132.00 instead of 156.00.
    EXPECT_EQ(Sums(b.projects[0].sums), "1:03:02 1.30 156.00 EUR");
    EXPECT_EQ(Sums(b.totals), "1:03:02 1.30 156.00 EUR");
    EXPECT_TRUE(b.unrated.empty());
}

TEST(Bill, ByDayAddsTheDaysIntervalsThenRoundsOnceAndSplitsAtMidnight) {
    BerlinTime tz;
    BillIntervals in;
    in.add(5, "2026-03-02 09:00", "2026-03-02 09:10", "draft")
        .add(5, "2026-03-02 11:00", "2026-03-02 11:10", "review")
        .add(5, "2026-03-02 14:00", "2026-03-02 14:05", "draft")
        .add(5, "2026-03-02 23:00", "2026-03-03 01:30", "night");
    const BillingSettings s = Settings("[default]\nrate = 100\ncurrency = EUR\nunit = 15m\nrounding = nearest\n");
    const Bill byEntry = ComputeBill(in.c, s, For({{5, "X"}}, BillDays("2026-03-01", "2026-03-31")));
    // To the nearest 15 minutes, 10 minutes become one unit and 5 minutes none, yet the unbilled
    // entry keeps its line at 0.00. The stop at 01:30 is written 25:30, counted from the midnight
    // that began the entry's first day.
    EXPECT_EQ(Lines(byEntry.projects[0]),
              "2026-03-02 09:00-09:10 0:10:00 0.25 25.00 EUR 'draft'; 2026-03-02 11:00-11:10 0:10:00 0.25 25.00 EUR "
              "'review'; 2026-03-02 14:00-14:05 0:05:00 0.00 0.00 EUR 'draft'; 2026-03-02 23:00-25:30 2:30:00 2.50 "
              "250.00 EUR 'night'");
    const Bill byDay = ComputeBill(in.c, s, For({{5, "X"}}, BillDays("2026-03-01", "2026-03-31", true)));
    // The first day adds 10 + 10 + 5 + 60 = 85 minutes and then rounds once, to 6 units or 1.50 h.
    // Its line runs from the first start to 24:00 and names the repeated note "draft" once. The
    // night entry gives its note to both days.
    EXPECT_EQ(Lines(byDay.projects[0]),
              "2026-03-02 09:00-24:00 1:25:00 1.50 150.00 EUR 'draft; review; night'; "
              "2026-03-03 00:00-01:30 1:30:00 1.50 150.00 EUR 'night'");
    EXPECT_EQ(Sums(byDay.totals), "2:55:00 3.00 300.00 EUR");
}

TEST(Bill, AnEntryBelongsToThePeriodOfTheDayItStartsAndByDayEachPartToItsOwn) {
    BerlinTime tz;
    BillIntervals in;
    in.add(5, "2026-03-31 23:00", "2026-04-01 01:00");
    const BillingSettings s = Settings("[default]\nrate = 60\ncurrency = EUR\n");
    const struct {
        const char* from;
        const char* to;
        bool byDay;
        // By entry, March gets the full two hours and April nothing; by day, each month gets its
        // own hour. Either way the two months together bill 120.00, so bills for adjoining periods
        // neither lose nor repeat time.
        const char* lines;
    } cases[] = {
        {"2026-03-01", "2026-03-31", false, "2026-03-31 23:00-25:00 2:00:00 2:00:00 120.00 EUR"},
        {"2026-04-01", "2026-04-30", false, ""},
        {"2026-03-01", "2026-03-31", true, "2026-03-31 23:00-24:00 1:00:00 1:00:00 60.00 EUR"},
        {"2026-04-01", "2026-04-30", true, "2026-04-01 00:00-01:00 1:00:00 1:00:00 60.00 EUR"},
    };
    for (const auto& c : cases) {
        const Bill b = ComputeBill(in.c, s, For({{5, "X"}}, BillDays(c.from, c.to, c.byDay)));
        // A project without lines is left out of the bill, so projects can be empty and must be
        // checked before its first element is read.
        EXPECT_EQ(b.projects.empty() ? "" : Lines(b.projects[0]), c.lines) << c.from << (c.byDay ? " by day" : "");
    }
}

TEST(Bill, ADayAcrossTheDstChangeCountsItsRealLength) {
    BerlinTime tz;  // 2026-03-29 has 23 hours
    BillIntervals in;
    in.add(5, "2026-03-28 22:00", "2026-03-29 04:00");
    const Bill b = ComputeBill(in.c, Settings("[default]\nrate = 60\ncurrency = EUR\n"),
                               For({{5, "X"}}, BillDays("2026-03-01", "2026-03-31", true)));
    // The clock skips an hour that night, so 00:00 to 04:00 is 3 real hours and costs 180.00, not
    // 240.00.
    EXPECT_EQ(Lines(b.projects[0]), "2026-03-28 22:00-24:00 2:00:00 2:00:00 120.00 EUR; "
                                    "2026-03-29 00:00-04:00 3:00:00 3:00:00 180.00 EUR");
    // By entry the stop shows as its wall-clock time past the first day's midnight.
    in.add(5, "2026-03-29 23:00", "2026-03-30 00:30").add(5, "2026-03-30 09:00", "2026-03-30 09:30");
    const Bill e = ComputeBill(in.c, Settings("[default]\nrate = 60\ncurrency = EUR\n"),
                               For({{5, "X"}}, BillDays("2026-03-01", "2026-03-31")));
    // 28:00 is the wall-clock 04:00 plus 24, not 22:00 plus the 5 hours worked, which would read
    // 27:00. The second entry starts on the 23-hour day itself, and its stop still reads 24:30.
    EXPECT_EQ(Lines(e.projects[0]), "2026-03-28 22:00-28:00 5:00:00 5:00:00 300.00 EUR; "
                                    "2026-03-29 23:00-24:30 1:30:00 1:30:00 90.00 EUR; "
                                    "2026-03-30 09:00-09:30 0:30:00 0:30:00 30.00 EUR");
}

TEST(Bill, ARateChangeInThePeriodPricesEachLineByTheDayItStarts) {
    BerlinTime tz;
    BillIntervals in;
    in.add(12, "2026-03-13 10:00", "2026-03-13 11:00")
        .add(12, "2026-03-15 23:30", "2026-03-16 00:30")
        .add(12, "2026-03-16 10:00", "2026-03-16 11:00");
    const Bill b = ComputeBill(
        in.c, Settings("[default]\ncurrency = EUR\nunit = 1h\n[project 12]\nrate = 100\nrate.2026-03-16 = 150\n"),
        For({{12, "Acme"}}, BillDays("2026-03-01", "2026-03-31")));
    // The new rate holds from its own date on. The entry of 23:30 runs half an hour into
    // 2026-03-16 but is priced whole at 100, the rate of the day it started.
    EXPECT_EQ(Lines(b.projects[0]),
              "2026-03-13 10:00-11:00 1:00:00 1.00 100.00 EUR; 2026-03-15 23:30-24:30 1:00:00 1.00 100.00 EUR; "
              "2026-03-16 10:00-11:00 1:00:00 1.00 150.00 EUR");
    EXPECT_EQ(Sums(b.totals), "3:00:00 3.00 350.00 EUR");
}

TEST(Bill, TwoCurrenciesAndAProjectWithoutARateKeepTheirOwnTotals) {
    BerlinTime tz;
    BillIntervals in;
    in.add(1, "2026-03-02 09:00", "2026-03-02 10:30")
        .add(2, "2026-03-02 11:00", "2026-03-02 11:20")
        .add(3, "2026-03-02 12:00", "2026-03-02 12:07:30")
        .add(1, "2026-03-03 09:00", "2026-03-03 09:45")
        .add(9, "2026-03-03 10:00", "2026-03-03 11:00");  // not selected
    const Bill b = ComputeBill(in.c,
                               Settings("[default]\nunit = 6m\nrounding = up\n"
                                        "[project 1]\nrate = 100\ncurrency = EUR\n"
                                        "[project 2]\nrate = 90\ncurrency = USD\n"),
                               For({{1, "One"}, {2, "Two"}, {3, "Three"}}, BillDays("2026-03-01", "2026-03-31")));
    ASSERT_EQ(b.projects.size(), 3u);
    // 1:30 is 1.50 h and 45 minutes round up from 7.5 to 8 units, so 2.30 h at 100 make 230.00.
    EXPECT_EQ(Sums(b.projects[0].sums), "2:15:00 2.30 230.00 EUR");
    EXPECT_EQ(Sums(b.projects[1].sums), "0:20:00 0.40 36.00 USD");
    EXPECT_EQ(Lines(b.projects[2]), "2026-03-02 12:00-12:07 0:07:30 0.20 no rate");
    // Currencies are not converted or added together, and the hours without a rate get a sum of
    // their own. Project 9 is missing because it was not in the request.
    EXPECT_EQ(Sums(b.totals), "2:15:00 2.30 230.00 EUR; 0:20:00 0.40 36.00 USD; 0:07:30 0.20 no rate");
    EXPECT_EQ(b.unrated, std::vector<uint32_t>{3});
}

TEST(Bill, AnIdSharedByRecordsIsBilledOnceUnderItsFirst) {
    BerlinTime tz;
    BillIntervals in;
    in.add(4, "2026-03-02 09:00", "2026-03-02 10:00");
    // Id 4 is listed twice, but its hour must come out as 10.00, not 20.00.
    const Bill b = ComputeBill(in.c, Settings("[default]\nrate = 10\ncurrency = EUR\n"),
                               For({{4, "First"}, {5, "Other"}, {4, "Second"}}, BillDays("2026-03-01", "2026-03-31")));
    ASSERT_EQ(b.projects.size(), 1u);  // a project without lines is left out
    EXPECT_EQ(b.projects[0].description, "First");
    EXPECT_EQ(Sums(b.totals), "1:00:00 1:00:00 10.00 EUR");
}

TEST(Bill, AStopBeforeItsStartCountsNothing) {
    BerlinTime tz;
    BillIntervals in;
    in.add(4, "2026-03-02 10:00", "2026-03-02 09:00");
    for (bool byDay : {false, true}) {
        const Bill b = ComputeBill(in.c, Settings("[default]\nrate = 10\ncurrency = EUR\nunit = 6m\nrounding = up\n"),
                                   For({{4, "X"}}, BillDays("2026-03-01", "2026-03-31", byDay)));
        // A stop before the start counts as 0 s, not as negative time, and rounding up leaves 0 at
        // 0 instead of charging a unit. The entry still yields a sum in its currency.
        EXPECT_EQ(Sums(b.totals), "0:00:00 0.00 0.00 EUR") << byDay;
    }
}

TEST(Bill, UnitsChangingInAProjectShowTheTotalInTheFinestForm) {
    BerlinTime tz;
    BillIntervals in;
    in.add(4, "2026-03-02 10:00", "2026-03-02 10:07").add(4, "2026-04-02 10:00", "2026-04-02 10:07");
    const Bill b = ComputeBill(in.c, Settings("[default]\nrate = 60\ncurrency = EUR\nunit = 15m\nrounding = up\n"
                                              "unit.2026-04-01 = 1m\n"),
                               For({{4, "X"}}, BillDays("2026-03-01", "2026-04-30")));
    // Each line takes the unit of its own day: 7 minutes become 15 in March and stay 7 in April.
    EXPECT_EQ(Lines(b.projects[0]), "2026-03-02 10:00-10:07 0:07:00 0.25 15.00 EUR; "
                                    "2026-04-02 10:00-10:07 0:07:00 0:07 7.00 EUR");
    // The sum is 15 + 7 = 22 minutes, which two decimals of an hour cannot show exactly, so it
    // takes the h:mm form of the finer unit.
    EXPECT_EQ(Sums(b.projects[0].sums), "0:14:00 0:22 22.00 EUR");
}

}  // namespace
