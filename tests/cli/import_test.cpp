// vellmora import: a report in JSON and in CSV imported into empty files
// gives the same report again; small inputs of each format with the exact
// bytes they append; every refusal and every bad input leaving both files
// byte for byte as they were.
#include <gtest/gtest.h>
#include <cstdlib>
#include <regex>
#include "core/data_files.h"
#include "core/time_log.h"
#include "tests/support/cli_support.h"
#include "tests/support/data_files_fixture.h"
#include "tests/support/rich_fixture.h"

namespace {

// 2026-03-27 (Friday), +01:00 in Berlin.
constexpr int32_t T0900Z = 1774602000;
constexpr int32_t H = 3600;
// Lies 73 hours after T0900Z, with the change to summer time in between. That is why the expected
// messages show the log's times with +01:00 and the present with +02:00.
constexpr int64_t NOW = 1774864800;  // 2026-03-30 12:00 +02:00

// Audit (17) has 07:00Z-08:00Z in the log; "Client A, Billing" (8) none;
// Running (9) runs since 08:00Z.
Bytes smallPro() {
    // The second argument is the running mark and the third the id. Only Running carries the mark,
    // and an import for it is refused because of that, see the case "a running project". Each
    // record takes 64 bytes.
    return Concat({ProjectBytes("Audit", 0, 17), ProjectBytes("Client A, Billing", 0, 8),
                   ProjectBytes("Running", 1, 9)});
}
Bytes smallPrd() {
    // Three events of 16 bytes each, 48 in all, so appended events begin at byte 48. The start of
    // 9 has no stop, which agrees with its running mark in smallPro().
    return Concat({StartEventBytes(T0900Z - 2 * H, 17), StopEventBytes(T0900Z - H, {17}),
                   StartEventBytes(T0900Z - H, 9)});
}

// The ids of a report replaced by '#': in JSON ("id":N) and in CSV (the field before the start).
std::string withoutIds(const std::string& report) {
    // Three passes, one for each report format, and a pass finds nothing to replace in a report
    // without its pattern. The CSV pass knows the id by the year behind it: ",17,2026-" becomes
    // ",#,2026-", where $1 puts the year back. The last pass turns the text report's "(id 17)"
    // into "(id #)". Seconds and hours stay as they are, so a wrong duration still shows up as a
    // difference.
    std::string s = std::regex_replace(report, std::regex("\"id\":[0-9]+"), "\"id\":#");
    s = std::regex_replace(s, std::regex(",[0-9]+,([0-9]{4}-)"), ",#,$1");
    return std::regex_replace(s, std::regex("\\(id [0-9]+\\)"), "(id #)");
}

// An image of both files, taken before or after a run and compared byte for byte. client.prc,
// where an import puts notes, is not part of it; the notes are checked through the line "added N
// notes" in the output.
struct Files {
    Bytes pro, prd;
};
Files readFiles(const TempDir& dir) {
    return {ReadFileBytes(dir.file("client.pro")), ReadFileBytes(dir.file("client.prd"))};
}
// Returns false as soon as one write fails, so callers assert on it before they run anything. An
// empty Files{} leaves two files of zero length.
bool writeFiles(const TempDir& dir, const Files& f) {
    return WriteFileBytes(dir.file("client.pro"), f.pro) && WriteFileBytes(dir.file("client.prd"), f.prd);
}

// The text goes into a file named "input" inside dir, so every message about it begins with
// dir.file("input"). The tests rely on this when they pass an expected "input:2: ..." through
// dir.file(). Options in more follow the file name on the command line.
CliRun importInto(const TempDir& dir, const std::string& input, std::vector<std::string> more = {}) {
    WriteTextFile(dir.file("input"), input);
    std::vector<std::string> args = {"import", "--dir", dir.path(), dir.file("input")};
    args.insert(args.end(), more.begin(), more.end());
    return RunCli(args, NOW);
}

}  // namespace

