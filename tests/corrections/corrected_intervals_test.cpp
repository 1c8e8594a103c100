// The overlay of client.prc on the log's intervals: each kind of correction,
// undo, corrections of corrected intervals, and the corrections that cannot
// apply, on the small log of corrected_fixture.h.
#include <gtest/gtest.h>
#include "tests/support/corrected_fixture.h"

namespace {

// What the small log shows with no correction applied. Cases that end in a full undo compare
// against it too, so an undo must also take away the + and ~ marks and the note, not just put the
// times back.
const std::string kAsLogged = "1:1000-2000, 2:2500-3000, 1:4000-";

// One corrections file and what the log must look like under it. Both tables of cases share this
// type.
struct OverlayCase {
    const char* what;
    // Records joined end to end. A record's serial is its position here counted from 1, and undo
    // records and records of an unknown kind take a serial as well.
    Bytes prc;
    // Written as project:start-end in order of start, with no end while running. A + marks an
    // added interval, a ~ a changed one, and a note follows in quotes.
    std::string intervals;
    // Written as serial:reason. The default makes a case that leaves it out assert that no
    // correction was reported as a problem.
    std::string problems = "";
};

// Each case must apply without a reported problem, including the record of an unknown kind, which
// is skipped silently.
TEST(CorrectionOverlay, EachCorrectionGivesItsIntervals) {
    // The number after the target in ChangeBytes is a set of bits: 1 takes the start, 2 the end, 4
    // the project. Values whose bit is not set are ignored: with bits 1 and values 900, 0, 0 the
    // first interval becomes 1:900-2000~, keeping its end and project. Bits 3 on the second
    // interval move both edges, giving 2:2600-2900~.
    const OverlayCase cases[] = {
        {"none", {}, kAsLogged},
        {"add with a note", AddBytes(1, 2100, 2400, "forgot"),
         "1:1000-2000, 1:2100-2400+ 'forgot', 2:2500-3000, 1:4000-"},
        {"add without a note", AddBytes(2, 100, 200), "2:100-200+, 1:1000-2000, 2:2500-3000, 1:4000-"},
        {"change the start", ChangeBytes(kFirst, 1, 900, 0, 0), "1:900-2000~, 2:2500-3000, 1:4000-"},
        {"change the end", ChangeBytes(kFirst, 2, 0, 2200, 0), "1:1000-2200~, 2:2500-3000, 1:4000-"},
        {"change both edges", ChangeBytes(kSecond, 3, 2600, 2900, 0), "1:1000-2000, 2:2600-2900~, 1:4000-"},
        {"change the project", ChangeBytes(kSecond, 4, 0, 0, 1), "1:1000-2000, 1:2500-3000~, 1:4000-"},
        {"a start moved before another sorts first", ChangeBytes(kSecond, 1, 500, 0, 0),
         "2:500-3000~, 1:1000-2000, 1:4000-"},
        {"starts moved into a new order, with an add among them",
         ChangeBytes(kFirst, 3, 4100, 4200, 0) + ChangeBytes(kSecond, 1, 500, 0, 0) + AddBytes(3, 600, 700),
         "2:500-3000~, 3:600-700+, 1:4000-, 1:4100-4200~"},
        {"remove", RemoveBytes(kFirst), "2:2500-3000, 1:4000-"},
        {"note", NoteBytes(kSecond, "call with Ann"), "1:1000-2000, 2:2500-3000 'call with Ann', 1:4000-"},
        {"a second note replaces the first", NoteBytes(kSecond, "a") + NoteBytes(kSecond, "b"),
         "1:1000-2000, 2:2500-3000 'b', 1:4000-"},
        {"an empty note clears it", NoteBytes(kSecond, "a") + NoteBytes(kSecond, ""), kAsLogged},
        {"a note on the running interval", NoteBytes(kRunning, "now"),
         "1:1000-2000, 2:2500-3000, 1:4000- 'now'"},
        {"the open start moved", ChangeBytes(kRunning, 1, 3500, 0, 0), "1:1000-2000, 2:2500-3000, 1:3500-~"},
        {"a change of a changed interval",
         ChangeBytes(kFirst, 1, 900, 0, 0) + ChangeBytes(kFirst, 2, 0, 1500, 0),
         "1:900-1500~, 2:2500-3000, 1:4000-"},
        {"a change keeps the note", NoteBytes(kFirst, "x") + ChangeBytes(kFirst, 4, 0, 0, 2),
         "2:1000-2000~ 'x', 2:2500-3000, 1:4000-"},
        {"an added interval noted, changed, then removed",
         AddBytes(1, 2100, 2400) + NoteBytes(AddedTarget(1), "late") +
             ChangeBytes(AddedTarget(1), 2, 0, 2450, 0),
         "1:1000-2000, 1:2100-2450+~ 'late', 2:2500-3000, 1:4000-"},
        {"an added interval removed", AddBytes(1, 2100, 2400) + RemoveBytes(AddedTarget(1)), kAsLogged},
        {"ties keep file order: the log's, then the added ones by serial",
         AddBytes(2, 1000, 1500) + AddBytes(3, 1000, 1200),
         "1:1000-2000, 2:1000-1500+, 3:1000-1200+, 2:2500-3000, 1:4000-"},
        {"ties keep file order when the log's own order changed too",
         ChangeBytes(kSecond, 1, 500, 0, 0) + AddBytes(3, 500, 600) + AddBytes(3, 100, 200),
         "3:100-200+, 2:500-3000~, 3:500-600+, 1:1000-2000, 1:4000-"},
        {"undo of an add", AddBytes(1, 2100, 2400) + UndoBytes(1), kAsLogged},
        {"undo of a change", ChangeBytes(kFirst, 1, 900, 0, 0) + UndoBytes(1), kAsLogged},
        {"undo of a change of project", ChangeBytes(kSecond, 4, 0, 0, 1) + UndoBytes(1), kAsLogged},
        {"undo of a remove", RemoveBytes(kFirst) + UndoBytes(1), kAsLogged},
        {"undo of a note", NoteBytes(kFirst, "x") + UndoBytes(1), kAsLogged},
        {"undo of a second note brings back the first",
         NoteBytes(kFirst, "a") + NoteBytes(kFirst, "b") + UndoBytes(2),
         "1:1000-2000 'a', 2:2500-3000, 1:4000-"},
        {"undo of the open start's move", ChangeBytes(kRunning, 1, 3500, 0, 0) + UndoBytes(1), kAsLogged},
        {"undo once of two", NoteBytes(kFirst, "x") + ChangeBytes(kFirst, 2, 0, 2200, 0) + UndoBytes(2),
         "1:1000-2000 'x', 2:2500-3000, 1:4000-"},
        {"undo twice",
         NoteBytes(kFirst, "x") + ChangeBytes(kFirst, 2, 0, 2200, 0) + UndoBytes(2) + UndoBytes(1),
         kAsLogged},
        {"a correction after an undo", AddBytes(1, 2100, 2400) + UndoBytes(1) + AddBytes(2, 100, 200),
         "2:100-200+, 1:1000-2000, 2:2500-3000, 1:4000-"},
        {"a record of an unknown kind is passed over but keeps its serial",
         CorrectionRecordBytes(9, 100, {}, Bytes(5, 0xAA)) + AddBytes(1, 2100, 2400) +
             NoteBytes(AddedTarget(2), "y"),
         "1:1000-2000, 1:2100-2400+ 'y', 2:2500-3000, 1:4000-"},
    };
    for (const OverlayCase& c : cases) {
        CorrectedFiles f = CorrectedOf(SmallCorrectionLog(), c.prc);
        // The text compares order, marks and notes in one go, so a wrong sort after a moved start
        // fails here just as a wrong time does.
        EXPECT_EQ(ShowIntervals(f.corrected), c.intervals) << c.what;
        EXPECT_EQ(ShowProblems(f.corrected), c.problems) << c.what;
    }
}

// A correction that cannot apply is dropped whole and listed by serial, while the others in the
// same file still take effect.
TEST(CorrectionOverlay, CorrectionsThatCannotApplyAreListedAndChangeNothing) {
    // A log target must match its start event in offset, project and start at once; one differing
    // value, such as start 999 for 1000, makes it not-found. A refusal is never partial: bits 5 on
    // the running interval ask for start 3900 and project 2, and because the project may not
    // change, the start stays 4000 too. Records are judged in file order, so a note on added
    // interval 2 fails when the add itself is only record 2.
    const OverlayCase cases[] = {
        {"a target offset that is no start event", NoteBytes(LogTarget(16, 1, 2000), "x"), kAsLogged,
         "1:not-found"},
        {"a target whose project differs from its start event", NoteBytes(LogTarget(0, 2, 1000), "x"),
         kAsLogged, "1:not-found"},
        {"a target whose start differs from its start event", RemoveBytes(LogTarget(0, 1, 999)), kAsLogged,
         "1:not-found"},
        {"a target past the log", NoteBytes(LogTarget(80, 1, 5000), "x"), kAsLogged, "1:not-found"},
        {"an added target not made yet", NoteBytes(AddedTarget(2), "x") + AddBytes(1, 2100, 2400),
         "1:1000-2000, 1:2100-2400+, 2:2500-3000, 1:4000-", "1:not-found"},
        {"an added target that is no add", NoteBytes(kFirst, "a") + NoteBytes(AddedTarget(1), "x"),
         "1:1000-2000 'a', 2:2500-3000, 1:4000-", "2:not-found"},
        {"an added target undone", AddBytes(1, 2100, 2400) + UndoBytes(1) + NoteBytes(AddedTarget(1), "x"),
         kAsLogged, "3:not-found"},
        {"a removed target", RemoveBytes(kFirst) + NoteBytes(kFirst, "x"), "2:2500-3000, 1:4000-",
         "2:removed"},
        {"removing the running interval", RemoveBytes(kRunning), kAsLogged, "1:running"},
        {"the running interval's end", ChangeBytes(kRunning, 2, 0, 4500, 0), kAsLogged, "1:running"},
        {"the running interval's project", ChangeBytes(kRunning, 5, 3900, 0, 2), kAsLogged, "1:running"},
        {"an end moved to the start", ChangeBytes(kFirst, 2, 0, 1000, 0), kAsLogged, "1:backwards"},
        {"a start moved past the end", ChangeBytes(kFirst, 1, 2500, 0, 0), kAsLogged, "1:backwards"},
        {"an add that ends where it starts", AddBytes(1, 2100, 2100), kAsLogged, "1:backwards"},
        {"an undo of serial 0", UndoBytes(0), kAsLogged, "1:bad-undo"},
        {"an undo of itself", UndoBytes(1), kAsLogged, "1:bad-undo"},
        {"an undo of a later correction", UndoBytes(2) + NoteBytes(kFirst, "x"),
         "1:1000-2000 'x', 2:2500-3000, 1:4000-", "1:bad-undo"},
        {"an undo of an undo", NoteBytes(kFirst, "x") + UndoBytes(1) + UndoBytes(2), kAsLogged, "3:bad-undo"},
        {"an undo of one undone already", NoteBytes(kFirst, "x") + UndoBytes(1) + UndoBytes(1), kAsLogged,
         "3:bad-undo"},
        {"an undo of a record of an unknown kind", CorrectionRecordBytes(9, 100, {}, {}) + UndoBytes(1),
         kAsLogged, "2:bad-undo"},
    };
    for (const OverlayCase& c : cases) {
        CorrectedFiles f = CorrectedOf(SmallCorrectionLog(), c.prc);
        // Not every case expects the plain log: where an undo names a later note, the undo is
        // refused and the note still shows.
        EXPECT_EQ(ShowIntervals(f.corrected), c.intervals) << c.what;
        EXPECT_EQ(ShowProblems(f.corrected), c.problems) << c.what;
    }
}

// Each interval keeps the name a correction gives it, whatever changed.
TEST(CorrectionOverlay, IntervalsKeepTheirNamesThroughChanges) {
    // Record 1 adds an interval at 100. Record 2 has bits 5, so it moves the second interval to
    // start 500 and project 1 and leaves its end alone. By start the order becomes 100, 500, 1000,
    // 4000, which the indexes below rely on.
    CorrectedFiles f =
        CorrectedOf(SmallCorrectionLog(), AddBytes(2, 100, 200) + ChangeBytes(kSecond, 5, 500, 0, 1));
    // Stops the test here on a wrong count, since the lines below index up to 3.
    ASSERT_EQ(f.corrected.intervals.size(), 4u);
    // An added interval is named by the serial of its add record; the last two fields stay 0.
    EXPECT_EQ(f.corrected.intervals[0].name, (IntervalName{BY_ADDED, 1, 0, 0}));
    // The name holds the offset, project and start of the start event as logged, here 32, 2 and
    // 2500, although the interval now starts at 500 in project 1. Later corrections can therefore
    // still find it by the same target.
    EXPECT_EQ(f.corrected.intervals[1].name, (IntervalName{BY_LOG, 32, 2, 2500}));
    // The current project is kept apart from the one in the name, which is still 2.
    EXPECT_EQ(f.corrected.intervals[1].projectId, 1u);
    EXPECT_EQ(f.corrected.intervals[2].name, (IntervalName{BY_LOG, 0, 1, 1000}));
    EXPECT_EQ(f.corrected.intervals[3].name, (IntervalName{BY_LOG, 64, 1, 4000}));
}

// @1 is the latest by start, one numbering for all projects; removed
// intervals take no handle.
TEST(CorrectionOverlay, HandlesCountFromTheLatestStart) {
    // The removed interval would have been @2. The added one, starting at 2100, takes that number,
    // so handles shift when corrections change the list and do not identify an interval for good.
    CorrectedFiles f = CorrectedOf(SmallCorrectionLog(), RemoveBytes(kSecond) + AddBytes(2, 2100, 2400));
    const Corrected& c = f.corrected;
    ASSERT_EQ(ShowIntervals(c), "1:1000-2000, 2:2100-2400+, 1:4000-");
    // Intervals are stored by rising start while handles count from the end: with three of them,
    // @1 is index 2 and @3 is index 0.
    EXPECT_EQ(c.intervals[size_t(FindHandle(c, 1))].start, 4000);
    EXPECT_EQ(c.intervals[size_t(FindHandle(c, 2))].start, 2100);
    EXPECT_EQ(c.intervals[size_t(FindHandle(c, 3))].start, 1000);
    // Handles run from 1 to the number of intervals; 0 and 4 lie just outside and give -1.
    EXPECT_EQ(FindHandle(c, 0), -1);
    EXPECT_EQ(FindHandle(c, 4), -1);
    // HandleOf and FindHandle must undo each other for each index.
    for (size_t i = 0; i < c.intervals.size(); i++) EXPECT_EQ(FindHandle(c, HandleOf(c, i)), int64_t(i));
}

TEST(CorrectionOverlay, FindsTheIntervalCoveringAMoment) {
    // Moving the second interval to project 1 leaves project 2 with none, so the lookup at 2700
    // must go by the corrected project: index 1 for project 1, -1 for project 2.
    CorrectedFiles f = CorrectedOf(SmallCorrectionLog(), ChangeBytes(kSecond, 4, 0, 0, 1));
    const Corrected& c = f.corrected;
    const struct {
        uint32_t project;
        int32_t when;
        // Index into the corrected intervals, or -1 if none covers the moment. The start belongs
        // to an interval and the end does not: 1999 is inside 1000-2000, 2000 is not. The running
        // interval covers each moment from its start on, hence 99999.
        int64_t index;
    } cases[] = {
        {1, 1000, 0}, {1, 1999, 0},  {1, 2000, -1}, {1, 2700, 1},  {2, 2700, -1},
        {1, 4000, 2}, {1, 99999, 2}, {1, 999, -1},  {3, 1500, -1},
    };
    for (auto k : cases)
        EXPECT_EQ(FindCovering(c, k.project, k.when), k.index) << k.project << " at " << k.when;
    // The result is an index, not a handle: the running interval is index 2 but @1.
    EXPECT_EQ(FindRunning(c, 1), 2);
    EXPECT_EQ(FindRunning(c, 2), -1);
}

// Undo takes the latest correction not undone yet, then the one before.
TEST(CorrectionOverlay, NextUndoWalksBackOverWhatIsUndone) {
    const struct {
        const char* what;
        Bytes prc;
        // Serial of the correction to undo next; 0 means nothing is left, which is free for that
        // use because serials start at 1. With a note, a removal and an undo of 2, the answer is
        // 1: record 3 is itself an undo and record 2 is already undone.
        uint32_t next;
    } cases[] = {
        {"nothing", {}, 0},
        {"one", NoteBytes(kFirst, "x"), 1},
        {"the latest of two", NoteBytes(kFirst, "x") + RemoveBytes(kSecond), 2},
        {"the one before an undone one", NoteBytes(kFirst, "x") + RemoveBytes(kSecond) + UndoBytes(2), 1},
        {"none once both are undone",
         NoteBytes(kFirst, "x") + RemoveBytes(kSecond) + UndoBytes(2) + UndoBytes(1), 0},
        {"a correction after undos", NoteBytes(kFirst, "x") + UndoBytes(1) + RemoveBytes(kSecond), 3},
        {"not a record of an unknown kind", NoteBytes(kFirst, "x") + CorrectionRecordBytes(9, 1, {}, {}), 1},
        {"a correction that could not apply counts", RemoveBytes(kRunning), 1},
    };
    for (const auto& c : cases) {
        CorrectedFiles f = CorrectedOf(SmallCorrectionLog(), c.prc);
        // A correction that was refused still counts: removing the running interval changes
        // nothing, yet it is the next to undo.
        EXPECT_EQ(NextUndo(f.corrected, f.file.records), c.next) << c.what;
    }
}

TEST(CorrectionOverlay, SaysWhichUndoRevertedEachCorrection) {
    CorrectedFiles f = CorrectedOf(
        SmallCorrectionLog(), NoteBytes(kFirst, "x") + RemoveBytes(kSecond) + UndoBytes(2) + UndoBytes(1));
    // One entry for each record, at serial minus 1, holding the serial of the undo that reverted
    // it, or 0. Record 4 undid 1 and record 3 undid 2; the undo records themselves hold 0.
    EXPECT_EQ(f.corrected.undoneBy, (std::vector<uint32_t>{4, 3, 0, 0}));
}

}  // namespace
