// vellmora report and status on small fixtures, checked on their exact
// output (report in each format): which intervals belong to a period, running and unmatched events,
// a DST change under Europe/Berlin, Latin-1 and CSV quoting.
#include <gtest/gtest.h>
#include <unistd.h>
#include <cstdlib>
#include <filesystem>
#include "tests/support/cli_support.h"
#include "tests/support/rich_fixture.h"

namespace {
// The rich fixture's moments (rich_fixture.h).
using namespace rich;

// Runs vellmora (command, then --dir and the rest of args) on the rich
// fixture in a directory of its own, under Europe/Berlin.
CliRun runOnRichFixture(std::vector<std::string> args, int64_t now) {
    BerlinTime tz;
    TempDir dir;
    WriteRichFixture();
    args.insert(args.begin() + 1, {"--dir", dir.path()});
    return RunCli(args, now);
}
}  // namespace

TEST(CliReport, TextListsEveryProjectWithAlignedIntervalsAndTotals) {
    CliRun r = runOnRichFixture({"report"}, NOW);
    EXPECT_EQ(r.code, 0);
    EXPECT_EQ(r.err, "");
    EXPECT_EQ(r.out,
              "Intervals stopped up to Mon 2026-03-30 12:00:00\n"
              "\n"
              "Tab\\x09here\\\\  (id 300)\n"
              "  Fri 2026-03-27 10:00:00  Fri 2026-03-27 10:00:36     0.01\n"
              "  Total                                                0.01\n"
              "\n"
              "Audit  (id 17)\n"
              "  Sat 2026-03-28 23:30:00  Sun 2026-03-29 03:30:00     3.00\n"
              "  Mon 2026-03-30 08:00:00  Mon 2026-03-30 09:15:00     1.25\n"
              "  Total                                                4.25\n"
              "\n"
              "Caf\xC3\xA9, \"S\xC3\xBC"
              "d\"  (id 904)\n"
              "  Mon 2026-03-30 09:00:00  running, not counted           -\n"
              "  Total                                                0.00\n"
              "\n"
              "Empty  (id 5)\n"
              "  Total                                                0.00\n"
              "\n"
              "Grand total                                            4.26\n");
}

TEST(CliReport, CsvQuotesFieldsAndGivesOffsetsAcrossTheDstChange) {
    CliRun r = runOnRichFixture({"report", "--format", "csv"}, NOW);
    EXPECT_EQ(r.code, 0);
    EXPECT_EQ(r.out,
              "project,id,start,stop,seconds,hours\r\n"
              "Tab\there\\,300,2026-03-27T10:00:00+01:00,2026-03-27T10:00:36+01:00,36,0.01\r\n"
              "Audit,17,2026-03-28T23:30:00+01:00,2026-03-29T03:30:00+02:00,10800,3.00\r\n"
              "Audit,17,2026-03-30T08:00:00+02:00,2026-03-30T09:15:00+02:00,4500,1.25\r\n"
              "\"Caf\xC3\xA9, \"\"S\xC3\xBC"
              "d\"\"\",904,2026-03-30T09:00:00+02:00,,,\r\n");
}

TEST(CliReport, JsonHoldsEachProjectWithItsIntervalsAndCountsRunningOnRequest) {
    CliRun r = runOnRichFixture(
        {"report", "--format", "json", "--include-running", "--id", "904", "--id", "5"}, NOW);
    EXPECT_EQ(r.code, 0);
    EXPECT_EQ(
        r.out,
        "{\"schema_version\":1,\"from\":null,\"to\":1774864800,\"include_running\":true,\"complete\":true,\n"
        "\"projects\":[\n"
        "{\"description\":\"Caf\xC3\xA9, \\\"S\xC3\xBC"
        "d\\\"\",\"id\":904,\"intervals\":[\n"
        "{\"start\":1774854000,\"start_iso\":\"2026-03-30T09:00:00+02:00\",\"stop\":null,"
        "\"stop_iso\":null,\"running\":true,\"seconds\":10800,\"hours\":3.0}],"
        "\"seconds\":10800,\"hours\":3.0},\n"
        "{\"description\":\"Empty\",\"id\":5,\"intervals\":[],\"seconds\":0,\"hours\":0.0}],\n"
        "\"seconds\":10800,\"hours\":3.0}\n");
}

