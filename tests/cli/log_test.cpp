// vellmora log and vellmora report over client.prc: a table of corrections on
// a small fixture with the log and the report expected after each, log's
// formats and filters, and --changes.
#include <gtest/gtest.h>
#include "tests/support/cli_support.h"
#include "tests/support/correction_bytes.h"
#include "tests/support/scoped_env.h"

namespace {
// Mon 2026-03-30 under UTC: 09:00-10:00 Alpha (id 1, start event at 0),
// 11:00-11:30 Beta (id 2, at 32), Alpha running since 13:00 (at 64); now 14:00.
constexpr int32_t T9 = 1774861200, T10 = T9 + 3600, T11 = T9 + 7200, T13 = T9 + 4 * 3600;
constexpr int64_t NOW = T9 + 5 * 3600;
// A correction names its interval by the byte offset of the start event, the project's id and the
// start time. Events take 16 bytes, so the starts lie at 0, 32 and 64 with the stops at 16 and 48
// between them.
const TargetBytes first = LogTarget(0, 1, T9), second = LogTarget(32, 2, T11),
                  running = LogTarget(64, 1, T13);

// One folder with the three projects and the log described above, plus a client.prc if the test
// wants one. Alpha carries the running mark that goes with its open start at 64; Gamma has no
// interval until a correction adds one.
struct Fixture {
    // Declared before the folder and so set up first and undone last; the zone holds for every run
    // of the fixture. The expected texts are in UTC.
    ScopedEnv tz{"TZ", "UTC"};
    TempDir dir;
    // A null pointer leaves client.prc out, while a pointer to empty bytes creates it with zero
    // length. The two are different cases and each has its test.
    explicit Fixture(const Bytes* prc) {
        WriteFileBytes(
            dir.file("client.pro"),
            Concat({ProjectBytes("Alpha", 1, 1), ProjectBytes("Beta", 0, 2), ProjectBytes("Gamma", 0, 3)}));
        WriteFileBytes(dir.file("client.prd"),
                       Concat({StartEventBytes(T9, 1), StopEventBytes(T10, {1}), StartEventBytes(T11, 2),
                               StopEventBytes(T11 + 1800, {2}), StartEventBytes(T13, 1)}));
        if (prc) WriteFileBytes(dir.file("client.prc"), *prc);
    }
    CliRun run(std::vector<std::string> args) {
        // Puts the folder right behind the command, so args must hold at least the command's name.
        // The list is the function's own copy, which lets the tests pass entries of their constant
        // tables.
        args.insert(args.begin() + 1, {"--dir", dir.path()});
        return RunCli(args, NOW);
    }
};

// The first n bytes of b: a record cut short.
Bytes firstBytes(Bytes b, size_t n) {
    // Meant for an n within the size of b: a larger one would fill up with zeros instead of
    // cutting.
    b.resize(n);
    return b;
}

// The handles count back from the latest start, so @1 is the newest interval though the list runs
// from the oldest down. The running interval shows its hours up to NOW, 13:00 to 14:00 being 1.00.
const char* const PLAIN_LOG =
    "@3  Mon 2026-03-30 09:00:00  Mon 2026-03-30 10:00:00     1.00  Alpha  (id 1)\n"
    "@2  Mon 2026-03-30 11:00:00  Mon 2026-03-30 11:30:00     0.50  Beta  (id 2)\n"
    "@1  Mon 2026-03-30 13:00:00  running                     1.00  Alpha  (id 1)\n";
}  // namespace

