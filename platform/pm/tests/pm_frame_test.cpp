// The frame of WinCreateStdWindow: WM_CREATE inside the call, menu bar and
// accelerators, closing from the title bar, painting, and placement through
// WinQueryWindowPos / WinSetWindowPos and the restore words.
#include <QApplication>
#include <QMainWindow>
#include <QMenu>
#include <QMenuBar>
#include <QScreen>
#include <QTest>
#include <QWindow>
#include "pm_test_support.h"

using PmFrameTest = PmLayerTest;

namespace {

// QMainWindow::menuBar() makes an empty bar when there is none, so the result is not null. The
// cast is unchecked and needs a frame handle whose widget is a QMainWindow.
QMenuBar* menuBarOf(HWND frame) { return static_cast<QMainWindow*>(PmWidget(frame))->menuBar(); }

// Finds an action by its labels from the bar downwards, one menu level for each part. Labels are
// compared whole, mnemonic ampersand included: "&Controls/E&xit" first matches "&Controls" in the
// bar, then "E&xit" among that menu's actions. Gives null as soon as a part has no match.
QAction* menuAction(QMenuBar* bar, const QString& path)
{
    QStringList parts = path.split('/');
    QList<QAction*> actions = bar->actions();
    QAction* found = nullptr;
    for (const QString& p : parts) {
        // Cleared at each level, so a miss deeper down gives null and not the parent menu found
        // before it.
        found = nullptr;
        for (QAction* a : actions)
            if (a->text() == p)
                found = a;
        if (!found)
            return nullptr;
        if (found->menu())
            actions = found->menu()->actions();
    }
    return found;
}

} // namespace

TEST_F(PmFrameTest, ClientCreateRunsInsideTheCallAndTheFrameStartsHidden)
{
    ULONG fl = FCF_TITLEBAR | FCF_SYSMENU | FCF_MENU | FCF_ICON | FCF_ACCELTABLE | FCF_SHELLPOSITION;
    HWND client = 0;
    HWND frame = WinCreateStdWindow(HWND_DESKTOP, 0, &fl, "LayerClient", "Vellmora", WS_VISIBLE, 0, IDR_FRAME,
                                    &client);
    ASSERT_NE(frame, 0u);
    // Kept in the fixture only after the assertion, which leaves the test when the call gave no
    // frame.
    frame_ = frame;
    client_ = client;
    // Nothing has pumped messages since the call, so a WM_CREATE that was merely queued would be
    // missing here.
    EXPECT_EQ(SeenTrace({WM_CREATE}), "WM_CREATE client; ");
    // WS_VISIBLE was passed as the client's style; the frame's own style is 0.
    EXPECT_FALSE(PmWidget(frame)->isVisible());
    EXPECT_EQ(PmWidget(frame)->windowTitle(), QLatin1String("Vellmora"));
    EXPECT_FALSE(PmWidget(frame)->windowIcon().isNull());
    EXPECT_EQ(WinQueryWindow(client, QW_PARENT), frame);
    EXPECT_EQ(WinWindowFromID(frame, FID_CLIENT), client);
    EXPECT_EQ(WinWindowFromID(HWND_DESKTOP, IDR_FRAME), frame);
    char title[16];
    EXPECT_EQ(WinQueryWindowText(frame, sizeof title, title), 8);
    EXPECT_STREQ(title, "Vellmora");
}

