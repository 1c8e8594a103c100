// F1 in the window layer: the key becomes WM_HELP to the active dialog or
// frame with the focused control's id, WinDefWindowProc hands it to the help
// handler with the window's id, and a window behind a dialog gets nothing.
#include <QTest>
#include <QTimer>
#include "pm_test_support.h"

namespace {

std::vector<PmHelpRequest> requests;
void recordRequest(const PmHelpRequest& r) { requests.push_back(r); }

class PmHelpTest : public PmLayerTest {
protected:
    void SetUp() override
    {
        PmLayerTest::SetUp();
        requests.clear();
        PmSetHelpHandler(recordRequest);
    }
    void TearDown() override
    {
        PmSetHelpHandler(nullptr);
        PmLayerTest::TearDown();
    }
};

TEST_F(PmHelpTest, F1OnADialogControlAsksForTheControlsHelp)
{
    MakeFrame();
    HWND dialog = 0;
    RunDialog([&](HWND dlg) {
        dialog = dlg;
        QTest::keyClick(Item(dlg, IDC_ENTRY), Qt::Key_F1);
        // The frame behind the dialog takes no input, F1 included.
        QTest::keyClick(PmWidget(client_), Qt::Key_F1);
        WinPostMsg(dlg, WM_TEST_FINISH, 0, 0);
    });
    std::vector<PmSeen> help = Seen(WM_HELP);
    ASSERT_EQ(help.size(), 1u);
    EXPECT_EQ(help[0].hwnd, dialog);
    EXPECT_EQ(SHORT1FROMMP(help[0].mp1), IDC_ENTRY);
    EXPECT_EQ(SHORT1FROMMP(help[0].mp2), CMDSRC_OTHER);
    ASSERT_EQ(requests.size(), 1u);
    EXPECT_EQ(requests[0].window, dialog);
    EXPECT_EQ(requests[0].windowId, IDD_LAYERTEST);
    EXPECT_EQ(requests[0].itemId, IDC_ENTRY);
    EXPECT_FALSE(requests[0].menu);
}

TEST_F(PmHelpTest, F1InTheFrameReachesTheHandlerThroughTheClient)
{
    MakeFrame();
    WinSetFocus(HWND_DESKTOP, client_);
    QTest::keyClick(PmWidget(client_), Qt::Key_F1);
    Pump();
    std::vector<PmSeen> help = Seen(WM_HELP);
    ASSERT_EQ(help.size(), 1u);
    EXPECT_EQ(help[0].hwnd, client_); // the frame passes it on
    ASSERT_EQ(requests.size(), 1u);
    EXPECT_EQ(requests[0].window, frame_);
    EXPECT_EQ(requests[0].windowId, IDR_FRAME);
    EXPECT_EQ(requests[0].itemId, FID_CLIENT);
}

TEST_F(PmHelpTest, F1WithAModifierIsNoHelpKey)
{
    MakeFrame();
    QTest::keyClick(PmWidget(client_), Qt::Key_F1, Qt::ShiftModifier);
    Pump();
    EXPECT_TRUE(Seen(WM_HELP).empty());
    EXPECT_TRUE(requests.empty());
}

} // namespace