// The rich fixture with its running project stopped (a running interval is
// no history to import), reported, imported into empty files in a fresh
// folder, and reported again: the same bytes, apart from the new ids.
TEST(CliImport, ReportImportedIntoEmptyFilesGivesTheSameReport) {
    BerlinTime tz;
    for (const char* format : {"json", "csv"}) {
        SCOPED_TRACE(format);
        TempDir from;
        Bytes pro = RichFixturePro();
        // The running project has to be stopped in both files: this clears the mark at byte 52 of
        // its 64-byte record, and the stop event for id 904 below closes its interval in the log.
        // With just one of the two changed, record and log would contradict each other.
        PutLe(pro, rich::RUNNING_RECORD * 64 + 52, 0);
        ASSERT_TRUE(writeFiles(
            from, {pro, Concat({RichFixturePrd(), StopEventBytes(rich::MAR30_0715Z + 60, {904})})}));
        // The report, the import and the second report all use rich::NOW. The JSON report writes
        // the present as its "to" value, so another clock for the second report would make the two
        // differ although the import was right.
        CliRun before = RunCli({"report", "--dir", from.path(), "--format", format}, rich::NOW);
        ASSERT_EQ(before.code, 0) << before.err;
        // Taken from the source files for the comparison in the JSON round below; the CSV round
        // makes no use of it.
        CliRun beforeText = RunCli({"report", "--dir", from.path()}, rich::NOW);
        ASSERT_TRUE(WriteTextFile(from.file("export"), before.out));

        TempDir to;
        // With no records to match, each imported project is a new one and gets a new id. This is
        // the reason why both reports go through withoutIds() before they are compared.
        ASSERT_TRUE(writeFiles(to, {}));
        // No --format here, so this run also shows that import tells vellmora's own JSON and CSV
        // apart by their content, without a word on stderr.
        CliRun imported = RunCli({"import", "--dir", to.path(), from.file("export")}, rich::NOW);
        ASSERT_EQ(imported.code, 0) << imported.err;
        EXPECT_EQ(imported.err, "");
        CliRun after = RunCli({"report", "--dir", to.path(), "--format", format}, rich::NOW);
        EXPECT_EQ(withoutIds(after.out), withoutIds(before.out));
        // The comparison above would also hold if both reports had spoiled the letter in the same
        // way. Here the UTF-8 bytes themselves have to be in the report after a trip through the
        // project record, which stores Windows-1252.
        EXPECT_NE(after.out.find("Caf\xC3\xA9"), std::string::npos);
        // JSON lists the project without intervals too, so the text report is the same again.
        if (format == std::string("json")) {
            CliRun afterText = RunCli({"report", "--dir", to.path()}, rich::NOW);
            EXPECT_EQ(withoutIds(afterText.out), withoutIds(beforeText.out));
        }
        // Both files are whole for check, and the log holds 16-byte events only.
        EXPECT_EQ(RunCli({"check", "--dir", to.path()}, rich::NOW).code, 0);
        EXPECT_EQ(ReadFileBytes(to.file("client.prd")).size() % 16, 0u);
        // Imported again, every interval overlaps itself: refused, nothing written.
        Files kept = readFiles(to);
        // The projects are now found by their descriptions, so the input's intervals are judged
        // against the ids that the first import made.
        CliRun again = RunCli({"import", "--dir", to.path(), from.file("export")}, rich::NOW);
        EXPECT_EQ(again.code, 1);
        EXPECT_NE(again.err.find("overlaps the interval"), std::string::npos) << again.err;
        EXPECT_EQ(readFiles(to).pro, kept.pro);
        EXPECT_EQ(readFiles(to).prd, kept.prd);
    }
}

