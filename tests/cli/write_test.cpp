// vellmora's write commands with the window closed, in-process on small
// fixtures: the exact bytes appended to client.prd and the project file
// after; every refusal and bad argument with its exit code and both files
// byte for byte as they were; the moment's edges; the wait for another
// writer to let go of the files.
#include <gtest/gtest.h>
#include <cerrno>
#include <cstdlib>
#include <chrono>
#include "core/project_file.h"
#include "dos_syscalls.h"
#include "tests/support/cli_support.h"
#include "dos.h"

namespace {
// Builds each expected file from the same few helpers that build the starting files, so a row of a
// table can state the outcome as letters and appended records instead of raw bytes. A test lays
// down a project file and a log that agree with each other, runs one command line through RunCli
// at the fixed moment NOW, then compares exit code, output and both files. CliWrite::run does the
// laying down and the call in one step; tests that must act between the two, or pass no --dir,
// call RunCli themselves. Time zone, clock and system call hooks belong to the whole process, so
// what a test changes has to be put back.
constexpr int32_t NOW = 1774864800;      // Mon 2026-03-30 10:00:00 UTC
constexpr int32_t AUDIT = NOW - 3600;    // 09:00, Audit's open start
constexpr int32_t B_START = NOW - 7200;  // 08:00
constexpr int32_t B_STOP = NOW - 5400;   // 08:30, Billing's last event

// Rows type local times such as "08:30" and expect local times in the output, while the constants
// above count seconds in UTC. With TZ set to UTC the two agree wherever the test runs.
struct UtcTime {
    UtcTime() { setenv("TZ", "UTC", 1); }
    ~UtcTime() { unsetenv("TZ"); }
};

struct Files {
    Bytes pro, prd;
};

Bytes record(const char* name, uint32_t id, const std::string& running, const char* runs,
             uint8_t marked = 0) {
    // The search only asks whether the letter occurs, so the order of letters in running does not
    // matter: "AB" and "BA" give the same file.
    return ProjectBytes(name, running.find(runs) != std::string::npos ? 1 : 0, id, marked);
}
// Audit 7, Billing 8, Old 9 (marked), Twin 11 and Twin 12 (one description),
// Idle 13 (never logged); running names those whose active is 1 (a letter each).
Bytes projects(const std::string& running) {
    // The order of these records is the file order that the stop rows rely on: "stop Idle Audit"
    // is expected to report and log Audit (7) before Idle (13). Twin 11 goes by T and Twin 12 by
    // U, as the shared description could not tell them apart.
    return Concat({record("Audit", 7, running, "A"), record("Billing", 8, running, "B"),
                   record("Old", 9, running, "O", 1), record("Twin", 11, running, "T"),
                   record("Twin", 12, running, "U"), record("Idle", 13, running, "I")});
}
// Billing ran from 08:00 to 08:30 and Audit is open since 09:00. Namespace-scope objects in one
// file are initialised from top to bottom, so LOG has to stay above the fixtures that copy it.
const Bytes LOG =
    Concat({StartEventBytes(B_START, 8), StopEventBytes(B_STOP, {8}), StartEventBytes(AUDIT, 7)});
const Files AUDIT_RUNS = {projects("A"), LOG};
// The added stop at 09:01 closes Audit's open start, so the log agrees with a project file in
// which no project is active.
const Files NONE_RUNS = {projects(""), LOG + StopEventBytes(AUDIT + 60, {7})};
// All three open starts lie in the same second, 09:00. That makes "-1h" the earliest moment at
// which all can be stopped, and "-61m", or 08:59, one minute too early.
const Files THREE_RUN = {projects("ABI"), LOG + StartEventBytes(AUDIT, 8) + StartEventBytes(AUDIT, 13)};

struct Case {
    const char* name;
    // Points at one of the namespace-scope fixtures, which outlive the table; rows share them and
    // must not change them.
    const Files* files;
    std::vector<std::string> args;
    int code;
    std::string out;        // exactly
    std::string err;        // a part of the one line; "" for none
    Bytes appended;         // to client.prd
    // An empty string is a real value here, the project file with nobody running, which is why
    // "unchanged" needs a sign of its own.
    std::string runsAfter;  // the project file after, as projects(); "-" for unchanged
};

class CliWrite : public ::testing::Test {
protected:
    // As a member it is set before SetUp and undone after TearDown, so the whole test body runs in
    // UTC.
    UtcTime tz;
    // The tests write the data files by bare name but hand the command dir.path(), so they depend
    // on this directory being the current one while the test runs.
    TempDir dir;
    void SetUp() override { DosFaultSetTime(NOW); }
    void TearDown() override { DosFaultUninstall(); }
    // Rewrites both files on each call, so rows of a table do not see what an earlier row wrote
    // even though they share one directory. args is taken by value because the options are put
    // into it.
    CliRun run(const Files& f, std::vector<std::string> args) {
        WriteFileBytes("client.pro", f.pro);
        WriteFileBytes("client.prd", f.prd);
        // The option goes before the verb: {"stop", "--all"} becomes --dir, the path, stop, --all.
        // A command run through here therefore never has "stop --all" as its whole line.
        args.insert(args.begin(), {"--dir", dir.path()});
        return RunCli(args, NOW);
    }
};
}  // namespace

