// PRINTFL.DAT byte for byte, with TZ fixed: the description block, the
// 70-byte interval and total lines, the order of the selection, and the
// report that cannot be created or written.
#include <cstring>
#include <filesystem>
#include "core/project_file.h"
#include "report/intervals.h"
#include "report/report_writer.h"
#include "tests/support/correction_bytes.h"
#include "tests/support/data_dir_test.h"

namespace {

class ReportWriterTest : public DataDirTest {
protected:
    std::string oldTz;
    // Tells a TZ that was unset from one set to an empty string, since oldTz is empty in both
    // cases.
    bool hadTz = false;
    void SetUp() override {
        DataDirTest::SetUp();
        if (const char* tz = getenv("TZ")) {
            oldTz = tz;
            hadTz = true;
        }
        setenv("TZ", "EST5", 1);  // no summer time: local = UTC - 5 h
    }
    void TearDown() override {
        if (hadTz)
            setenv("TZ", oldTz.c_str(), 1);
        else
            unsetenv("TZ");
        // The C library keeps the zone it last read, so restoring the variable alone could leave
        // EST5 in force for later code.
        tzset();
        periodStart = 0;
        DataDirTest::TearDown();
    }
    Bytes Report() const { return ReadFileBytes(dir + "/PRINTFL.DAT"); }
    // Takes a vector so that a test can write its selection as a braced list; an empty list passes
    // a count of 0.
    int Write(std::vector<uint32_t> ids) { return WriteSummaryReport(ids.data(), uint32_t(ids.size())); }
};

// 09:15 local (EST) on Monday, 1 March 1993.
constexpr int32_t march1At0915 = 730977300 + 5 * 3600;

// One interval of 5400 s gives 5400 / 3600 = 1.50 hours, on its own line and again as the total.
TEST_F(ReportWriterTest, AuditExampleByteForByte) {
    Bytes audit = ProjectBytes("Audit", 0, 42);
    std::memcpy(audit.data() + 20, "junk", 4);  // bytes behind the NUL are copied as they are
    OpenFiles(audit, StartEventBytes(march1At0915, 42) + StopEventBytes(march1At0915 + 5400, {42}));
    EXPECT_EQ(Write({42}), REPORT_WRITTEN);
    Bytes expected = ReportHeadBytes(audit) +
                     ReportLineBytes("\nMon Mar  1 09:15:00 1993\n   1.50 Hours \n") +
                     ReportLineBytes("\n   1.50 Total Hours\n");
    EXPECT_EQ(Report(), expected);
    // Counts the bytes apart from the builders: 55 for the description block and 70 for each of
    // two lines, 195 in all.
    EXPECT_EQ(expected.size(), 2u + 51 + 2 + 70 + 70);
}

// With client.prc the report shows the corrected intervals, oldest first
// (a moved end, an added interval, a removed one gone), in the same lines
// and without the notes; without it, or with an empty one, it is as before.
TEST_F(ReportWriterTest, CorrectedIntervalsWithClientPrcAndTheLogAsItIsWithout) {
    const int32_t t = march1At0915;
    const Bytes alpha = ProjectBytes("Alpha", 0, 1), beta = ProjectBytes("Beta", 0, 2);
    // A start and a stop event with one id take 32 bytes together, so the three start events lie
    // at offsets 0, 32 and 64. The corrections below name their targets by these offsets.
    OpenFiles(alpha + beta, Concat({StartEventBytes(t, 1), StopEventBytes(t + 5400, {1}),
                                    StartEventBytes(t + 7200, 2), StopEventBytes(t + 9000, {2}),
                                    StartEventBytes(t + 10800, 2), StopEventBytes(t + 12600, {2})}));
    const Bytes asLogged =
        Concat({ReportHeadBytes(alpha), ReportLineBytes("\nMon Mar  1 09:15:00 1993\n   1.50 Hours \n"),
                ReportLineBytes("\n   1.50 Total Hours\n"), ReportHeadBytes(beta),
                ReportLineBytes("\nMon Mar  1 11:15:00 1993\n   0.50 Hours \n"),
                ReportLineBytes("\nMon Mar  1 12:15:00 1993\n   0.50 Hours \n"),
                ReportLineBytes("\n   1.00 Total Hours\n")});
    ASSERT_EQ(Write({1, 2}), REPORT_WRITTEN);
    EXPECT_EQ(Report(), asLogged);
    ASSERT_TRUE(WriteFileBytes(dir + "/client.prc", {}));
    ASSERT_EQ(Write({1, 2}), REPORT_WRITTEN);
    EXPECT_EQ(Report(), asLogged) << "an empty client.prc corrects nothing";

    // Field mask 2 changes only the end, so the zeros given for start and project do not count:
    // Alpha now ends at t + 3600 and shows 1.00 instead of 1.50. Beta gains 08:15 to 08:45 and
    // loses its 12:15 interval, so its total stays 1.00 and only the interval lines show the
    // difference.
    ASSERT_TRUE(WriteFileBytes(
        dir + "/client.prc",
        Concat({NoteBytes(LogTarget(0, 1, t), "not in the report"),
                ChangeBytes(LogTarget(0, 1, t), 2, 0, t + 3600, 0),
                AddBytes(2, t - 3600, t - 1800, "nor this"), RemoveBytes(LogTarget(64, 2, t + 10800))})));
    ASSERT_EQ(Write({1, 2}), REPORT_WRITTEN);
    EXPECT_EQ(Report(),
              Concat({ReportHeadBytes(alpha), ReportLineBytes("\nMon Mar  1 09:15:00 1993\n   1.00 Hours \n"),
                      ReportLineBytes("\n   1.00 Total Hours\n"), ReportHeadBytes(beta),
                      ReportLineBytes("\nMon Mar  1 08:15:00 1993\n   0.50 Hours \n"),
                      ReportLineBytes("\nMon Mar  1 11:15:00 1993\n   0.50 Hours \n"),
                      ReportLineBytes("\n   1.00 Total Hours\n")}));
    // The period counts corrected stops: the added interval ends before it.
    periodStart = t - 1000;
    // The added interval stops at t - 1800, before the period start of t - 1000, while the 11:15
    // one stops at t + 9000 and stays. The total covers just the listed intervals, 0.50.
    ASSERT_EQ(Write({2}), REPORT_WRITTEN);
    EXPECT_EQ(Report(),
              Concat({ReportHeadBytes(beta), ReportLineBytes("\nMon Mar  1 11:15:00 1993\n   0.50 Hours \n"),
                      ReportLineBytes("\n   0.50 Total Hours\n")}));
}

// 3599 s is 0.9997 hours and prints as 1.00, where cutting off would give 0.99. With the 36 s of
// the second interval the total is 3635 s, 1.0097 hours, printed as 1.01.
TEST_F(ReportWriterTest, HoursRoundToTwoPlacesAndTotalAddsSeconds) {
    int32_t t = march1At0915;
    OpenFiles(ProjectBytes("Round", 0, 3), StartEventBytes(t, 3) + StopEventBytes(t + 3599, {3}) +
                                               StartEventBytes(t + 4000, 3) + StopEventBytes(t + 4036, {3}));
    EXPECT_EQ(Write({3}), REPORT_WRITTEN);
    EXPECT_EQ(Report(), ReportHeadBytes(ProjectBytes("Round", 0, 3)) +
                            ReportLineBytes("\nMon Mar  1 09:15:00 1993\n   1.00 Hours \n") +
                            ReportLineBytes("\nMon Mar  1 10:21:40 1993\n   0.01 Hours \n") +
                            ReportLineBytes("\n   1.01 Total Hours\n"));
}

// Beta comes first because the selection names it first, though Alpha leads the project file.
// Shadow has Beta's id 2 but comes later in the file, and the block printed is that of the first
// record. Id 999 has no project and Gamma no finished interval, so neither leaves even a heading.
TEST_F(ReportWriterTest, ListsProjectsInSelectionOrderAndLeavesOutThoseWithoutIntervals) {
    Bytes a = ProjectBytes("Alpha", 0, 1), b = ProjectBytes("Beta", 0, 2), c = ProjectBytes("Gamma", 0, 3),
          shadow = ProjectBytes("Shadow", 0, 2);
    Bytes log =
        StartEventBytes(1000000000, 2) + StopEventBytes(1000003600, {2});  // Sun Sep  9 01:46:40 2001 UTC
    for (int k = 0; k < 5; k++)
        log = log + StartEventBytes(1000010000 + 1000 * k, 1) +
              StopEventBytes(1000010000 + 1000 * k + 360, {1});
    log = log + StartEventBytes(1000100000, 3);  // still running: no interval
    OpenFiles(a + b + c + shadow, log);
    EXPECT_EQ(Write({2, 3, 999, 1}), REPORT_WRITTEN);
    Bytes expected = ReportHeadBytes(b) + ReportLineBytes("\nSat Sep  8 20:46:40 2001\n   1.00 Hours \n") +
                     ReportLineBytes("\n   1.00 Total Hours\n") + ReportHeadBytes(a);
    // The starts are 1000 s apart and cross local midnight between the second and third, hence the
    // change of day at k = 2. Five times 360 s makes the 0.50 total.
    const char* alphaStarts[] = {"23:33:20", "23:50:00", "00:06:40", "00:23:20", "00:40:00"};
    for (int k = 0; k < 5; k++)
        expected = expected + ReportLineBytes(std::string("\n") + (k < 2 ? "Sat Sep  8 " : "Sun Sep  9 ") +
                                              alphaStarts[k] + " 2001\n   0.10 Hours \n");
    expected = expected + ReportLineBytes("\n   0.50 Total Hours\n");
    EXPECT_EQ(Report(), expected);
}

TEST_F(ReportWriterTest, OnlyIntervalsStoppedAfterPeriodStartAreListed) {
    OpenFiles(ProjectBytes("P", 0, 8),
              StartEventBytes(march1At0915, 8) + StopEventBytes(march1At0915 + 60, {8}) +
                  StartEventBytes(march1At0915 + 120, 8) + StopEventBytes(march1At0915 + 1920, {8}));
    // Exactly the stop time of the first interval: a stop equal to periodStart is left out, so the
    // comparison is strict.
    periodStart = march1At0915 + 60;
    EXPECT_EQ(Write({8}), REPORT_WRITTEN);
    EXPECT_EQ(Report(), ReportHeadBytes(ProjectBytes("P", 0, 8)) +
                            ReportLineBytes("\nMon Mar  1 09:17:00 1993\n   0.50 Hours \n") +
                            ReportLineBytes("\n   0.50 Total Hours\n"));
}

// A selection with nothing to list still counts as written, and the 500 old bytes must go so that
// no outdated report remains. Project 8 is only running and 9 does not exist.
TEST_F(ReportWriterTest, NothingFoundEmptiesAnOldReport) {
    WriteFileBytes(dir + "/PRINTFL.DAT", Bytes(500, 'x'));
    OpenFiles(ProjectBytes("P", 0, 8), StartEventBytes(1, 8));
    EXPECT_EQ(Write({8, 9}), REPORT_WRITTEN);
    EXPECT_TRUE(Report().empty());
    EXPECT_EQ(Write({}), REPORT_WRITTEN);
    EXPECT_TRUE(Report().empty());
}

TEST_F(ReportWriterTest, TimesFarApartInADamagedLogDoNotOverflow) {
    // The difference is 4294967295 s, too large for a signed 32-bit value; divided by 3600 it is
    // 1193046.47 hours.
    OpenFiles(ProjectBytes("P", 0, 8), StartEventBytes(INT32_MIN, 8) + StopEventBytes(INT32_MAX, {8}));
    EXPECT_EQ(Write({8}), REPORT_WRITTEN);
    Bytes r = Report();
    // Must hold before the next line cuts bytes 55 to 124, the interval line, out of the report.
    ASSERT_EQ(r.size(), 55u + 140);
    std::string line(r.begin() + 55, r.begin() + 125);
    EXPECT_NE(line.find("1193046.47 Hours \n"), std::string::npos) << line;
}

TEST_F(ReportWriterTest, ReportThatCannotBeCreatedIsAFailure) {
    // A directory occupies the report's name, so no file can be put there.
    std::filesystem::create_directory(dir + "/PRINTFL.DAT");
    OpenFiles(ProjectBytes("P", 0, 8), StartEventBytes(1, 8) + StopEventBytes(2, {8}));
    EXPECT_EQ(Write({8}), REPORT_FAILED);
}

TEST_F(ReportWriterTest, FailedReportWriteIsAFailureAndAShortOneIsCompleted) {
    struct {
        DosFaultMode mode;
        int result;
    } cases[] = {{DOS_FAULT_ONCE, REPORT_FAILED}, {DOS_FAULT_SHORT, REPORT_WRITTEN}};
    for (const auto& c : cases) {
        OpenFiles(ProjectBytes("P", 0, 8),
                  StartEventBytes(march1At0915, 8) + StopEventBytes(march1At0915 + 5400, {8}));
        DosFaultInstall();
        // Armed after the data files are open, so the first write hit is one the report makes. A
        // write that fails outright ends the report, while one that takes only part of the bytes
        // must be followed by another for the rest.
        DosFaultArm(DOS_WRITE, 1, ENOSPC, c.mode);
        EXPECT_EQ(Write({8}), c.result);
        DosFaultUninstall();
        if (c.result == REPORT_WRITTEN) {
            EXPECT_EQ(Report(), ReportHeadBytes(ProjectBytes("P", 0, 8)) +
                                    ReportLineBytes("\nMon Mar  1 09:15:00 1993\n   1.50 Hours \n") +
                                    ReportLineBytes("\n   1.50 Total Hours\n"));
        }
        // The next case opens the data files again in the same directory.
        CloseDataFiles();
    }
}

// The report is made in PRINTFL.DAT.tmp: one left by a run that ended early
// is taken and emptied; one that another instance is writing (its lock held)
// is left alone, and the report fails with the old one kept.
TEST_F(ReportWriterTest, ATemporaryFileLeftOverIsTakenAndOneInUseIsLeftAlone) {
    const Bytes expected = ReportHeadBytes(ProjectBytes("P", 0, 8)) +
                           ReportLineBytes("\nMon Mar  1 09:15:00 1993\n   1.50 Hours \n") +
                           ReportLineBytes("\n   1.50 Total Hours\n");
    const std::string temp = dir + "/" + REPORT_TEMP_NAME;
    WriteFileBytes(dir + "/PRINTFL.DAT", Bytes{'o', 'l', 'd'});
    // Longer than the 195-byte report, so a leftover that was not emptied would show as extra
    // bytes at the end.
    WriteFileBytes(temp, Bytes(300, 'x'));
    OpenFiles(ProjectBytes("P", 0, 8),
              StartEventBytes(march1At0915, 8) + StopEventBytes(march1At0915 + 5400, {8}));
    EXPECT_EQ(Write({8}), REPORT_WRITTEN);
    EXPECT_EQ(Report(), expected);
    EXPECT_FALSE(FileExists(temp));

    WriteFileBytes(temp, Bytes{'b', 'u', 's', 'y'});
    HFILE other = 0;
    ULONG action = 0;
    // This handle plays the other instance: it denies reading and writing to others until it is
    // closed.
    ASSERT_EQ(DosOpen(temp.c_str(), &other, &action, 0, FILE_NORMAL, OPEN_ACTION_OPEN_IF_EXISTS,
                      OPEN_SHARE_DENYREADWRITE | OPEN_ACCESS_READWRITE, nullptr),
              NO_ERROR);
    EXPECT_EQ(Write({8}), REPORT_FAILED);
    DosClose(other);
    // The report from the first Write is now the old one, and the failed run must not have touched
    // it.
    EXPECT_EQ(Report(), expected);
    // Unchanged content shows that the temporary file is not emptied before its lock is obtained.
    EXPECT_EQ(ReadFileBytes(temp), (Bytes{'b', 'u', 's', 'y'}));
}

TEST_F(ReportWriterTest, DataFileThatCannotBeReadIsUnreadableAndKeepsTheOldReport) {
    // The first read is the project file's, the second the time log's.
    for (int nth : {1, 2}) {
        SCOPED_TRACE(nth == 1 ? "project file" : "time log");
        WriteFileBytes(dir + "/PRINTFL.DAT", Bytes{'o', 'l', 'd'});
        OpenFiles(ProjectBytes("P", 0, 8), StartEventBytes(1, 8) + StopEventBytes(2, {8}));
        DosFaultInstall();
        DosFaultArm(DOS_READ, nth, EIO, DOS_FAULT_ONCE);
        // A failed read of the input has its own result, apart from REPORT_FAILED, and either read
        // must fail before the old report is replaced.
        EXPECT_EQ(Write({8}), REPORT_UNREADABLE);
        DosFaultUninstall();
        EXPECT_EQ(Report(), (Bytes{'o', 'l', 'd'}));
        CloseDataFiles();
    }
}

}  // namespace
