// Child windows of a registered class (WinCreateWindow) and the drawing calls:
// WM_CREATE inside the call with its control data, the place from the
// parent's bottom left, the window text as the accessible name, the Tab order
// HWND_TOP gives, dialog units mapped, and boxes and text drawn where PM
// coordinates (origin bottom left, both corners of a box inside it) put them.
#include <QImage>
#include <QTest>
#include <QWidget>
#include "pm_test_support.h"

using PmChildTest = PmLayerTest;

namespace {

constexpr ULONG IDC_CHILD = 950;
constexpr LONG RED = 0xFF0000, BLUE = 0x0000FF, WHITE = 0xFFFFFF;

PVOID createData = nullptr;
int creates = 0;
POINTL textConcat{-1, -1};

MRESULT childProc(HWND hwnd, ULONG msg, MPARAM mp1, MPARAM mp2)
{
    if (msg == WM_CREATE) {
        createData = mp1;
        creates++;
        return 0;
    }
    if (msg != WM_PAINT)
        return WinDefWindowProc(hwnd, msg, mp1, mp2);
    HPS hps = WinBeginPaint(hwnd, 0, nullptr);
    RECTL all;
    WinQueryWindowRect(hwnd, &all);
    WinFillRect(hps, &all, WHITE);
    POINTL from{10, 5}, to{19, 14};
    GpiSetColor(hps, RED);
    GpiMove(hps, &from);
    GpiBox(hps, DRO_FILL, &to, 0, 0);
    POINTL at{40, 8};
    POINTL box[TXTBOX_COUNT];
    GpiQueryTextBox(hps, 3, "WWW", TXTBOX_COUNT, box);
    textConcat = box[TXTBOX_CONCAT];
    GpiSetColor(hps, BLUE);
    GpiCharStringAt(hps, &at, 3, "WWW");
    WinEndPaint(hps);
    return 0;
}

bool IsColor(const QImage& img, int x, int y, LONG rgb) { return (img.pixel(x, y) & 0xFFFFFF) == QRgb(rgb); }

} // namespace

TEST_F(PmChildTest, ACreatedChildSitsFromTheBottomLeftSpeaksItsTextAndComesFirstInTab)
{
    ASSERT_TRUE(WinRegisterClass(hab_, "LayerChild", childProc, 0, 0));
    int data = 7;
    RunDialog([&](HWND dlg) {
        creates = 0;
        HWND child = WinCreateWindow(dlg, "LayerChild", "Mon 1:00", WS_VISIBLE | WS_TABSTOP, 5, 10, 120, 40, dlg,
                                     HWND_TOP, IDC_CHILD, &data, nullptr);
        ASSERT_NE(child, 0u);
        EXPECT_EQ(creates, 1);
        EXPECT_EQ(createData, &data);
        EXPECT_EQ(WinWindowFromID(dlg, IDC_CHILD), child);
        QWidget* w = PmWidget(child);
        EXPECT_EQ(w->geometry(), QRect(5, PmWidget(dlg)->height() - 50, 120, 40));
        EXPECT_EQ(w->accessibleName(), QStringLiteral("Mon 1:00"));
        WinSetWindowText(child, "Mon 2:00");
        EXPECT_EQ(w->accessibleName(), QStringLiteral("Mon 2:00"));
        RECTL r;
        ASSERT_TRUE(WinQueryWindowRect(child, &r));
        EXPECT_EQ(r.xRight, 120);
        EXPECT_EQ(r.yTop, 40);
        // First in the Tab order: Tab goes on to the template's first tab stop,
        // and Shift+Tab from there comes back.
        WinSetFocus(HWND_DESKTOP, child);
        EXPECT_EQ(WinQueryFocus(HWND_DESKTOP), child);
        QTest::keyClick(w, Qt::Key_Tab);
        HWND first = WinQueryFocus(HWND_DESKTOP);
        EXPECT_NE(first, child);
        QTest::keyClick(PmWidget(first), Qt::Key_Backtab);
        EXPECT_EQ(WinQueryFocus(HWND_DESKTOP), child);
        // Dialog units: the same mapping as the template's controls.
        POINTL p[1] = {{8, 8}};
        ASSERT_TRUE(WinMapDlgPoints(dlg, p, 1, TRUE));
        EXPECT_EQ(QPoint(p[0].x, PmWidget(dlg)->height() - p[0].y), Item(dlg, DID_OK)->geometry().bottomLeft() + QPoint(0, 1));
        ASSERT_TRUE(WinMapDlgPoints(dlg, p, 1, FALSE));
        EXPECT_EQ(p[0].x, 8);
        EXPECT_EQ(p[0].y, 8);
        WinDismissDlg(dlg, 1);
    });
    EXPECT_EQ(WinCreateWindow(client_, "NoSuchClass", "", 0, 0, 0, 1, 1, 0, 0, 1, nullptr, nullptr), 0u);
}

TEST_F(PmChildTest, BoxesAndTextLandWherePmCoordinatesPutThem)
{
    ASSERT_TRUE(WinRegisterClass(hab_, "LayerChild", childProc, 0, 0));
    RunDialog([&](HWND dlg) {
        HWND child = WinCreateWindow(dlg, "LayerChild", "", WS_VISIBLE, 0, 0, 100, 40, dlg, HWND_BOTTOM,
                                     IDC_CHILD, nullptr, nullptr);
        QImage img = PmWidget(child)->grab().toImage();
        ASSERT_EQ(img.height(), 40);
        int h = img.height();
        // The box from (10, 5) to (19, 14): both corners inside, y from the bottom.
        EXPECT_TRUE(IsColor(img, 10, h - 1 - 5, RED));
        EXPECT_TRUE(IsColor(img, 19, h - 1 - 14, RED));
        EXPECT_TRUE(IsColor(img, 9, h - 1 - 5, WHITE));
        EXPECT_TRUE(IsColor(img, 20, h - 1 - 14, WHITE));
        EXPECT_TRUE(IsColor(img, 10, h - 1 - 4, WHITE));
        EXPECT_TRUE(IsColor(img, 10, h - 1 - 15, WHITE));
        // The text stands on its baseline at y 8, from x 40, as wide as its box says.
        EXPECT_GT(textConcat.x, 0);
        int blueAbove = 0, blueBelow = 0, blueLeft = 0;
        for (int y = 0; y < h; ++y)
            for (int x = 0; x < img.width(); ++x)
                if (qBlue(img.pixel(x, y)) > 200 && qRed(img.pixel(x, y)) < 100) {
                    (y < h - 8 ? blueAbove : blueBelow)++;
                    blueLeft += x < 40;
                }
        EXPECT_GT(blueAbove, 0);
        EXPECT_EQ(blueBelow, 0);  // "WWW" has no descender
        EXPECT_EQ(blueLeft, 0);
        WinDismissDlg(dlg, 1);
    });
}
