// The window program as a process on the test's own session bus: a second
// window in the same folder never takes the bus name; the window killed
// (SIGKILL) during a stream of calls loses no call that was answered as done;
// 200 vellmora processes at once, with the window open and with it closed,
// each end with 0 or 1 and one line, every success is in the log once, each
// project's events alternate, and check finds no damage (how many succeed is
// the machine's speed, measured in bench/write/load.sh).
#include <gtest/gtest.h>
#include <atomic>
#include <map>
#include <random>
#include <string>
#include <thread>
#include <vector>
#include "tests/support/private_bus.h"
#include "tests/support/temp_dir.h"
#include "tests/support/wait.h"
#include "tests/window_bus/window_process.h"

namespace {

struct Event {
    uint32_t kind;
    int32_t time;
    std::vector<uint32_t> ids;
};

uint32_t le32(const Bytes& b, size_t at) {
    return uint32_t(b[at]) | uint32_t(b[at + 1]) << 8 | uint32_t(b[at + 2]) << 16 | uint32_t(b[at + 3]) << 24;
}

// The events of a log that must be whole (a torn record fails the test).
std::vector<Event> Events(const Bytes& log) {
    std::vector<Event> events;
    size_t at = 0;
    while (at + 12 <= log.size()) {
        uint32_t length = le32(log, at);
        EXPECT_TRUE(length >= 16 && length % 4 == 0 && at + length <= log.size()) << "record at " << at;
        if (!(length >= 16 && length % 4 == 0 && at + length <= log.size())) break;
        Event e{le32(log, at + 4), int32_t(le32(log, at + 8)), {}};
        for (size_t k = at + 12; k < at + length; k += 4) e.ids.push_back(le32(log, k));
        events.push_back(e);
        at += length;
    }
    EXPECT_EQ(at, log.size()) << "a partial record at the end";
    return events;
}

// n stopped projects "P1".."Pn" with ids 1..n, and an empty log.
void WriteProjects(const TempDir& dir, int n) {
    Bytes pro;
    for (int i = 1; i <= n; i++) pro = pro + ProjectBytes("P" + std::to_string(i), 0, uint32_t(i));
    ASSERT_TRUE(WriteFileBytes(dir.file("client.pro"), pro));
    ASSERT_TRUE(WriteFileBytes(dir.file("client.prd"), {}));
}

// The project file's running flags are what the log leaves open: for each
// project, whether the last event naming it is a start.
void ExpectFlagsAsTheLogLeavesThem(const TempDir& dir, const std::vector<Event>& events, int n) {
    std::map<uint32_t, bool> running;
    for (const Event& e : events)
        for (uint32_t id : e.ids) running[id] = e.kind == 1;
    Bytes pro = ReadFileBytes(dir.file("client.pro"));
    ASSERT_EQ(pro.size(), size_t(n) * 64);
    for (int i = 0; i < n; i++)
        EXPECT_EQ(le32(pro, size_t(i) * 64 + 52) != 0, running[uint32_t(i + 1)]) << "P" << i + 1;
}

// Each project's events alternate, starting with a start.
void ExpectAlternation(const std::vector<Event>& events) {
    std::map<uint32_t, bool> running;
    for (size_t i = 0; i < events.size(); i++)
        for (uint32_t id : events[i].ids) {
            bool start = events[i].kind == 1;
            EXPECT_NE(running[id], start) << "project " << id << " " << (start ? "started" : "stopped")
                                          << " twice in a row at event " << i;
            running[id] = start;
        }
}

void ExpectNoDamage(const TempDir& dir, const std::string& bus) {
    ProcessResult check = RunVellmoraIn(dir.path(), bus, {"check"});
    EXPECT_EQ(check.code, 0) << check.out << check.err;
}

class WindowProcessTest : public ::testing::Test {
protected:
    void SetUp() override { ASSERT_FALSE(bus.address().empty()) << "dbus-daemon did not start"; }
    TempDir dir;
    PrivateBus bus;
};

}  // namespace