TEST(CliLog, EachCorrectionShowsInLogAndReport) {
    // The second argument of ChangeBytes says which fields count: 1 the start, 2 the stop, 4 the
    // project; the others are given as 0 and leave the interval as it was. UndoBytes and
    // AddedTarget take the number of an earlier correction, counted from 1 in file order. In "undo
    // twice" the note is 1 and the add 2, so undoing 2 and then 1 brings back PLAIN_LOG.
    const struct {
        const char* what;
        Bytes prc;
        // Handles follow the corrected list. The added 08:00 interval is the oldest, so it becomes
        // @4 and the others keep theirs; with Beta's interval removed, Alpha's 09:00 interval
        // moves from @3 to @2.
        const char* log;
        // Grouped by project and ordered by start within each, unlike the log. When 09:00 moves
        // from Alpha to Beta, its row moves to Beta's group. A running interval leaves stop,
        // seconds and hours empty here, whereas the log counts its hours.
        const char* reportCsv;  // report --format csv, after its header
    } cases[] = {
        {"no corrections yet (an empty client.prc)",
         {},
         PLAIN_LOG,
         "Alpha,1,2026-03-30T09:00:00+00:00,2026-03-30T10:00:00+00:00,3600,1.00,\r\n"
         "Alpha,1,2026-03-30T13:00:00+00:00,,,,\r\n"
         "Beta,2,2026-03-30T11:00:00+00:00,2026-03-30T11:30:00+00:00,1800,0.50,\r\n"},
        {"add", AddBytes(3, T9 - 3600, T9, "forgot it"),
         "@4  Mon 2026-03-30 08:00:00  Mon 2026-03-30 09:00:00     1.00  Gamma  (id 3)\n"
         "    forgot it\n"
         "@3  Mon 2026-03-30 09:00:00  Mon 2026-03-30 10:00:00     1.00  Alpha  (id 1)\n"
         "@2  Mon 2026-03-30 11:00:00  Mon 2026-03-30 11:30:00     0.50  Beta  (id 2)\n"
         "@1  Mon 2026-03-30 13:00:00  running                     1.00  Alpha  (id 1)\n",
         "Alpha,1,2026-03-30T09:00:00+00:00,2026-03-30T10:00:00+00:00,3600,1.00,\r\n"
         "Alpha,1,2026-03-30T13:00:00+00:00,,,,\r\n"
         "Beta,2,2026-03-30T11:00:00+00:00,2026-03-30T11:30:00+00:00,1800,0.50,\r\n"
         "Gamma,3,2026-03-30T08:00:00+00:00,2026-03-30T09:00:00+00:00,3600,1.00,forgot it\r\n"},
        {"change of the start", ChangeBytes(first, 1, T9 - 1800, 0, 0),
         "@3  Mon 2026-03-30 08:30:00  Mon 2026-03-30 10:00:00     1.50  Alpha  (id 1)\n"
         "@2  Mon 2026-03-30 11:00:00  Mon 2026-03-30 11:30:00     0.50  Beta  (id 2)\n"
         "@1  Mon 2026-03-30 13:00:00  running                     1.00  Alpha  (id 1)\n",
         "Alpha,1,2026-03-30T08:30:00+00:00,2026-03-30T10:00:00+00:00,5400,1.50,\r\n"
         "Alpha,1,2026-03-30T13:00:00+00:00,,,,\r\n"
         "Beta,2,2026-03-30T11:00:00+00:00,2026-03-30T11:30:00+00:00,1800,0.50,\r\n"},
        {"change of the stop", ChangeBytes(second, 2, 0, T11 + 900, 0),
         "@3  Mon 2026-03-30 09:00:00  Mon 2026-03-30 10:00:00     1.00  Alpha  (id 1)\n"
         "@2  Mon 2026-03-30 11:00:00  Mon 2026-03-30 11:15:00     0.25  Beta  (id 2)\n"
         "@1  Mon 2026-03-30 13:00:00  running                     1.00  Alpha  (id 1)\n",
         "Alpha,1,2026-03-30T09:00:00+00:00,2026-03-30T10:00:00+00:00,3600,1.00,\r\n"
         "Alpha,1,2026-03-30T13:00:00+00:00,,,,\r\n"
         "Beta,2,2026-03-30T11:00:00+00:00,2026-03-30T11:15:00+00:00,900,0.25,\r\n"},
        {"change of the project", ChangeBytes(first, 4, 0, 0, 2),
         "@3  Mon 2026-03-30 09:00:00  Mon 2026-03-30 10:00:00     1.00  Beta  (id 2)\n"
         "@2  Mon 2026-03-30 11:00:00  Mon 2026-03-30 11:30:00     0.50  Beta  (id 2)\n"
         "@1  Mon 2026-03-30 13:00:00  running                     1.00  Alpha  (id 1)\n",
         "Alpha,1,2026-03-30T13:00:00+00:00,,,,\r\n"
         "Beta,2,2026-03-30T09:00:00+00:00,2026-03-30T10:00:00+00:00,3600,1.00,\r\n"
         "Beta,2,2026-03-30T11:00:00+00:00,2026-03-30T11:30:00+00:00,1800,0.50,\r\n"},
        {"remove", RemoveBytes(second),
         "@2  Mon 2026-03-30 09:00:00  Mon 2026-03-30 10:00:00     1.00  Alpha  (id 1)\n"
         "@1  Mon 2026-03-30 13:00:00  running                     1.00  Alpha  (id 1)\n",
         "Alpha,1,2026-03-30T09:00:00+00:00,2026-03-30T10:00:00+00:00,3600,1.00,\r\n"
         "Alpha,1,2026-03-30T13:00:00+00:00,,,,\r\n"},
        {"note, with a comma", NoteBytes(first, "review, part 1"),
         "@3  Mon 2026-03-30 09:00:00  Mon 2026-03-30 10:00:00     1.00  Alpha  (id 1)\n"
         "    review, part 1\n"
         "@2  Mon 2026-03-30 11:00:00  Mon 2026-03-30 11:30:00     0.50  Beta  (id 2)\n"
         "@1  Mon 2026-03-30 13:00:00  running                     1.00  Alpha  (id 1)\n",
         "Alpha,1,2026-03-30T09:00:00+00:00,2026-03-30T10:00:00+00:00,3600,1.00,\"review, part 1\"\r\n"
         "Alpha,1,2026-03-30T13:00:00+00:00,,,,\r\n"
         "Beta,2,2026-03-30T11:00:00+00:00,2026-03-30T11:30:00+00:00,1800,0.50,\r\n"},
        {"undo of a removal", RemoveBytes(second) + UndoBytes(1), PLAIN_LOG,
         "Alpha,1,2026-03-30T09:00:00+00:00,2026-03-30T10:00:00+00:00,3600,1.00,\r\n"
         "Alpha,1,2026-03-30T13:00:00+00:00,,,,\r\n"
         "Beta,2,2026-03-30T11:00:00+00:00,2026-03-30T11:30:00+00:00,1800,0.50,\r\n"},
        {"undo twice: the add and the note before it",
         NoteBytes(second, "x") + AddBytes(3, T9 - 3600, T9) + UndoBytes(2) + UndoBytes(1), PLAIN_LOG,
         "Alpha,1,2026-03-30T09:00:00+00:00,2026-03-30T10:00:00+00:00,3600,1.00,\r\n"
         "Alpha,1,2026-03-30T13:00:00+00:00,,,,\r\n"
         "Beta,2,2026-03-30T11:00:00+00:00,2026-03-30T11:30:00+00:00,1800,0.50,\r\n"},
        {"a change of an added interval, then its note",
         AddBytes(3, T9 - 3600, T9) + ChangeBytes(AddedTarget(1), 2, 0, T9 - 1800, 0) +
             NoteBytes(AddedTarget(1), "shorter"),
         "@4  Mon 2026-03-30 08:00:00  Mon 2026-03-30 08:30:00     0.50  Gamma  (id 3)\n"
         "    shorter\n"
         "@3  Mon 2026-03-30 09:00:00  Mon 2026-03-30 10:00:00     1.00  Alpha  (id 1)\n"
         "@2  Mon 2026-03-30 11:00:00  Mon 2026-03-30 11:30:00     0.50  Beta  (id 2)\n"
         "@1  Mon 2026-03-30 13:00:00  running                     1.00  Alpha  (id 1)\n",
         "Alpha,1,2026-03-30T09:00:00+00:00,2026-03-30T10:00:00+00:00,3600,1.00,\r\n"
         "Alpha,1,2026-03-30T13:00:00+00:00,,,,\r\n"
         "Beta,2,2026-03-30T11:00:00+00:00,2026-03-30T11:30:00+00:00,1800,0.50,\r\n"
         "Gamma,3,2026-03-30T08:00:00+00:00,2026-03-30T08:30:00+00:00,1800,0.50,shorter\r\n"},
        {"the running interval's start moved back, and a note on it",
         ChangeBytes(running, 1, T13 - 1800, 0, 0) + NoteBytes(running, "began earlier"),
         "@3  Mon 2026-03-30 09:00:00  Mon 2026-03-30 10:00:00     1.00  Alpha  (id 1)\n"
         "@2  Mon 2026-03-30 11:00:00  Mon 2026-03-30 11:30:00     0.50  Beta  (id 2)\n"
         "@1  Mon 2026-03-30 12:30:00  running                     1.50  Alpha  (id 1)\n"
         "    began earlier\n",
         "Alpha,1,2026-03-30T09:00:00+00:00,2026-03-30T10:00:00+00:00,3600,1.00,\r\n"
         "Alpha,1,2026-03-30T12:30:00+00:00,,,,began earlier\r\n"
         "Beta,2,2026-03-30T11:00:00+00:00,2026-03-30T11:30:00+00:00,1800,0.50,\r\n"},
    };
    for (const auto& c : cases) {
        SCOPED_TRACE(c.what);
        // Always passes a pointer, so the first case has a client.prc of zero length and not a
        // missing one.
        Fixture f(&c.prc);
        CliRun log = f.run({"log"});
        EXPECT_EQ(log.code, 0);
        // Each correction in the table applies, so neither command has anything to complain about.
        EXPECT_EQ(log.err, "");
        EXPECT_EQ(log.out, c.log);
        CliRun report = f.run({"report", "--format", "csv"});
        EXPECT_EQ(report.code, 0);
        EXPECT_EQ(report.err, "");
        EXPECT_EQ(report.out, std::string("project,id,start,stop,seconds,hours,note\r\n") + c.reportCsv);
    }
}

