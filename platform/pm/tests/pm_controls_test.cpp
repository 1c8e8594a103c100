// The controls of dialogs driven with real input: list boxes (LN_ENTER on a
// double-click or Enter, the item messages), push buttons, radio groups, the
// check box, the entry field, Escape, and WM_INITDLG with its parameter.
#include <QAbstractButton>
#include <QApplication>
#include <QKeyEvent>
#include <QLineEdit>
#include <QListWidget>
#include <QTest>
#include <cstring>
#include "pm_test_support.h"
#include "tests/support/dialog_controls.h"

namespace {

// The check states of these controls, in order.
std::vector<bool> checks(HWND dlg, std::initializer_list<ULONG> ids)
{
    std::vector<bool> states;
    for (ULONG id : ids)
        states.push_back(IsChecked(dlg, id));
    return states;
}

} // namespace

using PmControlsTest = PmLayerTest;

TEST_F(PmControlsTest, DoubleClickAndEnterOnAListItemSendLnEnterButASingleClickDoesNot)
{
    std::vector<int> selectedAtEnd;
    HWND listHwnd = 0;
    pmFinish = [&](HWND dlg) { selectedAtEnd = ListSelection(dlg, IDC_SINGLELIST); };
    ULONG r = RunDialog([&](HWND dlg) {
        FillList(dlg, IDC_SINGLELIST, {"Audit", "Billing", "Coding"});
        listHwnd = WinWindowFromID(dlg, IDC_SINGLELIST);
        DoubleClickListItem(dlg, IDC_SINGLELIST, 1);
        for (PmKey key : {PMKEY_DOWN, PMKEY_RETURN, PMKEY_ENTER})
            PressKey(dlg, IDC_SINGLELIST, key);
        WinPostMsg(dlg, WM_TEST_FINISH, 0, 0);
    });
    EXPECT_EQ(r, 77u);
    // The click selects, the double-click enters, Down selects, Return and Enter enter.
    const std::vector<PmMsg> expected = {
        {WM_CONTROL, IDC_SINGLELIST, LN_SELECT}, {WM_CONTROL, IDC_SINGLELIST, LN_ENTER},
        {WM_CONTROL, IDC_SINGLELIST, LN_SELECT}, {WM_CONTROL, IDC_SINGLELIST, LN_ENTER},
        {WM_CONTROL, IDC_SINGLELIST, LN_ENTER},
    };
    EXPECT_EQ(SeenMessages({WM_CONTROL}), expected);
    EXPECT_EQ(selectedAtEnd, std::vector<int>{2});
    for (const PmSeen& s : Seen(WM_CONTROL))
        if (SHORT2FROMMP(s.mp1) == LN_ENTER) {
            EXPECT_EQ(HWNDFROMMP(s.mp2), listHwnd);
        }
}

TEST_F(PmControlsTest, AClickAloneSelectsWithoutLnEnter)
{
    RunDialog([&](HWND dlg) {
        FillList(dlg, IDC_SINGLELIST, {"Audit", "Billing"});
        ClickListItem(dlg, IDC_SINGLELIST, 0);
        EXPECT_EQ(ListSelection(dlg, IDC_SINGLELIST), std::vector<int>{0});
        WinPostMsg(dlg, WM_TEST_FINISH, 0, 0);
    });
    EXPECT_EQ(SeenMessages({WM_CONTROL}), (std::vector<PmMsg>{{WM_CONTROL, IDC_SINGLELIST, LN_SELECT}}));
}

