// The rollback journal's format and the walk of the log's record lengths:
// a journal cut short anywhere, or with any byte changed, is never taken
// for a whole one; the walk tells a torn tail from damage before it, also
// where a header or a record lies across the blocks it reads in.
#include <gtest/gtest.h>
#include "core/data_files.h"
#include "core/journal.h"
#include "core/log_tail.h"
#include "core/writer_check.h"
#include "core/time_log.h"
#include "dos_syscalls.h"
#include <cerrno>
#include <random>
#include "tests/support/data_files_fixture.h"
#include "tests/support/temp_dir.h"

namespace {

JournalImage sampleImage() {
    JournalImage image;
    image.logLength = 1234;
    image.projectLength = 69;
    image.projectPath = "/home/someone/client.pro";
    image.projectBytes = Concat({ProjectBytes("A", 1, 1), Bytes{9, 8, 7, 6, 5}});
    return image;
}

// Each image: without client.prc's fields (VMJ1), with a client.prc that
// was there, with none there before.
TEST(Journal, RoundTripsAndRefusesEveryCutAndEveryChangedByte) {
    JournalImage withPrc = sampleImage(), withoutPrc = sampleImage();
    withPrc.hasCorrections = withPrc.correctionsExisted = true;
    withPrc.correctionsLength = 4321;
    withoutPrc.hasCorrections = true;
    for (const JournalImage& image : {sampleImage(), withPrc, withoutPrc}) {
        SCOPED_TRACE(image.hasCorrections ? (image.correctionsExisted ? "client.prc there" : "no client.prc")
                                          : "VMJ1");
        const std::vector<uint8_t> bytes = EncodeJournal(image);
        JournalImage back;
        ASSERT_TRUE(DecodeJournal(bytes.data(), bytes.size(), &back));
        EXPECT_EQ(back.logLength, image.logLength);
        EXPECT_EQ(back.projectLength, image.projectLength);
        EXPECT_EQ(back.projectPath, image.projectPath);
        EXPECT_EQ(back.projectBytes, image.projectBytes);
        EXPECT_EQ(back.hasCorrections, image.hasCorrections);
        EXPECT_EQ(back.correctionsExisted, image.correctionsExisted);
        EXPECT_EQ(back.correctionsLength, image.correctionsLength);
        for (size_t cut = 0; cut < bytes.size(); cut++)
            EXPECT_FALSE(DecodeJournal(bytes.data(), cut, &back)) << "cut at " << cut;
        for (size_t at = 0; at < bytes.size(); at++) {
            std::vector<uint8_t> changed = bytes;
            changed[at] ^= 0x40;
            EXPECT_FALSE(DecodeJournal(changed.data(), changed.size(), &back)) << "byte " << at;
        }
    }
}

// The next writer puts client.prc back as the journal says: cut to its old
// length, removed when the import made it, left be by a VMJ1 journal.
TEST(Journal, TheNextWriterPutsClientPrcBack) {
    const Bytes pro = ProjectBytes("A", 0, 1), prd = StartEventBytes(100, 1);
    const Bytes oldPrc(40, 7), grownPrc = Concat({Bytes(40, 7), Bytes(48, 9)});
    struct Case {
        const char* name;
        bool hasCorrections, existed;
        bool prcThere;  // the rolled-back files' client.prc is there
        Bytes prc;      // as it is then
    } cases[] = {
        {"there before: cut back", true, true, true, oldPrc},
        {"made by the import: removed", true, false, false, {}},
        {"VMJ1: left as it is", false, false, true, grownPrc},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.name);
        TempDir dir;
        JournalImage image;
        image.logLength = uint32_t(prd.size());
        image.projectLength = uint32_t(pro.size());
        image.projectPath = dir.file("client.pro");
        image.projectBytes = pro;
        image.hasCorrections = c.hasCorrections;
        image.correctionsExisted = c.existed;
        image.correctionsLength = c.existed ? uint32_t(oldPrc.size()) : 0;
        const std::vector<uint8_t> journal = EncodeJournal(image);
        ASSERT_TRUE(WriteFileBytes(dir.file("client.prd-journal"), Bytes(journal.begin(), journal.end())));
        ASSERT_TRUE(WriteFileBytes(dir.file("client.prc"), grownPrc));
        ASSERT_TRUE(WriteAndOpenDataFiles(dir.path(), Concat({pro, ProjectBytes("B", 0, 2)}),
                                          Concat({prd, StartEventBytes(200, 2)})));
        WriterCheck check = CheckFilesBeforeWriting(dir.file("client.prd"));
        CloseDataFiles();
        EXPECT_TRUE(check.mayWrite && check.rolledBack) << check.failure;
        EXPECT_EQ(ReadFileBytes(dir.file("client.pro")), pro);
        EXPECT_EQ(ReadFileBytes(dir.file("client.prd")), prd);
        EXPECT_EQ(FileExists(dir.file("client.prc")), c.prcThere);
        EXPECT_EQ(ReadFileBytes(dir.file("client.prc")), c.prc);
    }
}

