// The correction operations on open files: each writes one record behind
// what client.prc held (making it on the first), or refuses with nothing
// written; a torn client.prc takes nothing behind it; the timer operations
// and the projects' open starts follow the corrections.
#include <gtest/gtest.h>
#include <functional>
#include "core/correction_file.h"
#include "core/correction_ops.h"
#include "core/timer_ops.h"
#include "core/writer_check.h"
#include "tests/support/corrected_fixture.h"
#include "core/data_files.h"
#include "dos_syscalls.h"
#include "tests/support/data_files_fixture.h"
#include "tests/support/temp_dir.h"

namespace {

constexpr int32_t kNow = 5000;
const IntervalName kFirstName{BY_LOG, 0, 1, 1000}, kSecondName{BY_LOG, 32, 2, 2500},
    kRunningName{BY_LOG, 64, 1, 4000};

// A running, B stopped, C marked; the small log.
Bytes SmallProjects() {
    return Concat({ProjectBytes("A", 1, 1), ProjectBytes("B", 0, 2), ProjectBytes("C", 0, 3, 1)});
}

// The small files, and client.prc with prc where it is not empty, in a
// fresh directory, open and at kNow.
struct SmallFiles {
    TempDir dir;
    explicit SmallFiles(const Bytes& prc = {}) {
        if (!prc.empty()) { EXPECT_TRUE(WriteFileBytes(dir.file("client.prc"), prc)); }
        EXPECT_TRUE(WriteAndOpenDataFiles(dir.path(), SmallProjects(), SmallCorrectionLog()));
        DosFaultSetTime(kNow);
    }
    ~SmallFiles() {
        CloseDataFiles();
        DosFaultUninstall();
    }
    Bytes Prc() const { return ReadFileBytes(dir.file("client.prc")); }
};

TEST(CorrectionOps, EachOperationAppendsOneRecordOrRefusesWithNothingWritten) {
    const Bytes removeSecond = RemoveBytes(kSecond);
    const struct {
        const char* what;
        Bytes before;  // client.prc before; empty: none
        std::function<CorrectionOpResult()> run;
        CorrectionOpError error;
        CorrectionRefusal refusal;
        Bytes record;  // the record appended
    } cases[] = {
        {"a note",
         {},
         [] { return NoteInterval(kFirstName, "for Sandoval"); },
         COP_OK,
         CX_OK,
         NoteBytes(kFirst, "for Sandoval", kNow)},
        {"a note on the running interval",
         {},
         [] { return NoteInterval(kRunningName, "now"); },
         COP_OK,
         CX_OK,
         NoteBytes(kRunning, "now", kNow)},
        {"a note behind earlier records", removeSecond, [] { return NoteInterval(kFirstName, ""); }, COP_OK,
         CX_OK, NoteBytes(kFirst, "", kNow)},
        {"a note of two lines",
         {},
         [] { return NoteInterval(kFirstName, "a\nb"); },
         COP_REFUSED,
         CX_BAD_NOTE,
         {}},
        {"a note on no interval",
         {},
         [] {
             return NoteInterval({BY_LOG, 16, 1, 1000}, "x");
         },
         COP_REFUSED,
         CX_NO_SUCH_INTERVAL,
         {}},
        {"a note on a removed interval",
         removeSecond,
         [] { return NoteInterval(kSecondName, "x"); },
         COP_REFUSED,
         CX_NO_SUCH_INTERVAL,
         {}},
        {"an add",
         {},
         [] { return AddInterval(2, 2000, 2500, "forgot"); },
         COP_OK,
         CX_OK,
         AddBytes(2, 2000, 2500, "forgot", kNow)},
        {"an add to a marked project",
         {},
         [] { return AddInterval(3, 100, 200, ""); },
         COP_OK,
         CX_OK,
         AddBytes(3, 100, 200, "", kNow)},
        {"an add over an interval",
         {},
         [] { return AddInterval(1, 1500, 2100, ""); },
         COP_REFUSED,
         CX_OVERLAP,
         {}},
        {"an add past the open start",
         {},
         [] { return AddInterval(1, 3000, 4500, ""); },
         COP_REFUSED,
         CX_RUNNING_OVERLAP,
         {}},
        {"an add of no project",
         {},
         [] { return AddInterval(9, 100, 200, ""); },
         COP_REFUSED,
         CX_NO_SUCH_PROJECT,
         {}},
        {"an add in the future",
         {},
         [] { return AddInterval(2, 4900, 5100, ""); },
         COP_REFUSED,
         CX_FUTURE,
         {}},
        {"a change of the end",
         {},
         [] { return ChangeInterval(kFirstName, CHANGE_TO, 0, 2200, 0); },
         COP_OK,
         CX_OK,
         ChangeBytes(kFirst, CHANGE_TO, 0, 2200, 0, kNow)},
        {"a change of the open start",
         {},
         [] { return ChangeInterval(kRunningName, CHANGE_FROM, 3500, 0, 0); },
         COP_OK,
         CX_OK,
         ChangeBytes(kRunning, CHANGE_FROM, 3500, 0, 0, kNow)},
        {"a change of project",
         {},
         [] { return ChangeInterval(kFirstName, CHANGE_PROJECT, 0, 0, 2); },
         COP_OK,
         CX_OK,
         ChangeBytes(kFirst, CHANGE_PROJECT, 0, 0, 2, kNow)},
        {"a change of the running end",
         {},
         [] { return ChangeInterval(kRunningName, CHANGE_TO, 0, 4500, 0); },
         COP_REFUSED,
         CX_RUNNING,
         {}},
        {"a change onto another",
         {},
         [] { return ChangeInterval(kFirstName, CHANGE_TO, 0, 4100, 0); },
         COP_REFUSED,
         CX_RUNNING_OVERLAP,
         {}},
        {"a change to no project",
         {},
         [] { return ChangeInterval(kFirstName, CHANGE_PROJECT, 0, 0, 9); },
         COP_REFUSED,
         CX_NO_SUCH_PROJECT,
         {}},
        {"a change of nothing",
         {},
         [] { return ChangeInterval(kFirstName, 0, 0, 0, 0); },
         COP_REFUSED,
         CX_NO_CHANGE,
         {}},
        {"a change of unknown fields",
         {},
         [] { return ChangeInterval(kFirstName, CHANGE_TO | 8, 0, 1900, 0); },
         COP_REFUSED,
         CX_NO_CHANGE,
         {}},
        {"a removal",
         {},
         [] { return RemoveInterval(kSecondName); },
         COP_OK,
         CX_OK,
         RemoveBytes(kSecond, kNow)},
        {"a removal of the running one",
         {},
         [] { return RemoveInterval(kRunningName); },
         COP_REFUSED,
         CX_RUNNING,
         {}},
        {"a removal of an added one", AddBytes(2, 10, 20),
         [] {
             return RemoveInterval({BY_ADDED, 1, 0, 0});
         },
         COP_OK, CX_OK, RemoveBytes(AddedTarget(1), kNow)},
        {"an undo", removeSecond, [] { return UndoCorrection(); }, COP_OK, CX_OK, UndoBytes(1, kNow)},
        {"an undo of the one before", Concat({AddBytes(2, 10, 20), removeSecond, UndoBytes(2)}),
         [] { return UndoCorrection(); }, COP_OK, CX_OK, UndoBytes(1, kNow)},
        {"an undo of nothing", {}, [] { return UndoCorrection(); }, COP_REFUSED, CX_NOTHING_TO_UNDO, {}},
        {"an undo when all is undone",
         Concat({removeSecond, UndoBytes(1)}),
         [] { return UndoCorrection(); },
         COP_REFUSED,
         CX_NOTHING_TO_UNDO,
         {}},
    };
    for (const auto& k : cases) {
        SmallFiles f(k.before);
        const TempDir& dir = f.dir;
        CorrectionOpResult r = k.run();
        EXPECT_EQ(r.error, k.error) << k.what;
        EXPECT_EQ(r.check.refusal, k.refusal) << k.what;
        if (k.error == COP_OK) {
            EXPECT_EQ(f.Prc(), Concat({k.before, k.record})) << k.what;
        } else {
            EXPECT_EQ(FileExists(dir.file("client.prc")), !k.before.empty()) << k.what;
            EXPECT_EQ(f.Prc(), k.before) << k.what;
            EXPECT_NE(CorrectionOpErrorText(r, "A"), "") << k.what;
        }
        EXPECT_EQ(ReadFileBytes(dir.file("client.pro")), SmallProjects()) << k.what;
        EXPECT_EQ(ReadFileBytes(dir.file("client.prd")), SmallCorrectionLog()) << k.what;
    }
}

// The operation's answer names what it made: the serial, an add's new
// interval, an undo's target; the next operation sees the record.
TEST(CorrectionOps, ResultsNameTheRecordAndTheNextOperationSeesIt) {
    SmallFiles f(NoteBytes(kFirst, "x"));
    CorrectionOpResult add = AddInterval(2, 2000, 2500, "");
    EXPECT_EQ(add.error, COP_OK);
    EXPECT_EQ(add.serial, 2u);
    EXPECT_EQ(add.target, (IntervalName{BY_ADDED, 2, 0, 0}));
    EXPECT_EQ(AddInterval(2, 2100, 2200, "").check.refusal, CX_OVERLAP);
    CorrectionOpResult change = ChangeInterval(add.target, CHANGE_FROM, 1900, 0, 0);
    EXPECT_EQ(change.error, COP_OK);
    EXPECT_EQ(change.serial, 3u);
    CorrectionOpResult undo = UndoCorrection();
    EXPECT_EQ(undo.undone, 3u);
    EXPECT_EQ(undo.serial, 4u);
    Corrected c;
    ASSERT_TRUE(ReadCorrectedFiles(&c));
    EXPECT_EQ(ShowIntervals(c), "1:1000-2000 'x', 2:2000-2500+, 2:2500-3000, 1:4000-");
}

// Undo is last in, first out, so what it puts back was checked against all
// that the corrections still in force had made; but the log may have taken
// time of the project since (a timer started where a removal or a move had
// made room): such an undo is refused as an add there would be.
TEST(CorrectionOps, AnUndoThatWouldOverlapTimeLoggedSinceIsRefused) {
    const struct {
        const char* what;
        Bytes prc;
        int32_t start, stop;  // B's timer, run after the correction
        CorrectionOpError error;
    } cases[] = {
        {"a removal", RemoveBytes(kSecond), 2600, 2900, COP_REFUSED},
        {"a change of project", ChangeBytes(kSecond, CHANGE_PROJECT, 0, 0, 1), 2600, 2900, COP_REFUSED},
        {"a moved start", ChangeBytes(kSecond, CHANGE_FROM, 2800, 0, 0), 3200, 3300, COP_OK},
        {"a removal, the timer touching it", RemoveBytes(kSecond), 3000, 3100, COP_OK},
    };
    for (const auto& k : cases) {
        SmallFiles f(k.prc);
        ASSERT_EQ(StartTimers({2}, k.start).error, TOP_OK) << k.what;
        ASSERT_EQ(StopTimers({2}, k.stop).error, TOP_OK) << k.what;
        CorrectionOpResult r = UndoCorrection();
        EXPECT_EQ(r.error, k.error) << k.what;
        if (k.error == COP_OK) continue;
        EXPECT_EQ(r.check.refusal, CX_OVERLAP) << k.what;
        EXPECT_EQ(r.check.other.start, k.start) << k.what;
        EXPECT_EQ(r.check.otherHandle, 2u) << k.what;  // @1 is A's running interval
        EXPECT_EQ(f.Prc(), k.prc) << k.what;
        EXPECT_EQ(CorrectionOpErrorName(r), std::string("Overlap"));
    }
}

// A client.prc whose last record never completed (or is damaged) takes
// nothing behind it, and the writers' check says so without stopping the
// log's writers.
TEST(CorrectionOps, ATornOrDamagedClientPrcIsRefusedAndReported) {
    const Bytes note = NoteBytes(kFirst, "x");
    const struct {
        const char* what;
        Bytes tail;
        CorrectionFileEnd end;
    } cases[] = {
        {"a header cut short", Bytes(20, 0), CF_TORN},
        {"a length past the end", Concat({Bytes{60, 0, 0, 0}, Bytes(36, 0)}), CF_TORN},
        {"a length below 32", Concat({Bytes{8, 0, 0, 0}, Bytes(36, 0)}), CF_DAMAGED},
    };
    for (const auto& k : cases) {
        const Bytes prc = Concat({note, k.tail});
        SmallFiles f(prc);
        WriterCheck check = CheckFilesBeforeWriting("");
        EXPECT_TRUE(check.mayWrite) << k.what;
        EXPECT_EQ(check.correctionsEnd, k.end) << k.what;
        EXPECT_EQ(check.correctionsAt, note.size()) << k.what;
        std::vector<std::string> lines = WriterCheckLines(check);
        ASSERT_EQ(lines.size(), 1u) << k.what;
        EXPECT_NE(lines[0].find("client.prc: the last correction, at byte " + std::to_string(note.size())),
                  std::string::npos)
            << lines[0];
        CorrectionOpResult r = AddInterval(2, 100, 200, "");
        EXPECT_EQ(r.error, COP_FILE_DAMAGED) << k.what;
        EXPECT_EQ(r.fileAt, note.size()) << k.what;
        EXPECT_EQ(CorrectionOpErrorName(r), std::string("Damaged"));
        EXPECT_EQ(f.Prc(), prc) << k.what;
        EXPECT_EQ(StartTimers({2}, 0).error, TOP_OK) << k.what << ": the log's writers go on";
    }
}

// The writers' check holds client.prc as it holds the other two, where
// there is one; without one it makes none.
TEST(CorrectionOps, TheWritersCheckLocksClientPrcAndMakesNone) {
    {
        SmallFiles f;
        ASSERT_TRUE(CheckFilesBeforeWriting("").mayWrite);
        EXPECT_EQ(dataFiles.corrections, HFILE(0));
        EXPECT_FALSE(FileExists(f.dir.file("client.prc")));
    }
    SmallFiles f(NoteBytes(kFirst, "x"));
    ASSERT_TRUE(CheckFilesBeforeWriting("").mayWrite);
    EXPECT_NE(dataFiles.corrections, HFILE(0));
    HFILE other = 0;
    ULONG action = 0;
    EXPECT_EQ(DosOpen(f.dir.file("client.prc").c_str(), &other, &action, 0, FILE_NORMAL,
                      OPEN_ACTION_OPEN_IF_EXISTS, OPEN_SHARE_DENYREADWRITE | OPEN_ACCESS_READWRITE, nullptr),
              APIRET(ERROR_SHARING_VIOLATION));
}

// start --at and stop --at judge the moment against the corrected
// intervals where there are corrections, and as before without them.
TEST(CorrectionOps, TheTimerBoundAppliesTheCorrections) {
    const struct {
        const char* what;
        Bytes prc;
        uint32_t id;
        int32_t at;
        TimerOpError error;
        int32_t earliest;
    } cases[] = {
        {"without client.prc: after B's stop", {}, 2, 3500, TOP_OK, 0},
        {"without client.prc: before B's stop", {}, 2, 2900, TOP_BAD_TIME, 3000},
        {"inside an added interval", AddBytes(2, 3400, 3600), 2, 3500, TOP_BAD_TIME, 3600},
        {"after an added interval", AddBytes(2, 3400, 3600), 2, 3700, TOP_OK, 0},
        {"before a moved end", ChangeBytes(kSecond, CHANGE_TO, 0, 3800, 0), 2, 3700, TOP_BAD_TIME, 3800},
        {"over a removed interval", RemoveBytes(kSecond), 2, 2700, TOP_OK, 0},
        {"an undone add", Concat({AddBytes(2, 3400, 3600), UndoBytes(1)}), 2, 3500, TOP_OK, 0},
    };
    for (const auto& k : cases) {
        SmallFiles f(k.prc);
        TimerOpResult r = StartTimers({k.id}, k.at);
        EXPECT_EQ(r.error, k.error) << k.what;
        EXPECT_EQ(r.earliest, k.earliest) << k.what;
    }
    // stop --at of the running A, whose open start was moved back.
    SmallFiles moved(ChangeBytes(kRunning, CHANGE_FROM, 3000, 0, 0));
    EXPECT_EQ(StopTimers({1}, 3500).error, TOP_OK);
}

// What the window shows of a running project: its corrected open start.
TEST(CorrectionOps, TheOpenStartShownIsTheCorrectedOne) {
    for (const auto& [prc, start] :
         {std::pair<Bytes, int32_t>{{}, 4000},
          {ChangeBytes(kRunning, CHANGE_FROM, 3100, 0, 0), 3100},
          {Concat({ChangeBytes(kRunning, CHANGE_FROM, 3100, 0, 0), UndoBytes(1)}), 4000}}) {
        SmallFiles f(prc);
        std::vector<TimerProject> projects;
        ASSERT_TRUE(ReadTimerProjects(&projects));
        ASSERT_EQ(projects.size(), 3u);
        EXPECT_EQ(projects[0].openStart, start);
        EXPECT_EQ(projects[1].openStart, 0);
    }
}

}  // namespace