// The period: an interval belongs to it when from < stop <= to.
TEST(CliReport, PeriodKeepsIntervalsByTheirStop) {
    // Project 1: stops at 2026-03-10 12:00, 23:59, and 2026-03-11 00:00 and 00:00:01 (+01:00).
    constexpr int32_t STOP_NOON = 1773140400, STOP_2359 = 1773183540, STOP_MIDNIGHT = 1773183600;
    struct Case {
        std::vector<std::string> args;
        std::vector<int32_t> stops;  // the stops listed
    } cases[] = {
        {{}, {STOP_NOON, STOP_2359, STOP_MIDNIGHT, STOP_MIDNIGHT + 1}},
        // A from exactly at a stop leaves that stop out; a to exactly at one keeps it.
        {{"--from", "2026-03-10T12:00"}, {STOP_2359, STOP_MIDNIGHT, STOP_MIDNIGHT + 1}},
        {{"--to", "2026-03-10T12:00"}, {STOP_NOON}},
        // A date-only --to is the end of that day: up to the next 00:00, inclusive.
        {{"--to", "2026-03-10"}, {STOP_NOON, STOP_2359, STOP_MIDNIGHT}},
        {{"--from", "2026-03-11"}, {STOP_MIDNIGHT + 1}},
        {{"--from", "2026-03-10", "--to", "2026-03-10"}, {STOP_NOON, STOP_2359, STOP_MIDNIGHT}},
        {{"--from", "2026-03-11T00:00", "--to", "2026-03-10"}, {}},
    };
    BerlinTime tz;
    for (const Case& c : cases) {
        TempDir dir;
        WriteFileBytes("client.pro", ProjectBytes("P", 0, 1));
        Bytes log;
        for (int32_t stop : {STOP_NOON, STOP_2359, STOP_MIDNIGHT, STOP_MIDNIGHT + 1})
            log = Concat({log, StartEventBytes(stop - 60, 1), StopEventBytes(stop, {1})});
        WriteFileBytes("client.prd", log);
        std::vector<std::string> args = {"report", "--dir", dir.path(), "--format", "json"};
        args.insert(args.end(), c.args.begin(), c.args.end());
        CliRun r = RunCli(args, NOW);
        ASSERT_EQ(r.code, 0) << r.err;
        std::string listed;
        for (int32_t stop : {STOP_NOON, STOP_2359, STOP_MIDNIGHT, STOP_MIDNIGHT + 1})
            if (r.out.find("\"stop\":" + std::to_string(stop) + ",") != std::string::npos)
                listed += std::to_string(stop) + " ";
        std::string expected;
        for (int32_t stop : c.stops) expected += std::to_string(stop) + " ";
        EXPECT_EQ(listed, expected) << (c.args.empty() ? "(no period)" : c.args[1]);
    }
}

TEST(CliReport, NamedDatesFollowTheLocalCalendar) {
    // now: Monday 2026-03-30 12:00 +02:00. Stops one hour before each edge and one after.
    constexpr int32_t MAR30_0000 = 1774821600;  // Monday 00:00 +02:00: today and this week
    constexpr int32_t MAR29_0000 = 1774738800;  // Sunday 00:00 +01:00: yesterday
    constexpr int32_t MAR01_0000 = 1772319600;  // the 1st, 00:00 +01:00
    struct Case {
        const char* from;
        const char* firstStop;  // the stop of the first interval kept
        int rows;
    } cases[] = {{"today", "2026-03-30T01:00:00+02:00", 1},
                 {"week", "2026-03-30T01:00:00+02:00", 1},
                 {"yesterday", "2026-03-29T01:00:00+01:00", 3},
                 {"month", "2026-03-01T01:00:00+01:00", 5}};
    BerlinTime tz;
    for (const Case& c : cases) {
        TempDir dir;
        WriteFileBytes("client.pro", ProjectBytes("P", 0, 1));
        Bytes log;
        for (int32_t edge : {MAR01_0000, MAR29_0000, MAR30_0000})
            for (int32_t stop : {edge - 3600, edge + 3600})
                log = Concat({log, StartEventBytes(stop - 60, 1), StopEventBytes(stop, {1})});
        WriteFileBytes("client.prd", log);
        CliRun r = RunCli({"report", "--dir", dir.path(), "--format", "csv", "--from", c.from}, NOW);
        ASSERT_EQ(r.code, 0) << r.err;
        std::vector<std::string> rows;
        for (size_t at = 0, end; (end = r.out.find("\r\n", at)) != std::string::npos; at = end + 2)
            rows.push_back(r.out.substr(at, end - at));
        ASSERT_EQ(int(rows.size()), c.rows + 1) << c.from << "\n" << r.out;
        EXPECT_NE(rows[1].find(std::string(",") + c.firstStop + ",60,0.02"), std::string::npos)
            << c.from << "\n"
            << r.out;
    }
}