TEST_F(PmControlsTest, ListItemMessagesInsertReadReplaceAndWalkTheSelection)
{
    RunDialog([&](HWND dlg) {
        FillList(dlg, IDC_MULTILIST, {"zero", "one", "two", "three"});
        // Insert in the middle, at the end, and at an index past the end.
        EXPECT_EQ(
            LONGFROMMR(WinSendDlgItemMsg(dlg, IDC_MULTILIST, LM_INSERTITEM, MPFROMSHORT(1), MPFROMP("half"))),
            1);
        EXPECT_EQ(LONGFROMMR(
                      WinSendDlgItemMsg(dlg, IDC_MULTILIST, LM_INSERTITEM, MPFROMSHORT(99), MPFROMP("last"))),
                  5);
        EXPECT_EQ(LONGFROMMR(WinSendDlgItemMsg(dlg, IDC_MULTILIST, LM_QUERYITEMCOUNT, 0, 0)), 6);

        char buf[51];
        EXPECT_EQ(LONGFROMMR(WinSendDlgItemMsg(dlg, IDC_MULTILIST, LM_QUERYITEMTEXT,
                                               MPFROM2SHORT(1, sizeof buf), MPFROMP(buf))),
                  4);
        EXPECT_STREQ(buf, "half");
        EXPECT_TRUE(WinSendDlgItemMsg(dlg, IDC_MULTILIST, LM_SETITEMTEXT, MPFROMSHORT(1), MPFROMP("* half")));
        WinSendDlgItemMsg(dlg, IDC_MULTILIST, LM_QUERYITEMTEXT, MPFROM2SHORT(1, sizeof buf), MPFROMP(buf));
        EXPECT_STREQ(buf, "* half");

        // A text longer than the buffer is cut, with its NUL inside the buffer.
        std::string longText(60, 'L');
        WinSendDlgItemMsg(dlg, IDC_MULTILIST, LM_SETITEMTEXT, MPFROMSHORT(0), MPFROMP(longText.c_str()));
        std::memset(buf, 'x', sizeof buf);
        EXPECT_EQ(LONGFROMMR(WinSendDlgItemMsg(dlg, IDC_MULTILIST, LM_QUERYITEMTEXT,
                                               MPFROM2SHORT(0, sizeof buf), MPFROMP(buf))),
                  50);
        EXPECT_EQ(std::string(buf), std::string(50, 'L'));

        // Indexes that name no item change nothing and read as empty.
        buf[0] = 'x';
        EXPECT_EQ(WinSendDlgItemMsg(dlg, IDC_MULTILIST, LM_QUERYITEMTEXT, MPFROM2SHORT(40, sizeof buf),
                                    MPFROMP(buf)),
                  nullptr);
        EXPECT_EQ(buf[0], 0);
        EXPECT_FALSE(WinSendDlgItemMsg(dlg, IDC_MULTILIST, LM_SETITEMTEXT, MPFROMSHORT(40), MPFROMP("x")));

        // Clicks in the multiple-selection list toggle; the walk gives them in list order.
        for (int row : {4, 1, 3, 3})
            ClickListItem(dlg, IDC_MULTILIST, row);
        EXPECT_EQ(ListSelection(dlg, IDC_MULTILIST), (std::vector<int>{1, 4}));
        EXPECT_EQ(ListSelection(dlg, IDC_SINGLELIST), std::vector<int>{});
        WinPostMsg(dlg, WM_TEST_FINISH, 0, 0);
    });
}

TEST_F(PmControlsTest, PushButtonsPostWmCommandWithTheirId)
{
    struct Case {
        ULONG id;
        ULONG result;
        const char* commands;
    } cases[] = {{DID_OK, DID_OK, "WM_COMMAND dialog 1 button; "},
                 {DID_CANCEL, DID_CANCEL, "WM_COMMAND dialog 2 button; "},
                 {IDC_OTHER, IDC_OTHER, "WM_COMMAND dialog 911 button; "}};
    for (const Case& c : cases) {
        pmSeen.clear();
        ULONG r = RunDialog([&](HWND dlg) { QTest::mouseClick(Item(dlg, c.id), Qt::LeftButton); });
        // The default dialog procedure dismisses with the command's id.
        EXPECT_EQ(r, c.result) << c.id;
        EXPECT_EQ(SeenTrace({WM_COMMAND}), c.commands) << c.id;
    }
}