// Starts get one record per project in the order typed ("start Idle Billing" logs 13, then 8),
// while stops share one record with the ids in file order. A switch logs the stop before the
// start, both at the same moment: with --at 09:30 both carry NOW - 1800. Code 1 stands for a
// project in the wrong state (running, not running, marked), code 2 for an argument that names no
// single project or no allowed moment. Limits are tested from both sides: Billing may start at
// 08:30, its last event, but not at 08:29:59.
TEST_F(CliWrite, EachVerbAppendsTheBatchRecordsOrRefusesWritingNothing) {
    // One case to a row.
    // clang-format off
    const Case cases[] = {
        // start
        {"start now", &AUDIT_RUNS, {"start", "Billing"}, 0, "started Billing at 10:00\n", "",
         StartEventBytes(NOW, 8), "AB"},
        {"start two", &AUDIT_RUNS, {"start", "Idle", "Billing"}, 0, "started Idle, Billing at 10:00\n", "",
         StartEventBytes(NOW, 13) + StartEventBytes(NOW, 8), "ABI"},
        {"start at its last event", &AUDIT_RUNS, {"start", "Billing", "--at", "08:30"}, 0,
         "started Billing at 08:30\n", "", StartEventBytes(B_STOP, 8), "AB"},
        {"start a second before its last event", &AUDIT_RUNS,
         {"start", "Billing", "--at", "2026-03-30T08:29:59"}, 2, "",
         "from 2026-03-30 08:30:00 to now, 2026-03-30 10:00:00", {}, "-"},
        {"start a project never logged, long ago", &AUDIT_RUNS, {"start", "Idle", "--at", "yesterday 23:00"},
         0, "started Idle at 2026-03-29 23:00\n", "", StartEventBytes(NOW - 11 * 3600, 13), "AI"},
        {"start by id of a shared description", &AUDIT_RUNS, {"start", "--id", "12"}, 0,
         "started Twin at 10:00\n", "", StartEventBytes(NOW, 12), "AU"},
        {"start a running one", &AUDIT_RUNS, {"start", "Audit"}, 1, "", "Audit (id 7) runs already", {}, "-"},
        {"start a marked one", &AUDIT_RUNS, {"start", "Old"}, 1, "", "Old (id 9) is marked for deletion", {},
         "-"},
        {"start one fine, one running", &AUDIT_RUNS, {"start", "Billing", "Audit"}, 1, "", "runs already", {},
         "-"},
        {"start a shared description", &AUDIT_RUNS, {"start", "Twin"}, 2, "", "the ids 11, 12", {}, "-"},
        {"start an unknown one", &AUDIT_RUNS, {"start", "Nobody"}, 2, "",
         "no project is described as 'Nobody'", {}, "-"},
        {"start an unknown id", &AUDIT_RUNS, {"start", "--id", "99"}, 2, "", "no project has the id 99", {},
         "-"},
        {"start in the future", &AUDIT_RUNS, {"start", "Billing", "--at", "2026-03-30T10:00:01"}, 2, "",
         "lies in the future", {}, "-"},
        // stop
        {"stop now", &AUDIT_RUNS, {"stop", "Audit"}, 0, "stopped Audit at 10:00\n", "",
         StopEventBytes(NOW, {7}), ""},
        {"stop at the open start", &AUDIT_RUNS, {"stop", "Audit", "--at", "09:00"}, 0,
         "stopped Audit at 09:00\n", "", StopEventBytes(AUDIT, {7}), ""},
        {"stop a second before the open start", &AUDIT_RUNS, {"stop", "Audit", "--at", "2026-03-30T08:59:59"},
         2, "", "it must lie from 2026-03-30 09:00:00", {}, "-"},
        {"stop at now", &AUDIT_RUNS, {"stop", "Audit", "--at", "2026-03-30T10:00:00"}, 0,
         "stopped Audit at 10:00\n", "", StopEventBytes(NOW, {7}), ""},
        {"stop a second after now", &AUDIT_RUNS, {"stop", "Audit", "--at", "2026-03-30T10:00:01"}, 2, "",
         "lies in the future (now is 2026-03-30 10:00:00)", {}, "-"},
        {"stop minutes ago", &AUDIT_RUNS, {"stop", "Audit", "--at", "-15m"}, 0, "stopped Audit at 09:45\n",
         "", StopEventBytes(NOW - 900, {7}), ""},
        {"stop two in file order", &THREE_RUN, {"stop", "Idle", "Audit"}, 0, "stopped Audit, Idle at 10:00\n",
         "", StopEventBytes(NOW, {7, 13}), "B"},
        {"stop by description, id and description", &THREE_RUN, {"stop", "Audit", "--id", "8", "Idle"}, 0,
         "stopped Audit, Billing, Idle at 10:00\n", "", StopEventBytes(NOW, {7, 8, 13}), ""},
        {"stop by two ids", &THREE_RUN, {"stop", "--id", "13", "--id", "7"}, 0, "stopped Audit, Idle at 10:00\n",
         "", StopEventBytes(NOW, {7, 13}), "B"},
        {"stop one not running", &AUDIT_RUNS, {"stop", "Billing"}, 1, "", "Billing (id 8) is not running", {},
         "-"},
        {"stop --all", &THREE_RUN, {"stop", "--all"}, 0, "stopped Audit, Billing, Idle at 10:00\n", "",
         StopEventBytes(NOW, {7, 8, 13}), ""},
        {"stop --all at an hour ago", &THREE_RUN, {"stop", "--all", "--at=-1h"}, 0,
         "stopped Audit, Billing, Idle at 09:00\n", "", StopEventBytes(AUDIT, {7, 8, 13}), ""},
        {"stop --all before a start", &THREE_RUN, {"stop", "--all", "--at", "-61m"}, 2, "", "Audit (id 7)",
         {}, "-"},
        {"stop --all with none running", &NONE_RUNS, {"stop", "--all"}, 0, "nothing was running\n", "", {},
         "-"},
        // switch
        {"switch with none running", &NONE_RUNS, {"switch", "Billing"}, 0, "started Billing at 10:00\n", "",
         StartEventBytes(NOW, 8), "B"},
        {"switch with one running", &AUDIT_RUNS, {"switch", "Billing"}, 0,
         "stopped Audit and started Billing at 10:00\n", "",
         StopEventBytes(NOW, {7}) + StartEventBytes(NOW, 8), "B"},
        {"switch with several running", &THREE_RUN, {"switch", "--id", "11", "--at", "09:30"}, 0,
         "stopped Audit, Billing, Idle and started Twin at 09:30\n", "",
         StopEventBytes(NOW - 1800, {7, 8, 13}) + StartEventBytes(NOW - 1800, 11), "T"},
        {"switch to one running among several", &THREE_RUN, {"switch", "Billing"}, 0,
         "Billing runs already; stopped Audit, Idle at 10:00\n", "", StopEventBytes(NOW, {7, 13}), "B"},
        {"switch to the one running", &AUDIT_RUNS, {"switch", "Audit"}, 0, "Audit runs already\n", "", {},
         "-"},
        {"switch to a marked one", &AUDIT_RUNS, {"switch", "Old"}, 1, "", "marked for deletion", {}, "-"},
        {"switch before a running one's start", &AUDIT_RUNS, {"switch", "Billing", "--at", "08:45"}, 2, "",
         "Audit (id 7)", {}, "-"},
        // bad arguments
        {"no project", &AUDIT_RUNS, {"start"}, 2, "", "name a project", {}, "-"},
        {"stop --all and a project", &AUDIT_RUNS, {"stop", "--all", "Audit"}, 2, "", "name no project", {},
         "-"},
        {"switch to two", &AUDIT_RUNS, {"switch", "Audit", "Billing"}, 2, "", "name one project", {}, "-"},
        {"a moment that is none", &AUDIT_RUNS, {"stop", "Audit", "--at", "25:00"}, 2, "", "--at: '25:00'", {},
         "-"},
        {"an empty moment", &AUDIT_RUNS, {"stop", "Audit", "--at", ""}, 2, "", "--at: an empty WHEN", {}, "-"},
        {"a moment of no calendar", &AUDIT_RUNS, {"stop", "Audit", "--at", "2026-02-30T10:00"}, 2, "",
         "not a moment of the calendar", {}, "-"},
        {"a moment before 1970", &AUDIT_RUNS, {"stop", "Audit", "--at", "1969-12-31T10:00"}, 2, "",
         "outside the times the log can hold", {}, "-"},
        {"a description beyond Windows-1252", &AUDIT_RUNS, {"start", "\xCE\xA9"}, 2, "", "cannot be written",
         {}, "-"},
        {"new: 51 characters", &AUDIT_RUNS, {"new", std::string(51, 'x')}, 2, "", "1 to 50 characters", {},
         "-"},
        {"new: empty", &AUDIT_RUNS, {"new", ""}, 2, "", "1 to 50 characters", {}, "-"},
    };
    // clang-format on
    for (const Case& c : cases) {
        SCOPED_TRACE(c.name);
        CliRun r = run(*c.files, c.args);
        EXPECT_EQ(r.code, c.code);
        EXPECT_EQ(r.out, c.out);
        // An empty string is found in any text, so a row that expects silence needs an exact
        // comparison; the search below would pass whatever was printed.
        if (c.err.empty()) {
            EXPECT_EQ(r.err, "");
        } else {
            EXPECT_NE(r.err.find(c.err), std::string::npos) << r.err;
            // rfind with position 0 can match only at the very start, so this asks whether stderr
            // begins with the prefix.
            EXPECT_EQ(r.err.rfind("vellmora: ", 0), 0u) << r.err;
            // The first line break must also be the last character, which allows exactly one line.
            EXPECT_EQ(r.err.find('\n'), r.err.size() - 1) << r.err;
        }
        // Comparing the whole file also proves that the older records were left untouched; with
        // nothing appended it demands the original bytes.
        EXPECT_EQ(ReadFileBytes("client.prd"), c.files->prd + c.appended);
        EXPECT_EQ(ReadFileBytes("client.pro"), c.runsAfter == "-" ? c.files->pro : projects(c.runsAfter));
    }
}