TEST(CliReport, OutputFileGetsTheWholeReportAndNeverADataFile) {
    BerlinTime tz;
    TempDir dir;
    WriteRichFixture();
    CliRun shown = RunCli({"report", "--dir", dir.path(), "--format", "csv"}, NOW);
    CliRun written = RunCli({"report", "--dir", dir.path(), "--format", "csv", "--output", "out.csv"}, NOW);
    EXPECT_EQ(written.code, 0);
    EXPECT_EQ(written.out, "");
    EXPECT_EQ(ReadTextFile("out.csv"), shown.out);
    Bytes log = ReadFileBytes("client.prd");
    symlink("client.prd", "link.csv");
    for (const char* name : {"client.prd", "client.pro", "link.csv"}) {
        CliRun refused = RunCli({"report", "--dir", dir.path(), "--output", name}, NOW);
        EXPECT_EQ(refused.code, 2) << name;
        EXPECT_NE(refused.err.find("is a data file"), std::string::npos) << refused.err;
    }
    EXPECT_EQ(ReadFileBytes("client.prd"), log);
    // Nothing but the fixture, the report and the link is left in the folder.
    int entries = 0;
    for (const auto& e : std::filesystem::directory_iterator(dir.path()))
        entries += e.is_regular_file() || e.is_symlink();
    EXPECT_EQ(entries, 4);
}

// --project matches a description exactly, the UTF-8 argument read as the
// files' Latin-1; --include-running counts the open interval up to now.
TEST(CliReport, ProjectMatchesTheLatin1DescriptionAndRunningCountsOnRequest) {
    CliRun r = runOnRichFixture({"report", "--project",
                                 "Caf\xC3\xA9, \"S\xC3\xBC"
                                 "d\"",
                                 "--include-running"},
                                NOW);
    EXPECT_EQ(r.code, 0);
    EXPECT_EQ(r.err, "");
    EXPECT_EQ(r.out,
              "Intervals stopped up to Mon 2026-03-30 12:00:00\n"
              "\n"
              "Caf\xC3\xA9, \"S\xC3\xBC"
              "d\"  (id 904)\n"
              "  Mon 2026-03-30 09:00:00  running, up to now          3.00\n"
              "  Total                                                3.00\n"
              "\n"
              "Grand total                                            3.00\n");
}

// status a day later: what runs and since when (27 hours: forgotten, with the
// command that stops it), then today's and this week's
// hours, the part of each interval after local midnight and after Monday
// 00:00, the running one up to now; the weekend's interval is last week's.
TEST(CliStatus, ListsWhatRunsAndTheHoursOfTodayAndThisWeek) {
    const int64_t tuesdayNoon = NOW + 24 * 3600;
    CliRun r = runOnRichFixture({"status"}, tuesdayNoon);
    EXPECT_EQ(r.code, 0);
    EXPECT_EQ(r.err, "");
    // The fixture's folder, named in the command that stops a forgotten timer.
    size_t dir = r.out.find("--dir '") + 7;
    if (dir >= 7) r.out.replace(dir, r.out.find('\'', dir) - dir, "DIR");
    EXPECT_EQ(r.out,
              "Running\n"
              "  Caf\xC3\xA9, \"S\xC3\xBC"
              "d\"  (id 904)  since Mon 2026-03-30 09:00:00 (27:00:00 ago)\n"
              "    running for more than 12 hours; if it was forgotten: vellmora --dir 'DIR' stop "
              "\"Caf\xC3\xA9, \\\"S\xC3\xBC"
              "d\\\"\" --at WHEN (WHEN from 2026-03-30T09:00:00 to now)\n"
              "\n"
              "Today (since Tue 2026-03-31 00:00:00)\n"
              "  Caf\xC3\xA9, \"S\xC3\xBC"
              "d\"  (id 904)    12.00\n"
              "  Total                    12.00\n"
              "\n"
              "This week (since Mon 2026-03-30 00:00:00)\n"
              "  Audit  (id 17)            1.25\n"
              "  Caf\xC3\xA9, \"S\xC3\xBC"
              "d\"  (id 904)    27.00\n"
              "  Total                    28.25\n");
}