// Files read once and handed to an operation (as vellmora's commands do)
// hold its record after it, and the overlay laid on them for the line is the
// one a reader of the files now sees: intervals, names, handles and notes.
TEST(CorrectionOps, TheFilesHandedToAnOperationFollowItsRecord) {
    const struct {
        const char* what;
        std::function<CorrectionOpResult(CorrectionFiles&)> run;
    } cases[] = {
        {"an add", [](CorrectionFiles& f) { return AddInterval(f, 2, 2000, 2400, "for Sandoval"); }},
        {"an add starting with a logged interval",
         [](CorrectionFiles& f) { return AddInterval(f, 1, 2500, 3000, ""); }},
        {"an add before every interval", [](CorrectionFiles& f) { return AddInterval(f, 3, 100, 200, ""); }},
        {"a moved start", [](CorrectionFiles& f) { return ChangeInterval(f, kSecondName, CHANGE_FROM, 900, 0, 0); }},
        {"an undo", [](CorrectionFiles& f) { return UndoCorrection(f); }},
    };
    for (const auto& k : cases) {
        SCOPED_TRACE(k.what);
        SmallFiles files(AddBytes(3, 2100, 2200, "later"));
        CorrectionFiles f;
        ASSERT_TRUE(ReadCorrectionFiles(f));
        f.layAfter = true;
        ASSERT_EQ(k.run(f).error, COP_OK);
        Corrected c;
        CorrectionFile file;
        ASSERT_TRUE(ReadCorrectedFiles(&c, &file));
        for (CorrectedInterval& e : c.intervals) e.note = 0;  // the operations' overlay keeps no notes
        EXPECT_EQ(ShowIntervals(f.corrected), ShowIntervals(c));
        ASSERT_EQ(f.corrected.intervals.size(), c.intervals.size());
        for (size_t i = 0; i < c.intervals.size(); i++) {
            EXPECT_EQ(f.corrected.intervals[i].name, c.intervals[i].name) << i;
            EXPECT_EQ(f.corrected.intervals[i].note, 0u) << i;
        }
        EXPECT_EQ(f.corrected.undoneBy, c.undoneBy);
        EXPECT_EQ(f.recordCount, file.records.size());
        EXPECT_EQ(f.file.endOffset, file.endOffset);
        const CorrectionFile& records = CorrectionRecords(f);  // decoded now, with the one written
        ASSERT_EQ(records.records.size(), file.records.size());
        EXPECT_EQ(records.endOffset, file.endOffset);
        EXPECT_EQ(records.records.back().offset, file.records.back().offset);
        EXPECT_EQ(records.records.back().kind, file.records.back().kind);
        EXPECT_EQ(records.records.back().note, file.records.back().note);
    }
}
