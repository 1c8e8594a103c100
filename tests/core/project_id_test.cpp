// The id generator and its redraw past ids that are taken.
#include <gtest/gtest.h>
#include "core/data_files.h"
#include "core/project_file.h"
#include "core/project_id.h"
#include "tests/support/correction_bytes.h"
#include "tests/support/data_files_fixture.h"
#include "tests/support/temp_dir.h"

// Checks how a new project's id is chosen: a seed starts a repeatable sequence of draws, and draws
// marked in a table of taken ids are passed over. The later tests build that table from the open
// data files and client.prc, so the files must stay open until TakenProjectIds returns.
TEST(ProjectId, KnownSeedsGiveKnownIds) {
    std::vector<bool> none(PROJECT_ID_LIMIT, false);
    EXPECT_EQ(NewProjectIdFrom(0, none), 0u);
    EXPECT_EQ(NewProjectIdFrom(1, none), 16838u);
}

TEST(ProjectId, TakenIdIsDrawnAgainFromTheGeneratorState) {
    std::vector<bool> taken(PROJECT_ID_LIMIT, false);
    uint32_t state = 0;
    // Each draw advances state, and the declarators run left to right, so these are the first
    // three ids that seed 0 gives.
    uint32_t first = DrawProjectId(state), second = DrawProjectId(state), third = DrawProjectId(state);
    taken[first] = true;
    EXPECT_EQ(NewProjectIdFrom(0, taken), second);
    taken[second] = true;
    EXPECT_EQ(NewProjectIdFrom(0, taken), third);
}

TEST(ProjectId, OnlyFreeIdIsFoundAndAllTakenKeepsTheFirstDraw) {
    std::vector<bool> taken(PROJECT_ID_LIMIT, true);
    // With no id free the search still ends, giving the same 16838 that seed 1 draws from an empty
    // table.
    EXPECT_EQ(NewProjectIdFrom(1, taken), 16838u);
    taken[12345] = false;
    EXPECT_EQ(NewProjectIdFrom(1, taken), 12345u);
}

TEST(ProjectId, TakenIdsComeFromProjectsAndFromTheReachableLog) {
    TempDir dir;
    // 40000 has no place in the expected list: an id outside the table must be passed over, not
    // used as an index.
    Bytes pro = Concat({ProjectBytes("A", 0, 5), ProjectBytes("B", 0, 40000)});
    pro.resize(pro.size() + 20, 0x07);                                  // partial tail: not a record
    Bytes damaged = {3, 0, 0, 0, 0, 0, 0, 0, 0, 0, 0, 0, 99, 0, 0, 0};  // length 3: the walk ends
    ASSERT_TRUE(WriteAndOpenDataFiles(
        dir.path(), pro,
        Concat({StartEventBytes(10, 17), StopEventBytes(20, {17, 904}), damaged, StartEventBytes(30, 77)})));
    std::vector<bool> taken = TakenProjectIds();
    CloseDataFiles();
    std::vector<uint32_t> ids;
    for (uint32_t i = 0; i < PROJECT_ID_LIMIT; i++)
        if (taken[i]) ids.push_back(i);
    // 904 appears only in the stop event; 77 lies behind the damaged record, where the walk no
    // longer reaches.
    EXPECT_EQ(ids, (std::vector<uint32_t>{5, 17, 904}));
}

// The projects client.prc names are taken too: a deleted project's added
// intervals (or those given to it by a change) must not pass to a new one.
TEST(ProjectId, TakenIdsComeFromClientPrcToo) {
    TempDir dir;
    // 302 is named only by a note whose target, offset 32, lies past the 16-byte log, yet it still
    // counts.
    ASSERT_TRUE(
        WriteFileBytes(dir.file("client.prc"),
                       Concat({AddBytes(300, 100, 200), ChangeBytes(LogTarget(0, 17, 10), 4, 0, 0, 301),
                               NoteBytes(LogTarget(32, 302, 50), "x")})));
    ASSERT_TRUE(WriteAndOpenDataFiles(dir.path(), ProjectBytes("A", 0, 5), StartEventBytes(10, 17)));
    std::vector<bool> taken = TakenProjectIds();
    CloseDataFiles();
    std::vector<uint32_t> ids;
    for (uint32_t i = 0; i < PROJECT_ID_LIMIT; i++)
        if (taken[i]) ids.push_back(i);
    EXPECT_EQ(ids, (std::vector<uint32_t>{5, 17, 300, 301, 302}));
}