TEST(CliLog, WithoutClientPrcTheLogShowsTheLogsIntervals) {
    // The missing file must give the same list as the empty one in the table above, with no
    // failure for want of client.prc.
    Fixture f(nullptr);
    CliRun r = f.run({"log"});
    EXPECT_EQ(r.code, 0);
    EXPECT_EQ(r.out, PLAIN_LOG);
}

TEST(CliLog, FiltersKeepTheHandlesOfTheWholeLog) {
    // The quotes in the note show how each format escapes them: text leaves them alone, CSV
    // doubles them and JSON puts a backslash in front.
    const Bytes prc = NoteBytes(second, "say \"hi\"");
    // Beta listed alone is still @2, because a handle is meant to be used after a filtered listing
    // and has to mean the same interval. --to 09:30 keeps the interval from 09:00 to 10:00, which
    // begins before that time and ends after it. An empty result differs by format: a sentence in
    // text, an empty array in JSON. In JSON a running interval has a null stop but counts its
    // seconds up to NOW.
    const struct {
        std::vector<std::string> args;
        const char* out;
    } cases[] = {
        {{"log", "--project", "Beta"},
         "@2  Mon 2026-03-30 11:00:00  Mon 2026-03-30 11:30:00     0.50  Beta  (id 2)\n"
         "    say \"hi\"\n"},
        {{"log", "--id", "1", "--from", "2026-03-30T10:30"},
         "@1  Mon 2026-03-30 13:00:00  running                     1.00  Alpha  (id 1)\n"},
        {{"log", "--to", "2026-03-30T09:30"},
         "@3  Mon 2026-03-30 09:00:00  Mon 2026-03-30 10:00:00     1.00  Alpha  (id 1)\n"},
        {{"log", "--to", "2026-03-29"}, "No intervals.\n"},
        {{"log", "--format", "csv", "--id", "2"},
         "ref,project,id,start,stop,seconds,hours,note\r\n"
         "@2,Beta,2,2026-03-30T11:00:00+00:00,2026-03-30T11:30:00+00:00,1800,0.50,\"say \"\"hi\"\"\"\r\n"},
        {{"log", "--format", "json", "--from", "2026-03-30T10:30"},
         "[\n"
         "{\"ref\":\"@2\",\"project\":\"Beta\",\"id\":2,\"start\":\"2026-03-30T11:00:00+00:00\","
         "\"stop\":\"2026-03-30T11:30:00+00:00\",\"seconds\":1800,\"hours\":0.5,\"note\":\"say "
         "\\\"hi\\\"\"},\n"
         "{\"ref\":\"@1\",\"project\":\"Alpha\",\"id\":1,\"start\":\"2026-03-30T13:00:00+00:00\","
         "\"stop\":null,\"seconds\":3600,\"hours\":1.0,\"note\":\"\"}\n"
         "]\n"},
        {{"log", "--format", "json", "--id", "3"}, "[]\n"},
    };
    for (const auto& c : cases) {
        SCOPED_TRACE(c.args.back());
        Fixture f(&prc);
        CliRun r = f.run(c.args);
        EXPECT_EQ(r.code, 0);
        EXPECT_EQ(r.err, "");
        EXPECT_EQ(r.out, c.out);
    }
}

