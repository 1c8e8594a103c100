// vellmora check over a table of damaged files: each case plants one problem
// and expects exactly that one finding, with its file, offset and kind, and
// the exit code its kind gives. A clean pair gives no finding and exit 0.
#include <gtest/gtest.h>
#include "tests/support/cli_support.h"
#include "tests/support/fixture_bytes.h"

namespace {
constexpr int32_t T = 1774602000;
constexpr int64_t NOW = T + 1000;

// A stopped project 1 with one interval, a running project 2.
const Bytes cleanPro = Concat({ProjectBytes("A", 0, 1), ProjectBytes("B", 1, 2)});
const Bytes cleanPrd =
    Concat({StartEventBytes(T, 1), StopEventBytes(T + 60, {1}), StartEventBytes(T + 120, 2)});

Bytes noNulRecord() {
    Bytes r = ProjectBytes("C", 0, 3);
    for (int i = 0; i < 51; i++) r[size_t(i)] = 'x';
    return r;
}

struct Case {
    const char* plants;
    Bytes pro, prd;
    std::string finding;  // the one line, after the folder
    int code;
};

// Runs check in a fresh folder; the findings with the folder taken out.
CliRun check(const Bytes& pro, const Bytes& prd) {
    TempDir dir;
    WriteFileBytes("client.pro", pro);
    WriteFileBytes("client.prd", prd);
    CliRun r = RunCli({"check", "--dir", dir.path()}, NOW);
    std::string prefix = dir.path() + "/";
    for (size_t at; (at = r.out.find(prefix)) != std::string::npos;) r.out.erase(at, prefix.size());
    return r;
}
}  // namespace

TEST(CliCheck, CleanFilesGiveNoFindingAndExitZero) {
    CliRun r = check(cleanPro, cleanPrd);
    EXPECT_EQ(r.code, 0);
    EXPECT_EQ(r.out, "2 project records, 3 events: 0 damage, 0 notes\n");
    EXPECT_EQ(r.err, "");
    EXPECT_EQ(check({}, {}).out, "0 project records, 0 events: 0 damage, 0 notes\n");
}

