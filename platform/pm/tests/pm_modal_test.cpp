// The modal loops: WM_QUIT taken inside one is held and posted again when it
// ends, input is kept from every other window while a dialog or message box
// is up, the modal-start hook, message boxes and their Help button, and
// windows destroyed inside their own message handling.
#include <QApplication>
#include <QLabel>
#include <QPushButton>
#include <QTest>
#include <QTimer>
#include "pm_test_support.h"
#include "tests/support/dialog_controls.h"

namespace {

// Runs steps once the message box that is about to open is up.
void whenBoxIsUp(std::function<void()> steps)
{
    // The zero timer only fires once an event loop runs, so this must be called before
    // WinMessageBox, whose own loop then runs the steps. The function has returned by then, which
    // is why steps is captured by copy. A failed ASSERT leaves only this lambda: the steps are
    // skipped and the box stays unanswered.
    QTimer::singleShot(0, [steps] {
        QWidget* box = PmActiveMessageBox();
        ASSERT_NE(box, nullptr);
        EXPECT_TRUE(QTest::qWaitForWindowExposed(box));
        steps();
    });
}

struct HelpCall {
    ULONG mode, topic;
};
// Filled by recordHelp and shared by the whole file, so a test clears it before it installs the
// hook.
std::vector<HelpCall> helpCalls;
BOOL recordHelp(HAB, ULONG mode, ULONG topic, ULONG, RECTL*)
{
    helpCalls.push_back({mode, topic});
    return FALSE;
}

} // namespace

using PmModalTest = PmLayerTest;

TEST_F(PmModalTest, QuitTakenInsideADialogIsHeldUntilTheDialogEnds)
{
    MakeFrame();
    bool aliveAfterQuit = false;
    // Runs when the dialog handles WM_TEST_FINISH, which is queued behind the WM_QUIT. The flag
    // therefore tells whether the dialog outlived the quit, not merely whether it had opened.
    pmFinish = [&](HWND dlg) { aliveAfterQuit = WinIsWindow(hab_, dlg) && PmWidget(dlg)->isVisible(); };
    ULONG r = RunDialog([&](HWND dlg) {
        WinPostMsg(frame_, WM_QUIT, 0, 0);
        WinPostMsg(dlg, WM_TEST_FINISH, 0, 0);
    });
    // 77 is the result WM_TEST_FINISH dismisses with, so the loop ended by that dismissal and not
    // by the WM_QUIT before it.
    EXPECT_EQ(r, 77u);
    EXPECT_TRUE(aliveAfterQuit);
    QMSG q;
    // WinGetMsg returns FALSE for WM_QUIT alone, so this shows that the held message is back in
    // the queue for the outer loop.
    EXPECT_FALSE(WinGetMsg(hab_, &q, 0, 0, 0));
    EXPECT_EQ(q.msg, WM_QUIT);
}

TEST_F(PmModalTest, QuitTakenInsideAMessageBoxIsHeldUntilTheBoxIsAnswered)
{
    MakeFrame();
    bool boxStayed = false;
    whenBoxIsUp([&] {
        WinPostMsg(frame_, WM_QUIT, 0, 0);
        // Let the loop take the WM_QUIT, then answer.
        QTimer::singleShot(0, [&] {
            // Runs one turn of the box's loop after the post. A box closed by the WM_QUIT would
            // give nullptr here and leave the flag false.
            boxStayed = PmActiveMessageBox() != nullptr;
            ClickBoxButton("OK");
        });
    });
    EXPECT_EQ(WinMessageBox(HWND_DESKTOP, client_, "", " None Marked", 0, MB_OK), MBID_OK);
    EXPECT_TRUE(boxStayed);
    // Pump returns true only when it met a WM_QUIT, so the quit held during the box was posted
    // again.
    EXPECT_TRUE(Pump());
}