TEST(Journal, AJournalCutShortOnDiskIsIncompleteAndNoneIsNone) {
    TempDir dir;
    const std::vector<uint8_t> bytes = EncodeJournal(sampleImage());
    JournalImage back;
    EXPECT_EQ(ReadJournal(dir.file("client.prd-journal"), &back), JOURNAL_NONE);
    for (size_t cut : {size_t(0), size_t(3), size_t(20), bytes.size() - 1}) {
        WriteFileBytes(dir.file("client.prd-journal"), Bytes(bytes.begin(), bytes.begin() + long(cut)));
        EXPECT_EQ(ReadJournal(dir.file("client.prd-journal"), &back), JOURNAL_INCOMPLETE) << cut;
    }
    WriteFileBytes(dir.file("client.prd-journal"), Bytes(bytes.begin(), bytes.end()));
    EXPECT_EQ(ReadJournal(dir.file("client.prd-journal"), &back), JOURNAL_FOUND);
}

Bytes prefix(const Bytes& b, size_t n) { return Bytes(b.begin(), b.begin() + long(n)); }

// The walk over bytes in memory and over the open file must agree.
LogExamination examineBoth(const Bytes& log) {
    LogExamination mem = ExamineLogBytes(log.data(), uint32_t(log.size()));
    TempDir dir;
    EXPECT_TRUE(WriteAndOpenDataFiles(dir.path(), ProjectBytes("A", 0, 1), log));
    LogExamination file = ExamineTimeLog(dataFiles.timeLog);
    CloseDataFiles();
    EXPECT_EQ(file.shape, mem.shape);
    EXPECT_EQ(file.at, mem.at);
    EXPECT_EQ(file.size, mem.size);
    return file;
}

TEST(LogTail, TellsATornTailFromDamageBeforeIt) {
    const Bytes whole = Concat({StartEventBytes(100, 1), StopEventBytes(200, {1, 2})});
    const uint32_t end = uint32_t(whole.size());
    // Records past one 64 KiB block, so that headers and records lie across blocks.
    Bytes big;
    while (big.size() < 3 * 65536)
        big = Concat({big, StartEventBytes(100, 1), StopEventBytes(200, {1, 2, 3})});
    const uint32_t bigEnd = uint32_t(big.size());
    // A stop whose ids read like start records (16, 1, time, id) across the
    // middle of the first block, ending in one that reads like a bad length:
    // a walk that trusted a record start guessed there would call it damage.
    Bytes decoy;
    while (decoy.size() < 20000) decoy = Concat({decoy, StartEventBytes(100, 1)});
    {
        Bytes stop(12 + 4 * 3700, 0);
        PutLe(stop, 0, uint32_t(stop.size()));
        for (size_t k = 0; k < 900; k++) {
            PutLe(stop, 12 + 16 * k, 16);
            PutLe(stop, 16 + 16 * k, 1);
            PutLe(stop, 24 + 16 * k, 7);
        }
        PutLe(stop, 12 + 16 * 900, 13);
        decoy = Concat({decoy, stop});
    }
    while (decoy.size() < 100000) decoy = Concat({decoy, StartEventBytes(100, 1)});
    const uint32_t decoyEnd = uint32_t(decoy.size());
    const struct {
        const char* name;
        Bytes log;
        LogShape shape;
        uint32_t at;
    } cases[] = {
        {"empty", {}, LOG_SOUND, 0},
        {"whole records", whole, LOG_SOUND, end},
        {"the auditor's 11 bytes", Concat({whole, Bytes{0x10, 0, 0, 0, 1, 0, 0, 0, 0, 0, 0}}), LOG_TORN_TAIL,
         end},
        {"a header's first byte", Concat({whole, Bytes{0x10}}), LOG_TORN_TAIL, end},
        {"a start cut after its header", Concat({whole, prefix(StartEventBytes(300, 1), 14)}), LOG_TORN_TAIL,
         end},
        {"a length below 12 before the end", Concat({whole, RawEvent(4, 1, 0, {}), StartEventBytes(300, 1)}),
         LOG_DAMAGED, end},
        {"a length not 12 plus 4n", Concat({whole, RawEvent(14, 0, 300, {}), Bytes{0, 0}}), LOG_DAMAGED, end},
        {"a kind of 7", Concat({whole, RawEvent(16, 7, 300, {1})}), LOG_DAMAGED, end},
        {"a bad kind running past the end", Concat({whole, RawEvent(16, 7, 300, {})}), LOG_DAMAGED, end},
        {"damage at the start", Concat({RawEvent(0, 0, 0, {}), whole}), LOG_DAMAGED, 0},
        {"many blocks, whole", big, LOG_SOUND, bigEnd},
        {"ids that read like records mid-block", decoy, LOG_SOUND, decoyEnd},
        {"many blocks, torn", Concat({big, prefix(StopEventBytes(1, {1, 2, 3}), 23)}), LOG_TORN_TAIL, bigEnd},
        {"many blocks, damaged", Concat({big, RawEvent(8, 1, 0, {}), big}), LOG_DAMAGED, bigEnd},
    };
    for (const auto& c : cases) {
        SCOPED_TRACE(c.name);
        LogExamination ex = examineBoth(c.log);
        EXPECT_EQ(ex.shape, c.shape);
        EXPECT_EQ(ex.at, c.at);
    }
}

}  // namespace