// A week later nothing runs and nothing was logged today or this week.
TEST(CliStatus, NothingRunningOrLoggedSaysSo) {
    BerlinTime tz;
    TempDir dir;
    WriteFileBytes("client.pro", ProjectBytes("Audit", 0, 17));
    WriteFileBytes("client.prd",
                   Concat({StartEventBytes(MAR30_0600Z, 17), StopEventBytes(MAR30_0715Z, {17})}));
    CliRun r = RunCli({"status", "--dir", dir.path()}, NOW + 7 * 24 * 3600);
    EXPECT_EQ(r.code, 0);
    EXPECT_EQ(r.out,
              "Nothing is running.\n"
              "\n"
              "Today (since Mon 2026-04-06 00:00:00)\n"
              "  nothing logged\n"
              "\n"
              "This week (since Mon 2026-04-06 00:00:00)\n"
              "  nothing logged\n");
}

// Times are signed 32-bit seconds: a date past 2038-01-19 03:14:07 UTC is
// refused with the limit named, as other bad dates are; a --to day on which
// the limit falls ends at the limit.
TEST(CliReport, DatesPastTheLogsLimitAreRefusedWithTheLimitNamed) {
    struct Case {
        std::vector<std::string> args;
        bool refused;
    } cases[] = {
        {{"--to", "9999-12-31"}, true},         {{"--to", "2038-01-20"}, true},
        {{"--from", "2038-01-19T04:15"}, true},  // 03:15 UTC
        {{"--to", "2038-01-19T04:14"}, false},  {{"--to", "2038-01-19"}, false},
        {{"--from", "1900-01-01"}, false},  // before every record: all of them
    };
    BerlinTime tz;
    TempDir dir;
    WriteRichFixture();
    for (const Case& c : cases) {
        std::vector<std::string> args = {"report", "--dir", dir.path()};
        args.insert(args.end(), c.args.begin(), c.args.end());
        CliRun r = RunCli(args, NOW);
        std::string shown = c.args[0] + " " + c.args[1];
        if (c.refused) {
            EXPECT_EQ(r.code, 2) << shown;
            EXPECT_EQ(r.out, "") << shown;
            EXPECT_EQ(r.err, "vellmora: " + c.args[0] + ": '" + c.args[1] +
                                 "' is past the time log's last moment, 2038-01-19 03:14:07 UTC\n")
                << shown;
        } else {
            EXPECT_EQ(r.code, 0) << shown << ": " << r.err;
            EXPECT_EQ(r.out.find("0000-00-00"), std::string::npos) << shown << "\n" << r.out;
            EXPECT_NE(r.out.find("Grand total                                            4.26"),
                      std::string::npos)
                << shown << "\n"
                << r.out;
        }
    }
}