TEST(CliCheck, EachPlantedProblemIsTheOneFinding) {
    Case cases[] = {
        // Damage.
        {"partial project record", Concat({cleanPro, Bytes(10, 0)}), cleanPrd,
         "client.pro:128: damage: a partial record of 10 bytes at the end", 1},
        {"partial log record", cleanPro, Concat({cleanPrd, Bytes(8, 0)}),
         "client.prd:48: damage: a partial record of 8 bytes at the end", 1},
        {"length below 12", cleanPro, Concat({cleanPrd, RawEvent(8, 0, T + 130, {})}),
         "client.prd:48: damage: length 8 is below 12; the walk stops here, 12 bytes follow unread", 1},
        {"length not 12 + 4n", cleanPro, Concat({cleanPrd, RawEvent(18, 1, T + 130, {1}), Bytes(2, 0)}),
         "client.prd:48: damage: length 18 is not 12 plus a multiple of 4", 1},
        {"length past the end", cleanPro, Concat({cleanPrd, RawEvent(40, 1, T + 130, {1})}),
         "client.prd:48: damage: length 40 runs past the end of the file; the walk stops here, "
         "16 bytes follow unread",
         1},
        {"kind 7", cleanPro, Concat({cleanPrd, RawEvent(16, 7, T + 130, {1})}),
         "client.prd:48: damage: kind 7 is neither 0 (stop) nor 1 (start)", 1},
        {"start of two ids", cleanPro, Concat({cleanPrd, RawEvent(20, 1, T + 130, {1, 1})}),
         "client.prd:48: damage: a start names 2 ids, not one", 1},
        {"two records, one id", Concat({cleanPro, ProjectBytes("C", 0, 1)}), cleanPrd,
         "client.pro:128: damage: id 1 is also the id of the record at 0", 1},
        {"running, last event a stop", cleanPro, Concat({cleanPrd, StopEventBytes(T + 130, {2})}),
         "client.pro:64: damage: marked running, but the last event naming id 2 is a stop (client.prd:48)",
         1},
        {"running, no event", Concat({cleanPro, ProjectBytes("C", 1, 3)}), cleanPrd,
         "client.pro:128: damage: marked running, but no event of the log names id 3", 1},
        // Notes.
        {"description without NUL", Concat({cleanPro, noNulRecord()}), cleanPrd,
         "client.pro:128: note: the description has no NUL (read as its first 50 bytes)", 0},
        {"id above 32767", Concat({cleanPro, ProjectBytes("C", 0, 40000)}), cleanPrd,
         "client.pro:128: note: id 40000 is outside 0-32767", 0},
        {"running and marked", Concat({cleanPro, ProjectBytes("C", 1, 3, 1)}),
         Concat({cleanPrd, StartEventBytes(T + 130, 3)}),
         "client.pro:128: note: running and marked for deletion", 0},
        {"stop with no open start", cleanPro, Concat({cleanPrd, StopEventBytes(T + 130, {1})}),
         "client.prd:48: note: a stop of id 1 with no open start (as a crash before a cut leaves)", 0},
        {"id of no record", cleanPro, Concat({cleanPrd, StartEventBytes(T + 130, 9)}),
         "client.prd:48: note: id 9 names no project (a deleted project keeps its history)", 0},
        {"two intervals of a project overlap", cleanPro,
         Concat({cleanPrd, StartEventBytes(T - 5, 1), StopEventBytes(T + 10, {1})}),
         "client.prd:64: note: time goes backwards for id 1: the interval 1774601995 "
         "(2026-03-27T08:59:55+00:00) "
         "to 1774602010 (2026-03-27T09:00:10+00:00) overlaps its interval 1774602000 "
         "(2026-03-27T09:00:00+00:00) "
         "to 1774602060 (2026-03-27T09:01:00+00:00), stopped at 16",
         0},
        {"an interval inside an older one, appended later", cleanPro,
         Concat({StartEventBytes(T - 100, 1), StopEventBytes(T - 10, {1}), cleanPrd,
                 StartEventBytes(T - 50, 1), StopEventBytes(T - 40, {1})}),
         "client.prd:96: note: time goes backwards for id 1: the interval 1774601950 "
         "(2026-03-27T08:59:10+00:00) "
         "to 1774601960 (2026-03-27T08:59:20+00:00) overlaps its interval 1774601900 "
         "(2026-03-27T08:58:20+00:00) "
         "to 1774601990 (2026-03-27T08:59:50+00:00), stopped at 16",
         0},
        // A running interval runs on to the end of time: begun inside an
        // older interval of its project, or before it, it overlaps it.
        {"a running interval begun inside an older one", cleanPro,
         Concat({cleanPrd, StartEventBytes(T + 30, 1)}),
         "client.prd:48: note: time goes backwards for id 1: the running interval from 1774602030 "
         "(2026-03-27T09:00:30+00:00) overlaps its interval 1774602000 (2026-03-27T09:00:00+00:00) "
         "to 1774602060 (2026-03-27T09:01:00+00:00), stopped at 16",
         0},
        {"a running interval begun before an older one", cleanPro,
         Concat({cleanPrd, StartEventBytes(T - 30, 1)}),
         "client.prd:48: note: time goes backwards for id 1: the running interval from 1774601970 "
         "(2026-03-27T08:59:30+00:00) overlaps its interval 1774602000 (2026-03-27T09:00:00+00:00) "
         "to 1774602060 (2026-03-27T09:01:00+00:00), stopped at 16",
         0},
        {"a stop before its start, in a stop of two", Concat({cleanPro, ProjectBytes("C", 0, 3)}),
         Concat({cleanPrd, StartEventBytes(T + 130, 3), StartEventBytes(T + 131, 1),
                 StopEventBytes(T + 130, {3, 1})}),
         "client.prd:80: note: time goes backwards for id 1: the stop 1774602130 (2026-03-27T09:02:10+00:00) "
         "is "
         "before its start 1774602131 (2026-03-27T09:02:11+00:00), its event at 64",
         0},
        {"time in the future", cleanPro, Concat({cleanPrd, StartEventBytes(T + 1100, 1)}),
         "client.prd:48: note: time 1774603100 (2026-03-27T09:18:20+00:00) is in the future", 0},
    };
    setenv("TZ", "UTC", 1);
    for (const Case& c : cases) {
        CliRun r = check(c.pro, c.prd);
        EXPECT_EQ(r.code, c.code) << c.plants;
        std::string first = r.out.substr(0, r.out.find('\n'));
        EXPECT_EQ(first, c.finding) << c.plants;
        // Exactly one finding, then the summary line.
        std::string summary = r.out.substr(r.out.find('\n') + 1);
        EXPECT_NE(summary.find(c.code ? ": 1 damage, 0 notes\n" : ": 0 damage, 1 notes\n"), std::string::npos)
            << c.plants << "\n"
            << r.out;
        EXPECT_EQ(std::count(summary.begin(), summary.end(), '\n'), 1) << c.plants << "\n" << r.out;
    }
    unsetenv("TZ");
}