TEST_F(WindowProcessTest, ASecondWindowOnTheSameFilesNeverTakesTheName) {
    WriteProjects(dir, 2);
    WindowProcess first(dir.path(), bus.address());
    ASSERT_TRUE(first.running()) << ReadTextFile(dir.file("window.err"));
    // The second cannot open the files: it shows why and takes nothing.
    pid_t second = StartProcess({{WINDOW_EXE}, dir.path(), BusTestEnv(dir.path(), bus.address())},
                                dir.file("second.out"), dir.file("second.err"));
    ASSERT_GT(second, 0);
    WaitProcess(second, 2);
    EXPECT_EQ(BusNameOwnerPid(bus.address()), first.pid());
    EndProcess(second);
    // The first still serves.
    ProcessResult r = RunVellmoraIn(dir.path(), bus.address(), {"start", "P1"});
    EXPECT_EQ(r.code, 0) << r.err;
    EXPECT_EQ(BusNameOwnerPid(bus.address()), first.pid());
}

TEST_F(WindowProcessTest, KilledDuringAStreamOfCallsLosesNoAnsweredCall) {
    WriteProjects(dir, 2);
    WindowProcess window(dir.path(), bus.address());
    ASSERT_TRUE(window.running()) << ReadTextFile(dir.file("window.err"));
    // Switches between P1 and P2: each done call appends one record pair (or
    // one stop or start), at once. Some go to the window, the last ones,
    // after it died, to the closed files.
    std::atomic<bool> stop{false};
    std::atomic<int> done{0};
    std::vector<uint32_t> targets;  // of the calls answered as done, in order
    std::thread stream([&] {
        for (uint32_t n = 0; !stop; n++) {
            uint32_t target = 1 + n % 2;
            ProcessResult r =
                RunVellmoraIn(dir.path(), bus.address(), {"switch", "--id", std::to_string(target)});
            EXPECT_TRUE(r.code == 0 || r.code == 1) << r.code << " " << r.err;
            if (r.code == 0) {
                targets.push_back(target);
                done++;
            }
        }
    });
    EXPECT_TRUE(WaitUntil([&] { return done >= 10; }, 30));
    window.Kill();
    int atKill = done;
    EXPECT_TRUE(WaitUntil([&] { return done >= atKill + 5; }, 30));  // the closed files take over
    stop = true;
    stream.join();

    // Every start event is one switch; the answered ones are all there, in
    // order, and at most one call more (sent but not answered) is. A switch
    // answered right after one to the same project found it running (the
    // call between them was not done, or done unanswered): no event of its own.
    std::vector<uint32_t> answered;
    for (uint32_t t : targets)
        if (answered.empty() || answered.back() != t) answered.push_back(t);
    std::vector<Event> events = Events(ReadFileBytes(dir.file("client.prd")));
    std::vector<uint32_t> started;
    for (const Event& e : events)
        if (e.kind == 1) started.push_back(e.ids.at(0));
    size_t k = 0;
    for (uint32_t t : started)
        if (k < answered.size() && answered[k] == t) k++;
    EXPECT_EQ(k, answered.size()) << "an answered switch is not in the log";
    EXPECT_LE(started.size(), targets.size() + 1);
    // A kill between the log's sync and the project file's leaves the project
    // file one change behind, so the next change may name a project again
    // (readers pass over a repeated stop, a repeated start replaces): the
    // events need not alternate here, but the files are whole and agree.
    ExpectFlagsAsTheLogLeavesThem(dir, events, 2);
    ExpectNoDamage(dir, bus.address());
}

// ---- 200 vellmora processes at once ----

struct LoadCall {
    std::string verb;
    uint32_t id;
    pid_t pid = 0;
    int code = -1;
    std::string out, err;
};

class LoadTest : public WindowProcessTest, public ::testing::WithParamInterface<bool> {};