// A title is shown as it stands: "[*]", Qt's mark of unsaved changes, too.
TEST_F(PmFrameTest, TheTitleIsShownAsItStands)
{
    HWND frame = MakeFrame();
    // Qt drops a lone "[*]" from the title of an unmodified window and shows a doubled one as a
    // single "[*]". The first title catches text passed on unescaped, the second catches a pair
    // that shrinks to one, and the third covers markup and the ampersand.
    for (const char* title : {"Fees [*] 2027", "[*][*]", "<b>x</b> & y"}) {
        SCOPED_TRACE(title);
        ASSERT_TRUE(WinSetWindowText(frame, title));
        ASSERT_NE(PmWidget(frame)->windowHandle(), nullptr);
        // QWidget::windowTitle() would return the string with its placeholders still in it. The
        // QWindow's title is what the window system is given, so the check is made there.
        EXPECT_EQ(PmWidget(frame)->windowHandle()->title().toStdString(), title);
        char back[64] = {};
        WinQueryWindowText(frame, sizeof back, back);
        EXPECT_STREQ(back, title);
    }
}

TEST_F(PmFrameTest, ARefusedCreateGivesNoWindow)
{
    // A nonzero answer to WM_CREATE refuses the window.
    pmCreateAnswer = MRFROMLONG(1);
    ULONG fl = FCF_TITLEBAR;
    // Starts as a nonzero value, so the zero checked below proves that the failed call wrote it.
    HWND client = 99;
    EXPECT_EQ(WinCreateStdWindow(HWND_DESKTOP, 0, &fl, "LayerClient", "x", 0, 0, IDR_FRAME, &client), 0u);
    EXPECT_EQ(client, 0u);
    EXPECT_EQ(WinCreateStdWindow(HWND_DESKTOP, 0, &fl, "NoSuchClass", "x", 0, 0, IDR_FRAME, &client), 0u);
}

TEST_F(PmFrameTest, TheMenuBarComesFromTheMenuResourceWithMnemonics)
{
    MakeFrame();
    QMenuBar* bar = menuBarOf(frame_);
    ASSERT_NE(menuAction(bar, "&Controls"), nullptr);
    ASSERT_NE(menuAction(bar, "&Help"), nullptr);
    QAction* exit = menuAction(bar, "&Controls/E&xit");
    ASSERT_NE(exit, nullptr);
    // Triggers the action without opening the menu; Pump then delivers the command before the
    // trace is read.
    exit->trigger();
    Pump();
    EXPECT_EQ(SeenTrace({WM_COMMAND}), "WM_COMMAND client 203 menu; ");
}

TEST_F(PmFrameTest, AcceleratorKeysPostTheirCommandWithOrWithoutShift)
{
    MakeFrame();
    // IDM_NEW is 201, IDM_EXIT 203.
    struct Case {
        Qt::Key key;
        Qt::KeyboardModifiers mods;
        // The whole WM_COMMAND trace expected; empty where no command may come: N without Alt,
        // Alt+N with Ctrl added, and Alt+Q.
        const char* commands;
    } cases[] = {
        {Qt::Key_N, Qt::AltModifier, "WM_COMMAND client 201 accel; "},
        {Qt::Key_N, Qt::AltModifier | Qt::ShiftModifier, "WM_COMMAND client 201 accel; "},
        {Qt::Key_X, Qt::AltModifier, "WM_COMMAND client 203 accel; "}, // the table holds a lower-case "x"
        {Qt::Key_X, Qt::AltModifier | Qt::ShiftModifier, "WM_COMMAND client 203 accel; "},
        {Qt::Key_N, Qt::NoModifier, ""},
        {Qt::Key_N, Qt::AltModifier | Qt::ControlModifier, ""},
        {Qt::Key_Q, Qt::AltModifier, ""},
    };
    for (const Case& c : cases) {
        // The trace accumulates, so without this a case would also see the commands of those
        // before it.
        pmSeen.clear();
        QTest::keyClick(PmWidget(client_), c.key, c.mods);
        Pump();
        EXPECT_EQ(SeenTrace({WM_COMMAND}), c.commands) << c.key << " " << c.mods;
    }
}