TEST_F(PmModalTest, AnAcceleratorPressedWhileAMessageBoxIsUpDoesNothing)
{
    MakeFrame();
    QWidget* frameWidget = PmWidget(frame_);
    // Starts at the value the test rejects, so steps that never ran could not pass for a disabled
    // frame.
    bool frameEnabledDuringBox = true;
    whenBoxIsUp([&] {
        frameEnabledDuringBox = frameWidget->isEnabled();
        QTest::keyClick(PmWidget(client_), Qt::Key_N, Qt::AltModifier);
        ClickBoxButton("OK");
    });
    EXPECT_EQ(WinMessageBox(HWND_DESKTOP, client_, "", " All Timers Stopped Successfully ", 0, MB_OK),
              MBID_OK);
    // Pumping before the checks brings out any WM_COMMAND the key press left in the queue; without
    // it an accelerator that did fire could go unnoticed.
    Pump();
    EXPECT_FALSE(frameEnabledDuringBox);
    EXPECT_TRUE(Seen(WM_COMMAND).empty());
    EXPECT_TRUE(frameWidget->isEnabled());
    // Afterwards the same key works again.
    QTest::keyClick(PmWidget(client_), Qt::Key_N, Qt::AltModifier);
    Pump();
    // 201 is IDM_NEW. The trace covers the whole test, so a single entry also proves that the
    // press during the box was not merely delayed.
    EXPECT_EQ(SeenTrace({WM_COMMAND}), "WM_COMMAND client 201 accel; ");
}

TEST_F(PmModalTest, EveryOtherTopLevelWindowIsDisabledWhileADialogIsUp)
{
    MakeFrame();
    HWND mainFrame = frame_, mainClient = client_;
    ULONG fl = FCF_TITLEBAR | FCF_SYSMENU;
    HWND otherClient = 0;
    HWND other =
        WinCreateStdWindow(HWND_DESKTOP, WS_VISIBLE, &fl, "LayerClient", "Other", 0, 0, 0, &otherClient);
    ASSERT_NE(other, 0u);
    bool mainEnabled = true, otherEnabled = true;
    RunDialog([&](HWND dlg) {
        mainEnabled = PmWidget(mainFrame)->isEnabled();
        otherEnabled = PmWidget(other)->isEnabled();
        // A nested message box disables the dialog in turn, and gives it back.
        PmSetModalHook([](const PmModalStart& s) -> ULONG { return s.messageBox ? MBID_OK : 0; });
        // The hook answers this box with MBID_OK, so the call returns without a click and the next
        // check sees the dialog as the box left it.
        WinMessageBox(HWND_DESKTOP, dlg, "", "Nested", 0, MB_OK);
        EXPECT_TRUE(PmWidget(dlg)->isEnabled());
        QTest::keyClick(PmWidget(mainClient), Qt::Key_N, Qt::AltModifier);
        PmWidget(mainFrame)->close(); // the title bar of a disabled frame does nothing
        WinDismissDlg(dlg, 1);
    });
    // Delivers whatever the key press and the close left queued, so that the empty WM_COMMAND and
    // WM_CLOSE lists below mean something.
    Pump();
    EXPECT_FALSE(mainEnabled);
    EXPECT_FALSE(otherEnabled);
    EXPECT_TRUE(PmWidget(mainFrame)->isEnabled());
    EXPECT_TRUE(PmWidget(other)->isEnabled());
    EXPECT_TRUE(Seen(WM_COMMAND).empty());
    EXPECT_TRUE(Seen(WM_CLOSE).empty());
    // This frame was created by the test itself and is not held in frame_, so the test destroys
    // it.
    WinDestroyWindow(other);
}

TEST_F(PmModalTest, TheModalQueryHoldsWhileADialogOrAShownBoxIsUpAndEndsWithIt)
{
    MakeFrame();
    EXPECT_FALSE(WinQueryModalActive());
    bool inDialog = false, inBox = false, afterBoxInDialog = false;
    RunDialog([&](HWND dlg) {
        inDialog = WinQueryModalActive();
        whenBoxIsUp([&] {
            inBox = WinQueryModalActive();
            ClickBoxButton("OK");
        });
        WinMessageBox(HWND_DESKTOP, dlg, "", "Nested", 0, MB_OK);
        afterBoxInDialog = WinQueryModalActive();
        WinDismissDlg(dlg, 1);
    });
    EXPECT_TRUE(inDialog);
    EXPECT_TRUE(inBox);
    EXPECT_TRUE(afterBoxInDialog); // the dialog is still up
    EXPECT_FALSE(WinQueryModalActive());
    // A box on its own, too.
    whenBoxIsUp([&] {
        inBox = WinQueryModalActive();
        ClickBoxButton("OK");
    });
    // The nested box left this true. The steps queued above cannot run before WinMessageBox starts
    // its loop, so clearing it here is in time and makes the check below depend on the second box
    // alone.
    inBox = false;
    WinMessageBox(HWND_DESKTOP, client_, "", " None Marked", 0, MB_OK);
    EXPECT_TRUE(inBox);
    EXPECT_FALSE(WinQueryModalActive());
}