TEST_P(LoadTest, TwoHundredProcessesEachEndWithOneLineAndEverySuccessIsLoggedOnce) {
    const bool windowOpen = GetParam();
    constexpr int projects = 8;  // P1..P5 are started and stopped, P6..P8 switched to
    WriteProjects(dir, projects);
    std::unique_ptr<WindowProcess> window;
    if (windowOpen) {
        window = std::make_unique<WindowProcess>(dir.path(), bus.address());
        ASSERT_TRUE(window->running()) << ReadTextFile(dir.file("window.err"));
    }
    std::mt19937 random(17);
    std::vector<LoadCall> calls(200);
    for (LoadCall& c : calls) {
        int pick = int(random() % 10);
        c.verb = pick < 4 ? "start" : pick < 8 ? "stop" : "switch";
        c.id = c.verb == "switch" ? 6 + random() % 3 : 1 + random() % 5;
    }
    for (size_t i = 0; i < calls.size(); i++) {
        LoadCall& c = calls[i];
        std::vector<std::string> argv = {VELLMORA_EXE, c.verb, "--id", std::to_string(c.id)};
        c.pid = StartProcess({argv, dir.path(), BusTestEnv(dir.path(), bus.address())},
                             dir.file("out." + std::to_string(i)), dir.file("err." + std::to_string(i)));
        ASSERT_GT(c.pid, 0);
    }
    std::map<std::string, int> succeeded;  // "start 3" -> count
    int waitedInVain = 0;                   // ended because the files stayed held for the lock's wait
    for (size_t i = 0; i < calls.size(); i++) {
        LoadCall& c = calls[i];
        c.code = WaitProcess(c.pid, 60);
        if (c.code == -2) c.code = EndProcess(c.pid);
        c.out = ReadTextFile(dir.file("out." + std::to_string(i)));
        c.err = ReadTextFile(dir.file("err." + std::to_string(i)));
        SCOPED_TRACE(c.verb + " " + std::to_string(c.id));
        ASSERT_TRUE(c.code == 0 || c.code == 1) << c.code << ": " << c.err;
        const std::string& line = c.code == 0 ? c.out : c.err;
        EXPECT_EQ(std::count(line.begin(), line.end(), '\n'), 1) << line;
        EXPECT_EQ(c.code == 0 ? c.err : c.out, "");
        if (c.code == 0) succeeded[c.verb + " " + std::to_string(c.id)]++;
        if (c.code == 1 && c.err.find("held by another program") != std::string::npos) waitedInVain++;
    }
    // The window answers every call; with it closed, how many get the files
    // within the lock's wait depends on the machine (bench/write/load.sh), but
    // the first to try always does.
    if (windowOpen)
        EXPECT_EQ(waitedInVain, 0);
    else
        EXPECT_LT(waitedInVain, int(calls.size())) << "nobody ever had the files";
    if (window) { EXPECT_EQ(BusNameOwnerPid(bus.address()), window->pid()); }
    window.reset();

    // P1..P5 are started only by "start": one start event per success. Each
    // "stop" that succeeded names its project in a stop event of its own.
    std::vector<Event> events = Events(ReadFileBytes(dir.file("client.prd")));
    std::map<uint32_t, int> starts, ownStops, stopsNaming;
    for (const Event& e : events) {
        if (e.kind == 1) starts[e.ids.at(0)]++;
        if (e.kind == 0 && e.ids.size() == 1) ownStops[e.ids[0]]++;
        if (e.kind == 0)
            for (uint32_t id : e.ids) stopsNaming[id]++;
    }
    for (uint32_t id = 1; id <= 5; id++) {
        SCOPED_TRACE("P" + std::to_string(id));
        EXPECT_EQ(starts[id], succeeded["start " + std::to_string(id)]);
        EXPECT_GE(ownStops[id], succeeded["stop " + std::to_string(id)]);
        EXPECT_GE(stopsNaming[id], succeeded["stop " + std::to_string(id)]);
    }
    for (uint32_t id = 6; id <= 8; id++) EXPECT_LE(starts[id], succeeded["switch " + std::to_string(id)]);
    ExpectAlternation(events);
    ExpectFlagsAsTheLogLeavesThem(dir, events, projects);
    ExpectNoDamage(dir, bus.address());
}

INSTANTIATE_TEST_SUITE_P(Window, LoadTest, ::testing::Values(true, false),
                         [](const auto& info) { return std::string(info.param ? "Open" : "Closed"); });