// A PROJECT that no description is but that differs from some only by a
// dash, a quote, case or an accent: the refusal names each close one with its
// id, writing nothing; a name that is a description exactly is that project.
TEST_F(CliWrite, ANameTypedAlmostRightIsRefusedNamingTheCloseOnes) {
    // Müller GmbH – Vertrag 21; O’Brien 22, o´brien 23; Café 24 (twice, the
    // second CAFÉ), CAFE 25, cafe 26.
    const Files near = {Concat({ProjectBytes("M\xFCller GmbH \x96 Vertrag", 0, 21),
                                ProjectBytes("O\x92"
                                             "Brien",
                                             1, 22),
                                ProjectBytes("o\xB4"
                                             "brien",
                                             0, 23),
                                ProjectBytes("Caf\xE9", 0, 24), ProjectBytes("CAF\xC9", 0, 24),
                                ProjectBytes("CAFE", 0, 25), ProjectBytes("cafe", 0, 26)}),
                        StartEventBytes(AUDIT, 22)};
    // The names are typed in UTF-8, as a terminal would pass them, while the records above hold
    // Windows-1252: the dash stored as the byte 96 has to come back as E2 80 93.
    struct {
        std::vector<std::string> args;
        // Suggestions are expected in file order, and the two records with id 24 give one
        // suggestion, under the first one's description. Literals are split after an escape where
        // the next letter, such as the B of Brien, would be read as another hex digit.
        std::string err;  // the whole of stderr
    } cases[] = {
        {{"switch", "M\xC3\xBCller GmbH - Vertrag"},
         "vellmora: no project is described as 'M\xC3\xBCller GmbH - Vertrag'; did you mean '" +
             std::string("M\xC3\xBCller GmbH \xE2\x80\x93 Vertrag' (id 21)?\n")},
        {{"start", "muller gmbh \xE2\x80\x94 vertrag"},
         "vellmora: no project is described as 'muller gmbh \xE2\x80\x94 vertrag'; did you mean '" +
             std::string("M\xC3\xBCller GmbH \xE2\x80\x93 Vertrag' (id 21)?\n")},
        {{"stop", "O'Brien"},
         "vellmora: no project is described as 'O'Brien'; did you mean 'O\xE2\x80\x99"
         "Brien' (id 22) or "
         "'o\xC2\xB4"
         "brien' (id 23)?\n"},
        {{"start", "Cafe"},
         "vellmora: no project is described as 'Cafe'; did you mean 'Caf\xC3\xA9' (id 24), 'CAFE' (id 25) "
         "or 'cafe' (id 26)?\n"},
        {{"start", "Nobody"}, "vellmora: no project is described as 'Nobody'\n"},
    };
    for (const auto& c : cases) {
        // The second argument is the name as typed, which tells the rows apart where the verb is
        // the same.
        SCOPED_TRACE(c.args[1]);
        CliRun r = run(near, c.args);
        // The name is settled first: "stop O'Brien" is refused as a bad argument although O’Brien
        // 22 is running.
        EXPECT_EQ(r.code, 2);
        EXPECT_EQ(r.out, "");
        EXPECT_EQ(r.err, c.err);
        EXPECT_EQ(ReadFileBytes("client.prd"), near.prd);
        EXPECT_EQ(ReadFileBytes("client.pro"), near.pro);
    }
    // Differs from CAFE 25 only by case and from the two records of 24 by case or accent, yet an
    // exact match has to win without any question.
    CliRun exact = run(near, {"start", "cafe"});
    EXPECT_EQ(exact.code, 0) << exact.err;
    EXPECT_EQ(exact.out, "started cafe at 10:00\n");
}

