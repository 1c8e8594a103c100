// The log's intervals for the overlay: all projects in one walk, by the
// pairing rule, in the order of their start events, each with its offset.
#include <gtest/gtest.h>
#include "core/log_intervals.h"
#include "core/log_walk.h"
#include "tests/support/corrected_fixture.h"
#include "tests/support/fixture_bytes.h"
#include "tests/support/temp_dir.h"

namespace {

// "offset:project:start-stop" each, stop empty while running.
std::string ShowList(const std::vector<LogInterval>& list) {
    std::string out;
    for (const LogInterval& i : list) {
        if (!out.empty()) out += " ";
        out += std::to_string(i.offset) + ":" + std::to_string(i.projectId) + ":" + std::to_string(i.start) +
               "-" + (i.running ? "" : std::to_string(i.stop));
    }
    return out;
}
std::string Show(const Bytes& log) { return ShowList(LogIntervalsIn(log.data(), uint32_t(log.size()))); }

// The log written to client.prd in a fresh folder, open read-only.
struct OpenLog {
    TempDir dir;
    HFILE hf = 0;
    explicit OpenLog(const Bytes& log) {
        EXPECT_TRUE(WriteFileBytes(dir.file("client.prd"), log));
        ULONG action = 0;
        EXPECT_EQ(DosOpen(dir.file("client.prd").c_str(), &hf, &action, 0, FILE_NORMAL,
                          OPEN_ACTION_OPEN_IF_EXISTS, OPEN_ACCESS_READONLY | OPEN_SHARE_DENYNONE, nullptr),
                  NO_ERROR);
    }
    ~OpenLog() { DosClose(hf); }
};

// The same walk over the open file, read in blocks.
std::string ShowOfFile(const Bytes& log) {
    OpenLog open(log);
    std::vector<LogInterval> list;
    EXPECT_TRUE(LogIntervalsOfFile(open.hf, uint32_t(log.size()), list));
    return ShowList(list);
}

TEST(LogIntervals, PairEveryProjectInOneWalkInStartEventOrder) {
    const struct {
        const char* what;
        Bytes log;
        std::string intervals;
    } cases[] = {
        {"empty", {}, ""},
        {"one closed, one running",
         Concat({StartEventBytes(10, 1), StopEventBytes(20, {1}), StartEventBytes(30, 1)}),
         "0:1:10-20 32:1:30-"},
        {"closed in another order than started",
         Concat({StartEventBytes(10, 1), StartEventBytes(11, 2), StopEventBytes(15, {2}),
                 StopEventBytes(20, {1})}),
         "0:1:10-20 16:2:11-15"},
        {"one stop naming two",
         Concat({StartEventBytes(10, 1), StartEventBytes(11, 2), StopEventBytes(20, {2, 1})}),
         "0:1:10-20 16:2:11-20"},
        {"a start replaced before any stop gives none",
         Concat({StartEventBytes(10, 1), StartEventBytes(15, 1), StopEventBytes(20, {1})}), "16:1:15-20"},
        {"a stop with nothing open is passed over",
         Concat({StopEventBytes(5, {1}), StartEventBytes(10, 1), StopEventBytes(20, {1}),
                 StopEventBytes(25, {1})}),
         "16:1:10-20"},
        {"a record naming a project twice acts once",
         Concat({EventBytes(1, 10, {1, 1}), EventBytes(0, 20, {1, 1}), StartEventBytes(30, 1)}),
         "0:1:10-20 40:1:30-"},
        {"a start naming two projects opens one interval each",
         Concat({EventBytes(1, 10, {1, 2}), StopEventBytes(20, {2})}), "0:1:10- 0:2:10-20"},
        {"a kind above 1 is a start", Concat({EventBytes(7, 10, {3}), StopEventBytes(20, {3})}), "0:3:10-20"},
        {"ids past the flat table",
         Concat({StartEventBytes(10, 40000), StartEventBytes(11, 0xFFFFFFFF),
                 StopEventBytes(20, {40000, 0xFFFFFFFF})}),
         "0:40000:10-20 16:4294967295:11-20"},
        {"the walk ends at damage",
         Concat({StartEventBytes(10, 1), RawEvent(8, 0, 20, {1}), StopEventBytes(30, {1})}), "0:1:10-"},
        {"the walk ends at a torn tail", Concat({StartEventBytes(10, 1), Bytes{16, 0, 0, 0, 0}}), "0:1:10-"},
    };
    for (const auto& c : cases) {
        EXPECT_EQ(Show(c.log), c.intervals) << c.what;
        EXPECT_EQ(ShowOfFile(c.log), c.intervals) << c.what << " (read in blocks)";
    }
}

// A log of several blocks, a start replaced in the first and a stop larger
// than a block in the middle, ending in damage: the walk in blocks and its
// overlay give what the bytes in memory give.
TEST(LogIntervals, ReadInBlocksGivesWhatTheWholeBytesGive) {
    Bytes log;
    auto add = [&](const Bytes& b) { log.insert(log.end(), b.begin(), b.end()); };
    add(Concat({StartEventBytes(5, 7), StartEventBytes(6, 7)}));
    int32_t t = 10;
    for (int k = 0; k < 3000; k++, t += 10)
        add(Concat({StartEventBytes(t, uint32_t(k % 40)), StopEventBytes(t + 5, {uint32_t(k % 40)})}));
    // A stop of twice a block's bytes, naming two running projects among others.
    const uint32_t count = 2 * LOG_BLOCK_SIZE / 4;
    add(EventBytes(1, t, {100, 101}));
    Bytes big = RawEvent(12 + 4 * count, 0, t + 5, {});
    for (uint32_t id = 100; id < 100 + count; id++)
        for (int b = 0; b < 4; b++) big.push_back(uint8_t(id >> (8 * b)));
    add(big);
    for (int k = 0; k < 3000; k++, t += 10) add(Concat({StartEventBytes(t, 3), StopEventBytes(t + 5, {3})}));
    add(RawEvent(8, 0, t, {3}));
    add(StartEventBytes(t + 20, 3));
    ASSERT_GT(log.size(), 3 * LOG_BLOCK_SIZE);
    EXPECT_EQ(ShowOfFile(log), Show(log));

    // The overlay: a note in the first block, a change past the big stop,
    // a removal of the last interval before the damage.
    const std::vector<LogInterval> raw = LogIntervalsIn(log.data(), uint32_t(log.size()));
    const LogInterval &first = raw[1], &late = raw[raw.size() - 1000], &last = raw.back();
    const Bytes prc =
        Concat({NoteBytes(LogTarget(first.offset, first.projectId, first.start), "in the first block"),
                ChangeBytes(LogTarget(late.offset, late.projectId, late.start), 2, 0, late.stop + 1, 0),
                RemoveBytes(LogTarget(last.offset, last.projectId, last.start)), AddBytes(7, 1, 2, "added")});
    const CorrectedFiles whole = CorrectedOf(log, prc);
    OpenLog open(log);
    Corrected blocks;
    CorrectionFile file;
    ASSERT_TRUE(CorrectedIntervalsOfFile(open.hf, uint32_t(log.size()), prc.data(), uint32_t(prc.size()),
                                         blocks, &file));
    EXPECT_EQ(ShowIntervals(blocks), ShowIntervals(whole.corrected));
    EXPECT_EQ(ShowProblems(blocks), "");
    EXPECT_EQ(file.records.size(), 4u);
    // A log shorter than the size asked for is a failed read, not a shorter log.
    const Bytes sound = SmallCorrectionLog();
    OpenLog shorter(sound);
    EXPECT_FALSE(CorrectedIntervalsOfFile(shorter.hf, uint32_t(sound.size()) + 16, nullptr, 0, blocks));
}

}  // namespace