TEST_F(PmControlsTest, RadioGroupsKeepOneCheckedPerGroupAndNotifyOnClick)
{
    RunDialog([&](HWND dlg) {
        auto radios = [dlg] { return checks(dlg, {IDC_RADIO_A1, IDC_RADIO_A2, IDC_RADIO_B1, IDC_RADIO_B2}); };
        // None checked at the start; A2 clicked twice stays checked.
        EXPECT_EQ(radios(), (std::vector<bool>{false, false, false, false}));
        for (ULONG id : {IDC_RADIO_B1, IDC_RADIO_A1, IDC_RADIO_A2, IDC_RADIO_A2})
            ClickButton(dlg, id);
        // The other group keeps its choice.
        EXPECT_EQ(radios(), (std::vector<bool>{false, true, true, false}));
        // Setting a check from the program also keeps one per group, and notifies no one.
        EXPECT_EQ(LONGFROMMR(WinSendDlgItemMsg(dlg, IDC_RADIO_A1, BM_SETCHECK, MPFROMSHORT(1), 0)), 0);
        EXPECT_EQ(radios(), (std::vector<bool>{true, false, true, false}));
        WinPostMsg(dlg, WM_TEST_FINISH, 0, 0);
    });
    // Every click notifies, also the one on the button already checked; BM_SETCHECK does not.
    const std::vector<PmMsg> expected = {
        {WM_CONTROL, IDC_RADIO_B1, BN_CLICKED},
        {WM_CONTROL, IDC_RADIO_A1, BN_CLICKED},
        {WM_CONTROL, IDC_RADIO_A2, BN_CLICKED},
        {WM_CONTROL, IDC_RADIO_A2, BN_CLICKED},
    };
    EXPECT_EQ(SeenMessages({WM_CONTROL}), expected);
}

TEST_F(PmControlsTest, CheckBoxTogglesOnClickAndAnswersQueryAndSetCheck)
{
    RunDialog([&](HWND dlg) {
        EXPECT_FALSE(IsChecked(dlg, IDC_CHECK));
        ClickButton(dlg, IDC_CHECK);
        EXPECT_TRUE(IsChecked(dlg, IDC_CHECK));
        // BM_SETCHECK answers the state before and does not notify.
        EXPECT_EQ(LONGFROMMR(WinSendDlgItemMsg(dlg, IDC_CHECK, BM_SETCHECK, MPFROMSHORT(0), 0)), 1);
        EXPECT_FALSE(IsChecked(dlg, IDC_CHECK));
        QTest::keyClick(Item(dlg, IDC_CHECK), Qt::Key_Space);
        EXPECT_TRUE(IsChecked(dlg, IDC_CHECK));
        WinPostMsg(dlg, WM_TEST_FINISH, 0, 0);
    });
    // The click and the space bar; BM_SETCHECK does not notify.
    const std::vector<PmMsg> expected = {{WM_CONTROL, IDC_CHECK, BN_CLICKED},
                                         {WM_CONTROL, IDC_CHECK, BN_CLICKED}};
    EXPECT_EQ(SeenMessages({WM_CONTROL}), expected);
}

TEST_F(PmControlsTest, EntryFieldSendsEnChangeAndKeepsItsTextLimit)
{
    RunDialog([&](HWND dlg) {
        HWND entry = WinWindowFromID(dlg, IDC_ENTRY);
        WinSendMsg(entry, EM_SETTEXTLIMIT, MPFROMSHORT(5), 0);
        QTest::keyClicks(Item(dlg, IDC_ENTRY), "Audit trail");
        // A character with no single byte is refused, not stored as "?".
        QTest::keyClick(Item(dlg, IDC_ENTRY), Qt::Key_Backspace);
        for (const char* typed : {"\u65e5", "\u00e9"}) {
            QKeyEvent key(QEvent::KeyPress, Qt::Key_unknown, Qt::NoModifier, QString::fromUtf8(typed));
            QApplication::sendEvent(Item(dlg, IDC_ENTRY), &key);
        }
        EXPECT_EQ(WinQueryWindowTextLength(entry), 5);
        char all[8];
        WinQueryWindowText(entry, sizeof all, all);
        EXPECT_STREQ(all, "Audi\xe9");
        char buf[4];
        EXPECT_EQ(WinQueryWindowText(entry, sizeof buf, buf), 3);
        EXPECT_STREQ(buf, "Aud");
        WinPostMsg(dlg, WM_TEST_FINISH, 0, 0);
    });
    // Five characters up to the limit, the backspace, and the one character
    // with a single byte: one EN_CHANGE each.
    EXPECT_EQ(SeenMessages({WM_CONTROL}), std::vector<PmMsg>(7, {WM_CONTROL, IDC_ENTRY, EN_CHANGE}));
    for (const PmSeen& s : Seen(WM_CONTROL))
        if (SHORT1FROMMP(s.mp1) == IDC_ENTRY) {
            EXPECT_EQ(SHORT2FROMMP(s.mp1), 4); // EN_CHANGE is 4
        }
}