// "stop --all" alone takes a shorter way past the argument parser: the same
// files and line as with --dir before it.
TEST_F(CliWrite, StopAllAloneDoesWhatItDoesWithOptions) {
    // The files are written by hand because run() would add --dir and so miss the case under test.
    // Without that option the command has to find them in the current directory.
    WriteFileBytes("client.pro", THREE_RUN.pro);
    WriteFileBytes("client.prd", THREE_RUN.prd);
    CliRun r = RunCli({"stop", "--all"}, NOW);
    EXPECT_EQ(r.code, 0) << r.err;
    EXPECT_EQ(r.out, "stopped Audit, Billing, Idle at 10:00\n");
    EXPECT_EQ(ReadFileBytes("client.prd"), THREE_RUN.prd + StopEventBytes(NOW, {7, 8, 13}));
    EXPECT_EQ(ReadFileBytes("client.pro"), projects(""));
    // Nothing is laid down again in between, so this second run reads what the first one wrote and
    // must find all three stopped.
    EXPECT_EQ(RunCli({"stop", "--all"}, NOW).out, "nothing was running\n");
}

TEST_F(CliWrite, NewAppendsTheDialogsRecordWithAFreshId) {
    // é and € take two and three bytes in UTF-8 but one each in the record, so a description
    // copied without conversion would fail the comparison below.
    const std::string utf8 = "Caf\xC3\xA9 \xE2\x82\xAC", bytes = "Caf\xE9 \x80";  // "Café €", Windows-1252
    for (bool start : {false, true}) {
        // "50" is joined at run time; written straight after the escape \x80, its digits would be
        // read as part of that escape.
        std::vector<std::string> args = {"new", utf8 + "50"};
        if (start) args.push_back("--start");
        CliRun r = run(AUDIT_RUNS, args);
        ASSERT_EQ(r.code, 0) << r.err;
        Bytes pro = ReadFileBytes("client.pro");
        // Must stop the test on failure, since the next lines read a record starting at the old
        // end of the file.
        ASSERT_EQ(pro.size(), AUDIT_RUNS.pro.size() + RECORD_SIZE);
        // The command picks the id itself, so the test reads it from the new record and uses it to
        // build the expected bytes.
        uint32_t id = RecordId(pro.data() + AUDIT_RUNS.pro.size());
        EXPECT_LT(id, PROJECT_ID_LIMIT);
        // The ids in use include 9, whose project is marked for deletion but still has its record.
        for (uint32_t taken : {7u, 8u, 9u, 11u, 12u, 13u}) EXPECT_NE(id, taken);
        // start counts as 0 or 1 and so becomes the record's active value: 1 only when --start was
        // given.
        EXPECT_EQ(Bytes(pro.begin() + AUDIT_RUNS.pro.size(), pro.end()),
                  ProjectBytes(bytes + "50", start, id));
        EXPECT_EQ(ReadFileBytes("client.prd"), AUDIT_RUNS.prd + (start ? StartEventBytes(NOW, id) : Bytes{}));
        EXPECT_EQ(r.out, "new project " + utf8 + "50 (id " + std::to_string(id) + ")" +
                             (start ? ", started at 10:00" : "") + "\n");
    }
}