TEST(CliLog, ChangesListEachCorrectionWithItsUndoAndWhatDidNotApply) {
    // The numbers follow from the order: the add is 1, the removal 2, and the undo, itself number
    // 3, takes back 2. The note aims at offset 96, but the log ends at 80, so it finds no
    // interval. The last record has a kind that the program does not know. The times of making lie
    // 1000 seconds apart, from 05:53:20 on.
    const Bytes prc = AddBytes(3, T9 - 3600, T9, "", 1774850000) + RemoveBytes(second, 1774851000) +
                      UndoBytes(2, 1774852000) + NoteBytes(LogTarget(96, 1, T9), "lost", 1774853000) +
                      CorrectionRecordBytes(9, 1774854000, {}, {});
    Fixture f(&prc);
    CliRun r = f.run({"log", "--changes"});
    // A correction that does not apply and a record of unknown kind are told in the list itself;
    // neither counts as a failure.
    EXPECT_EQ(r.code, 0);
    EXPECT_EQ(r.err, "");
    // Offset 112 is the sum of the records before the note: 44 bytes for the add, 32 for the
    // removal and 36 for the undo. A record that does not apply still keeps its number, so the one
    // behind it is #5.
    EXPECT_EQ(
        r.out,
        "#1  Mon 2026-03-30 05:53:20  added Gamma  (id 3) from Mon 2026-03-30 08:00:00 to Mon 2026-03-30 "
        "09:00:00\n"
        "#2  Mon 2026-03-30 06:10:00  removed the interval of Beta  (id 2) started Mon 2026-03-30 "
        "11:00:00  (undone by #3)\n"
        "#3  Mon 2026-03-30 06:26:40  undid #2\n"
        "#4  Mon 2026-03-30 06:43:20  note of the interval of Alpha  (id 1) started Mon 2026-03-30 "
        "09:00:00 set to \"lost\"\n"
        "    not applied: correction 4 (offset 112) names an interval that is not in the log nor added: "
        "not applied\n"
        "#5  Mon 2026-03-30 07:00:00  a record of kind 9 this program does not know, passed over\n");
    CliRun csv = f.run({"log", "--changes", "--format", "csv"});
    EXPECT_EQ(csv.code, 0);
    EXPECT_NE(csv.out.find("serial,made,kind,what,undone_by,problem\r\n"
                           "1,2026-03-30T05:53:20+00:00,add,"),
              std::string::npos);
    // The line break in front pins the number to the beginning of a row.
    EXPECT_NE(csv.out.find("\r\n2,2026-03-30T06:10:00+00:00,remove,"), std::string::npos);
}

