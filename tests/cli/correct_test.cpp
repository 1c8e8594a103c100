// vellmora note, add, change, remove and undo with the window closed,
// in-process on a small fixture: after each command line the corrected
// intervals that client.prc lays over the log (read back through core), and
// for every refusal client.prc byte for byte as it was (or still absent).
#include <gtest/gtest.h>
#include <cerrno>
#include <cstdlib>
#include <ctime>
#include "core/corrected_intervals.h"
#include "dos_syscalls.h"
#include "tests/support/cli_support.h"

namespace {
// Held as int32_t because the times of the log records below are counted back from it; RunCli and
// DosFaultSetTime get the same value, and the two must agree.
constexpr int32_t NOW = 1774864800;  // Mon 2026-03-30 10:00:00 UTC

// Sets TZ for as long as the object lives. The moments in the command lines, such as 08:40, are
// local times, while hhmm prints in UTC, so the expected strings hold only while the two are the
// same. The destructor removes TZ and does not bring back an earlier value.
struct UtcTime {
    UtcTime() { setenv("TZ", "UTC", 1); }
    ~UtcTime() { unsetenv("TZ"); }
};

// Audit 7 runs since 09:00; Billing 8 ran 08:00-08:30; Idle 13 never ran.
// So @2 is Billing's interval and @1 Audit's running one.
const Bytes PRO =
    Concat({ProjectBytes("Audit", 1, 7), ProjectBytes("Billing", 0, 8), ProjectBytes("Idle", 0, 13)});
// Counted back from 10:00: 7200 seconds give 08:00, 5400 give 08:30 and 3600 give 09:00. Audit's
// start has no stop after it, which makes its interval the running one.
const Bytes LOG =
    Concat({StartEventBytes(NOW - 7200, 8), StopEventBytes(NOW - 5400, {8}), StartEventBytes(NOW - 3600, 7)});
// What shown gives for LOG with no correction in force. The undo cases must come back to exactly
// this, without a leftover + or ~.
const char* const UNCORRECTED = "8 08:00-08:30, 7 09:00-";

// Leaves out the date, so an interval begun the day before shows only its clock time: the case
// that adds from yesterday 23:00 to 01:00 today expects "23:00-01:00". The five characters and
// their NUL fit in the buffer of 8.
std::string hhmm(int32_t t) {
    time_t tt = t;
    struct tm tm;
    gmtime_r(&tt, &tm);
    char text[8];
    std::strftime(text, sizeof text, "%H:%M", &tm);
    return text;
}

// "8 08:00-08:30+~ 'note'" oldest first: project, start-stop (none while
// running), + added, ~ changed, the note.
std::string shown(const Bytes& log, const Bytes& prc) {
    // Lays the bytes of client.prc over those of the log through core and not through vellmora's
    // own output, so a command that reports a correction it did not store is caught.
    Corrected c = CorrectedIntervalsIn(log.data(), uint32_t(log.size()), prc.data(), uint32_t(prc.size()));
    std::string out;
    for (const CorrectedInterval& e : c.intervals) {
        if (!out.empty()) out += ", ";
        // A running interval has no stop to print, so the text ends at the dash and the marks
        // follow it: Audit's start moved to 08:50 reads "7 08:50-~". An added interval that was
        // changed later carries both marks, as "+~".
        out += std::to_string(e.projectId) + " " + hhmm(e.start) + "-" + (e.running ? "" : hhmm(e.stop)) +
               (e.added ? "+" : "") + (e.changed ? "~" : "");
        // A cleared note and one never written look the same here, which lets the case that clears
        // a note expect UNCORRECTED.
        if (!NoteOf(c, e).empty()) out += " '" + std::string(NoteOf(c, e)) + "'";
    }
    return out;
}

using Args = std::vector<std::string>;

// One row of the table: the lines in before set the scene, then args is the command under test.
// With "-" in after, client.prc is compared with its state once before has run, not with an empty
// start.
struct Case {
    const char* name;
    std::vector<Args> before;  // run first, each must succeed
    Args args;
    int code;
    std::string out;    // exactly
    std::string err;    // a part of the one line; "" for none
    std::string after;  // the corrected intervals; "-": client.prc byte for byte as before
};

// The zone and the folder last for one whole test, not for one row of its table, so each loop has
// to put the data files back itself before a row runs.
class CliCorrect : public ::testing::Test {
protected:
    UtcTime tz;
    TempDir dir;
    void SetUp() override { DosFaultSetTime(NOW); }
    // Also takes back the time given in SetUp, so it does not reach a later test in the same
    // process.
    void TearDown() override { DosFaultUninstall(); }
    // Takes args by value, so putting --dir in front leaves the caller's table as it is: {"undo"}
    // runs as --dir FOLDER undo.
    CliRun run(Args args) {
        args.insert(args.begin(), {"--dir", dir.path()});
        return RunCli(args, NOW);
    }
};

// For each row, writes the fixture files, runs the before lines, keeps a copy of client.prc, runs
// the command and then checks the exit code, both outputs and all three files. Refusals that
// depend on the intervals or on what there is to undo exit with 1, and bad arguments with 2.
TEST_F(CliCorrect, EachCommandLineCorrectsTheIntervalsOrWritesNothing) {
    // Falls in the gap between Billing's 08:30 and Audit's 09:00. Handles count back from the
    // newest interval, so after this line @1 is still Audit's, @2 is the added one and Billing's
    // first interval has moved to @3. That is why stretching @3 to 08:41 is expected to overlap
    // @2.
    const Args addLate = {"add", "Billing", "08:40", "08:50"};
    // clang-format off
    const Case cases[] = {
        // add
        {"add", {}, {"add", "Billing", "08:40", "09:10"}, 0, "added Billing 08:40-09:10 (@2)\n", "",
         "8 08:00-08:30, 8 08:40-09:10+, 7 09:00-"},
        {"add touching, by id, with a note", {}, {"add", "--id", "8", "08:30", "08:40", "--note", "call"}, 0,
         "added Billing 08:30-08:40 (@2)\n", "", "8 08:00-08:30, 8 08:30-08:40+ 'call', 7 09:00-"},
        {"add on another day", {}, {"add", "Idle", "yesterday 23:00", "2026-03-30T01:00"}, 0,
         "added Idle 2026-03-29 23:00-2026-03-30 01:00 (@3)\n", "", "13 23:00-01:00+, 8 08:00-08:30, 7 09:00-"},
        // change
        {"change the start", {}, {"change", "@2", "--from", "07:45"}, 0, "changed @2: from 07:45\n", "",
         "8 07:45-08:30~, 7 09:00-"},
        {"change the end", {}, {"change", "@2", "--to", "08:45"}, 0, "changed @2: to 08:45\n", "",
         "8 08:00-08:45~, 7 09:00-"},
        {"change both edges", {}, {"change", "Billing", "--at", "08:10", "--from", "08:05", "--to", "08:20"}, 0,
         "changed @2: from 08:05, to 08:20\n", "", "8 08:05-08:20~, 7 09:00-"},
        {"change the project", {}, {"change", "@2", "--project", "Idle"}, 0, "changed @2: project Idle\n", "",
         "13 08:00-08:30~, 7 09:00-"},
        {"change the running start", {}, {"change", "Audit", "--from", "08:50"}, 0, "changed @1: from 08:50\n",
         "", "8 08:00-08:30, 7 08:50-~"},
        {"change a changed interval", {{"change", "@2", "--to", "08:45"}}, {"change", "@2", "--from", "07:30"}, 0,
         "changed @2: from 07:30\n", "", "8 07:30-08:45~, 7 09:00-"},
        {"change an added interval", {addLate}, {"change", "@2", "--to", "08:55"}, 0, "changed @2: to 08:55\n", "",
         "8 08:00-08:30, 8 08:40-08:55+~, 7 09:00-"},
        // remove
        {"remove", {}, {"remove", "@2"}, 0, "removed @2\n", "", "7 09:00-"},
        {"remove an added interval", {addLate}, {"remove", "Billing", "--at", "08:45"}, 0, "removed @2\n", "",
         "8 08:00-08:30, 7 09:00-"},
        // note
        {"note", {}, {"note", "@2", "invoice 12"}, 0, "noted @2\n", "", "8 08:00-08:30 'invoice 12', 7 09:00-"},
        {"note the running interval", {}, {"note", "Audit", "the audit"}, 0, "noted @1\n", "",
         "8 08:00-08:30, 7 09:00- 'the audit'"},
        {"note replaced", {{"note", "@1", "old"}}, {"note", "--id", "7", "new"}, 0, "noted @1\n", "",
         "8 08:00-08:30, 7 09:00- 'new'"},
        {"note cleared", {{"note", "@1", "old"}}, {"note", "@1", ""}, 0, "cleared the note of @1\n", "",
         UNCORRECTED},
        {"note an added interval by a moment", {addLate}, {"note", "Billing", "--at", "08:40", "x"}, 0,
         "noted @2\n", "", "8 08:00-08:30, 8 08:40-08:50+ 'x', 7 09:00-"},
        // undo
        {"undo an add", {addLate}, {"undo"}, 0, "undid: added Billing 08:40-08:50\n", "", UNCORRECTED},
        {"undo a change", {{"change", "@2", "--to", "08:45"}}, {"undo"}, 0, "undid: changed @2: to 08:45\n", "",
         UNCORRECTED},
        {"undo a change of project", {{"change", "@2", "--project", "Idle"}}, {"undo"}, 0,
         "undid: changed @2: project Idle\n", "", UNCORRECTED},
        {"undo a removal", {{"remove", "@2"}}, {"undo"}, 0, "undid: removed @2\n", "", UNCORRECTED},
        {"undo a note", {{"note", "@1", "x"}}, {"undo"}, 0, "undid: noted @1\n", "", UNCORRECTED},
        {"undo twice", {addLate, {"note", "@1", "x"}, {"undo"}}, {"undo"}, 0,
         "undid: added Billing 08:40-08:50\n", "", UNCORRECTED},
        {"undo the moved running start", {{"change", "@1", "--from", "08:40"}}, {"undo"}, 0,
         "undid: changed @1: from 08:40\n", "", UNCORRECTED},
        // refusals: nothing written
        {"add overlapping", {}, {"add", "Billing", "08:20", "08:40"}, 1, "",
         "overlaps @2 of Billing (id 8), 2026-03-30 08:00:00 to 2026-03-30 08:30:00", "-"},
        {"add overlapping, client.prc there", {{"note", "@1", "x"}}, {"add", "Billing", "07:50", "08:01"}, 1, "",
         "overlaps @2", "-"},
        {"add past the running start", {}, {"add", "Audit", "08:50", "09:10"}, 1, "", "Audit (id 7) runs since", "-"},
        {"add into the future", {}, {"add", "Idle", "09:50", "10:10"}, 1, "", "lies in the future", "-"},
        {"add ending at its start", {}, {"add", "Idle", "08:40", "08:40"}, 1, "", "must lie after the start", "-"},
        {"change onto another interval", {addLate}, {"change", "@3", "--to", "08:41"}, 1, "", "overlaps @2", "-"},
        {"change the running end", {}, {"change", "@1", "--to", "09:30"}, 1, "", "@1 of Audit (id 7) is running", "-"},
        {"change the running project", {}, {"change", "@1", "--project", "Idle"}, 1, "", "is running", "-"},
        {"remove the running one", {}, {"remove", "Audit"}, 1, "", "is running", "-"},
        {"undo with nothing to undo", {}, {"undo"}, 1, "", "there is no correction left to undo", "-"},
        {"undo with all undone", {{"note", "@1", "x"}, {"undo"}}, {"undo"}, 1, "", "no correction left", "-"},
        // bad arguments: nothing written
        {"a handle of nothing", {}, {"note", "@9", "x"}, 2, "", "no interval has that reference (@9", "-"},
        {"a handle that is none", {}, {"remove", "@x"}, 2, "", "'@x' is no interval", "-"},
        {"a handle with --at", {}, {"remove", "@2", "--at", "08:10"}, 2, "", "'@2' is no interval", "-"},
        {"a project not running", {}, {"note", "Billing", "x"}, 2, "", "Billing (id 8) is not running", "-"},
        {"no interval at the moment", {}, {"remove", "Billing", "--at", "08:30"}, 2, "",
         "Billing (id 8) has no interval at 08:30", "-"},
        {"an unknown project", {}, {"add", "Nobody", "07:00", "07:10"}, 2, "", "no project is described as 'Nobody'", "-"},
        {"an unknown id to go to", {}, {"change", "@2", "--project-id", "99"}, 2, "", "no project has the id 99", "-"},
        {"a change of nothing", {}, {"change", "@2"}, 2, "", "a change needs a new start, end or project", "-"},
        {"a note of two lines", {}, {"note", "@2", "a\nb"}, 2, "", "a note is one line", "-"},
        {"a note too long", {}, {"note", "@2", std::string(501, 'x')}, 2, "", "at most 500 characters", "-"},
        {"an empty FROM", {}, {"add", "Idle", "", "07:00"}, 2, "", "FROM: an empty WHEN", "-"},
        {"a TO that is no moment", {}, {"add", "Idle", "07:00", "25:00"}, 2, "", "TO: '25:00' is not a moment", "-"},
        {"add without TO", {}, {"add", "Idle", "07:00"}, 2, "", "add: give the project", "-"},
        {"note without text", {}, {"note", "@1"}, 2, "", "note: give the interval", "-"},
    };
    // clang-format on
    for (const Case& c : cases) {
        SCOPED_TRACE(c.name);
        ASSERT_TRUE(WriteFileBytes("client.pro", PRO));
        ASSERT_TRUE(WriteFileBytes("client.prd", LOG));
        // A client.prc left by the row before would lay its corrections over this row's log, and
        // would also hide whether a refused command makes the file.
        std::remove("client.prc");
        // A before line that fails ends the whole test, since the expected result would mean
        // nothing without it.
        for (const Args& a : c.before) ASSERT_EQ(run(a).code, 0);
        // Taken after the before lines, so their corrections belong to the state a refusal must
        // keep. With a note made and undone, for instance, client.prc may be there though nothing
        // is left to undo.
        const bool hadPrc = FileExists("client.prc");
        const Bytes prc = hadPrc ? ReadFileBytes("client.prc") : Bytes{};
        CliRun r = run(c.args);
        EXPECT_EQ(r.code, c.code);
        EXPECT_EQ(r.out, c.out);
        if (c.err.empty()) {
            EXPECT_EQ(r.err, "");
        } else {
            // Only a part of the message is compared, but its form is checked in full: it begins
            // with the program's name, and its first newline is its last character, so it is
            // exactly one line.
            EXPECT_NE(r.err.find(c.err), std::string::npos) << r.err;
            EXPECT_EQ(r.err.rfind("vellmora: ", 0), 0u) << r.err;
            EXPECT_EQ(r.err.find('\n'), r.err.size() - 1) << r.err;
        }
        // Holds for successful commands too: a correction goes into client.prc alone, and the log
        // and the project records keep their bytes even when an interval moves to another project.
        EXPECT_EQ(ReadFileBytes("client.prd"), LOG);
        EXPECT_EQ(ReadFileBytes("client.pro"), PRO);
        if (c.after == "-") {
            // Both checks are needed. Where there was no client.prc, prc is empty, and an empty
            // file made by a refused command would compare equal to it; only the test for
            // existence tells the two apart.
            EXPECT_EQ(FileExists("client.prc"), hadPrc);
            EXPECT_EQ(ReadFileBytes("client.prc"), prc);
        } else {
            EXPECT_EQ(shown(LOG, ReadFileBytes("client.prc")), c.after);
        }
    }
}

// A write or sync of client.prc that fails: exit 1, one line, all three
// files as they were (no client.prc where there was none).
TEST_F(CliCorrect, AFailedWriteLeavesTheFilesAndExitsOne) {
    // Covers a first correction, where client.prc is not there yet, and later ones that must keep
    // an earlier note. The faults hit a write, a write cut short and the sync after the writing,
    // when the new bytes may already be in the file.
    const struct {
        std::vector<Args> before;
        Args args;
        DosCall call;
        DosFaultMode mode;
    } cases[] = {
        {{}, {"add", "Billing", "08:40", "08:50"}, DOS_WRITE, DOS_FAULT_ONCE},
        {{{"note", "@1", "x"}}, {"change", "@2", "--to", "08:45"}, DOS_WRITE, DOS_FAULT_SHORT},
        {{{"note", "@1", "x"}}, {"undo"}, DOS_FDATASYNC, DOS_FAULT_ONCE},
        {{}, {"note", "Audit", "the audit"}, DOS_WRITE, DOS_FAULT_PERSISTENT},
    };
    for (const auto& c : cases) {
        SCOPED_TRACE(c.args[0]);
        ASSERT_TRUE(WriteFileBytes("client.pro", PRO));
        ASSERT_TRUE(WriteFileBytes("client.prd", LOG));
        std::remove("client.prc");
        for (const Args& a : c.before) ASSERT_EQ(run(a).code, 0);
        const bool hadPrc = FileExists("client.prc");
        const Bytes prc = hadPrc ? ReadFileBytes("client.prc") : Bytes{};
        // Installed only after the before lines and the copy of client.prc, so the fault can meet
        // nothing but the command under test. The time is given again after installing and after
        // uninstalling, so that this command and the next row's before lines both run at NOW.
        DosFaultInstall();
        DosFaultSetTime(NOW);
        // ENOSPC is the error a full disk gives; the mode decides whether the call fails once,
        // keeps failing or does part of its work.
        DosFaultArm(c.call, 1, ENOSPC, c.mode);
        CliRun r = run(c.args);
        // Taken out before the files are read back and before the next row writes its own, so the
        // fault cannot touch the checks.
        DosFaultUninstall();
        DosFaultSetTime(NOW);
        EXPECT_EQ(r.code, 1);
        EXPECT_EQ(r.out, "");
        // The same line is expected for a failed write and a failed sync, and nothing on standard
        // output, so the user is not told of a correction that was not kept.
        EXPECT_EQ(r.err,
                  "vellmora: the correction could not be saved: a write or sync of client.prc failed\n");
        EXPECT_EQ(ReadFileBytes("client.prd"), LOG);
        EXPECT_EQ(ReadFileBytes("client.pro"), PRO);
        // Bytes written before the failure must not stay behind: an existing client.prc has to
        // match its copy, and one begun by the failed command has to be gone, not just empty.
        EXPECT_EQ(FileExists("client.prc"), hadPrc);
        EXPECT_EQ(ReadFileBytes("client.prc"), prc);
    }
}

}  // namespace
