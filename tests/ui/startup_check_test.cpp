// The window's start-up on a log with a torn tail, with damage before the
// tail, and beside an interrupted import's journal: one box each; the torn
// tail is cut back (its bytes kept) and the journal rolled back, and the
// window goes on; damage ends it with exit code 1, nothing changed.
#include <gtest/gtest.h>
#include "core/journal.h"
#include "tests/support/data_files_fixture.h"
#include "tests/support/ui_flow.h"

namespace {

const Bytes kProject = ProjectBytes("Audit", 0, 17);
const Bytes kLog = Concat({StartEventBytes(1000, 17), StopEventBytes(2000, {17})});
const std::string kHelpBox = "|HELP is not AVAILABLE see READ.ME!|0x4030";

// The boxes of a whole window mode run in sandbox with the files in its
// current directory, and its exit code.
int runWindow(const UiSandbox& sandbox, const Bytes& pro, const Bytes& prd, std::vector<std::string>* boxes) {
    WriteFileBytes(sandbox.here("client.pro"), pro);
    WriteFileBytes(sandbox.here("client.prd"), prd);
    return RunWindowModeInChild(sandbox.path(), sandbox.bin(""), boxes);
}

bool saysIn(const std::string& box, const std::string& text) { return box.find(text) != std::string::npos; }

TEST(StartUpCheck, ATornTailIsCutBackInOneBoxAndTheWindowGoesOn) {
    UiSandbox sandbox;
    const Bytes torn = {0x10, 0, 0, 0, 0x01, 0, 0, 0, 0, 0, 0};
    std::vector<std::string> boxes;
    EXPECT_EQ(runWindow(sandbox, kProject, Concat({kLog, torn}), &boxes), 0);
    ASSERT_EQ(boxes.size(), 2u);
    EXPECT_TRUE(saysIn(boxes[0], "cut short at byte " + std::to_string(kLog.size()))) << boxes[0];
    EXPECT_EQ(boxes[1], kHelpBox);
    EXPECT_EQ(ReadFileBytes(sandbox.here("client.prd")), kLog);
    EXPECT_EQ(ReadFileBytes(sandbox.here("client.prd.torn-" + std::to_string(kLog.size()))), torn);
}

// client.prc's torn end is said in one box and left as it is: the window
// goes on (its timers may be written), only corrections are refused.
TEST(StartUpCheck, ATornClientPrcIsSaidInOneBoxAndLeftAsItIs) {
    UiSandbox sandbox;
    const Bytes prc = {0x40, 0, 0, 0, 1, 0, 0, 0, 0};
    WriteFileBytes(sandbox.here("client.prc"), prc);
    std::vector<std::string> boxes;
    EXPECT_EQ(runWindow(sandbox, kProject, kLog, &boxes), 0);
    ASSERT_EQ(boxes.size(), 2u);
    EXPECT_TRUE(saysIn(boxes[0], "client.prc: the last correction, at byte 0, is cut short")) << boxes[0];
    EXPECT_EQ(boxes[1], kHelpBox);
    EXPECT_EQ(ReadFileBytes(sandbox.here("client.prc")), prc);
    EXPECT_EQ(ReadFileBytes(sandbox.here("client.prd")), kLog);
}

TEST(StartUpCheck, DamageBeforeTheTailEndsWithOneBoxNamingTheRepair) {
    UiSandbox sandbox;
    const Bytes damaged = Concat({RawEvent(4, 1, 0, {}), kLog});
    std::vector<std::string> boxes;
    EXPECT_EQ(runWindow(sandbox, kProject, damaged, &boxes), 1);
    ASSERT_EQ(boxes.size(), 1u);
    EXPECT_TRUE(saysIn(boxes[0], "damaged at byte 0")) << boxes[0];
    EXPECT_TRUE(saysIn(boxes[0], "vellmora check --repair")) << boxes[0];
    EXPECT_EQ(ReadFileBytes(sandbox.here("client.prd")), damaged);
    EXPECT_EQ(ReadFileBytes(sandbox.here("client.pro")), kProject);
    EXPECT_FALSE(FileExists(sandbox.here("CLIENT.INI")));
}

TEST(StartUpCheck, AnInterruptedImportIsRolledBackInOneBox) {
    UiSandbox sandbox;
    // The import had appended a record and events when it was killed.
    JournalImage image;
    image.logLength = uint32_t(kLog.size());
    image.projectLength = uint32_t(kProject.size());
    image.projectPath = sandbox.here("client.pro");
    image.projectBytes = kProject;
    WriteFileBytes(sandbox.here("client.prd-journal"), EncodeJournal(image));
    std::vector<std::string> boxes;
    EXPECT_EQ(runWindow(sandbox, Concat({kProject, ProjectBytes("New", 0, 18)}),
                        Concat({kLog, StartEventBytes(3000, 18)}), &boxes),
              0);
    ASSERT_EQ(boxes.size(), 2u);
    EXPECT_TRUE(saysIn(boxes[0], "an interrupted import was rolled back")) << boxes[0];
    EXPECT_EQ(ReadFileBytes(sandbox.here("client.prd")), kLog);
    EXPECT_EQ(ReadFileBytes(sandbox.here("client.pro")), kProject);
    EXPECT_FALSE(FileExists(sandbox.here("client.prd-journal")));
}

}  // namespace
