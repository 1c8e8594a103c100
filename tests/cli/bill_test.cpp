// vellmora report --bill and --month on a small fixture under Europe/Berlin,
// checked on the exact output: the bill from the corrected intervals and
// billing.ini in each format, by day, for a calendar month, a project
// without a rate, a bad billing.ini, --output; and report --month.
#include <gtest/gtest.h>
#include <cstdlib>
#include <map>
#include <nlohmann/json.hpp>
#include <sstream>
#include "tests/support/bill_fixture.h"
#include "tests/support/cli_support.h"
#include "tests/support/correction_bytes.h"
#include "tests/support/rich_fixture.h"

namespace {

// Wed 2026-04-15 12:00 +02:00.
const int64_t NOW = 1776247200;

// Audit (id 17): 61 minutes on 2 March, an hour across the midnight of 3 to
// 4 March, an hour on 1 April; Café (id 5): 20 minutes on 2 March with a
// note; Free (id 9): an hour on 5 March, no rate; Idle (id 4): nothing.
// Audit is billed in 6 minutes up at 120 EUR, from 4 March at 150; Café in
// 15 minutes to the nearest at 95 EUR; the default sets no rate.
const char* const kBillingIni =
    "; rates of 2026\n"
    "[default]\ncurrency = EUR\nunit = 6m\nrounding = up\n"
    "[project 17]\nrate = 120\nrate.2026-03-04 = 150\n"
    "[project 5]\nrate = 95\nunit = 15m\nrounding = nearest\n";

void writeFixture(const char* billingIni = kBillingIni) {
    ASSERT_TRUE(WriteFileBytes("client.pro", Concat({ProjectBytes("Audit", 0, 17), ProjectBytes("Caf\xE9", 0, 5),
                                                     ProjectBytes("Free", 0, 9), ProjectBytes("Idle", 0, 4)})));
    const int32_t cafeStart = LocalMoment("2026-03-02 14:00");
    const Bytes audit1 = Concat({StartEventBytes(LocalMoment("2026-03-02 09:00"), 17),
                                 StopEventBytes(LocalMoment("2026-03-02 10:01"), {17})});
    ASSERT_TRUE(WriteFileBytes(
        "client.prd",
        Concat({audit1, StartEventBytes(cafeStart, 5), StopEventBytes(LocalMoment("2026-03-02 14:20"), {5}),
                StartEventBytes(LocalMoment("2026-03-03 23:30"), 17),
                StopEventBytes(LocalMoment("2026-03-04 00:30"), {17}),
                StartEventBytes(LocalMoment("2026-03-05 08:00"), 9),
                StopEventBytes(LocalMoment("2026-03-05 09:00"), {9}),
                StartEventBytes(LocalMoment("2026-04-01 10:00"), 17),
                StopEventBytes(LocalMoment("2026-04-01 11:00"), {17})})));
    // Café's start event is the third record, each of one id 16 bytes.
    ASSERT_TRUE(WriteFileBytes("client.prc", NoteBytes(LogTarget(32, 5, cafeStart), "menu, \"draft\"")));
    if (billingIni) {
        ASSERT_TRUE(WriteTextFile("billing.ini", billingIni));
    }
}

CliRun runBill(TempDir& dir, std::vector<std::string> args, const char* billingIni = kBillingIni) {
    writeFixture(billingIni);
    args.insert(args.begin(), {"report", "--dir", dir.path()});
    return RunCli(args, NOW);
}

std::vector<std::vector<std::string>> csvRows(const std::string& csv) {
    std::vector<std::vector<std::string>> rows;
    std::istringstream in(csv);
    std::string line;
    while (std::getline(in, line)) {
        if (!line.empty() && line.back() == '\r') line.pop_back();
        std::vector<std::string> row;
        std::string field;
        bool quoted = false;
        for (char c : line) {
            if (c == '"') quoted = !quoted;
            else if (c == ',' && !quoted) row.push_back(field), field.clear();
            else field += c;
        }
        row.push_back(field);
        rows.push_back(row);
    }
    return rows;
}

// Hundredths of "1.25" or "132.00".
int64_t hundredths(const std::string& s) {
    const size_t dot = s.find('.');
    return std::stoll(s.substr(0, dot)) * 100 + std::stoll(s.substr(dot + 1));
}

const char* const kMarchText =
    "Bill 2026-03-01 to 2026-03-31\n"
    "No rate set (hours only) for: Free (id 9)\n"
    "\n"
    "Audit  (id 17)\n"
    "Date        Start Stop       Actual    Billed      Rate      Amount  Note\n"
    "2026-03-02  09:00 10:01    1:01:00      1.10       120      132.00 EUR\n"
    "2026-03-03  23:30 24:30    1:00:00      1.00       120      120.00 EUR\n"
    "Total                      2:01:00      2.10                252.00 EUR\n"
    "\n"
    "Caf\xC3\xA9  (id 5)\n"
    "Date        Start Stop       Actual    Billed      Rate      Amount  Note\n"
    "2026-03-02  14:00 14:20    0:20:00      0.25        95       23.75 EUR  menu, \"draft\"\n"
    "Total                      0:20:00      0.25                 23.75 EUR\n"
    "\n"
    "Free  (id 9)\n"
    "Date        Start Stop       Actual    Billed      Rate      Amount  Note\n"
    "2026-03-05  08:00 09:00    1:00:00      1.00               no rate\n"
    "Total                      1:00:00      1.00               no rate\n"
    "\n"
    "Grand total                2:21:00      2.35                275.75 EUR\n"
    "Grand total                1:00:00      1.00               no rate\n";

// A month's bill: each entry by the day it starts (the one across midnight
// on its first day, at that day's rate; April's left out), the unrated
// project named at the top, the note shown; --month last is the same month.
TEST(CliBill, TextOfAMonthPricesEachEntryByTheTermsOfItsDay) {
    BerlinTime tz;
    for (const char* month : {"2026-03", "last"}) {
        TempDir dir;
        CliRun r = runBill(dir, {"--bill", "--month", month});
        EXPECT_EQ(r.code, 0) << r.err;
        EXPECT_EQ(r.err, "");
        EXPECT_EQ(r.out, kMarchText) << month;
    }
}

// In CSV and JSON every project's total and every grand total is the sum of
// the lines above it as printed; the HTML shows the CSV's figures.
TEST(CliBill, TotalsAreTheSumsOfTheLinesInEveryFormat) {
    BerlinTime tz;
    for (const char* by : {"entry", "day"}) {
        SCOPED_TRACE(by);
        std::vector<std::string> args = {"--bill", "--from", "2026-03-01", "--to", "2026-04-30"};
        if (std::string(by) == "day") args.insert(args.end(), {"--by", "day"});
        TempDir dir;
        std::vector<std::string> csvArgs = args;
        csvArgs.insert(csvArgs.end(), {"--format", "csv"});
        CliRun csv = runBill(dir, csvArgs);
        ASSERT_EQ(csv.code, 0) << csv.err;
        std::map<std::string, std::pair<int64_t, int64_t>> lines, totals, grand, grandOfTotals;
        for (const auto& row : csvRows(csv.out)) {
            if (row[0] == "kind") continue;
            ASSERT_EQ(row.size(), 14u);
            const std::string key = row[2] + " " + row[11];
            const int64_t billed = hundredths(row[7]), amount = row[12] == "no rate" ? 0 : hundredths(row[12]);
            auto& into = row[0] == "line" ? lines[key] : row[0] == "total" ? totals[key] : grand[row[11]];
            into.first += billed;
            into.second += amount;
            if (row[0] == "total") {
                grandOfTotals[row[11]].first += billed;
                grandOfTotals[row[11]].second += amount;
            }
        }
        EXPECT_EQ(lines, totals);
        EXPECT_EQ(grand, grandOfTotals);
        // 3.35 h; by day the hour across midnight is half at 4 March's rate: 425.75 or 440.75 EUR.
        EXPECT_EQ(grand["EUR"], std::make_pair(int64_t(335), int64_t(std::string(by) == "day" ? 44075 : 42575)));

        std::vector<std::string> jsonArgs = args;
        jsonArgs.insert(jsonArgs.end(), {"--format", "json"});
        CliRun json = RunCli([&] {
            std::vector<std::string> a = {"report", "--dir", dir.path()};
            a.insert(a.end(), jsonArgs.begin(), jsonArgs.end());
            return a;
        }(), NOW);
        ASSERT_EQ(json.code, 0) << json.err;
        const nlohmann::json j = nlohmann::json::parse(json.out);
        std::map<std::string, int64_t> grandMinor;
        for (const auto& p : j["projects"]) {
            int64_t billed = 0, minor = 0, totalBilled = 0, totalMinor = 0;
            for (const auto& l : p["lines"]) {
                billed += l["billed_seconds"].get<int64_t>();
                if (!l["amount_minor"].is_null()) minor += l["amount_minor"].get<int64_t>();
            }
            for (const auto& t : p["totals"]) {
                totalBilled += t["billed_seconds"].get<int64_t>();
                if (!t["amount_minor"].is_null()) {
                    totalMinor += t["amount_minor"].get<int64_t>();
                    grandMinor[t["currency"].get<std::string>()] += t["amount_minor"].get<int64_t>();
                }
            }
            EXPECT_EQ(billed, totalBilled) << p["id"];
            EXPECT_EQ(minor, totalMinor) << p["id"];
        }
        for (const auto& t : j["totals"])
            if (!t["currency"].is_null()) {
                EXPECT_EQ(t["amount_minor"].get<int64_t>(), grandMinor[t["currency"]]);
            }

        std::vector<std::string> htmlArgs = args;
        htmlArgs.insert(htmlArgs.end(), {"--format", "html", "--output", dir.file("bill.html")});
        CliRun html = RunCli([&] {
            std::vector<std::string> a = {"report", "--dir", dir.path()};
            a.insert(a.end(), htmlArgs.begin(), htmlArgs.end());
            return a;
        }(), NOW);
        ASSERT_EQ(html.code, 0) << html.err;
        EXPECT_EQ(html.out, "");
        ASSERT_TRUE(WriteTextFile(dir.file("bill.csv"), csv.out));
        const std::string cmd = std::string(PYTHON3) + " " + READ_BILL_HTML + " " + dir.file("bill.html") + " " +
                                dir.file("bill.csv") + " > " + dir.file("out.txt") + " 2>&1";
        EXPECT_EQ(std::system(cmd.c_str()), 0) << ReadTextFile(dir.file("out.txt"));
    }
}

// By day the entry across midnight is two lines, each priced by its own
// day: the rate of 4 March is in force for the part after midnight.
TEST(CliBill, ByDaySplitsAtMidnightAndPricesEachDay) {
    BerlinTime tz;
    TempDir dir;
    CliRun r = runBill(dir, {"--bill", "--by", "day", "--month", "2026-03", "--id", "17", "--format", "csv"});
    EXPECT_EQ(r.code, 0) << r.err;
    EXPECT_EQ(r.out,
              "kind,project,id,date,start,stop,actual,billed,unit,rounding,rate,currency,amount,note\r\n"
              "line,Audit,17,2026-03-02,09:00,10:01,1:01:00,1.10,6m,up,120,EUR,132.00,\r\n"
              "line,Audit,17,2026-03-03,23:30,24:00,0:30:00,0.50,6m,up,120,EUR,60.00,\r\n"
              "line,Audit,17,2026-03-04,00:00,00:30,0:30:00,0.50,6m,up,150,EUR,75.00,\r\n"
              "total,Audit,17,,,,2:01:00,2.10,,,,EUR,267.00,\r\n"
              "grand,,,,,,2:01:00,2.10,,,,EUR,267.00,\r\n");
}

// Without billing.ini every project is billed in hours only, and said so;
// --output writes the bill to the file and nothing to stdout.
TEST(CliBill, WithoutBillingIniHoursOnlyAndOutputToAFile) {
    BerlinTime tz;
    TempDir dir;
    CliRun r = runBill(dir, {"--bill", "--month", "2026-04", "--output", "april.txt"}, nullptr);
    EXPECT_EQ(r.code, 0) << r.err;
    EXPECT_EQ(r.out, "");
    EXPECT_EQ(ReadTextFile("april.txt"),
              "Bill 2026-04-01 to 2026-04-30\n"
              "No rate set (hours only) for: Audit (id 17)\n"
              "\n"
              "Audit  (id 17)\n"
              "Date        Start Stop       Actual    Billed      Rate      Amount  Note\n"
              "2026-04-01  10:00 11:00    1:00:00   1:00:00               no rate\n"
              "Total                      1:00:00   1:00:00               no rate\n"
              "\n"
              "Grand total                1:00:00   1:00:00               no rate\n");
}

// A bad line of billing.ini: no bill at all, each problem with its line and
// key, exit 2; the data files are never named as --output.
TEST(CliBill, ABadBillingIniOrOutputIsRefused) {
    BerlinTime tz;
    const struct {
        const char* ini;
        std::vector<std::string> args;
        const char* err;
    } cases[] = {
        {"[default]\nrate = 12,50\nunit = 7m\n", {},
         "vellmora: billing.ini: line 2: rate: not a decimal amount per hour (digits, a point and at most 6 "
         "decimals): '12,50'\n"
         "vellmora: billing.ini: line 3: unit: not a billing unit (1m, 6m, 15m, 30m, 1h or 0): '7m'\n"},
        {kBillingIni, {"--output", "client.prd"},
         "vellmora: client.prd: is a data file; the report is not written over it\n"},
    };
    for (const auto& c : cases) {
        TempDir dir;
        std::vector<std::string> args = {"--bill"};
        args.insert(args.end(), c.args.begin(), c.args.end());
        CliRun r = runBill(dir, args, c.ini);
        EXPECT_EQ(r.code, 2);
        EXPECT_EQ(r.out, "");
        EXPECT_EQ(r.err, c.err);
        EXPECT_EQ(ReadFileBytes("client.prd").size(), 160u);
    }
}

// A log that cannot be walked to its end (here a last record cut short):
// no bill from the part before it, one line saying where, exit 1.
TEST(CliBill, NoBillFromADamagedLog) {
    BerlinTime tz;
    TempDir dir;
    writeFixture();
    Bytes log = ReadFileBytes("client.prd");
    const Bytes start = StartEventBytes(LocalMoment("2026-03-20 09:00"), 17);
    log.insert(log.end(), start.begin(), start.begin() + 10);
    ASSERT_TRUE(WriteFileBytes("client.prd", log));
    CliRun r = RunCli({"report", "--dir", dir.path(), "--bill", "--month", "2026-03"}, NOW);
    EXPECT_EQ(r.code, 1);
    EXPECT_EQ(r.out, "");
    EXPECT_EQ(r.err, "vellmora: " + dir.path() +
                         "/client.prd: damaged at byte 160; what follows was not read (see vellmora check)\n"
                         "vellmora: no bill is made from part of the log\n");
}

// report --month is the report of --from its 1st --to its last day, byte
// for byte; the options that belong to the bill are refused without it.
TEST(CliBill, MonthOfTheReportAndTheOptionsRefused) {
    BerlinTime tz;
    {
        TempDir dir;
        CliRun month = runBill(dir, {"--month", "2026-03", "--format", "csv"});
        CliRun days = RunCli({"report", "--dir", dir.path(), "--from", "2026-03-01", "--to", "2026-03-31",
                              "--format", "csv"},
                             NOW);
        EXPECT_EQ(month.code, 0) << month.err;
        EXPECT_EQ(month.out, days.out);
        EXPECT_NE(month.out.find("2026-03-05T09:00:00+01:00"), std::string::npos);
        EXPECT_EQ(month.out.find("2026-04-01"), std::string::npos);
    }
    const struct {
        std::vector<std::string> args;
        const char* err;
    } refused[] = {
        {{"--format", "html"}, "--format html: only a bill (--bill) is written as HTML"},
        {{"--by", "day"}, "--by day: only a bill (--bill) has lines by day"},
        {{"--bill", "--by", "week"}, "--by: week not in {day}"},
        {{"--bill", "--include-running"}, "--include-running: a bill counts no running interval"},
        {{"--month", "2026-03", "--from", "2026-03-02"}, "--month: give it without --from and --to"},
        {{"--month", "2026-13"}, "--month: '2026-13' is not a month of the calendar"},
        {{"--bill", "--month", "March"}, "--month: 'March' is not a month (YYYY-MM or last)"},
        {{"--month", "2038-02"}, "--month: '2038-02' is past the time log's last moment, 2038-01-19 03:14:07 UTC"},
    };
    for (const auto& c : refused) {
        std::vector<std::string> args = {"report"};
        args.insert(args.end(), c.args.begin(), c.args.end());
        CliRun r = RunCli(args, NOW);
        EXPECT_EQ(r.code, 2) << c.err;
        EXPECT_EQ(r.out, "");
        EXPECT_EQ(r.err, std::string("vellmora: ") + c.err + "\n");
    }
}

}  // namespace