// Program texts are Windows-1252 bytes: the euro sign, typographic quotes and
// dashes typed into an entry field are kept as their bytes, and list items
// show those bytes as the same characters.
TEST_F(PmControlsTest, TextsAreWindows1252BytesBothWays)
{
    struct Case {
        const char* typed; // UTF-8
        const char* bytes; // what the field then holds; "" when refused
    } cases[] =
        {
            {"\u20ac", "\x80"}, {"\u2013", "\x96"}, {"\u2014", "\x97"},
            {"\u201c", "\x93"}, {"\u2019", "\x92"}, {"\u0160", "\x8a"},
            {"\u00e9", "\xe9"}, {"\u00a0", "\xa0"}, {"\u65e5", ""}, // no byte for it: refused as typed
            {"\u20ad", ""},
        };
    RunDialog([&](HWND dlg) {
        HWND entry = WinWindowFromID(dlg, IDC_ENTRY);
        for (const Case& c : cases) {
            SCOPED_TRACE(c.typed);
            WinSetWindowText(entry, "");
            QKeyEvent key(QEvent::KeyPress, Qt::Key_unknown, Qt::NoModifier, QString::fromUtf8(c.typed));
            QApplication::sendEvent(Item(dlg, IDC_ENTRY), &key);
            char buf[8] = {};
            WinQueryWindowText(entry, sizeof buf, buf);
            EXPECT_STREQ(buf, c.bytes);
        }
        const char* bytes =
            "5 \x80 \x96 \x93"
            "Audit\x94 \x81";
        WinSetWindowText(entry, bytes);
        EXPECT_EQ(qobject_cast<QLineEdit*>(Item(dlg, IDC_ENTRY))->text(),
                  QString::fromUtf8("5 \u20ac \u2013 \u201cAudit\u201d \u0081"));
        WinSendDlgItemMsg(dlg, IDC_MULTILIST, LM_INSERTITEM, MPFROMSHORT(LIT_END), MPFROMP(bytes));
        auto* list = qobject_cast<QListWidget*>(Item(dlg, IDC_MULTILIST));
        EXPECT_EQ(list->item(0)->text(), QString::fromUtf8("5 \u20ac \u2013 \u201cAudit\u201d \u0081"));
        char back[51];
        WinSendDlgItemMsg(dlg, IDC_MULTILIST, LM_QUERYITEMTEXT, MPFROM2SHORT(0, sizeof back), MPFROMP(back));
        EXPECT_STREQ(back, bytes);
        WinPostMsg(dlg, WM_TEST_FINISH, 0, 0);
    });
}

TEST_F(PmControlsTest, EscapeAndTheCloseButtonCancelTheDialog)
{
    struct Case {
        const char* name;
        std::function<void(HWND)> act;
    } cases[] = {
        {"escape in the entry field",
         [this](HWND dlg) { QTest::keyClick(Item(dlg, IDC_ENTRY), Qt::Key_Escape); }},
        {"escape in a list",
         [this](HWND dlg) { QTest::keyClick(Item(dlg, IDC_SINGLELIST), Qt::Key_Escape); }},
        {"title bar close", [](HWND dlg) { PmWidget(dlg)->close(); }},
    };
    for (const Case& c : cases) {
        pmSeen.clear();
        EXPECT_EQ(RunDialog(c.act), DID_CANCEL) << c.name;
        EXPECT_EQ(SeenTrace({WM_COMMAND}), "WM_COMMAND dialog 2 other; ") << c.name;
    }
}