TEST(CliLog, StatusAndReportTextFollowTheCorrections) {
    // Leaves Alpha with 09:00 to 10:00 and a run since 12:30, Gamma with the added hour from
    // 08:00, and Beta with nothing.
    const Bytes prc = ChangeBytes(running, 1, T13 - 1800, 0, 0) + NoteBytes(running, "began earlier") +
                      AddBytes(3, T9 - 3600, T9, "forgot it") + RemoveBytes(second);
    Fixture f(&prc);
    CliRun status = f.run({"status"});
    EXPECT_EQ(status.code, 0);
    EXPECT_EQ(status.err, "");
    // Status counts the running time: for Alpha 1.00 plus 12:30 to 14:00, 1.50, gives 2.50, and
    // Gamma's hour makes it 3.50. The day is a Monday, so today and this week begin at the same
    // moment and show the same sums. Beta has no line left.
    EXPECT_EQ(status.out,
              "Running\n"
              "  Alpha  (id 1)  since Mon 2026-03-30 12:30:00 (1:30:00 ago)\n"
              "\n"
              "Today (since Mon 2026-03-30 00:00:00)\n"
              "  Alpha  (id 1)     2.50\n"
              "  Gamma  (id 3)     1.00\n"
              "  Total             3.50\n"
              "\n"
              "This week (since Mon 2026-03-30 00:00:00)\n"
              "  Alpha  (id 1)     2.50\n"
              "  Gamma  (id 3)     1.00\n"
              "  Total             3.50\n");
    CliRun text = f.run({"report", "--id", "1", "--id", "3"});
    EXPECT_EQ(text.code, 0);
    // The report lists the running interval but leaves it out of the sums, so Alpha comes to 1.00
    // here against 2.50 in status, and the grand total to 2.00.
    EXPECT_EQ(text.out,
              "Intervals stopped up to Mon 2026-03-30 14:00:00\n"
              "\n"
              "Alpha  (id 1)\n"
              "  Mon 2026-03-30 09:00:00  Mon 2026-03-30 10:00:00     1.00\n"
              "  Mon 2026-03-30 12:30:00  running, not counted           -\n"
              "    began earlier\n"
              "  Total                                                1.00\n"
              "\n"
              "Gamma  (id 3)\n"
              "  Mon 2026-03-30 08:00:00  Mon 2026-03-30 09:00:00     1.00\n"
              "    forgot it\n"
              "  Total                                                1.00\n"
              "\n"
              "Grand total                                            2.00\n");
    CliRun json = f.run({"report", "--format", "json", "--id", "3"});
    EXPECT_EQ(
        json.out,
        "{\"schema_version\":1,\"from\":null,\"to\":1774879200,\"include_running\":false,\"complete\":true,\n"
        "\"projects\":[\n"
        "{\"description\":\"Gamma\",\"id\":3,\"intervals\":[\n"
        "{\"start\":1774857600,\"start_iso\":\"2026-03-30T08:00:00+00:00\",\"stop\":1774861200,"
        "\"stop_iso\":\"2026-03-30T09:00:00+00:00\",\"running\":false,\"seconds\":3600,\"hours\":1.0,"
        "\"note\":\"forgot it\"}],\"seconds\":3600,\"hours\":1.0}],\n"
        "\"seconds\":3600,\"hours\":1.0}\n");
}

