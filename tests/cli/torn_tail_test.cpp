// A torn tail and damage before the tail, through the real programs: every
// writer (vellmora's write commands and import, the stop mode) cuts a torn
// last record back, keeping its bytes beside the log, so that every event it
// acknowledges afterwards is seen by vellmora report; damage before the tail
// stops each of them with nothing written; vellmora check --repair cuts a
// torn tail, and damage only with --force, keeping every cut byte.
#include <gtest/gtest.h>
#include "tests/support/data_files_fixture.h"
#include "tests/support/process.h"
#include "tests/support/temp_dir.h"

namespace {

const Bytes kPro = Concat({ProjectBytes("P", 0, 7), ProjectBytes("Q", 0, 8)});
const Bytes kPrd = Concat({StartEventBytes(1000000, 7), StopEventBytes(1000600, {7})});
// The auditor's torn record: a start's header cut short, 11 bytes.
const Bytes kTorn = {0x10, 0, 0, 0, 0x01, 0, 0, 0, 0, 0, 0};

ProcessResult run(const TempDir& dir, const std::string& program, std::vector<std::string> args) {
    ProcessSpec spec{{program}, dir.path(), SanitizerEnv()};
    spec.argv.insert(spec.argv.end(), args.begin(), args.end());
    spec.env.push_back("PATH=/nonexistent");
    spec.env.push_back("TZ=UTC");
    return RunProcess(spec, 60);
}
ProcessResult vellmora(const TempDir& dir, std::vector<std::string> args) {
    args.push_back("--dir");
    args.push_back(dir.path());
    return run(dir, VELLMORA_EXE, args);
}

// The intervals vellmora report lists for project P (its CSV lines).
int intervalsOfP(const TempDir& dir) {
    ProcessResult r = vellmora(dir, {"report", "--from", "1970-01-02", "--format", "csv", "--project", "P"});
    int n = 0;
    for (size_t at = 0; (at = r.out.find("\nP,", at)) != std::string::npos; at++) n++;
    return n;
}

void appendTorn(const TempDir& dir) {
    WriteFileBytes(dir.file("client.prd"), Concat({ReadFileBytes(dir.file("client.prd")), kTorn}));
}

TEST(TornTail, EachWriterCutsItBackKeepsItsBytesAndIsSeenByTheReport) {
    TempDir dir;
    WriteFileBytes(dir.file("client.pro"), kPro);
    WriteFileBytes(dir.file("client.prd"), Concat({kPrd, kTorn}));
    const std::string kept = "client.prd.torn-" + std::to_string(kPrd.size());
    // A file of that name already there is never replaced.
    WriteTextFile(dir.file(kept), "older");

    ProcessResult start = vellmora(dir, {"start", "P"});
    EXPECT_EQ(start.code, 0) << start.err;
    EXPECT_NE(start.err.find("cut short at byte " + std::to_string(kPrd.size())), std::string::npos)
        << start.err;
    EXPECT_EQ(ReadTextFile(dir.file(kept)), "older");
    EXPECT_EQ(ReadFileBytes(dir.file(kept + ".1")), kTorn);
    ProcessResult stop = vellmora(dir, {"stop", "P"});
    EXPECT_EQ(stop.code, 0) << stop.err;
    EXPECT_EQ(stop.err, "") << "said once, by the writer that cut it";
    EXPECT_EQ(intervalsOfP(dir), 2);

    // The stop mode, silently, with P running.
    EXPECT_EQ(vellmora(dir, {"start", "P"}).code, 0);
    const size_t before = ReadFileBytes(dir.file("client.prd")).size();
    appendTorn(dir);
    ProcessResult s = run(dir, CLIENT_EXE, {"s"});
    EXPECT_EQ(s.code, 0);
    EXPECT_EQ(s.out + s.err, "");
    EXPECT_EQ(ReadFileBytes(dir.file("client.prd.torn-" + std::to_string(before))), kTorn);
    EXPECT_EQ(intervalsOfP(dir), 3);

    // The import, and check --repair.
    appendTorn(dir);
    WriteTextFile(dir.file("in.csv"), "project,start,stop\nQ,2020-01-01T10:00:00Z,2020-01-01T11:00:00Z\n");
    ProcessResult im = vellmora(dir, {"import", dir.file("in.csv")});
    EXPECT_EQ(im.code, 0) << im.err;
    EXPECT_NE(im.err.find("was cut back"), std::string::npos) << im.err;
    appendTorn(dir);
    ProcessResult repair = vellmora(dir, {"check", "--repair"});
    EXPECT_EQ(repair.code, 0) << repair.err;
    EXPECT_NE(repair.err.find("was cut back"), std::string::npos) << repair.err;
    ProcessResult check = vellmora(dir, {"check"});
    EXPECT_EQ(check.code, 0) << check.out;
    EXPECT_EQ(intervalsOfP(dir), 3);
}

TEST(DamageBeforeTheTail, StopsEveryWriterAndIsCutOnlyByARepairWithForce) {
    // A record of length 4 in the middle; a whole start of Q behind it.
    const Bytes damaged = Concat({kPrd, RawEvent(4, 1, 0, {}), StartEventBytes(1000700, 8)});
    const std::string at = std::to_string(kPrd.size());
    TempDir dir;
    WriteFileBytes(dir.file("client.pro"), kPro);
    WriteFileBytes(dir.file("client.prd"), damaged);
    WriteTextFile(dir.file("in.csv"), "project,start,stop\nQ,2020-01-01T10:00:00Z,2020-01-01T11:00:00Z\n");
    const struct {
        const char* name;
        std::vector<std::string> args;
    } writers[] = {{"start", {"start", "P"}},
                   {"new", {"new", "R", "--start"}},
                   {"import", {"import", dir.file("in.csv")}}};
    for (const auto& w : writers) {
        ProcessResult r = vellmora(dir, w.args);
        EXPECT_EQ(r.code, 1) << w.name << r.err;
        EXPECT_NE(r.err.find("damaged at byte " + at), std::string::npos) << w.name << r.err;
        EXPECT_NE(r.err.find("vellmora check --repair"), std::string::npos) << w.name << r.err;
    }
    ProcessResult s = run(dir, CLIENT_EXE, {"s"});
    EXPECT_EQ(s.code, 2);
    EXPECT_EQ(s.out + s.err, "");
    EXPECT_EQ(ReadFileBytes(dir.file("client.pro")), kPro);
    EXPECT_EQ(ReadFileBytes(dir.file("client.prd")), damaged);

    ProcessResult shown = vellmora(dir, {"check", "--repair"});
    EXPECT_EQ(shown.code, 1);
    EXPECT_NE(shown.err.find("cuts bytes " + at + " to " + std::to_string(damaged.size())), std::string::npos)
        << shown.err;
    EXPECT_EQ(ReadFileBytes(dir.file("client.prd")), damaged);
    ProcessResult forced = vellmora(dir, {"check", "--repair", "--force"});
    EXPECT_EQ(forced.code, 0) << forced.err;
    EXPECT_EQ(ReadFileBytes(dir.file("client.prd")), kPrd);
    EXPECT_EQ(ReadFileBytes(dir.file("client.prd.damaged-" + at)),
              Bytes(damaged.begin() + long(kPrd.size()), damaged.end()));
    EXPECT_EQ(vellmora(dir, {"check"}).code, 0);
    EXPECT_EQ(vellmora(dir, {"start", "P"}).code, 0);
}

}  // namespace
