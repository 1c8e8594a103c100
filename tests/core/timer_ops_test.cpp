// The timer operations on the open data files: the exact bytes appended to
// the log and the project file after, and every refusal leaving both files
// byte for byte as they were.
#include <gtest/gtest.h>
#include <cerrno>
#include <functional>
#include <iterator>
#include "core/data_files.h"
#include "core/timer_ops.h"
#include "dos_syscalls.h"
#include "tests/support/open_files_test.h"

namespace {
constexpr int32_t NOW = 733655700;  // Mon Mar  1 09:15:00 1993 UTC
constexpr int32_t T0 = NOW - 3600;  // Audit's open start

// Audit (7) runs since T0, Billing (8) stopped at T0 - 60, Old (9) is marked.
Bytes fixturePro(uint32_t auditActive = 1) {
    return Concat(
        {ProjectBytes("Audit", auditActive, 7), ProjectBytes("Billing", 0, 8), ProjectBytes("Old", 0, 9, 1)});
}
Bytes fixtureLog() {
    return Concat({StartEventBytes(T0 - 600, 8), StopEventBytes(T0 - 60, {8}), StartEventBytes(T0, 7)});
}

class TimerOps : public OpenFilesTest<NOW> {};

struct Case {
    const char* name;
    std::function<TimerOpResult()> op;
    TimerOpError error;
    Bytes appended;  // to the log; the project file after is checked by pro
    Bytes pro;       // empty: unchanged
};
}  // namespace

TEST_F(TimerOps, EachOperationAppendsTheBatchRecords) {
    const Case cases[] = {
        {"start now", [] { return StartTimers({8}, 0); }, TOP_OK, StartEventBytes(NOW, 8),
         Concat({ProjectBytes("Audit", 1, 7), ProjectBytes("Billing", 1, 8), ProjectBytes("Old", 0, 9, 1)})},
        {"start at its last stop", [] { return StartTimers({8}, T0 - 60); }, TOP_OK,
         StartEventBytes(T0 - 60, 8),
         Concat({ProjectBytes("Audit", 1, 7), ProjectBytes("Billing", 1, 8), ProjectBytes("Old", 0, 9, 1)})},
        {"stop at the open start", [] { return StopTimers({7}, T0); }, TOP_OK, StopEventBytes(T0, {7}),
         fixturePro(0)},
        {"stop at now", [] { return StopTimers({7}, NOW); }, TOP_OK, StopEventBytes(NOW, {7}), fixturePro(0)},
        {"stop all", [] { return StopAllTimersAt(0); }, TOP_OK, StopEventBytes(NOW, {7}), fixturePro(0)},
        {"switch", [] { return SwitchTimer(8, 0); }, TOP_OK,
         Concat({StopEventBytes(NOW, {7}), StartEventBytes(NOW, 8)}),
         Concat({ProjectBytes("Audit", 0, 7), ProjectBytes("Billing", 1, 8), ProjectBytes("Old", 0, 9, 1)})},
        {"start unknown", [] { return StartTimers({5}, 0); }, TOP_NO_SUCH_PROJECT, {}, {}},
        {"start marked", [] { return StartTimers({9}, 0); }, TOP_MARKED, {}, {}},
        {"start running", [] { return StartTimers({7}, 0); }, TOP_ALREADY_RUNNING, {}, {}},
        {"stop stopped", [] { return StopTimers({8}, 0); }, TOP_NOT_RUNNING, {}, {}},
        {"stop before the open start", [] { return StopTimers({7}, T0 - 1); }, TOP_BAD_TIME, {}, {}},
        {"stop in the future", [] { return StopTimers({7}, NOW + 1); }, TOP_BAD_TIME, {}, {}},
        {"start before the last stop", [] { return StartTimers({8}, T0 - 61); }, TOP_BAD_TIME, {}, {}},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.name);
        open(fixturePro(), fixtureLog());
        TimerOpResult r = c.op();
        EXPECT_EQ(r.error, c.error);
        CloseDataFiles();
        EXPECT_EQ(ReadFileBytes("client.prd"), fixtureLog() + c.appended);
        EXPECT_EQ(ReadFileBytes("client.pro"), c.pro.empty() ? fixturePro() : c.pro);
    }
}