// A write that fails: exit 1, one line, and the log as it was; the project
// file is only rewritten once the log holds the record.
TEST_F(CliWrite, AFailedLogWriteLeavesBothFilesAndExitsOne) {
    struct {
        std::vector<std::string> args;
        DosCall call;
        DosFaultMode mode;
    } cases[] = {
        {{"stop", "Audit"}, DOS_WRITE, DOS_FAULT_ONCE},
        {{"switch", "Billing"}, DOS_WRITE, DOS_FAULT_SHORT},
        {{"start", "Billing", "--at", "09:00"}, DOS_FDATASYNC, DOS_FAULT_ONCE},
        {{"new", "Neu", "--start"}, DOS_WRITE, DOS_FAULT_PERSISTENT},
    };
    for (const auto& c : cases) {
        SCOPED_TRACE(c.args[0]);
        // run() does not fit here, as the fault has to be armed after the files are laid down and
        // before the command starts.
        WriteFileBytes("client.pro", AUDIT_RUNS.pro);
        WriteFileBytes("client.prd", AUDIT_RUNS.prd);
        DosFaultInstall();
        // SetUp set the time only once, before the hooks went in, so it is set again after
        // installing them and after removing them.
        DosFaultSetTime(NOW);
        DosFaultArm(c.call, 1, ENOSPC, c.mode);
        std::vector<std::string> args = {"--dir", dir.path()};
        args.insert(args.end(), c.args.begin(), c.args.end());
        CliRun r = RunCli(args, NOW);
        // Taken out before the checks, so that a fault still armed, like the persistent one of the
        // last row, ends with the command it was meant for.
        DosFaultUninstall();
        DosFaultSetTime(NOW);
        EXPECT_EQ(r.code, 1);
        EXPECT_EQ(r.out, "");
        // One message serves a failed write, a short write and a failed sync alike.
        EXPECT_EQ(r.err,
                  "vellmora: the change could not be saved: a write or sync of the data files failed\n");
        // A short write or a failed sync can leave bytes in the log, so equality here means that
        // they were taken off again. For the switch it also means that no stop is left behind
        // without its start.
        EXPECT_EQ(ReadFileBytes("client.prd"), AUDIT_RUNS.prd);
        // For "new --start" this shows that the new project's record is not kept either when its
        // start could not be logged.
        EXPECT_EQ(ReadFileBytes("client.pro"), AUDIT_RUNS.pro);
    }
}