// A correction appended later with an earlier moment (vellmora stop --at):
// the log's times go back between projects, but each project's own events
// keep their order, so nothing is noted.
TEST(CliCheck, TimesGoingBackBetweenProjectsAreNoFinding) {
    setenv("TZ", "UTC", 1);
    const Bytes pro = Concat({ProjectBytes("A", 0, 1), ProjectBytes("B", 0, 2), ProjectBytes("C", 0, 3)});
    CliRun r = check(
        pro, Concat({cleanPrd, StartEventBytes(T + 200, 3), StopEventBytes(T + 150, {2}),
                     StartEventBytes(T + 70, 1), StopEventBytes(T + 80, {1}), StopEventBytes(T + 300, {3})}));
    EXPECT_EQ(r.code, 0);
    EXPECT_EQ(r.out, "3 project records, 8 events: 0 damage, 0 notes\n");
    unsetenv("TZ");
}

// An older history appended whole (each interval's start and stop together),
// by hand or by vellmora import, lies in a gap of the project's intervals:
// touching is no overlap, and nothing is noted.
TEST(CliCheck, AnOlderHistoryAppendedWholeIsNoFinding) {
    setenv("TZ", "UTC", 1);
    CliRun r = check(cleanPro, Concat({cleanPrd, StartEventBytes(T - 100, 1), StopEventBytes(T - 50, {1}),
                                       StartEventBytes(T - 50, 1), StopEventBytes(T, {1}),
                                       StartEventBytes(T + 60, 1), StopEventBytes(T + 70, {1})}));
    EXPECT_EQ(r.out, "2 project records, 9 events: 0 damage, 0 notes\n");
    // Begun where the last interval stopped, or replaced by a later start,
    // a running interval overlaps nothing either.
    CliRun running = check(cleanPro, Concat({cleanPrd, StartEventBytes(T + 60, 1)}));
    EXPECT_EQ(running.out, "2 project records, 4 events: 0 damage, 0 notes\n");
    CliRun replaced =
        check(cleanPro, Concat({cleanPrd, StartEventBytes(T + 30, 1), StartEventBytes(T + 200, 1)}));
    EXPECT_EQ(replaced.out, "2 project records, 5 events: 0 damage, 0 notes\n");
    TempDir dir;
    WriteFileBytes("client.pro", cleanPro);
    WriteFileBytes("client.prd", cleanPrd);
    WriteTextFile(
        "older.csv",
        "project,start,stop\nA,2026-03-27T08:00:00Z,2026-03-27T08:30:00Z\n"
        "A,2026-03-27T08:30:00Z,2026-03-27T09:00:00Z\nA,2026-03-26T08:00:00Z,2026-03-26T09:00:00Z\n");
    CliRun imported = RunCli({"import", "--dir", dir.path(), "older.csv"}, NOW);
    EXPECT_EQ(imported.code, 0) << imported.err;
    CliRun after = RunCli({"check", "--dir", dir.path()}, NOW);
    EXPECT_EQ(after.code, 0);
    EXPECT_EQ(after.out, "2 project records, 9 events: 0 damage, 0 notes\n");
    unsetenv("TZ");
}