// Each format's small input, the output, and the exact bytes it appends to the log.
TEST(CliImport, EachFormatAppendsItsIntervalsInTimeOrder) {
    // Times without an offset are read as Berlin time, and messages print with its offset. Under
    // another zone the CSV case's "2026-03-27 10:00" would no longer be T0900Z.
    BerlinTime tz;
    struct Case {
        const char* name;
        std::string input;
        std::vector<std::string> args;
        // The events expected behind smallPrd(), ordered by time whatever the order of the input.
        // In the first case the input begins with its latest interval, yet the starts at 09:00Z
        // come first. At 10:00Z the stop of 8 comes before the start of 17: at the same second the
        // stop is written first.
        Bytes appended;
        // INPUT stands for the input's path, which differs from run to run. The hours count the
        // imported intervals and not what the log had before: Audit has an hour there already, but
        // 30 minutes plus 1 hour give 1.50. Two decimals are kept, so 4530 seconds give 1.26, 60
        // give 0.02 and a single second gives 0.00.
        std::string out;
    };
    // Several tags join with a comma into one description, "Client A, Billing"; an annotation
    // names the project when there are no tags and becomes a note when there are. The watson
    // interval starts at 08:00Z, the second at which the log's interval of 17 ends: touching is no
    // overlap. In the CSV the start 11:00:00.750Z loses its fraction, so it still lies before the
    // stop at 11:00:01Z.
    const Case cases[] = {
        {"timew with one tag, no tags but an annotation, and two tags",
         "[\n"
         "{\"id\":3,\"start\":\"20260327T100000Z\",\"end\":\"20260327T110000Z\",\"tags\":[\"Audit\"]},\n"
         "{\"id\":2,\"start\":\"20260327T090000Z\",\"end\":\"20260327T093000Z\",\"annotation\":\"Audit\"},\n"
         "{\"id\":1,\"start\":\"20260327T090000Z\",\"end\":\"20260327T100000Z\",\"tags\":[\"Client A\","
         "\"Billing\"],\"annotation\":\"not the project\"}\n"
         "]\n",
         {},
         Concat({StartEventBytes(T0900Z, 17), StartEventBytes(T0900Z, 8),
                 StopEventBytes(T0900Z + H / 2, {17}), StopEventBytes(T0900Z + H, {8}),
                 StartEventBytes(T0900Z + H, 17), StopEventBytes(T0900Z + 2 * H, {17})}),
         "imported INPUT as timew (guessed from its content)\n"
         "Audit: 2 intervals, 1.50 hours\n"
         "Client A, Billing: 1 interval, 1.00 hours\n"
         "added 1 note to client.prc\n"},
        {"watson log --json with UTC offsets, touching the log's interval",
         "[{\"id\":\"a1\",\"project\":\"Audit\",\"start\":\"2026-03-27T09:00:00+01:00\","
         "\"stop\":\"2026-03-27T10:15:30+0100\",\"tags\":[\"x\"]}]",
         {},
         Concat({StartEventBytes(T0900Z - H, 17), StopEventBytes(T0900Z + 15 * 60 + 30, {17})}),
         "imported INPUT as watson (guessed from its content)\n"
         "Audit: 1 interval, 1.26 hours\n"},
        {"Watson's frames",
         "[\n [1774602000, 1774605600, \"Audit\", \"0f2c\", [\"a\", \"b\"], 1774605600]\n]",
         {"--format", "watson"},
         Concat({StartEventBytes(T0900Z, 17), StopEventBytes(T0900Z + H, {17})}),
         "imported INPUT as watson\n"
         "Audit: 1 interval, 1.00 hours\n"},
        {"a CSV with extra columns, quoted commas and local times",
         "Note,Start,Project,Stop\r\n"
         "\"call, long\",2026-03-27 10:00,\"Client A, Billing\",2026-03-27T11:00:00\r\n"
         "x,2026-03-27T11:00:00.750Z,Audit,2026-03-27T11:00:01Z\r\n",
         {},
         Concat({StartEventBytes(T0900Z, 8), StopEventBytes(T0900Z + H, {8}),
                 StartEventBytes(T0900Z + 2 * H, 17), StopEventBytes(T0900Z + 2 * H + 1, {17})}),
         "imported INPUT as csv (guessed from its content)\n"
         "Client A, Billing: 1 interval, 1.00 hours\n"
         "Audit: 1 interval, 0.00 hours\n"
         "added 2 notes to client.prc\n"},
        {"vellmora's JSON, the description after the intervals",
         "{\"schema_version\":1,\"projects\":[{\"intervals\":[{\"start\":1774602000,\"stop\":1774602060,"
         "\"running\":false}],\"id\":1,\"description\":\"Audit\"}]}",
         {"--format", "json"},
         Concat({StartEventBytes(T0900Z, 17), StopEventBytes(T0900Z + 60, {17})}),
         "imported INPUT as json\n"
         "Audit: 1 interval, 0.02 hours\n"},
        {"--dry-run writes nothing",
         "project,id,start,stop,seconds,hours\r\nAudit,17,2026-03-27T10:00:00+01:00,2026-03-27T11:00:00+01:"
         "00,"
         "3600,1.00\r\n",
         {"--dry-run"},
         {},
         "would import INPUT as csv (guessed from its content); nothing written (--dry-run)\n"
         "Audit: 1 interval, 1.00 hours\n"},
        {"--skip-open passes over open intervals, and adds no project for them alone",
         "[{\"start\":\"20260327T090000Z\",\"end\":\"20260327T100000Z\",\"tags\":[\"Audit\"]},"
         "{\"start\":\"20260327T100000Z\",\"tags\":[\"Audit\"]},"
         "{\"start\":\"20260327T100000Z\",\"end\":null,\"tags\":[\"Newcomer\"]}]",
         {"--skip-open"},
         Concat({StartEventBytes(T0900Z, 17), StopEventBytes(T0900Z + H, {17})}),
         "imported INPUT as timew (guessed from its content)\n"
         "Audit: 1 interval, 1.00 hours\n"},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.name);
        TempDir dir;
        // Each case gets its own folder, since several of them import the same hour of Audit and
        // would overlap one another in a shared log.
        ASSERT_TRUE(writeFiles(dir, {smallPro(), smallPrd()}));
        CliRun r = importInto(dir, c.input, c.args);
        EXPECT_EQ(r.code, 0) << r.err;
        std::string out = std::regex_replace(c.out, std::regex("INPUT"), dir.file("input"));
        EXPECT_EQ(r.out, out);
        Files after = readFiles(dir);
        // No case may add a record: the descriptions match existing projects, and Newcomer, which
        // has nothing but an open interval, must not appear under --skip-open.
        EXPECT_EQ(after.pro, smallPro());
        // Comparing the whole file also proves that the old events stay untouched in front of the
        // new ones.
        EXPECT_EQ(after.prd, smallPrd() + c.appended);
    }
}