// Another writer holds the files (this process, as the stop mode would):
// the command waits at least its 2 s, then refuses; one that lets go while
// the command waits (at its first pause) is waited for.
namespace {
// At namespace scope because the nanosleep hook is a plain function and can carry no data of its
// own. Zero means that the file is not held.
HFILE heldFiles[2] = {0, 0};
// Returns void because ASSERT_EQ needs it to; a failed open ends only this function, not the test
// that called it. Both files must exist already, as the open flag creates none.
void holdFiles() {
    for (int k = 0; k < 2; k++) {
        ULONG action = 0;
        ASSERT_EQ(DosOpen(k == 0 ? "client.pro" : "client.prd", &heldFiles[k], &action, 0, FILE_NORMAL,
                          OPEN_ACTION_OPEN_IF_EXISTS, OPEN_SHARE_DENYREADWRITE | OPEN_ACCESS_READWRITE, nullptr),
                  NO_ERROR);
    }
}
int letGoWhileWaiting(const timespec* t, timespec* rest) {
    // Only the first pause closes the handles; later ones find zero and merely sleep.
    if (heldFiles[0]) {
        DosClose(heldFiles[1]);
        DosClose(heldFiles[0]);
        // Besides preventing a second close, the zero is the test's evidence that the command
        // paused at all.
        heldFiles[0] = heldFiles[1] = 0;
    }
    // Still sleeps for real, so the command's waiting runs at its usual pace.
    return dosDefaultSyscalls.nanosleep(t, rest);
}
}  // namespace