TEST(CliCheckCorrections, EachPlantedProblemOfClientPrcIsTheOneFinding) {
    const Bytes good = NoteBytes(first, "fine");  // 36 bytes
    // Most cases put their problem behind the sound note, hence the offset 36. The record with
    // length 8 still takes up 32 bytes, and with the 36 of the note behind it 68 stay unread. In
    // the last case correction 2 undoes the note and correction 3 names correction 2; an undo
    // cannot itself be undone.
    const struct {
        const char* what;
        Bytes prc;
        // Damage gives 1, a note gives 0: a record of unknown kind or one without its interval
        // leaves the file whole. A removal with a payload is damage even though the walk goes on
        // past it.
        int code;
        const char* finding;  // "" for none
    } cases[] = {
        {"whole and sound", good + AddBytes(3, T9 - 3600, T9), 0, ""},
        {"a torn tail", good + firstBytes(AddBytes(3, T9 - 3600, T9), 20), 1,
         "client.prc:36: damage: a partial record of 20 bytes at the end (a write that never completed)\n"},
        {"a length below 32", good + CorrectionRecordBytes(1, 100, first, {}, 8) + good, 1,
         "client.prc:36: damage: length 8 is below 32; the walk stops here, 68 bytes follow unread\n"},
        {"an unknown kind", good + CorrectionRecordBytes(9, 100, {}, {1, 2, 3, 4}), 0,
         "client.prc:36: note: correction 2 is of kind 9, which this program does not know: passed over\n"},
        {"a remove with a payload", good + CorrectionRecordBytes(4, 100, second, {0, 0, 0, 0}), 1,
         "client.prc:36: damage: correction 2 (kind 4) has a size or fields that do not fit its kind: passed "
         "over\n"},
        {"an add to a project no record has", AddBytes(7, T9 - 3600, T9), 0,
         "client.prc:0: note: correction 1 adds an interval to id 7, which no project record has\n"},
        {"a target not in the log", good + RemoveBytes(LogTarget(96, 1, T9)), 0,
         "client.prc:36: note: correction 2 (offset 36) names an interval that is not in the log nor added: "
         "not "
         "applied\n"},
        {"an undo of an undo", good + UndoBytes(1) + UndoBytes(2), 0,
         "client.prc:72: note: correction 3 (offset 72) undoes no earlier correction that is not undone yet: "
         "not "
         "applied\n"},
    };
    for (const auto& c : cases) {
        SCOPED_TRACE(c.what);
        Fixture f(&c.prc);
        CliRun r = f.run({"check"});
        EXPECT_EQ(r.code, c.code);
        std::string out = r.out;
        // Cuts the folder from every path in the output, since it changes with each run and the
        // table can name only client.prc. The loop ends when no more are found.
        for (size_t at; (at = out.find(f.dir.path() + "/")) != std::string::npos;)
            out.erase(at, f.dir.path().size() + 1);
        // Takes everything up to the last line, which is the summary. The search for a line break
        // starts before the final one; if there is no other, rfind gives npos, and adding 1 wraps
        // it to 0, which leaves the empty string that a sound file expects. Comparing the whole
        // rest proves that no second finding is there.
        EXPECT_EQ(out.substr(0, out.rfind('\n', out.size() - 2) + 1), c.finding);
        EXPECT_NE(out.find(" corrections: "), std::string::npos);
    }
}