// The modal window is the newest one up: the dialog, a box over it, the
// dialog again; none outside. Flashed while another program's window has the
// focus, it asks for attention without taking the focus, and stops once the
// user turns to it.
TEST_F(PmModalTest, TheNewestModalWindowFlashesWithoutTakingTheFocus)
{
    MakeFrame();
    EXPECT_EQ(WinQueryModalWindow(), 0u);
    HWND inDialog = 0, inBox = 0, box = 0, afterBox = 0;
    // Each flag starts at the value its check rejects, so a step that was skipped fails the test.
    bool flashing = false, focusKept = false, flashingWhenActive = true;
    RunDialog([&](HWND dlg) {
        inDialog = WinQueryModalWindow();
        whenBoxIsUp([&] {
            box = PmInputMessageBox();
            inBox = WinQueryModalWindow();
            ClickBoxButton("OK");
        });
        WinMessageBox(HWND_DESKTOP, dlg, "", "Nested", 0, MB_OK);
        afterBox = WinQueryModalWindow();
        // A bare Qt widget with no window handle of the layer, so it can hold the focus without
        // counting as a modal window.
        QWidget other; // the terminal of whoever typed the command
        other.show();
        other.activateWindow();
        EXPECT_TRUE(QTest::qWaitForWindowActive(&other));
        EXPECT_TRUE(WinFlashWindow(dlg, TRUE));
        flashing = PmInputFlashing(dlg);
        focusKept = QApplication::activeWindow() == &other;
        other.hide();
        // SWP_ACTIVATE alone leaves position, size and order as they are, so the zeros do not move
        // the dialog.
        WinSetWindowPos(dlg, HWND_TOP, 0, 0, 0, 0, SWP_ACTIVATE);
        EXPECT_TRUE(QTest::qWaitForWindowActive(PmWidget(dlg)));
        flashingWhenActive = PmInputFlashing(dlg);
        WinDismissDlg(dlg, 1);
    });
    EXPECT_NE(inDialog, 0u);
    EXPECT_NE(box, 0u);
    EXPECT_EQ(inBox, box);
    EXPECT_EQ(afterBox, inDialog);
    EXPECT_EQ(WinQueryModalWindow(), 0u);
    EXPECT_TRUE(flashing);
    EXPECT_TRUE(focusKept);
    EXPECT_FALSE(flashingWhenActive);
    EXPECT_FALSE(WinFlashWindow(0, TRUE));
}

TEST_F(PmModalTest, TheModalHookSeesEveryBoxAndItsAnswerIsReturnedUnshown)
{
    std::vector<PmModalStart> starts;
    PmSetModalHook([&](const PmModalStart& s) -> ULONG {
        starts.push_back(s);
        EXPECT_EQ(PmActiveMessageBox(), nullptr); // not shown
        // An OK box has no Cancel button, so getting MBID_CANCEL back proves that the answer came
        // from the hook.
        return MBID_CANCEL;
    });
    EXPECT_EQ(
        WinMessageBox(HWND_DESKTOP, HWND_DESKTOP, " ERROR", "  Timers Stopped Unsuccessfully ", 818, MB_OK),
        MBID_CANCEL);
    ASSERT_EQ(starts.size(), 1u);
    EXPECT_TRUE(starts[0].messageBox);
    EXPECT_EQ(starts[0].caption, "  Timers Stopped Unsuccessfully "); // blanks kept
    EXPECT_EQ(starts[0].text, " ERROR");
    EXPECT_EQ(starts[0].id, 818u);
    EXPECT_EQ(starts[0].style, MB_OK);
}

TEST_F(PmModalTest, AShownMessageBoxHasTheCaptionInItsTitleAndTheTextInItsBody)
{
    QString title, body;
    whenBoxIsUp([&] {
        // Title, body and buttons are copied out while the box is up, since Escape ends it. The
        // text label is found by its object name, "text".
        QWidget* box = PmActiveMessageBox();
        title = box->windowTitle();
        body = box->findChild<QLabel*>("text")->text();
        QStringList buttons;
        for (QPushButton* b : box->findChildren<QPushButton*>())
            buttons << b->text();
        EXPECT_EQ(buttons, (QStringList{"OK", "Help"}));
        PressBoxKey(PMKEY_ESCAPE); // the only answer of an OK box
    });
    ULONG style = MB_OK | MB_INFORMATION | MB_MOVEABLE | MB_HELP;
    EXPECT_EQ(WinMessageBox(HWND_DESKTOP, HWND_DESKTOP, "HELP is not AVAILABLE see READ.ME!", "", 0, style),
              MBID_OK);
    // An empty caption shows no text (not the program's name, Qt's fallback).
    EXPECT_TRUE(title.trimmed().isEmpty()) << title.toStdString();
    EXPECT_EQ(body, QLatin1String("HELP is not AVAILABLE see READ.ME!"));
}