// A project that is not in the files is appended as the new project dialog
// makes one: the description, zeros, a fresh id no record and no event has.
// Descriptions that do not fit (too long, a character Windows-1252 lacks; its
// euro sign fits) are refused unless --truncate.
TEST(CliImport, NewProjectsGetRecordsWithFreshIds) {
    BerlinTime tz;
    // Ten characters more than the 50 that a description keeps under --truncate.
    const std::string longName(60, 'x');
    TempDir dir;
    ASSERT_TRUE(writeFiles(dir, {smallPro(), smallPrd()}));
    const std::string input =
        "project,start,stop\n"
        "Z\xC3\xBCrich \xE2\x82\xAC \xE2\x86\x92 Bern,2026-03-27T09:00:00Z,2026-03-27T10:00:00Z\n" +
        longName + ",2026-03-27T09:00:00Z,2026-03-27T09:30:00Z\n";
    CliRun refused = importInto(dir, input);
    EXPECT_EQ(refused.code, 1);
    EXPECT_NE(refused.err.find("input:2: 'Z\xC3\xBCrich \xE2\x82\xAC \xE2\x86\x92 Bern' holds characters"),
              std::string::npos)
        << refused.err;
    EXPECT_NE(refused.err.find("input:3: '" + longName + "' is 60 characters long"), std::string::npos)
        << refused.err;
    EXPECT_EQ(readFiles(dir).pro, smallPro());
    EXPECT_EQ(readFiles(dir).prd, smallPrd());

    // The same input in the same folder. This works because the refused run left neither records
    // nor events that the second could collide with.
    CliRun r = importInto(dir, input, {"--truncate"});
    ASSERT_EQ(r.code, 0) << r.err;
    Files after = readFiles(dir);
    // Two records of 64 bytes. It has to be an assertion, because the lines below index into the
    // second record and would read past the end of a shorter file.
    ASSERT_EQ(after.pro.size(), smallPro().size() + 128);
    // The id sits at byte 56 of a record, low byte first, so the second one is found 64 bytes
    // further on, at 120. Only two bytes are read here; the comparison of the whole file below
    // covers the rest of each record.
    uint32_t first = after.pro[smallPro().size() + 56] | after.pro[smallPro().size() + 57] << 8;
    uint32_t second = after.pro[smallPro().size() + 120] | after.pro[smallPro().size() + 121] << 8;
    // The test does not foresee which ids are picked, just that they avoid 17, 8 and 9, which the
    // records and the log use. A reused id would give the new project another one's history.
    for (uint32_t id : {first, second})
        for (uint32_t taken : {17u, 8u, 9u}) EXPECT_NE(id, taken);
    EXPECT_NE(first, second);
    // In Windows-1252 the umlaut is the byte FC and the euro sign 80, while the arrow has no place
    // there and turns into '?'. In the literal, a hex escape runs on through every hex digit that
    // follows; it ends here because 'r' and the space are none.
    EXPECT_EQ(after.pro, Concat({smallPro(), ProjectBytes("Z\xFCrich \x80 ? Bern", 0, first),
                                 ProjectBytes(std::string(50, 'x'), 0, second)}));
    // Both intervals start at 09:00Z and keep the order of the input. The second project stops at
    // 09:30Z, so its stop event comes before that of the first.
    EXPECT_EQ(after.prd,
              Concat({smallPrd(), StartEventBytes(T0900Z, first), StartEventBytes(T0900Z, second),
                      StopEventBytes(T0900Z + H / 2, {second}), StopEventBytes(T0900Z + H, {first})}));
    EXPECT_NE(r.out.find("Z\xC3\xBCrich \xE2\x82\xAC ? Bern: 1 interval, 1.00 hours (new project)"),
              std::string::npos)
        << r.out;
}