namespace {

// A short append whose cut-back fails leaves a torn record; the next append
// (the window's next change, on the same open files) cuts it first.
TEST(LogTail, AnAppendBehindAFailedCutBackCutsItFirst) {
    TempDir dir;
    const Bytes log = StartEventBytes(100, 1);
    ASSERT_TRUE(WriteAndOpenDataFiles(dir.path(), ProjectBytes("A", 0, 1), log));
    const Bytes stop = StopEventBytes(200, {1, 2, 3});
    DosFaultInstall();
    DosFaultArm(DOS_WRITE, 1, ENOSPC, DOS_FAULT_SHORT);
    DosFaultArm(DOS_FTRUNCATE, 1, EIO, DOS_FAULT_ONCE);
    EXPECT_EQ(AppendTimeLog(stop.data(), uint32_t(stop.size())), 1);
    DosFaultReset();
    DosFaultUninstall();
    EXPECT_EQ(ExamineTimeLog(dataFiles.timeLog).shape, LOG_TORN_TAIL);
    EXPECT_EQ(AppendTimeLog(stop.data(), uint32_t(stop.size())), 0);
    CloseDataFiles();
    EXPECT_EQ(ReadFileBytes(dir.file("client.prd")), Concat({log, stop}));
}

}  // namespace

namespace {

// A journal moved along with the files (its project path no longer there)
// still rolls back the project file beside the log; a torn journal is
// dropped with the files untouched.
TEST(Journal, TheNextWriterRollsBackFilesMovedTogetherAndDropsATornJournal) {
    const Bytes pro = ProjectBytes("A", 0, 1), prd = StartEventBytes(100, 1);
    JournalImage image;
    image.logLength = uint32_t(prd.size());
    image.projectLength = uint32_t(pro.size());
    image.projectPath = "/a/folder/that/was/moved/client.pro";
    image.projectBytes = pro;
    const std::vector<uint8_t> journal = EncodeJournal(image);
    const Bytes grownPro = Concat({pro, ProjectBytes("B", 0, 2)}),
                grownPrd = Concat({prd, StartEventBytes(200, 2)});
    for (bool torn : {false, true}) {
        SCOPED_TRACE(torn ? "torn journal" : "whole journal");
        TempDir dir;
        ASSERT_TRUE(WriteFileBytes(dir.file("client.prd-journal"),
                                   Bytes(journal.begin(), journal.end() - (torn ? 1 : 0))));
        ASSERT_TRUE(WriteAndOpenDataFiles(dir.path(), grownPro, grownPrd));
        WriterCheck check = CheckFilesBeforeWriting(dir.file("client.prd"));
        CloseDataFiles();
        EXPECT_TRUE(check.mayWrite);
        EXPECT_EQ(check.rolledBack, !torn);
        EXPECT_EQ(check.droppedJournal, torn);
        EXPECT_EQ(ReadFileBytes(dir.file("client.pro")), torn ? grownPro : pro);
        EXPECT_EQ(ReadFileBytes(dir.file("client.prd")), torn ? grownPrd : prd);
        EXPECT_FALSE(FileExists(dir.file("client.prd-journal")));
    }
}

}  // namespace

namespace {

// Long logs of random records (starts, stops naming 1 to 40 ids), sound,
// torn, or damaged at a random record: the block walk of the open file, with
// its second chain, agrees with the plain walk in memory everywhere.
TEST(LogTail, TheBlockWalkAgreesWithThePlainWalkOnRandomLogs) {
    std::mt19937 rng(20270103);
    for (int round = 0; round < 40; round++) {
        Bytes log;
        std::vector<size_t> starts;
        const size_t target = 70000 + rng() % 200000;
        while (log.size() < target) {
            starts.push_back(log.size());
            if (rng() % 3) {
                log = Concat({log, StartEventBytes(int32_t(rng() % 100000), rng() % 40)});
            } else {
                Bytes stop = RawEvent(0, 0, int32_t(rng() % 100000), {});
                uint32_t n = 1 + rng() % 40;
                for (uint32_t k = 0; k < n; k++) stop = Concat({stop, Bytes{uint8_t(rng() % 40), 0, 0, 0}});
                PutLe(stop, 0, uint32_t(stop.size()));
                log = Concat({log, stop});
            }
        }
        const size_t at = starts[rng() % starts.size()];
        switch (round % 4) {
        case 1:  // a bad length at a random record
            PutLe(log, at, uint32_t(rng() % 12));
            break;
        case 2:  // a bad kind
            PutLe(log, at + 4, 2 + rng() % 100);
            break;
        case 3:  // torn: cut in the middle of a random record near the end
            log.resize(starts.back() + 1 + rng() % 11);
            break;
        }
        SCOPED_TRACE("round " + std::to_string(round));
        examineBoth(log);
    }
}

}  // namespace