TEST_F(PmControlsTest, InitDlgCarriesTheCreationParameterAndComesBeforeTheModalHook)
{
    int request = 42;
    HWND seenInHook = 0, firstTabStop = 0;
    std::size_t messagesBeforeHook = 0;
    RunDialog(
        [&](HWND dlg) {
            seenInHook = dlg;
            firstTabStop = WinWindowFromID(dlg, IDC_SINGLELIST);
            messagesBeforeHook = pmSeen.size();
            // The dialog is the desktop's child with its template id.
            EXPECT_EQ(WinWindowFromID(HWND_DESKTOP, IDD_LAYERTEST), dlg);
            // Widgets lead back to their handles, the list's viewport to the list.
            auto* list = static_cast<QListWidget*>(Item(dlg, IDC_SINGLELIST));
            EXPECT_EQ(PmHandleOf(list->viewport()), firstTabStop);
            EXPECT_EQ(PmHandleOf(PmWidget(dlg)), dlg);
            WinDismissDlg(dlg, 5);
        },
        &request);
    auto init = Seen(WM_INITDLG);
    ASSERT_EQ(init.size(), 1u);
    EXPECT_EQ(init[0].hwnd, seenInHook);
    EXPECT_EQ(PVOIDFROMMP(init[0].mp2), &request);
    // mp1 is the first tab stop, where the focus goes.
    EXPECT_EQ(HWNDFROMMP(init[0].mp1), firstTabStop);
    EXPECT_GE(messagesBeforeHook, 1u);
    EXPECT_FALSE(WinIsWindow(hab_, seenInHook)); // gone once WinDlgBox returns
}

TEST_F(PmControlsTest, DialogUnitsFollowTheFontFromTheBottomLeft)
{
    RunDialog([&](HWND dlg) {
        QWidget* d = PmWidget(dlg);
        QFontMetrics fm(d->font());
        int cw = fm.averageCharWidth(), ch = fm.height();
        EXPECT_NEAR(d->width(), 270 * cw / 4.0, 1);
        EXPECT_NEAR(d->height(), 180 * ch / 8.0, 1);
        // "Ok" at x 8, y 8 (from the bottom), 50 x 14.
        QRect ok = Item(dlg, DID_OK)->geometry();
        EXPECT_NEAR(ok.x(), 8 * cw / 4.0, 1);
        EXPECT_NEAR(d->height() - (ok.y() + ok.height()), 8 * ch / 8.0, 1);
        EXPECT_NEAR(ok.width(), 50 * cw / 4.0, 1);
        EXPECT_NEAR(ok.height(), 14 * ch / 8.0, 1);
        // Screen-aligned: the dialog's own bottom left at x 20, y 10 from the screen's.
        SWP swp;
        ASSERT_TRUE(WinQueryWindowPos(dlg, &swp));
        EXPECT_NEAR(swp.x, 20 * cw / 4.0, 1);
        EXPECT_NEAR(swp.y, 10 * ch / 8.0, 1);
        WinDismissDlg(dlg, 1);
    });
}

TEST_F(PmControlsTest, ADialogPlacedBeyondTheScreenIsKeptOnIt)
{
    RunDialog(
        [&](HWND dlg) {
            QRect screen = PmWidget(dlg)->screen()->availableGeometry();
            EXPECT_TRUE(screen.contains(PmWidget(dlg)->frameGeometry())) << "dialog off the screen";
            WinDismissDlg(dlg, 1);
        },
        nullptr, IDD_OFFSCREEN);
}

TEST_F(PmControlsTest, TemplateColoursAreShown)
{
    RunDialog([&](HWND dlg) {
        EXPECT_EQ(Item(dlg, IDC_CHECK)->palette().color(QPalette::WindowText), QColor(0xFF, 0, 0));
        EXPECT_EQ(Item(dlg, IDC_LABEL)->palette().color(QPalette::WindowText), QColor(0x32, 0x32, 0xC8));
        WinDismissDlg(dlg, 1);
    });
    RunDialog(
        [&](HWND dlg) {
            // The dialog's background fills it; its push button keeps its own colour.
            QImage img = PmWidget(dlg)->grab().toImage();
            EXPECT_EQ(img.pixelColor(img.width() - 2, img.height() / 2), QColor(0xFF, 0xFF, 0x32));
            EXPECT_NE(Item(dlg, DID_OK)->palette().color(QPalette::Button), QColor(0xFF, 0xFF, 0x32));
            WinDismissDlg(dlg, 1);
        },
        nullptr, IDD_OFFSCREEN);
}