TEST_F(PmFrameTest, AltCOpensTheControlsMenu)
{
    MakeFrame();
    QMenuBar* bar = menuBarOf(frame_);
    QTest::keyClick(PmWidget(client_), Qt::Key_C, Qt::AltModifier);
    EXPECT_EQ(bar->activeAction(), menuAction(bar, "&Controls"));
    // The menu is already active in the bar, but its popup is looked for only after the event loop
    // has run.
    QTest::qWait(0);
    EXPECT_EQ(QApplication::activePopupWidget(), menuAction(bar, "&Controls")->menu());
    if (QWidget* popup = QApplication::activePopupWidget())
        popup->close();
}

TEST_F(PmFrameTest, ClosingFromTheTitleBarPostsQuitThroughTheClientAndKeepsTheWindow)
{
    MakeFrame();
    PmWidget(frame_)->close();
    EXPECT_FALSE(Pump()); // WM_CLOSE to the client, whose default answer posts WM_QUIT
    // The false above was WM_QUIT being taken; true here shows that a single close did not queue a
    // second one.
    EXPECT_TRUE(Pump());
    EXPECT_EQ(SeenTrace({WM_CLOSE}), "WM_CLOSE client; ");
    EXPECT_TRUE(WinIsWindow(hab_, frame_));
    EXPECT_TRUE(PmWidget(frame_)->isVisible());
}

TEST_F(PmFrameTest, PaintFillsTheClientWithTheWindowColour)
{
    MakeFrame();
    QWidget* client = PmWidget(client_);
    // grab() paints the widget into a pixmap during the call, so windows lying over it do not
    // affect the pixels.
    QImage img = client->grab().toImage();
    ASSERT_FALSE(img.isNull());
    QColor window = client->palette().color(QPalette::Base);
    EXPECT_EQ(img.pixelColor(img.width() / 2, img.height() / 2), window);
    EXPECT_FALSE(Seen(WM_PAINT).empty());
    EXPECT_FALSE(Seen(WM_ERASEBACKGROUND).empty());
}

TEST_F(PmFrameTest, PlacementRoundTripsThroughQueryAndSetWindowPos)
{
    MakeFrame();
    ASSERT_TRUE(WinSetWindowPos(frame_, 0, 40, 30, 500, 320, SWP_SIZE | SWP_MOVE | SWP_SHOW | SWP_ACTIVATE));
    SWP swp;
    ASSERT_TRUE(WinQueryWindowPos(frame_, &swp));
    EXPECT_EQ(swp.x, 40);
    EXPECT_EQ(swp.y, 30);
    EXPECT_EQ(swp.cx, 500);
    EXPECT_EQ(swp.cy, 320);
    EXPECT_EQ(swp.fl & (SWP_MINIMIZE | SWP_MAXIMIZE), 0u);
    EXPECT_EQ(swp.hwnd, frame_);
    // From the bottom left: y 30 puts the bottom edge 30 pixels above the screen's.
    QRect screen = PmWidget(frame_)->screen()->geometry();
    // QRect::bottom() is the last row inside, on both sides, so the difference is exactly 30. On a
    // screen 1080 high the frame's top is 1080 - 30 - 320 = 730 and its bottom 1049, which is 1079
    // - 30.
    EXPECT_EQ(PmWidget(frame_)->frameGeometry().bottom(), screen.bottom() - 30);
    EXPECT_EQ(WinQueryWindowUShort(frame_, QWS_XRESTORE), 40);
    EXPECT_EQ(WinQueryWindowUShort(frame_, QWS_CYRESTORE), 320);
}

TEST_F(PmFrameTest, PlacementOfAHiddenFrameRoundTripsOnceItIsShown)
{
    // As at start-up: the frame is placed and shown in one call, before its
    // decorations exist.
    ULONG fl = FCF_TITLEBAR | FCF_SYSMENU | FCF_MENU | FCF_SIZEBORDER | FCF_SHELLPOSITION;
    frame_ = WinCreateStdWindow(HWND_DESKTOP, 0, &fl, "LayerClient", "Hidden", 0, 0, IDR_FRAME, &client_);
    ASSERT_TRUE(WinSetWindowPos(frame_, 0, 70, 60, 420, 300, SWP_SIZE | SWP_MOVE | SWP_SHOW | SWP_ACTIVATE));
    // Lets the window system's events arrive, so that the frame is measured with its decorations.
    QTest::qWait(0);
    SWP swp;
    ASSERT_TRUE(WinQueryWindowPos(frame_, &swp));
    // QRect only bundles four numbers for one comparison here; y still counts from the bottom.
    EXPECT_EQ(QRect(swp.x, swp.y, swp.cx, swp.cy), QRect(70, 60, 420, 300));
}

