// The refusals of add, change, remove and note against the corrected
// intervals, the corrected bound of a timer moment, and their texts.
#include <gtest/gtest.h>
#include <ctime>
#include "core/correction_checks.h"
#include "core/correction_text.h"
#include "core/timer_op_text.h"
#include "tests/support/corrected_fixture.h"
#include "tests/support/scoped_env.h"

namespace {

// The checks get the present as an argument, so results do not depend on the clock. It lies after
// the open start at 4000, and a moment equal to it is still allowed; 5001 is the first in the
// future.
constexpr int32_t kNow = 5000;

// The small log: @3 is 1:1000-2000, @2 2:2500-3000, @1 1:4000- (running).
Corrected Small(const Bytes& prc = {}) { return CorrectedOf(SmallCorrectionLog(), prc).corrected; }

// Only intervals of the same project can be in the way, and touching edges do not overlap. From
// 2000 to 4000 fits exactly between two intervals of project 1, while 1999 to 2100 shares one
// second with @3 and is refused.
TEST(CorrectionChecks, AddIsRefusedOnOverlapFutureOrBackwardsTimes) {
    const Corrected c = Small();
    const struct {
        const char* what;
        uint32_t project;
        int32_t from, to;
        CorrectionRefusal refusal;
        // Handle of the interval in the way, or 0 when the refusal is not about another interval.
        // A running interval has no end, so even 4100 to 4200, wholly after its start, collides
        // with @1.
        uint32_t otherHandle;
    } cases[] = {
        {"in a gap", 1, 2100, 2400, CX_OK, 0},
        {"touching both neighbours", 1, 2000, 4000, CX_OK, 0},
        {"before everything", 1, 10, 20, CX_OK, 0},
        {"over an interval of another project", 1, 2600, 2900, CX_OK, 0},
        {"over the start of one", 1, 900, 1001, CX_OVERLAP, 3},
        {"over the end of one", 1, 1999, 2100, CX_OVERLAP, 3},
        {"inside one", 1, 1200, 1300, CX_OVERLAP, 3},
        {"around one", 2, 2000, 3500, CX_OVERLAP, 2},
        {"past the running interval's open start", 1, 3900, 4001, CX_RUNNING_OVERLAP, 1},
        {"after the open start", 1, 4100, 4200, CX_RUNNING_OVERLAP, 1},
        {"an empty interval", 1, 2100, 2100, CX_NOT_AFTER, 0},
        {"a backwards interval", 1, 2400, 2100, CX_NOT_AFTER, 0},
        {"partly in the future", 2, 4900, 5001, CX_FUTURE, 0},
        {"ending now", 2, 4900, 5000, CX_OK, 0},
    };
    for (const auto& k : cases) {
        CorrectionCheck r = CheckAdd(c, k.project, true, k.from, k.to, "", kNow);
        EXPECT_EQ(r.refusal, k.refusal) << k.what;
        EXPECT_EQ(r.otherHandle, k.otherHandle) << k.what;
    }
    // The caller says whether the project exists. The times 10 to 20 are free, so the refusal
    // comes from that flag alone.
    EXPECT_EQ(CheckAdd(c, 9, false, 10, 20, "", kNow).refusal, CX_NO_SUCH_PROJECT);
    CorrectionCheck note = CheckAdd(c, 1, true, 10, 20, "a\nb", kNow);
    EXPECT_EQ(note.refusal, CX_BAD_NOTE);
    // The refusal says only that the note is bad; noteFault tells why, here the line break.
    EXPECT_EQ(note.noteFault, NOTE_CONTROL);
}

// Against corrected intervals, not the log's: an added interval takes room,
// a removed one gives it back, a moved edge moves what is taken.
TEST(CorrectionChecks, AddIsJudgedAgainstTheCorrectedIntervals) {
    // The log alone leaves 2200 to 2300 free for project 1; only the added 2100-2400 blocks it.
    EXPECT_EQ(CheckAdd(Small(AddBytes(1, 2100, 2400)), 1, true, 2200, 2300, "", kNow).refusal, CX_OVERLAP);
    EXPECT_EQ(CheckAdd(Small(RemoveBytes(kFirst)), 1, true, 1200, 1300, "", kNow).refusal, CX_OK);
    // With its end moved from 2000 to 1100, the first interval no longer covers 1200 to 1300.
    EXPECT_EQ(CheckAdd(Small(ChangeBytes(kFirst, 2, 0, 1100, 0)), 1, true, 1200, 1300, "", kNow).refusal,
              CX_OK);
    // 2500-3000 belongs to project 2 in the log and blocks project 1 only once the change has
    // moved it there.
    EXPECT_EQ(CheckAdd(Small(ChangeBytes(kSecond, 4, 0, 0, 1)), 1, true, 2600, 2700, "", kNow).refusal,
              CX_OVERLAP);
    // The open start moved from 4000 to 3000 now lies before 3500, so the running interval is in
    // the way.
    EXPECT_EQ(CheckAdd(Small(ChangeBytes(kRunning, 1, 3000, 0, 0)), 1, true, 3500, 3600, "", kNow).refusal,
              CX_RUNNING_OVERLAP);
}

// Builds the decoded correction that CheckChange takes, rather than file bytes. Only the values
// selected by fields count, so the cases pass 0 for the rest. No target is set, because
// CheckChange is given the interval's index separately.
Correction Change(uint32_t fields, int32_t from, int32_t to, uint32_t project = 0) {
    Correction c;
    c.kind = CK_CHANGE;
    c.fields = fields;
    c.from = from;
    c.to = to;
    c.projectId = project;
    return c;
}

// What is judged is the interval as it would be after the change, with unselected values kept. @3
// with end 2600 and project 2 becomes 2:1000-2600, which runs into @2 at 2500. The interval's own
// old times do not count against it, so @3 may shrink to 1100-1900. The running interval accepts a
// new start only, up to and including now.
TEST(CorrectionChecks, ChangeIsRefusedAsAddIsAgainstTheTargetProject) {
    const Corrected c = Small();
    const struct {
        const char* what;
        uint32_t handle;
        Correction change;
        CorrectionRefusal refusal;
        uint32_t otherHandle;
    } cases[] = {
        {"an earlier start", 3, Change(CHANGE_FROM, 500, 0), CX_OK, 0},
        {"a later end, touching the running one", 3, Change(CHANGE_TO, 0, 4000), CX_OK, 0},
        {"within itself", 3, Change(CHANGE_FROM | CHANGE_TO, 1100, 1900), CX_OK, 0},
        {"an end past the open start", 3, Change(CHANGE_TO, 0, 4001), CX_RUNNING_OVERLAP, 1},
        {"an end before its start", 3, Change(CHANGE_TO, 0, 900), CX_NOT_AFTER, 0},
        {"a start at its end", 3, Change(CHANGE_FROM, 2000, 0), CX_NOT_AFTER, 0},
        {"an end in the future", 2, Change(CHANGE_TO, 0, 5001), CX_FUTURE, 0},
        {"to a project where it fits", 2, Change(CHANGE_PROJECT, 0, 0, 1), CX_OK, 0},
        {"to a project where it overlaps", 3, Change(CHANGE_PROJECT | CHANGE_TO, 0, 2600, 2), CX_OVERLAP, 2},
        {"to a project that runs since before it ends", 2, Change(CHANGE_PROJECT | CHANGE_TO, 0, 4500, 1),
         CX_RUNNING_OVERLAP, 1},
        {"the open start earlier", 1, Change(CHANGE_FROM, 3000, 0), CX_OK, 0},
        {"the open start onto an end", 1, Change(CHANGE_FROM, 2000, 0), CX_OK, 0},
        {"the open start into an interval", 1, Change(CHANGE_FROM, 1500, 0), CX_OVERLAP, 3},
        {"the open start to now", 1, Change(CHANGE_FROM, 5000, 0), CX_OK, 0},
        {"the open start into the future", 1, Change(CHANGE_FROM, 5001, 0), CX_FUTURE, 0},
        {"the running interval's end", 1, Change(CHANGE_TO, 0, 4500), CX_RUNNING, 0},
        {"the running interval's project", 1, Change(CHANGE_PROJECT, 0, 0, 2), CX_RUNNING, 0},
        {"nothing", 2, Change(0, 0, 0), CX_NO_CHANGE, 0},
    };
    for (const auto& k : cases) {
        // CheckChange takes an index, so the handle is looked up first.
        CorrectionCheck r = CheckChange(c, FindHandle(c, k.handle), k.change, true, kNow);
        EXPECT_EQ(r.refusal, k.refusal) << k.what;
        EXPECT_EQ(r.otherHandle, k.otherHandle) << k.what;
        // The result names the target interval on success and on refusal alike.
        EXPECT_EQ(r.handle, k.handle) << k.what;
    }
    // -1 is what FindHandle returns for an unknown handle, so its result can be passed on
    // unchecked. Index 3 on the next line is one past the last of three intervals and is refused
    // the same way.
    EXPECT_EQ(CheckChange(c, -1, Change(CHANGE_FROM, 1, 0), true, kNow).refusal, CX_NO_SUCH_INTERVAL);
    EXPECT_EQ(CheckChange(c, 3, Change(CHANGE_FROM, 1, 0), true, kNow).refusal, CX_NO_SUCH_INTERVAL);
    // The flag for a known project matters here because the change selects the project.
    EXPECT_EQ(CheckChange(c, FindHandle(c, 2), Change(CHANGE_PROJECT, 0, 0, 9), false, kNow).refusal,
              CX_NO_SUCH_PROJECT);
    // A project that is not being changed need not be known.
    EXPECT_EQ(CheckChange(c, FindHandle(c, 2), Change(CHANGE_FROM, 2400, 0), false, kNow).refusal, CX_OK);
}

TEST(CorrectionChecks, RemoveAndNoteRefusals) {
    const Corrected c = Small();
    EXPECT_EQ(CheckRemove(c, FindHandle(c, 2)).refusal, CX_OK);
    // Removing needs an end to the interval, so the running one is refused, and the result still
    // carries its handle for the message.
    CorrectionCheck running = CheckRemove(c, FindHandle(c, 1));
    EXPECT_EQ(running.refusal, CX_RUNNING);
    EXPECT_EQ(running.handle, 1u);
    EXPECT_EQ(CheckRemove(c, -1).refusal, CX_NO_SUCH_INTERVAL);
    EXPECT_EQ(CheckNote("billed to ACME").refusal, CX_OK);
    EXPECT_EQ(CheckNote(std::string(501, 'x')).noteFault, NOTE_TOO_LONG);
    // The byte 0xFF cannot occur in UTF-8 text.
    EXPECT_EQ(CheckNote("\xFF").refusal, CX_BAD_NOTE);
}

// start --at and stop --at: a moment from the latest moment the project's
// corrected intervals reach up to now.
TEST(CorrectionChecks, TimerMomentIsBoundByTheCorrectedIntervals) {
    const struct {
        const char* what;
        Bytes prc;
        // The order matters when several are given: the first project whose bound lies after the
        // moment is the one reported. For 7, 2, 1 at 2900, project 7 has no interval, and project
        // 2 reaches 3000, so 2 is named and not 1.
        std::vector<uint32_t> ids;
        int32_t at;
        TimerOpError error;
        uint32_t project;
        // The end of the project's last corrected interval, or the open start if it runs; that
        // moment itself is allowed. A moment in the future reports it as well, as 3000 for project
        // 2 at 5001, and 0 if there is no interval.
        int32_t earliest;
    } cases[] = {
        {"after the last interval", {}, {2}, 3500, TOP_OK, 0, 0},
        {"at its end", {}, {2}, 3000, TOP_OK, 0, 0},
        {"inside it", {}, {2}, 2900, TOP_BAD_TIME, 2, 3000},
        {"inside an added interval", AddBytes(2, 3100, 3600), {2}, 3300, TOP_BAD_TIME, 2, 3600},
        {"after an added one", AddBytes(2, 3100, 3600), {2}, 3600, TOP_OK, 0, 0},
        {"where a removed interval was", RemoveBytes(kSecond), {2}, 2900, TOP_OK, 0, 0},
        {"before an end moved later", ChangeBytes(kSecond, 2, 0, 3400, 0), {2}, 3300, TOP_BAD_TIME, 2, 3400},
        {"after an end moved earlier", ChangeBytes(kSecond, 2, 0, 2600, 0), {2}, 2700, TOP_OK, 0, 0},
        {"an interval moved to another project", ChangeBytes(kSecond, 4, 0, 0, 3), {2}, 2900, TOP_OK, 0, 0},
        {"a stop before the running start", {}, {1}, 3900, TOP_BAD_TIME, 1, 4000},
        {"a stop after an open start moved earlier",
         ChangeBytes(kRunning, 1, 3500, 0, 0),
         {1},
         3700,
         TOP_OK,
         0,
         0},
        {"a stop before an open start moved later",
         ChangeBytes(kRunning, 1, 4500, 0, 0),
         {1},
         4200,
         TOP_BAD_TIME,
         1,
         4500},
        {"a project without intervals", {}, {7}, 10, TOP_OK, 0, 0},
        {"the first of several it lies before", {}, {7, 2, 1}, 2900, TOP_BAD_TIME, 2, 3000},
        {"in the future", {}, {2}, 5001, TOP_BAD_TIME, 2, 3000},
        {"in the future, no interval", {}, {7}, 5001, TOP_BAD_TIME, 0, 0},
        {"now, given as 0", {}, {1, 2}, 0, TOP_OK, 0, 0},
    };
    for (const auto& k : cases) {
        TimerOpResult r = CheckTimerMoment(Small(k.prc), k.ids, k.at, kNow);
        EXPECT_EQ(r.error, k.error) << k.what;
        EXPECT_EQ(r.projectId, k.project) << k.what;
        EXPECT_EQ(r.earliest, k.earliest) << k.what;
        // A moment of 0 stands for now, and the result holds the moment actually used.
        EXPECT_EQ(r.at, k.at <= 0 ? kNow : k.at) << k.what;
        // The upper limit is filled in only on a bad time, so the caller can state the whole
        // allowed range.
        EXPECT_EQ(r.latest, k.error == TOP_BAD_TIME ? kNow : 0) << k.what;
    }
}

// The times as TimerOpTimeText writes them, in UTC here.
TEST(CorrectionText, SaysWhyAndWhatIsInTheWay) {
    const Corrected c = Small();
    {
        // The expected texts hold clock times, so the zone is fixed first; tzset makes the C
        // library take up the new TZ. The inner block ends the override before the tzset call
        // after it.
        ScopedEnv tz("TZ", "UTC");
        tzset();
        // The text is built from the check result and the project's name alone, so the result must
        // carry both ranges. 1500 seconds is 00:25:00 and 2100 is 00:35:00.
        EXPECT_EQ(CorrectionRefusalText(CheckAdd(c, 1, true, 1500, 2100, "", kNow), "Audit"),
                  "1970-01-01 00:25:00 to 1970-01-01 00:35:00 overlaps @3 of Audit (id 1), "
                  "1970-01-01 00:16:40 to 1970-01-01 00:33:20");
        // With an empty name the text falls back to "the project".
        EXPECT_EQ(
            CorrectionRefusalText(CheckAdd(c, 1, true, 4100, 4200, "", kNow), ""),
            "the project (id 1) runs since 1970-01-01 01:06:40 (@1): an interval of it must end by then");
        EXPECT_EQ(CorrectionRefusalText(CheckRemove(c, FindHandle(c, 1)), "Audit"),
                  "@1 of Audit (id 1) is running: only its start may change (stop it first)");
        EXPECT_EQ(
            CorrectionRefusalText(CheckAdd(c, 2, true, 4900, 5100, "", kNow), "B"),
            "1970-01-01 01:21:40 to 1970-01-01 01:25:00 lies in the future (now is 1970-01-01 01:23:20)");
    }
    tzset();  // the zone as it was
}

TEST(CorrectionText, EveryRefusalHasALineAndABusName) {
    // Relies on the refusals being consecutive values between these two; one added after the last
    // would not be covered until the bound is moved.
    for (int k = CX_NO_SUCH_INTERVAL; k <= CX_NOTHING_TO_UNDO; k++) {
        // Apart from the refusal, the result keeps its defaults, so each text must also work with
        // no handle or times filled in.
        CorrectionCheck r;
        r.refusal = CorrectionRefusal(k);
        EXPECT_FALSE(CorrectionRefusalText(r, "Audit").empty()) << k;
        EXPECT_STRNE(CorrectionRefusalName(r.refusal), "") << k;
    }
    EXPECT_EQ(CorrectionRefusalText(CheckNote("a\tb"), ""), "a note is one line without control characters");
    EXPECT_STREQ(CorrectionRefusalName(CX_OK), "");
}

TEST(CorrectionText, ProblemsNameTheSerialAndOffset) {
    CorrectedFiles f = CorrectedOf(SmallCorrectionLog(), NoteBytes(kFirst, "x") + RemoveBytes(kRunning));
    ASSERT_EQ(f.corrected.problems.size(), 1u);
    // The offset is where the record begins in the corrections: the first record, with its
    // one-letter note, takes bytes 0 to 32, so the second starts at 33.
    EXPECT_EQ(CorrectionProblemText(f.corrected.problems[0], f.file.records),
              "correction 2 (offset 33) changes the end or project of a running interval, or removes it: not "
              "applied");
}

}  // namespace