// Every refusal names the input's line, exit 1, and nothing is written.
TEST(CliImport, RefusalsNameTheLineAndWriteNothing) {
    BerlinTime tz;
    struct Case {
        const char* name;
        std::string input;
        // Passed through dir.file(), which puts the folder in front of "input". It may be just the
        // beginning of the line, as it is searched for and not compared as a whole.
        std::string err;  // a line that stderr holds
    };
    const std::string head = "project,start,stop\n";
    const Case cases[] = {
        {"stop equal to start", head + "Audit,2026-03-27T09:00:00Z,2026-03-27T09:00:00Z\n",
         "input:2: its stop 2026-03-27T10:00:00+01:00 is not after its start 2026-03-27T10:00:00+01:00"},
        {"stop before start", head + "Audit,2026-03-27T09:00:00Z,2026-03-27T08:59:59Z\n",
         "input:2: its stop"},
        {"overlap with the log", head + "Audit,2026-03-27T07:59:59Z,2026-03-27T09:00:00Z\n",
         "input:2: overlaps the interval 2026-03-27T08:00:00+01:00 - 2026-03-27T09:00:00+01:00 in the time "
         "log "
         "('Audit')"},
        {"overlap within the input",
         head +
             "Audit,2026-03-27T09:00:00Z,2026-03-27T10:00:00Z\nX,2026-03-27T09:00:00Z,2026-03-27T10:00:00Z\n"
             "Audit,2026-03-27T09:30:00Z,2026-03-27T09:40:00Z\n",
         "input:4: overlaps line 2 of the input ('Audit')"},
        {"a running project", head + "Running,2026-03-26T09:00:00Z,2026-03-26T10:00:00Z\n",
         "input:2: 'Running' is running now: stop it first"},
        {"an open interval", head + "Audit,2026-03-27T09:00:00Z,\n",
         "input:2: an open interval (no end) of 'Audit' since 2026-03-27T10:00:00+01:00: not imported "
         "(--skip-open skips it)"},
        {"after 2038", "[{\"start\":\"20380119T031407Z\",\"end\":\"20380119T031408Z\",\"tags\":[\"Audit\"]}]",
         "input:1: a time before 1901-12-13 or after 2038-01-19"},
        {"before 1901", head + "Audit,1901-12-13T20:45:51Z,1901-12-13T21:00:00Z\n",
         "input:2: a time before 1901"},
        {"a stop an hour ahead", head + "Audit,2026-03-30T09:00:00Z,2026-03-30T11:00:00Z\n",
         "input:2: its stop 2026-03-30T13:00:00+02:00 lies in the future (now is 2026-03-30T12:00:00+02:00)"},
        {"an interval a year ahead",
         "[\n{\"start\":\"20270330T090000Z\",\"end\":\"20270330T100000Z\",\"tags\":[\"Audit\"]}]",
         "input:2: its stop 2027-03-30T12:00:00+02:00 lies in the future"},
        {"a description that two projects share", head + "Twice,2026-03-27T09:00:00Z,2026-03-27T10:00:00Z\n",
         "input: 'Twice' is the description of more than one project"},
    };
    // The pair with one description is present in every case, which shows that it matters only
    // when the input names it.
    const Bytes pro = Concat({smallPro(), ProjectBytes("Twice", 0, 30), ProjectBytes("Twice", 0, 31)});
    for (const Case& c : cases) {
        SCOPED_TRACE(c.name);
        TempDir dir;
        ASSERT_TRUE(writeFiles(dir, {pro, smallPrd()}));
        CliRun r = importInto(dir, c.input);
        EXPECT_EQ(r.code, 1);
        EXPECT_NE(r.err.find("vellmora: " + dir.file(c.err)), std::string::npos) << r.err;
        EXPECT_NE(r.err.find("vellmora: nothing was imported\n"), std::string::npos) << r.err;
        EXPECT_EQ(r.out, "");
        // X in the overlap case would be a new project, so an unchanged client.pro also shows that
        // no record is written ahead of a refusal.
        EXPECT_EQ(readFiles(dir).pro, pro);
        EXPECT_EQ(readFiles(dir).prd, smallPrd());
    }
}