// Two faults of history the log can hold: an older interval appended after
// newer ones (an import), and a record that shares its id with a running one.
// Neither may let a start or a stop land inside time already billed, or
// replace a running interval's start.
TEST_F(TimerOps, AMomentIsBoundByTheLatestEventAndASharedRunningIdIsRunning) {
    // Billing worked T0-600..T0-60, then an import appended T0-7200..T0-6600.
    // (A switch is bound by Audit's open start too, the first it lies before.)
    const Bytes imported =
        Concat({fixtureLog(), StartEventBytes(T0 - 7200, 8), StopEventBytes(T0 - 6600, {8})});
    // Audit's first record is idle, its second (same id) runs since T0.
    const Bytes shared = Concat({ProjectBytes("Audit", 0, 7), ProjectBytes("Billing", 0, 8),
                                 ProjectBytes("Old", 0, 9, 1), ProjectBytes("Audit old", 1, 7)});
    const struct {
        const char* name;
        Bytes pro, log;
        std::function<TimerOpResult()> op;
        TimerOpError error;
        int32_t earliest;
    } cases[] = {
        {"start inside the billed interval", fixturePro(), imported,
         [] { return StartTimers({8}, T0 - 300); }, TOP_BAD_TIME, T0 - 60},
        {"switch inside the billed interval", fixturePro(), imported, [] { return SwitchTimer(8, T0 - 300); },
         TOP_BAD_TIME, T0},
        {"start a shared id one of whose records runs", shared, fixtureLog(),
         [] { return StartTimers({7}, 0); }, TOP_ALREADY_RUNNING, 0},
    };
    for (const auto& c : cases) {
        SCOPED_TRACE(c.name);
        open(c.pro, c.log);
        TimerOpResult r = c.op();
        EXPECT_EQ(r.error, c.error);
        EXPECT_EQ(r.earliest, c.earliest);
        CloseDataFiles();
        EXPECT_EQ(ReadFileBytes("client.prd"), c.log);
        EXPECT_EQ(ReadFileBytes("client.pro"), c.pro);
    }
    // A start after the latest event is still taken.
    open(fixturePro(), imported);
    EXPECT_EQ(StartTimers({8}, T0 - 60).error, TOP_OK);
}

// What each project is now, as the tray and the window's status read it: the
// open start the log leaves (by the pairing rule), the last event naming the
// id, for every record in file order.
TEST_F(TimerOps, ReadTimerProjectsGivesEachRecordsStateFromBothFiles) {
    Bytes pro = Concat({fixturePro(), ProjectBytes("Audit copy", 0, 7), ProjectBytes("Never", 0, 20)});
    // Audit started twice (the later start is the open one); a stop of 20 with nothing open.
    Bytes log = Concat({fixtureLog(), StartEventBytes(T0 + 5, 7), StopEventBytes(T0 + 9, {20})});
    open(pro, log);
    std::vector<TimerProject> got;
    ASSERT_TRUE(ReadTimerProjects(&got));
    struct {
        uint32_t id;
        const char* description;
        bool running, marked;
        int32_t openStart, latestMoment;
    } want[] = {
        {7, "Audit", true, false, T0 + 5, T0 + 5},
        {8, "Billing", false, false, 0, T0 - 60},
        {9, "Old", false, true, 0, 0},
        {7, "Audit copy", false, false, T0 + 5, T0 + 5},
        {20, "Never", false, false, 0, T0 + 9},
    };
    ASSERT_EQ(got.size(), std::size(want));
    for (size_t k = 0; k < got.size(); k++) {
        SCOPED_TRACE(want[k].description);
        EXPECT_EQ(got[k].id, want[k].id);
        EXPECT_EQ(got[k].description, want[k].description);
        EXPECT_EQ(got[k].running, want[k].running);
        EXPECT_EQ(got[k].marked, want[k].marked);
        EXPECT_EQ(got[k].openStart, want[k].openStart);
        EXPECT_EQ(got[k].latestMoment, want[k].latestMoment);
    }
    CloseDataFiles();
    EXPECT_EQ(ReadFileBytes("client.pro"), pro);
    EXPECT_EQ(ReadFileBytes("client.prd"), log);
}

// A read that fails, of the project file (the first read) or of the log (the
// second, for a moment's check or a new id): refused, nothing written.
TEST_F(TimerOps, UnreadableFilesAreReadFailuresAndWriteNothing) {
    const struct {
        const char* name;
        int failingRead;
        std::function<TimerOpError()> op;
    } cases[] = {
        {"read projects, project file", 1,
         [] {
             std::vector<TimerProject> got;
             return ReadTimerProjects(&got) ? TOP_OK : TOP_READ_FAILED;
         }},
        {"read projects, log", 2,
         [] {
             std::vector<TimerProject> got;
             return ReadTimerProjects(&got) ? TOP_OK : TOP_READ_FAILED;
         }},
        {"start", 1, [] { return StartTimers({8}, 0).error; }},
        {"start at a moment, log", 2, [] { return StartTimers({8}, T0).error; }},
        {"stop at a moment, log", 2, [] { return StopTimers({7}, T0 + 1).error; }},
        {"new project, project file", 1, [] { return AddProject("New", true).error; }},
        {"new project, log", 2, [] { return AddProject("New", true).error; }},
    };
    for (const auto& c : cases) {
        SCOPED_TRACE(c.name);
        open(fixturePro(), fixtureLog());
        DosFaultInstall();
        DosFaultSetTime(NOW);
        DosFaultArm(DOS_READ, c.failingRead, EIO, DOS_FAULT_ONCE);
        EXPECT_EQ(c.op(), TOP_READ_FAILED);
        DosFaultUninstall();
        CloseDataFiles();
        EXPECT_EQ(ReadFileBytes("client.pro"), fixturePro());
        EXPECT_EQ(ReadFileBytes("client.prd"), fixtureLog());
    }
}
