// The real vellmora import ended by a signal (SIGKILL, SIGINT, SIGTERM) at
// many points of a large import with notes: after the next writer has opened
// the files (the stop mode, or vellmora check --repair) they are byte for
// byte as before (no client.prc), or hold the whole import, its notes too. Kill points are spread over the
// whole run and over its commit (from the journal's appearance on) by the time a clean run took here; any
// kill point is a valid case, so the verdict does not depend on the machine's speed.
#include <gtest/gtest.h>
#include <signal.h>
#include <sys/wait.h>
#include <unistd.h>
#include <chrono>
#include <cstdio>
#include <thread>
#include "core/bytes.h"
#include "core/corrections.h"
#include "core/journal.h"
#include "core/project_file.h"
#include "core/time_log.h"
#include "tests/support/data_files_fixture.h"
#include "tests/support/temp_dir.h"
#include "tests/support/process.h"

namespace {

using Clock = std::chrono::steady_clock;

// A (1) with one interval, B (2); the project file ends in a partial record,
// which the import's new record is written over.
const Bytes kPro = Concat({ProjectBytes("A", 0, 1), ProjectBytes("B", 0, 2), Bytes{1, 2, 3, 4, 5}});
const Bytes kPrd = Concat({StartEventBytes(1000, 1), StopEventBytes(2000, {1})});
constexpr int kIntervals = 150000;

// kIntervals half-hour intervals of a new project, hourly from 2000-01-01,
// and a few of A; every tenth with a note.
std::string bigCsv() {
    std::string csv = "project,start,stop,note\n";
    char line[96];
    for (int i = 0; i < kIntervals; i++) {
        time_t start = 946684800 + time_t(i) * 3600;
        time_t stop = start + 1800;
        struct tm a, b;
        gmtime_r(&start, &a);
        gmtime_r(&stop, &b);
        char s[32], e[32];
        strftime(s, sizeof s, "%Y-%m-%dT%H:%M:%SZ", &a);
        strftime(e, sizeof e, "%Y-%m-%dT%H:%M:%SZ", &b);
        std::snprintf(line, sizeof line, "%s,%s,%s,%s%d\n", i % 50 == 0 ? "A" : "Big import", s, e,
                      i % 10 == 0 ? "note " : "", i % 10 == 0 ? i : 0);
        csv += line;
    }
    return csv;
}

ProcessSpec command(const std::string& program, const std::vector<std::string>& args,
                    const std::string& cwd) {
    ProcessSpec spec{{program}, cwd, SanitizerEnv()};
    spec.argv.insert(spec.argv.end(), args.begin(), args.end());
    spec.env.push_back("PATH=/nonexistent");
    spec.env.push_back("TZ=UTC");
    return spec;
}

struct Files {
    Bytes pro, prd, prc;
    bool prcThere = false;
};
Files readFiles(const TempDir& dir) {
    return {ReadFileBytes(dir.file("client.pro")), ReadFileBytes(dir.file("client.prd")),
            ReadFileBytes(dir.file("client.prc")), FileExists(dir.file("client.prc"))};
}

// The notes of got and ref alike but for the new project's id and the
// moment each was made.
std::string notesDiffer(const Files& got, const Files& ref, uint32_t newGot, uint32_t newRef) {
    const CorrectionFile a = DecodeCorrections(got.prc.data(), uint32_t(got.prc.size()));
    const CorrectionFile b = DecodeCorrections(ref.prc.data(), uint32_t(ref.prc.size()));
    if (a.end != CF_END || a.records.size() != b.records.size() || a.records.empty())
        return "client.prc holds " + std::to_string(a.records.size()) + " notes, not " +
               std::to_string(b.records.size());
    for (size_t k = 0; k < a.records.size(); k++) {
        const Correction &x = a.records[k], &y = b.records[k];
        const bool sameProject = x.target.project == y.target.project ||
                                 (x.target.project == newGot && y.target.project == newRef);
        if (x.kind != CK_NOTE || x.note != y.note || x.target.ref != y.target.ref ||
            x.target.start != y.target.start || !sameProject)
            return "note " + std::to_string(k + 1) + " differs";
    }
    return "";
}

// The fully imported files, but for the new project's id (drawn afresh by
// every run): the same sizes, the old bytes first, the same new records but
// their ids, and the same events, an id being the new project's in both.
std::string differsFromImported(const Files& got, const Files& ref) {
    if (got.pro.size() != ref.pro.size() || got.prd.size() != ref.prd.size()) return "sizes differ";
    const size_t oldWhole = kPro.size() / 64 * 64;
    if (!std::equal(kPro.begin(), kPro.begin() + long(oldWhole), got.pro.begin()))
        return "old records changed";
    if (!std::equal(kPrd.begin(), kPrd.end(), got.prd.begin())) return "old events changed";
    const uint32_t newGot = GetU32(got.pro.data() + oldWhole + OFF_PROJECT_ID),
                   newRef = GetU32(ref.pro.data() + oldWhole + OFF_PROJECT_ID);
    for (size_t at = oldWhole; at < got.pro.size(); at += 64)
        if (!std::equal(got.pro.begin() + long(at), got.pro.begin() + long(at) + OFF_PROJECT_ID,
                        ref.pro.begin() + long(at)))
            return "a new record differs at " + std::to_string(at);
    for (size_t at = kPrd.size(); at + 4 <= got.prd.size(); at += 4) {
        uint32_t a = GetU32(got.prd.data() + at), b = GetU32(ref.prd.data() + at);
        if (a != b && !(a == newGot && b == newRef))
            return "the log differs at " + std::to_string(at) + " (" + std::to_string(a) + ", not " +
                   std::to_string(b) + "; new ids " + std::to_string(newGot) + ", " + std::to_string(newRef) +
                   ")";
    }
    return notesDiffer(got, ref, newGot, newRef);
}

// One import into fresh files, signalled after delay (none: to its end).
// Returns the time it ran, and through journalSeen the time the journal
// first appeared (negative when it was not seen).
double runImport(const TempDir& dir, const std::string& input, int signal, double delay,
                 double* journalSeen) {
    WriteFileBytes(dir.file("client.pro"), kPro);
    WriteFileBytes(dir.file("client.prd"), kPrd);
    std::remove(dir.file("client.prc").c_str());
    const Clock::time_point began = Clock::now();
    pid_t pid = StartProcess(command(VELLMORA_EXE, {"import", "--dir", dir.path(), input}, dir.path()),
                             dir.file("out.txt"), dir.file("err.txt"));
    const std::string journal = dir.file("client.prd-journal");
    *journalSeen = -1;
    auto elapsed = [&] { return std::chrono::duration<double>(Clock::now() - began).count(); };
    int status = 0;
    for (;;) {
        if (*journalSeen < 0 && FileExists(journal)) *journalSeen = elapsed();
        if (signal && elapsed() >= delay) {
            kill(pid, signal);
            break;
        }
        if (waitpid(pid, &status, WNOHANG) == pid) return elapsed();
        std::this_thread::yield();
    }
    waitpid(pid, &status, 0);
    return elapsed();
}

TEST(ImportKill, FilesAreAsBeforeOrWhollyImportedAfterTheNextWriter) {
    TempDir dir;
    const std::string input = dir.file("big.csv");
    WriteTextFile(input, bigCsv());

    // The clean run: the imported files, and how long the run and its commit take here.
    double seen = -1;
    const double whole = runImport(dir, input, 0, 0, &seen);
    const Files ref = readFiles(dir);
    ASSERT_NE(ref.prd, kPrd) << ReadTextFile(dir.file("err.txt"));
    ASSERT_TRUE(ref.prcThere);
    ASSERT_FALSE(FileExists(dir.file("client.prd-journal")));
    const double commitFrom = seen >= 0 ? seen : whole * 0.9;

    const int signals[] = {SIGKILL, SIGINT, SIGTERM};
    const int runs = 36;
    int before = 0, imported = 0, rolledBack = 0;
    for (int k = 0; k < runs; k++) {
        // Even runs spread over the whole run, odd ones over the commit.
        double delay =
            k % 2 == 0 ? whole * (k + 1) / runs : commitFrom + (whole - commitFrom) * 1.2 * (k + 1) / runs;
        int sig = signals[k % 3];
        std::string where = "run " + std::to_string(k) + ", signal " + std::to_string(sig) + " after " +
                            std::to_string(delay) + " s";
        runImport(dir, input, sig, delay, &seen);
        const bool journal = FileExists(dir.file("client.prd-journal"));
        JournalImage image;
        if (journal && ReadJournal(dir.file("client.prd-journal"), &image) == JOURNAL_FOUND) {
            // A reader reads the files as they were, and says why (a journal
            // cut short while it was written changed nothing: no word of it).
            ProcessResult st =
                RunProcess(command(VELLMORA_EXE, {"status", "--dir", dir.path()}, dir.path()), 60);
            EXPECT_EQ(st.code, 0) << where << st.err;
            EXPECT_NE(st.err.find("an import was interrupted"), std::string::npos) << where << st.err;
        }
        // The next writer: the stop mode (nothing runs, so it writes nothing
        // of its own) or vellmora check --repair.
        ProcessResult w =
            k % 2 == 0
                ? RunProcess(command(CLIENT_EXE, {"s"}, dir.path()), 60)
                : RunProcess(command(VELLMORA_EXE, {"check", "--repair", "--dir", dir.path()}, dir.path()),
                             60);
        EXPECT_EQ(w.code, 0) << where << w.err;
        EXPECT_FALSE(FileExists(dir.file("client.prd-journal"))) << where;
        Files got = readFiles(dir);
        if (got.pro == kPro && got.prd == kPrd) {
            EXPECT_FALSE(got.prcThere) << where << ": the import's client.prc is left";
            before++;
            rolledBack += journal;
        } else {
            std::string why = differsFromImported(got, ref);
            EXPECT_EQ(why, "") << where << ": neither as before nor wholly imported";
            imported++;
        }
    }
    // What the spread reached (not asserted: it depends on the machine).
    std::printf("%d runs: %d as before (%d rolled back from the journal), %d wholly imported\n", runs, before,
                rolledBack, imported);
}

}  // namespace
