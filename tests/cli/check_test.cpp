// vellmora check over a table of damaged files: each case plants one problem
// and expects exactly that one finding, with its file, offset and kind, and
// the exit code its kind gives. A clean pair gives no finding and exit 0.
#include <gtest/gtest.h>
#include "tests/support/cli_support.h"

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
        {"time going backwards", cleanPro, Concat({cleanPrd, StartEventBytes(T - 5, 1)}),
         "client.prd:48: note: time goes backwards: 1774601995 (2026-03-27T08:59:55+00:00) is before "
         "1774602120 (2026-03-27T09:02:00+00:00)",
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

TEST(CliCheck, ChangesNeitherFile) {
    TempDir dir;
    Bytes pro = Concat({cleanPro, Bytes(10, 7)}), prd = Concat({cleanPrd, RawEvent(40, 1, T, {1})});
    WriteFileBytes("client.pro", pro);
    WriteFileBytes("client.prd", prd);
    EXPECT_EQ(RunCli({"check", "--dir", dir.path()}, NOW).code, 1);
    EXPECT_EQ(ReadFileBytes("client.pro"), pro);
    EXPECT_EQ(ReadFileBytes("client.prd"), prd);
}
