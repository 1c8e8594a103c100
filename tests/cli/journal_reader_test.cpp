// Readers beside an import's journal: status, report and check read the
// files only up to the journal's old lengths, say in one line whether the
// import is under way (its lock is held) or was interrupted, and exit as
// they would without it.
#include <gtest/gtest.h>
#include "cli/common/snapshot.h"
#include "core/data_files.h"
#include "core/journal.h"
#include "tests/support/cli_support.h"
#include "tests/support/data_files_fixture.h"
#include "tests/support/temp_dir.h"

namespace {

constexpr int64_t NOW = 1774864800;
const Bytes kPro = ProjectBytes("Audit", 0, 17);
const Bytes kPrd = Concat({StartEventBytes(1774000000, 17), StopEventBytes(1774003600, {17})});

TEST(JournalReaders, ReadTheOldLengthsAndSayWhetherTheImportIsUnderWay) {
    TempDir dir;
    // Half an import: a new record and a start of it, cut off mid-event.
    const Bytes pro = Concat({kPro, ProjectBytes("New", 0, 18)});
    const Bytes prd = Concat({kPrd, StartEventBytes(1774100000, 18), Bytes{0x10, 0, 0}});
    ASSERT_TRUE(WriteFileBytes(dir.file("client.pro"), pro) && WriteFileBytes(dir.file("client.prd"), prd));
    JournalImage image;
    image.logLength = uint32_t(kPrd.size());
    image.projectLength = uint32_t(kPro.size());
    image.projectPath = dir.file("client.pro");
    image.projectBytes = kPro;
    ASSERT_TRUE(WriteFileBytes(dir.file("client.prd-journal"), EncodeJournal(image)));

    const CliRun plain = [&] {
        TempDir clean;
        WriteFileBytes(clean.file("client.pro"), kPro);
        WriteFileBytes(clean.file("client.prd"), kPrd);
        return RunCli({"report", "--dir", clean.path(), "--from", "2026-01-01", "--format", "csv"}, NOW);
    }();
    for (bool held : {false, true}) {
        SCOPED_TRACE(held ? "lock held" : "lock free");
        // The importer's lock, as an import under way holds it.
        HFILE lock = held ? OpenDataFile(dir.file("client.prd"), OPEN_ACTION_OPEN_IF_EXISTS) : 0;
        ASSERT_EQ(lock != 0, held);
        const std::string said = dir.file("client.prd-journal") +
                                 (held ? ": an import is under way" : ": an import was interrupted");
        CliRun report =
            RunCli({"report", "--dir", dir.path(), "--from", "2026-01-01", "--format", "csv"}, NOW);
        EXPECT_EQ(report.code, 0) << report.err;
        EXPECT_EQ(report.out, plain.out);
        EXPECT_NE(report.err.find(said), std::string::npos) << report.err;
        CliRun check = RunCli({"check", "--dir", dir.path()}, NOW);
        EXPECT_EQ(check.code, 0) << check.out << check.err;
        EXPECT_NE(check.err.find(said), std::string::npos) << check.err;
        CliRun status = RunCli({"status", "--dir", dir.path()}, NOW);
        EXPECT_EQ(status.code, 0) << status.err;
        if (lock) DosClose(lock);
    }
    // Nothing was written by the readers.
    EXPECT_EQ(ReadFileBytes(dir.file("client.pro")), pro);
    EXPECT_EQ(ReadFileBytes(dir.file("client.prd")), prd);
    EXPECT_TRUE(FileExists(dir.file("client.prd-journal")));
}

// client.prc too is read as it was before the import: up to its old length,
// or as none where the import made it.
TEST(JournalReaders, TheSnapshotReadsClientPrcAsItWasBeforeTheImport) {
    const Bytes oldPrc(40, 7), grownPrc = Concat({Bytes(40, 7), Bytes(48, 9)});
    for (bool existed : {true, false}) {
        SCOPED_TRACE(existed ? "client.prc there before" : "made by the import");
        TempDir dir;
        ASSERT_TRUE(WriteFileBytes(dir.file("client.pro"), Concat({kPro, ProjectBytes("New", 0, 18)})) &&
                    WriteFileBytes(dir.file("client.prd"), Concat({kPrd, StartEventBytes(1774100000, 18)})) &&
                    WriteFileBytes(dir.file("client.prc"), grownPrc));
        JournalImage image;
        image.logLength = uint32_t(kPrd.size());
        image.projectLength = uint32_t(kPro.size());
        image.projectPath = dir.file("client.pro");
        image.projectBytes = kPro;
        image.hasCorrections = true;
        image.correctionsExisted = existed;
        image.correctionsLength = existed ? uint32_t(oldPrc.size()) : 0;
        ASSERT_TRUE(WriteFileBytes(dir.file("client.prd-journal"), EncodeJournal(image)));
        Snapshot s;
        std::string error;
        ASSERT_TRUE(TakeSnapshot(dir.path(), s, error)) << error;
        CloseSnapshot(s);
        EXPECT_EQ(s.logSize, kPrd.size());
        EXPECT_EQ(s.projects, kPro);
        EXPECT_EQ(s.hasCorrections, existed);
        EXPECT_EQ(Bytes(s.corrections.begin(), s.corrections.end()), existed ? oldPrc : Bytes{});
        EXPECT_EQ(ReadFileBytes(dir.file("client.prc")), grownPrc);
    }
}

}  // namespace