// An interval whose stop lies before its start (the clock was set back) is
// listed and flagged, and counts as 0 in every total: it is never subtracted.
TEST(CliReport, StopBeforeStartIsListedFlaggedAndCountedAsZero) {
    BerlinTime tz;
    TempDir dir;
    WriteFileBytes("client.pro", ProjectBytes("Audit", 0, 17));
    WriteFileBytes("client.prd",
                   Concat({StartEventBytes(MAR30_0700Z, 17), StopEventBytes(MAR30_0600Z, {17}),
                           StartEventBytes(MAR30_0700Z, 17), StopEventBytes(MAR30_0715Z, {17})}));
    CliRun text = RunCli({"report", "--dir", dir.path()}, NOW);
    EXPECT_EQ(text.code, 0) << text.err;
    EXPECT_EQ(text.out,
              "Intervals stopped up to Mon 2026-03-30 12:00:00\n"
              "\n"
              "Audit  (id 17)\n"
              "  Mon 2026-03-30 09:00:00  Mon 2026-03-30 08:00:00     0.00  stop before start: counted as 0\n"
              "  Mon 2026-03-30 09:00:00  Mon 2026-03-30 09:15:00     0.25\n"
              "  Total                                                0.25\n"
              "\n"
              "Grand total                                            0.25\n");
    CliRun csv = RunCli({"report", "--dir", dir.path(), "--format", "csv"}, NOW);
    EXPECT_EQ(csv.out,
              "project,id,start,stop,seconds,hours\r\n"
              "Audit,17,2026-03-30T09:00:00+02:00,2026-03-30T08:00:00+02:00,0,0.00\r\n"
              "Audit,17,2026-03-30T09:00:00+02:00,2026-03-30T09:15:00+02:00,900,0.25\r\n");
    CliRun json = RunCli({"report", "--dir", dir.path(), "--format", "json"}, NOW);
    EXPECT_NE(
        json.out.find("\"stop\":1774850400,\"stop_iso\":\"2026-03-30T08:00:00+02:00\",\"running\":false,"
                      "\"stop_before_start\":true,\"seconds\":0,\"hours\":0.0}"),
        std::string::npos)
        << json.out;
    EXPECT_NE(json.out.find("],\"seconds\":900,\"hours\":0.25}],\n\"seconds\":900,"), std::string::npos)
        << json.out;
    EXPECT_EQ(json.out.find("stop_before_start"), json.out.rfind("stop_before_start")) << "flagged once only";
}

// Records that share an id (files from before ids were drawn free, or edited
// by hand): each is listed with the id's intervals, as the window's summary
// lists a picked record with the intervals of its id; the grand total counts
// the id once.
TEST(CliReport, RecordsThatShareAnIdEachListTheIdsIntervals) {
    BerlinTime tz;
    TempDir dir;
    WriteFileBytes("client.pro", Concat({ProjectBytes("First", 0, 17), ProjectBytes("Other", 0, 5),
                                         ProjectBytes("Second", 0, 17)}));
    WriteFileBytes("client.prd", Concat({StartEventBytes(MAR30_0600Z, 17), StartEventBytes(MAR30_0700Z, 5),
                                         StopEventBytes(MAR30_0715Z, {17, 5})}));
    CliRun all = RunCli({"report", "--dir", dir.path()}, NOW);
    EXPECT_EQ(all.code, 0) << all.err;
    EXPECT_EQ(all.out,
              "Intervals stopped up to Mon 2026-03-30 12:00:00\n"
              "\n"
              "First  (id 17, shared by 2 records; counted once in the grand total)\n"
              "  Mon 2026-03-30 08:00:00  Mon 2026-03-30 09:15:00     1.25\n"
              "  Total                                                1.25\n"
              "\n"
              "Other  (id 5)\n"
              "  Mon 2026-03-30 09:00:00  Mon 2026-03-30 09:15:00     0.25\n"
              "  Total                                                0.25\n"
              "\n"
              "Second  (id 17, shared by 2 records; counted once in the grand total)\n"
              "  Mon 2026-03-30 08:00:00  Mon 2026-03-30 09:15:00     1.25\n"
              "  Total                                                1.25\n"
              "\n"
              "Grand total                                            1.50\n");
    struct Case {
        std::vector<std::string> select;
        std::string csvRows;
    } cases[] = {
        {{"--project", "Second"},
         "Second,17,2026-03-30T08:00:00+02:00,2026-03-30T09:15:00+02:00,4500,1.25\r\n"},
        {{"--id", "17"},
         "First,17,2026-03-30T08:00:00+02:00,2026-03-30T09:15:00+02:00,4500,1.25\r\n"
         "Second,17,2026-03-30T08:00:00+02:00,2026-03-30T09:15:00+02:00,4500,1.25\r\n"},
    };
    for (const Case& c : cases) {
        std::vector<std::string> args = {"report", "--dir", dir.path(), "--format", "csv"};
        args.insert(args.end(), c.select.begin(), c.select.end());
        CliRun r = RunCli(args, NOW);
        EXPECT_EQ(r.code, 0) << r.err;
        EXPECT_EQ(r.out, "project,id,start,stop,seconds,hours\r\n" + c.csvRows) << c.select[1];
    }
    CliRun json = RunCli({"report", "--dir", dir.path(), "--format", "json", "--id", "17"}, NOW);
    EXPECT_NE(json.out.find("{\"description\":\"Second\",\"id\":17,\"shared_by\":2,\"intervals\":["),
              std::string::npos)
        << json.out;
    EXPECT_NE(json.out.find("],\n\"seconds\":4500,"), std::string::npos) << json.out;
    // check still calls the shared id damage.
    CliRun check = RunCli({"check", "--dir", dir.path()}, NOW);
    EXPECT_EQ(check.code, 1);
    EXPECT_NE(check.out.find("client.pro:128: damage: id 17 is also the id of the record at 0"),
              std::string::npos)
        << check.out;
}