// Behind a damaged record (a length below 12, a cut-off tail) no reader
// sees what follows: an import there would be lost, and could be repeated
// unseen. Refused, whether or not its projects are in the files.
TEST(CliImport, ADamagedLogIsRefusedWithNothingWritten) {
    // The damage begins right behind smallPrd(), at byte 48 in both cases. The first record claims
    // a length of 4; the second is 14 bytes long, two short of a whole start event.
    const struct {
        const char* name;
        Bytes prd;
        std::string input;
    } cases[] = {
        {"short length, a project of the files", smallPrd() + RawEvent(4, EVENT_START, 0, {}),
         "project,start,stop\nAudit,2026-03-27T12:00:00Z,2026-03-27T13:00:00Z\n"},
        {"cut-off tail, a new project", smallPrd() + Bytes(14, 0x10),
         "project,start,stop\nFresh,2026-03-27T12:00:00Z,2026-03-27T13:00:00Z\n"},
    };
    for (const auto& c : cases) {
        SCOPED_TRACE(c.name);
        TempDir dir;
        ASSERT_TRUE(writeFiles(dir, {smallPro(), c.prd}));
        CliRun r = importInto(dir, c.input);
        EXPECT_EQ(r.code, 1);
        EXPECT_NE(r.err.find("the time log is damaged at byte " + std::to_string(smallPrd().size())),
                  std::string::npos)
            << r.err;
        // Fresh would need a new record, and a record without its intervals must not be left
        // behind when the log turns out to be damaged.
        EXPECT_EQ(readFiles(dir).pro, smallPro());
        EXPECT_EQ(readFiles(dir).prd, c.prd);
    }
}

// Two records of one id share its history, so an interval of one overlaps
// the log's intervals of the other; a start the log leaves open for a
// project that does not run counts nowhere, and the import's start replaces it.
TEST(CliImport, OverlapsAreJudgedByIdAndAStrayStartIsNoRunningProject) {
    BerlinTime tz;
    const Bytes pro =
        Concat({smallPro(), ProjectBytes("Alias of Audit", 0, 17), ProjectBytes("Parked", 0, 40)});
    // A start at 04:00Z without a stop, placed after later events. Parked has no running mark in
    // its record, and that sets it apart from Running in smallPro().
    const Bytes prd = smallPrd() + StartEventBytes(T0900Z - 5 * H, 40);
    TempDir dir;
    ASSERT_TRUE(writeFiles(dir, {pro, prd}));
    // 07:30Z to 07:45Z lies within Audit's 07:00Z to 08:00Z. No interval was ever logged under the
    // alias's own name, so a comparison by description would let this one through.
    CliRun overlap =
        importInto(dir, "project,start,stop\nAlias of Audit,2026-03-27T07:30:00Z,2026-03-27T07:45:00Z\n");
    EXPECT_EQ(overlap.code, 1);
    EXPECT_NE(overlap.err.find("input:2: overlaps the interval"), std::string::npos) << overlap.err;
    CliRun parked = importInto(dir, "project,start,stop\nParked,2026-03-27T09:00:00Z,2026-03-27T10:00:00Z\n");
    EXPECT_EQ(parked.code, 0) << parked.err;
    EXPECT_EQ(readFiles(dir).pro, pro);
    // The stray start keeps its bytes; the import adds its own pair behind it and rewrites
    // nothing.
    EXPECT_EQ(readFiles(dir).prd, prd + StartEventBytes(T0900Z, 40) + StopEventBytes(T0900Z + H, {40}));
}