TEST_F(CliWrite, WaitsForAnotherWriterThenRefusesNamingTheFiles) {
    WriteFileBytes("client.pro", AUDIT_RUNS.pro);
    WriteFileBytes("client.prd", AUDIT_RUNS.prd);
    holdFiles();
    // Real elapsed time is wanted here, which the fixed NOW cannot give; a steady clock also
    // ignores changes to the system time.
    auto began = std::chrono::steady_clock::now();
    CliRun refused = RunCli({"--dir", dir.path(), "stop", "Audit"}, NOW);
    double waited = std::chrono::duration<double>(std::chrono::steady_clock::now() - began).count();
    EXPECT_EQ(refused.code, 1);
    EXPECT_NE(refused.err.find("client.pro"), std::string::npos) << refused.err;
    EXPECT_NE(refused.err.find("held by another program"), std::string::npos) << refused.err;
    EXPECT_EQ(ReadFileBytes("client.prd"), AUDIT_RUNS.prd);
    // Leaves a tenth of a second of tolerance below the 2 s wait.
    EXPECT_GE(waited, 1.9);

    // Swapped in only after the first command, which had to meet the held files for its full wait.
    dosSyscalls.nanosleep = letGoWhileWaiting;
    CliRun later = RunCli({"--dir", dir.path(), "stop", "Audit"}, NOW);
    // Put back before the checks, so that neither they nor later tests run with the hook.
    dosSyscalls.nanosleep = dosDefaultSyscalls.nanosleep;
    // Without a pause the hook would not have run and the handle would still be set, so a command
    // that ignored the other writer is caught even if it succeeded.
    EXPECT_EQ(heldFiles[0], 0u) << "the command never waited";
    EXPECT_EQ(later.code, 0) << later.err;
    EXPECT_EQ(ReadFileBytes("client.prd"), AUDIT_RUNS.prd + StopEventBytes(NOW, {7}));
    EXPECT_EQ(ReadFileBytes("client.pro"), projects(""));
}