TEST_F(PmFrameTest, AMaximisedFrameKeepsItsRestoreRectangle)
{
    MakeFrame();
    ASSERT_TRUE(WinSetWindowPos(frame_, 0, 60, 50, 420, 260,
                                SWP_MAXIMIZE | SWP_SIZE | SWP_MOVE | SWP_SHOW | SWP_ACTIVATE));
    QTest::qWait(0);
    SWP swp;
    ASSERT_TRUE(WinQueryWindowPos(frame_, &swp));
    // Masking with both bits also proves that the minimised flag is clear.
    EXPECT_EQ(swp.fl & (SWP_MINIMIZE | SWP_MAXIMIZE), SWP_MAXIMIZE);
    EXPECT_EQ(WinQueryWindowUShort(frame_, QWS_XRESTORE), 60);
    EXPECT_EQ(WinQueryWindowUShort(frame_, QWS_YRESTORE), 50);
    EXPECT_EQ(WinQueryWindowUShort(frame_, QWS_CXRESTORE), 420);
    EXPECT_EQ(WinQueryWindowUShort(frame_, QWS_CYRESTORE), 260);
    // Restoring comes back to that rectangle.
    PmWidget(frame_)->showNormal();
    QTest::qWait(0);
    ASSERT_TRUE(WinQueryWindowPos(frame_, &swp));
    EXPECT_EQ(swp.fl & SWP_MAXIMIZE, 0u);
    // showNormal() went straight to the widget, so the rectangle must have reached Qt as its
    // normal geometry and not just the restore words.
    EXPECT_EQ(QRect(swp.x, swp.y, swp.cx, swp.cy), QRect(60, 50, 420, 260));
}

TEST_F(PmFrameTest, ARestoredFrameIsKeptOnAScreen)
{
    MakeFrame();
    QRect avail = PmWidget(frame_)->screen()->availableGeometry();
    // A frame saved a little left of the screen reads back through the 16-bit
    // restore word as 65531; others lie far away or are larger than the screen.
    struct Case {
        // Wider than the restore words, to hold their unsigned readings: 65531 is 65536 - 5, so
        // -5, and 65500 is -36.
        LONG x, y, cx, cy;
    } cases[] = {
        {65531, 40, 300, 200}, {40, 65500, 300, 200}, {-5000, -5000, 300, 200}, {10, 10, 99999, 99999}};
    for (const Case& c : cases) {
        ASSERT_TRUE(WinSetWindowPos(frame_, 0, c.x, c.y, c.cx, c.cy, SWP_SIZE | SWP_MOVE | SWP_SHOW));
        // The available area leaves out panels, and the frame's decorations must fit in it too, so
        // the oversized case has to shrink as well as move.
        EXPECT_TRUE(avail.contains(PmWidget(frame_)->frameGeometry()))
            << c.x << "," << c.y << " " << c.cx << "x" << c.cy;
    }
    // The one saved at x -5 comes back at the left edge, where it was.
    ASSERT_TRUE(WinSetWindowPos(frame_, 0, 65531, 40, 300, 200, SWP_SIZE | SWP_MOVE));
    // Being on the screen is not enough here: 65531 taken literally would be pulled back to the
    // right edge, and only reading it as -5 leads to the left one.
    EXPECT_EQ(PmWidget(frame_)->frameGeometry().left(), avail.left());
}