// Input that cannot be read as the format: exit 2 with the line, nothing written.
TEST(CliImport, UnreadableInputIsExitTwo) {
    struct Case {
        const char* name;
        std::string input;
        std::vector<std::string> args;
        std::string err;
    };
    const Case cases[] = {
        {"broken JSON", "[\n{\"start\":\"20260327T090000Z\",\n", {}, "input:3: not readable as JSON"},
        {"a time that is none",
         "[{\"start\":\"2026-02-30T09:00:00Z\",\"end\":\"20260327T100000Z\",\"tags\":[\"A\"]}]",
         {},
         "input:1: start is not a time"},
        {"no tags and no annotation",
         "[\n{\"start\":\"20260327T090000Z\",\"end\":\"20260327T100000Z\"}]",
         {},
         "input:2: no tags and no annotation"},
        {"a CSV without a stop column",
         "project,start,end\nA,2026-03-27T09:00:00Z,2026-03-27T10:00:00Z\n",
         {},
         "input:1: the header line does not name the columns project, start and stop"},
        {"a quote out of place",
         "project,start,stop\n\"A\"x,2026-03-27T09:00:00Z,2026-03-27T10:00:00Z\n",
         {},
         "input:2: a quote out of place"},
        {"a report of another schema",
         "{\"schema_version\":2,\"projects\":[]}",
         {},
         "input:1: schema_version is not 1"},
        {"a report given as timew",
         "{\"schema_version\":1,\"projects\":[]}",
         {"--format", "timew"},
         "input:1: not a timew export"},
        {"frames given as timew",
         "[[1774602000, 1774605600, \"A\", \"id\", [], 1774605600]]",
         {"--format", "timew"},
         "input:1: not a timew interval: an array"},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.name);
        TempDir dir;
        ASSERT_TRUE(writeFiles(dir, {smallPro(), smallPrd()}));
        CliRun r = importInto(dir, c.input, c.args);
        EXPECT_EQ(r.code, 2);
        // Position 0: the message has to be the first thing on stderr, with no other line in front
        // of it.
        EXPECT_EQ(r.err.find("vellmora: " + dir.file(c.err)), 0u) << r.err;
        EXPECT_EQ(readFiles(dir).pro, smallPro());
        EXPECT_EQ(readFiles(dir).prd, smallPrd());
    }
    TempDir dir;
    // Calls RunCli directly, since importInto() would create the input file. The folder holds no
    // data files either, and still the message is about the input.
    CliRun missing = RunCli({"import", "--dir", dir.path(), dir.file("nothing.json")}, NOW);
    EXPECT_EQ(missing.code, 2);
    EXPECT_EQ(missing.err, "vellmora: " + dir.file("nothing.json") + ": No such file or directory\n");
    EXPECT_EQ(RunCli({"import", "--format", "toggl", "x"}, NOW).code, 2);
}

// Files that another program holds (the window) are waited for, then refused.
TEST(CliImport, FilesHeldByTheWindowAreRefused) {
    TempDir dir;
    ASSERT_TRUE(WriteAndOpenDataFiles(dir.path(), smallPro(), smallPrd()));
    CliRun r = importInto(dir, "project,start,stop\nAudit,2026-03-27T09:00:00Z,2026-03-27T10:00:00Z\n");
    // Released before the checks, so that readFiles() below can open the log. The import has
    // already finished by then and its result is kept in r.
    CloseDataFiles();
    EXPECT_EQ(r.code, 1);
    EXPECT_NE(r.err.find("close the window first"), std::string::npos) << r.err;
    EXPECT_EQ(readFiles(dir).prd, smallPrd());
}