TEST_F(PmModalTest, ButtonsAndEscapeGiveTheAnswersOfTheStyle)
{
    struct Case {
        // A null press stands for the Escape key. With MB_OKCANCEL both the Cancel button and
        // Escape must give MBID_CANCEL.
        ULONG style;
        const char* press;
        ULONG answer;
    } cases[] = {
        {MB_OK, "OK", MBID_OK},
        {MB_OKCANCEL, "Cancel", MBID_CANCEL},
        {MB_OKCANCEL, nullptr, MBID_CANCEL},
        {MB_YESNO, "Yes", MBID_YES},
        {MB_YESNO, "No", MBID_NO},
    };
    for (const Case& c : cases) {
        whenBoxIsUp([&] {
            if (c.press)
                ClickBoxButton(c.press);
            else
                PressBoxKey(PMKEY_ESCAPE);
        });
        EXPECT_EQ(WinMessageBox(HWND_DESKTOP, HWND_DESKTOP, "", "Box", 0, c.style), c.answer)
            << c.style << " " << (c.press ? c.press : "Escape");
    }
}

TEST_F(PmModalTest, TheHelpButtonCallsTheHelpHookWithTheBoxIdAndKeepsTheBox)
{
    helpCalls.clear();
    ASSERT_TRUE(WinSetHook(hab_, hmq_, HK_HELP, recordHelp, 0));
    bool stillUp = false;
    whenBoxIsUp([&] {
        ClickBoxButton("Help");
        // Checks one turn of the loop later, so a box that the Help click had closed would already
        // be gone.
        QTimer::singleShot(0, [&] {
            stillUp = PmActiveMessageBox() != nullptr;
            ClickBoxButton("OK");
        });
    });
    EXPECT_EQ(WinMessageBox(HWND_DESKTOP, HWND_DESKTOP, "", " You Must Have A Least One Project ", 812,
                            MB_OK | MB_ERROR | MB_HELP),
              MBID_OK);
    EXPECT_TRUE(stillUp);
    ASSERT_EQ(helpCalls.size(), 1u);
    EXPECT_EQ(helpCalls[0].mode, HLPM_WINDOW);
    // The topic is the id given to WinMessageBox, 812, which is how a help handler can tell the
    // boxes apart.
    EXPECT_EQ(helpCalls[0].topic, 812u);
    EXPECT_TRUE(WinReleaseHook(hab_, hmq_, HK_HELP, recordHelp, 0));
}

TEST_F(PmModalTest, ADialogDestroyedInsideItsOwnHandlingEndsItsLoop)
{
    ULONG r = RunDialog([&](HWND dlg) { WinPostMsg(dlg, WM_TEST_DESTROY, 0, 0); });
    // No WinDismissDlg took place, so there is no result to return and the loop reports DID_ERROR.
    EXPECT_EQ(r, DID_ERROR);
    Pump(); // the freed widgets go without a trace
}

TEST_F(PmModalTest, AFrameDestroyedInsideItsClientsHandlingIsFreedAfter)
{
    MakeFrame();
    HWND frame = frame_;
    WinPostMsg(client_, WM_TEST_DESTROY, 0, 0);
    Pump();
    EXPECT_FALSE(WinIsWindow(hab_, frame));
    // The exact match shows that the client got WM_DESTROY once, not a second time when its frame
    // was freed.
    EXPECT_EQ(SeenTrace({WM_DESTROY}), "WM_DESTROY client; ");
    frame_ = 0;
}

TEST_F(PmModalTest, AMissingTemplateGivesDidError)
{
    // No template has the id 4242. The result is the same DID_ERROR as for a dialog destroyed
    // while running, so a caller cannot tell the two apart by it.
    EXPECT_EQ(WinDlgBox(HWND_DESKTOP, HWND_DESKTOP, PmTestDlgProc, 0, 4242, nullptr), DID_ERROR);
}
