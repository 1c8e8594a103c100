// Interval extraction from the open time log: the pairing of starts with
// stops, periodStart, the limit, and logs that cannot be walked to the end.
#include "report/intervals.h"
#include "tests/support/data_dir_test.h"

namespace {

// Builds small time logs as bytes, opens them as data files and checks what ExtractIntervals and
// CountIdWords make of them. The pairing rules run through one parameterised test, which gives
// each case's log and limit to ExtractIntervals and compares the two arrays it fills with the
// expected times. The other tests count id words and make the log unreadable. periodStart is a
// global shared between tests, so the fixture puts it back to 0 after each case.
constexpr uint32_t P = 7, Q = 9;

// The limit counts events, two to an interval, so a limit of 4 leaves room for two intervals. The
// expected starts and stops pair up by index and need equal lengths, because the expected return
// value is worked out from starts alone.
struct IntervalCase {
    const char* name;
    Bytes log;
    uint32_t limit;
    int32_t periodStart;
    std::vector<int32_t> starts, stops;
};
void PrintTo(const IntervalCase& c, std::ostream* os) { *os << c.name; }

const Bytes fourEvents =
    StartEventBytes(100, P) + StopEventBytes(200, {P}) + StartEventBytes(300, P) + StopEventBytes(450, {P});

class ExtractIntervalsTest : public DataDirTest, public ::testing::WithParamInterface<IntervalCase> {
protected:
    void TearDown() override {
        periodStart = 0;
        DataDirTest::TearDown();
    }
};

TEST_P(ExtractIntervalsTest, PairsStartsWithStops) {
    const IntervalCase& c = GetParam();
    OpenFiles(ProjectBytes("P", 0, P), c.log);
    periodStart = c.periodStart;
    std::vector<int32_t> starts(c.limit / 2 + 1, -1), stops(c.limit / 2 + 1, -1);
    uint32_t n = ExtractIntervals(P, c.limit, starts.data(), stops.data());
    // The result counts events, so two intervals give 4. A wrong count ends the test here, before
    // n is used to cut the arrays to their filled part.
    ASSERT_EQ(n, 2 * c.starts.size());
    starts.resize(n / 2);
    stops.resize(n / 2);
    EXPECT_EQ(starts, c.starts);
    EXPECT_EQ(stops, c.stops);
}

// A stop counts only when it is later than periodStart: at 200 the stop at 200 is left out, while
// at 400 the interval from 300 to 450 stays, its start unclipped. Times compare as signed numbers;
// read as unsigned, -5 would be 4294967291 and pass a periodStart of 1. An uncounted stop still
// closes its start, so with periodStart 250 the stop at 300 finds nothing open. A length below 12,
// or one of 17 with 16 bytes left, ends the walk, and the intervals found before it are kept.
INSTANTIATE_TEST_SUITE_P(
    Logs, ExtractIntervalsTest,
    ::testing::Values(
        IntervalCase{"TwoIntervals", fourEvents, 4, 0, {100, 300}, {200, 450}},
        IntervalCase{"StopAtPeriodStartIsNotCounted", fourEvents, 4, 200, {300}, {450}},
        IntervalCase{"LimitCutsTheListShort", fourEvents, 2, 0, {100}, {200}},
        IntervalCase{"IntervalAcrossPeriodStartCountsWhole", fourEvents, 4, 400, {300}, {450}},
        IntervalCase{"NegativeStopIsBeforeAPositivePeriodStart",
                     StartEventBytes(INT32_MIN, P) + StopEventBytes(-5, {P}) + StartEventBytes(10, P) +
                         StopEventBytes(20, {P}),
                     4,
                     1,
                     {10},
                     {20}},
        IntervalCase{"StopNamingTwoProjectsClosesEach",
                     StartEventBytes(100, Q) + StartEventBytes(110, P) + StopEventBytes(200, {Q, P}),
                     8,
                     0,
                     {110},
                     {200}},
        IntervalCase{"OtherProjectsAreIgnored",
                     StartEventBytes(100, Q) + StopEventBytes(150, {Q}) + StartEventBytes(160, P) +
                         StopEventBytes(170, {P}),
                     8,
                     0,
                     {160},
                     {170}},
        IntervalCase{"LaterStartReplacesAnUnstoppedOne",
                     StartEventBytes(100, P) + StartEventBytes(150, P) + StopEventBytes(200, {P}),
                     8,
                     0,
                     {150},
                     {200}},
        IntervalCase{"StopWithoutAStartIsPassedOver",
                     StopEventBytes(50, {P}) + StartEventBytes(100, P) + StopEventBytes(200, {P}) +
                         StopEventBytes(300, {P}),
                     8,
                     0,
                     {100},
                     {200}},
        IntervalCase{"StopAfterUncountedStopIsPassedOver",
                     StartEventBytes(100, P) + StopEventBytes(200, {P}) + StopEventBytes(300, {P}),
                     8,
                     250,
                     {},
                     {}},
        IntervalCase{"RecordNamingTheProjectTwiceActsOnce",
                     StartEventBytes(100, P) + StopEventBytes(200, {P, P}) + StartEventBytes(300, P) +
                         StopEventBytes(400, {P}),
                     8,
                     0,
                     {100, 300},
                     {200, 400}},
        IntervalCase{
            "AnyNonZeroKindIsAStart", EventBytes(5, 100, {P}) + StopEventBytes(200, {P}), 8, 0, {100}, {200}},
        IntervalCase{"RunningProjectContributesNothing", StartEventBytes(100, P), 8, 0, {}, {}},
        IntervalCase{"EmptyLog", {}, 8, 0, {}, {}},
        IntervalCase{"LengthBelowTwelveEndsTheWalk",
                     fourEvents + RawEvent(8, 0, 0, {}) + fourEvents,
                     16,
                     0,
                     {100, 300},
                     {200, 450}},
        IntervalCase{"LengthZeroEndsTheWalk",
                     StartEventBytes(1, P) + StopEventBytes(2, {P}) + RawEvent(0, 0, 0, {}) + fourEvents,
                     16,
                     0,
                     {1},
                     {2}},
        IntervalCase{"LengthPastTheEndEndsTheWalk",
                     StartEventBytes(1, P) + StopEventBytes(2, {P}) + RawEvent(17, 0, 0, {}) + Bytes{0, 0, 0, 0},
                     16,
                     0,
                     {1},
                     {2}},
        IntervalCase{"ShortTailEndsTheWalk", fourEvents + Bytes{16, 0, 0}, 16, 0, {100, 300}, {200, 450}}),
    [](const auto& info) { return std::string(info.param.name); });

TEST_F(DataDirTest, CountIdWordsCountsEveryMatchingWordHeadersIncluded) {
    // The count compares 32-bit words whatever field they belong to, so it can exceed the number
    // of times a project is named: the records name 16 twice, yet the result is 4.
    OpenFiles(ProjectBytes("P", 0, 16),
              StartEventBytes(100, 16) + StopEventBytes(16, {16, 1}) + Bytes{16, 0, 0});
    EXPECT_EQ(CountIdWords(16), 4u);  // a length, an id, a time, an id; not the short tail
    EXPECT_EQ(CountIdWords(1), 2u);   // a start's kind, an id
    EXPECT_EQ(CountIdWords(12345), 0u);
}

TEST_F(DataDirTest, CountIdWordsOfAnEmptyOrTinyLogIsZero) {
    // The three bytes begin like a little-endian 5 but do not fill a word, so they must not match.
    for (const Bytes& log : {Bytes{}, Bytes{5, 0, 0}}) {
        OpenFiles(ProjectBytes("P", 0, 5), log);
        EXPECT_EQ(CountIdWords(5), 0u);
        CloseDataFiles();
    }
}

TEST_F(DataDirTest, UnreadableLogGivesNoIntervals) {
    OpenFiles(ProjectBytes("P", 0, P), fourEvents);
    DosFaultInstall();
    // The fault is persistent so that both calls below meet a failing read; one that struck once
    // would leave the second call a readable log.
    DosFaultArm(DOS_READ, 1, EIO, DOS_FAULT_PERSISTENT);
    int32_t starts[3], stops[3];
    EXPECT_EQ(CountIdWords(P), 0u);
    EXPECT_EQ(ExtractIntervals(P, 4, starts, stops), 0u);
}

}  // namespace