// A log of megabytes: each case plants one record at an offset (at each
// place in a group of four common records, across the edge of a read block,
// one larger than a block), among clean pairs before and after, and expects
// that one finding and every event counted.
TEST(CliCheck, APlantedProblemInALongLogIsFoundWhereverItLies) {
    constexpr uint32_t MIB = 1024 * 1024;
    // shifts starts of project 1 each with a 20-byte stop ({1, 1}), then
    // (lone) the start of running project 2, then pairs clean starts and
    // stops of project 1: the next record is at 36 * shifts + 16 * lone + 32 * pairs.
    auto clean = [](uint32_t pairs, uint32_t shifts, bool lone) {
        Bytes b;
        for (uint32_t i = 0; i < shifts; i++)
            b = Concat({b, StartEventBytes(T, 1), StopEventBytes(T, {1, 1})});
        if (lone) b = Concat({b, StartEventBytes(T, 2)});
        Bytes pair = Concat({StartEventBytes(T, 1), StopEventBytes(T, {1})});
        b.reserve(b.size() + pair.size() * pairs);
        for (uint32_t i = 0; i < pairs; i++) b.insert(b.end(), pair.begin(), pair.end());
        return b;
    };
    Bytes bigStart = RawEvent(12 + 4 * 600000, 1, T, {});  // 2.4 MB, more than a block
    bigStart.resize(12 + 4 * 600000);
    for (uint32_t k = 0; k < 600000; k++) PutLe(bigStart, 12 + 4 * k, 1);
    struct LongCase {
        const char* plants;
        uint32_t pairs, shifts;
        bool lone;
        Bytes record;
        std::string finding;  // after "client.prd:OFFSET: "
    } cases[] = {
        {"a stop with no open start, first of four", 40000, 0, false, StopEventBytes(T, {1}),
         "note: a stop of id 1 with no open start (as a crash before a cut leaves)"},
        {"kind 2, second of four", 40000, 1, true, RawEvent(16, 2, T, {1}),
         "damage: kind 2 is neither 0 (stop) nor 1 (start)"},
        {"an unknown id, third of four", 40001, 0, false, StartEventBytes(T, 9),
         "note: id 9 names no project (a deleted project keeps its history)"},
        {"a stop with no open start, last of four", 40001, 3, true, StopEventBytes(T, {1}),
         "note: a stop of id 1 with no open start (as a crash before a cut leaves)"},
        {"a two-id start across a block's edge", 2 * MIB / 32 - 7, 6, false, RawEvent(20, 1, T, {1, 1}),
         "damage: a start names 2 ids, not one"},
        {"an unknown id, its header across a block's edge", 2 * MIB / 32 - 8, 7, false, StartEventBytes(T, 9),
         "note: id 9 names no project (a deleted project keeps its history)"},
        {"a start larger than a block", 70000, 3, true, bigStart,
         "damage: a start names 600000 ids, not one"},
    };
    constexpr uint32_t afterPairs = 3 * MIB / 32;
    for (const LongCase& c : cases) {
        const Bytes before = clean(c.pairs, c.shifts, c.lone);
        const Bytes prd = Concat({before, c.record, clean(afterPairs, 0, !c.lone)});
        const uint64_t events = 2 * (c.pairs + c.shifts + afterPairs) + 2;
        const bool damage = c.finding.rfind("damage", 0) == 0;
        const std::string expected = "client.prd:" + std::to_string(before.size()) + ": " + c.finding + "\n" +
                                     "2 project records, " + std::to_string(events) +
                                     " events: " + (damage ? "1 damage, 0 notes\n" : "0 damage, 1 notes\n");
        CliRun r = check(cleanPro, prd);
        EXPECT_EQ(r.out, expected) << c.plants;
        EXPECT_EQ(r.code, damage ? 1 : 0) << c.plants;
    }
}

TEST(CliCheck, ChangesNeitherFile) {
    TempDir dir;
    Bytes pro = Concat({cleanPro, Bytes(10, 7)}), prd = Concat({cleanPrd, RawEvent(40, 1, T, {1})});
    WriteFileBytes("client.pro", pro);
    WriteFileBytes("client.prd", prd);
    EXPECT_EQ(RunCli({"check", "--dir", dir.path()}, NOW).code, 1);
    EXPECT_EQ(ReadFileBytes("client.pro"), pro);
    EXPECT_EQ(ReadFileBytes("client.prd"), prd);
}