// A log that cannot be read to its end: the report still gives what was read,
// but never passes for whole. Exit 1 and the stderr line in every format; the
// text ends saying where the log stopped; JSON says "complete": false with
// the offset; CSV stays rows only; status says it too.
TEST(CliReport, ADamagedLogGivesAnIncompleteReportInEveryFormat) {
    const Bytes whole = Concat({StartEventBytes(MAR30_0600Z, 17), StopEventBytes(MAR30_0715Z, {17})});
    struct Damage {
        const char* what;
        Bytes tail;
    } damages[] = {
        {"a partial record", Bytes(8, 0)},
        {"a length of 0", RawEvent(0, 1, MAR30_0700Z, {17})},
        {"a huge length", RawEvent(0x7FFFFFF0, 1, MAR30_0700Z, {17})},
    };
    const std::string stopped = "the log could not be read past byte 32 of its ";
    BerlinTime tz;
    for (const Damage& d : damages) {
        TempDir dir;
        WriteFileBytes("client.pro", ProjectBytes("Audit", 0, 17));
        WriteFileBytes("client.prd", Concat({whole, d.tail, StartEventBytes(MAR30_0700Z, 17),
                                             StopEventBytes(MAR30_0715Z, {17})}));
        const std::string size = std::to_string(32 + d.tail.size() + 32);
        const std::string errLine = "vellmora: " + dir.file("client.prd") +
                                    ": damaged at byte 32; what follows was not read (see vellmora check)\n";
        CliRun text = RunCli({"report", "--dir", dir.path()}, NOW);
        EXPECT_EQ(text.code, 1) << d.what;
        EXPECT_EQ(text.err, errLine) << d.what;
        EXPECT_NE(text.out.find("  Total                                                1.25\n"),
                  std::string::npos)
            << d.what << "\n"
            << text.out;
        const std::string last =
            "Incomplete: " + stopped + size + " bytes; what follows is missing (see vellmora check)\n";
        EXPECT_EQ(text.out.substr(text.out.size() - std::min(text.out.size(), last.size() + 1)), "\n" + last)
            << d.what << "\n"
            << text.out;

        CliRun csv = RunCli({"report", "--dir", dir.path(), "--format", "csv"}, NOW);
        EXPECT_EQ(csv.code, 1) << d.what;
        EXPECT_EQ(csv.err, errLine) << d.what;
        EXPECT_EQ(csv.out,
                  "project,id,start,stop,seconds,hours\r\n"
                  "Audit,17,2026-03-30T08:00:00+02:00,2026-03-30T09:15:00+02:00,4500,1.25\r\n")
            << d.what;

        CliRun json = RunCli({"report", "--dir", dir.path(), "--format", "json"}, NOW);
        EXPECT_EQ(json.code, 1) << d.what;
        EXPECT_EQ(json.err, errLine) << d.what;
        EXPECT_NE(json.out.find(",\"include_running\":false,\"complete\":false,\"log_stopped_at\":32,\n"),
                  std::string::npos)
            << d.what << "\n"
            << json.out;

        CliRun status = RunCli({"status", "--dir", dir.path()}, NOW);
        EXPECT_EQ(status.code, 1) << d.what;
        EXPECT_EQ(status.err, errLine) << d.what;
        EXPECT_NE(status.out.find("\nIncomplete: " + stopped + size + " bytes"), std::string::npos)
            << d.what << "\n"
            << status.out;
    }
    // The whole log: complete, exit 0, nothing on stderr.
    TempDir dir;
    WriteFileBytes("client.pro", ProjectBytes("Audit", 0, 17));
    WriteFileBytes("client.prd", whole);
    CliRun json = RunCli({"report", "--dir", dir.path(), "--format", "json"}, NOW);
    EXPECT_EQ(json.code, 0);
    EXPECT_EQ(json.err, "");
    EXPECT_NE(json.out.find(",\"include_running\":false,\"complete\":true,\n"), std::string::npos)
        << json.out;
}