// A client.prc not read to its end gives what was read, one line on stderr
// and exit code 1 in every reader, as a damaged log does.
TEST(CliLog, ATornClientPrcMakesNoReaderPassForWhole) {
    // The note takes 36 bytes, which is where the damage is reported. Of the removal's 32 bytes 20
    // are there, so it must not take effect.
    const Bytes prc = NoteBytes(first, "kept") + firstBytes(RemoveBytes(second), 20);
    for (const char* command : {"log", "report", "status"}) {
        SCOPED_TRACE(command);
        Fixture f(&prc);
        CliRun r = f.run({command});
        EXPECT_EQ(r.code, 1);
        EXPECT_EQ(
            r.err,
            "vellmora: " + f.dir.file("client.prc") +
                ": damaged at byte 36; the corrections that follow were not read (see vellmora check)\n");
        // Status prints no notes, so it is checked by Beta instead: its interval still counts
        // because the removal was cut off. The other two commands must show the note that was read
        // before the damage.
        EXPECT_NE(r.out.find(std::string(command) == "status" ? "Beta" : "kept"), std::string::npos);
    }
}

// A log damaged before its end: log lists what lies before the damage, says
// where on stderr and ends with exit code 1, as report does.
TEST(CliLog, ADamagedLogIsListedAsFarAsItIsReadAndSaysSo) {
    Fixture f(nullptr);
    // Replaces the fixture's log by two whole events, 32 bytes, and a record that claims a length
    // of 4.
    WriteFileBytes(f.dir.file("client.prd"),
                   Concat({StartEventBytes(T9, 1), StopEventBytes(T10, {1}), RawEvent(4, 0, T11, {})}));
    CliRun r = f.run({"log"});
    EXPECT_EQ(r.code, 1);
    // The handles count what could be read, so the one interval left is @1. Alpha's record still
    // says that it runs, but without a start in the readable part no running line appears.
    EXPECT_EQ(r.out, "@1  Mon 2026-03-30 09:00:00  Mon 2026-03-30 10:00:00     1.00  Alpha  (id 1)\n");
    EXPECT_EQ(r.err, "vellmora: " + f.dir.file("client.prd") +
                         ": damaged at byte 32; what follows was not read (see vellmora check)\n");
}