// --project and --id that select nothing: an empty report, exit 0, and one
// note on stderr naming what matched no record.
TEST(CliReport, ASelectionThatMatchesNothingSaysSoInOneNote) {
    struct Case {
        std::vector<std::string> select;
        std::string note;  // "" for none
    } cases[] = {
        {{"--project", "Nope"}, "vellmora: no project matches --project 'Nope'\n"},
        {{"--id", "99"}, "vellmora: no project matches --id 99\n"},
        {{"--id", "17", "--project", "Nope", "--id", "98"},
         "vellmora: no project matches --project 'Nope', --id 98\n"},
        {{"--project", "Audit"}, ""},
        {{"--project", "AUDIT", "--id", "98"},
         "vellmora: no project matches --project 'AUDIT' (did you mean 'Audit' (id 17)?), --id 98\n"},
        {{"--project", "cafe, \xE2\x80\x9ESud\xE2\x80\x9C"},  // "cafe, „Sud“"
         "vellmora: no project matches --project 'cafe, \xE2\x80\x9ESud\xE2\x80\x9C' (did you mean "
         "'Caf\xC3\xA9, \"S\xC3\xBC"
         "d\"' (id 904)?)\n"},
    };
    BerlinTime tz;
    TempDir dir;
    WriteRichFixture();
    for (const Case& c : cases) {
        std::vector<std::string> args = {"report", "--dir", dir.path(), "--format", "csv"};
        args.insert(args.end(), c.select.begin(), c.select.end());
        CliRun r = RunCli(args, NOW);
        EXPECT_EQ(r.code, 0) << c.select[1];
        EXPECT_EQ(r.err, c.note) << c.select[1];
    }
}

// Descriptions are Windows-1252 on disk: the euro sign, dashes and
// typographic quotes come out as themselves in every format and are matched
// by --project; an unassigned byte stays the C1 control it always read as.
TEST(CliReport, DescriptionsReadAsWindows1252InEveryFormat) {
    BerlinTime tz;
    TempDir dir;
    WriteFileBytes("client.pro", ProjectBytes("5 \x80 \x96 \x93"
                                              "Tax\x94 \x81",
                                              0, 42));
    WriteFileBytes("client.prd",
                   Concat({StartEventBytes(MAR30_0600Z, 42), StopEventBytes(MAR30_0700Z, {42})}));
    const std::string shown = "5 \xE2\x82\xAC \xE2\x80\x93 \xE2\x80\x9CTax\xE2\x80\x9D ";
    struct {
        std::vector<std::string> args;
        std::string description;
    } cases[] = {
        {{"report"}, shown + "\\x81  (id 42)\n"},
        {{"report", "--format", "csv"}, "\n" + shown + "\xC2\x81,42,"},
        {{"report", "--format", "json"}, "\"description\":\"" + shown + "\xC2\x81\","},
        {{"report", "--project", shown + "\xC2\x81"}, shown + "\\x81  (id 42)\n"},
    };
    for (auto& c : cases) {
        SCOPED_TRACE(c.args.back());
        std::vector<std::string> args = c.args;
        args.insert(args.begin() + 1, {"--dir", dir.path()});
        CliRun r = RunCli(args, NOW);
        EXPECT_EQ(r.code, 0) << r.err;
        EXPECT_NE(r.out.find(c.description), std::string::npos) << r.out;
    }
}
