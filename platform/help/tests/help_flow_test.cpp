// Help in the running program: what start-up does with a good, a damaged or
// no help library; each Help menu command reaching the instance; the Help
// button and F1 of a message box; F1 on controls of the program's dialog
// templates and on menu items;
// the help window kept usable while a dialog is up; and the product
// information box and dialog, with or without help.
#include <QAbstractButton>
#include <QApplication>
#include <QLabel>
#include <QLineEdit>
#include <QListWidget>
#include <QMenu>
#include <QMenuBar>
#include <QTest>
#include <QTextBlock>
#include <QTextBrowser>
#include <QTextDocument>
#include <QTimer>
#include <QToolButton>
#include <sys/stat.h>
#include <functional>
#include <string>
#include <vector>
#include <gtest/gtest.h>
#include "help.h"
#include "help_library.h"
#include "help_test.h"
#include "pm_qt.h"
#include "res/client.h"
#include "res/resources.h"
#include "tests/support/dialog_controls.h"
#include "tests/support/help_fixture.h"
#include "tests/support/ui_flow.h"
#include "tests/support/watchdog.h"
#include "ui/app_state.h"
#include "ui/history_dialog.h"
#include "ui/startup.h"

namespace {

// A small library holding the panels these flows ask for.
std::string FlowLibrary()
{
    std::string text = "vellmora-help 1\n";
    for (unsigned id :
         {811u, 812u, 816u, 819u, 820u, 821u, 822u, 823u, 824u, 859u, 860u, 921u, 922u, 923u, 924u, 925u})
        text += ":panel " + std::to_string(id) + " Panel " + std::to_string(id) + "\nThe words of panel " +
                std::to_string(id) + " about timers.\nSee [the keys](panel:860).\n";
    text +=
        ":panel 900 Links\n[keys](panel:860) [outside](https://example.org/x) ![picture](/etc/hostname)\n"
        "<b>bold</b> [file](file:///etc/passwd) <https://example.org/auto>\n"
        ":panel 901 Words of wisdom\nSaid once.\n";
    return text;
}

const ExpectedBox kNoEntry{" Possible You Have Made Not Made An Entry ", "", PANEL_NEWPROJECT,
                           MB_OK | MB_ERROR | MB_HELP};
const ExpectedBox kNoProject{" You Must Have A Least One Project ", "", PANEL_TIMERCONTROL,
                             MB_OK | MB_ERROR | MB_HELP};

class HelpFlow : public UiFlow {
protected:
    // Starts the program with this text as client.hlp in the working
    // directory (a project file there too, so no dialog opens at once).
    void StartWith(const std::string* library, const Bytes& projects = ProjectBytes("Audit", 0, 17))
    {
        WriteFileBytes(sandbox.here("client.pro"), projects);
        WriteFileBytes(sandbox.here("client.prd"), {});
        if (library)
            WriteTextFile(sandbox.here("client.hlp"), *library);
        else
            script.ExpectNoHelpBox();
        ASSERT_EQ(StartUp(), 0);
        running = hwndFrame != 0;
        PumpUntilIdle();
    }
    void StartWithHelp(const Bytes& projects = ProjectBytes("Audit", 0, 17))
    {
        std::string lib = FlowLibrary();
        StartWith(&lib, projects);
        ASSERT_NE(hwndHelpInstance, 0u);
    }
    void TearDown() override
    {
        if (QWidget* h = HelpWindowWidget())
            h->hide();
        UiFlow::TearDown();
    }
    // A command whose dialog runs for real: sent, so that its modal loop runs
    // inside and cannot take the pump's own marker.
    void SendCommand(USHORT cmd)
    {
        WinSendMsg(hwndClient, WM_COMMAND, MPFROMSHORT(cmd), MPFROM2SHORT(CMDSRC_MENU, FALSE));
        PumpUntilIdle();
    }
    template <class T>
    static T* HelpPart(const char* name)
    {
        QWidget* h = HelpWindowWidget();
        return h ? h->findChild<T*>(QString::fromLatin1(name)) : nullptr;
    }
};

TEST_F(HelpFlow, AGoodLibraryGivesAnInstanceAndNoBox)
{
    StartWithHelp();
    EXPECT_EQ(HelpShownPanel(), -1);
}

TEST_F(HelpFlow, ADamagedLibraryIsDroppedWithoutABox)
{
    std::string damaged = "vellmora-help 1\n:panel 99999 Broken\n";
    StartWith(&damaged);
    EXPECT_EQ(hwndHelpInstance, 0u);
    Command(IDM_GENERALHELP);
    Command(IDM_USINGHELP);
    EXPECT_EQ(HelpShownPanel(), -1);
}

struct MenuCase {
    const char* name;
    USHORT command;
    long panel; // what the help window shows afterwards (0: its own panel)
    friend void PrintTo(const MenuCase& c, std::ostream* os) { *os << c.name; }
};

class HelpMenu : public HelpFlow, public ::testing::WithParamInterface<MenuCase> {};

TEST_P(HelpMenu, EachCommandReachesTheInstance)
{
    StartWithHelp();
    Command(GetParam().command);
    EXPECT_EQ(HelpShownPanel(), GetParam().panel);
}

TEST_P(HelpMenu, EachCommandDoesNothingWithoutAnInstance)
{
    StartWith(nullptr);
    ASSERT_EQ(hwndHelpInstance, 0u);
    Command(GetParam().command);
    EXPECT_EQ(HelpShownPanel(), -1);
}

INSTANTIATE_TEST_SUITE_P(Commands, HelpMenu,
                         ::testing::Values(MenuCase{"HelpIndex", IDM_HELPINDEX, HELP_SHOWN_INDEX},
                                           MenuCase{"GeneralHelp", IDM_GENERALHELP, 859},
                                           MenuCase{"UsingHelp", IDM_USINGHELP, 0},
                                           MenuCase{"KeysHelp", IDM_KEYSHELP, 860}),
                         [](const auto& info) { return std::string(info.param.name); });

TEST_F(HelpFlow, TheIndexCommandPutsTheFocusOnTheListOfAllPanels)
{
    StartWithHelp();
    Command(IDM_HELPINDEX);
    auto* index = HelpPart<QListWidget>("index");
    ASSERT_NE(index, nullptr);
    EXPECT_EQ(index->count(), 19); // 18 panels and the window's own
    EXPECT_EQ(HelpWindowWidget()->focusWidget(), index);
}

// The links of the panel shown, in order: "href text; ".
std::string ShownLinks(QTextBrowser* browser)
{
    std::string links;
    for (QTextBlock b = browser->document()->begin(); b.isValid(); b = b.next())
        for (auto it = b.begin(); !it.atEnd(); ++it)
            if (it.fragment().charFormat().isAnchor())
                links += it.fragment().charFormat().anchorHref().toStdString() + " " +
                         it.fragment().text().toStdString() + "; ";
    return links;
}

TEST_F(HelpFlow, TheIndexListsEveryTopicByTitleAlphabeticallyEachALink)
{
    const std::string library =
        "vellmora-help 1\n"
        ":panel 30 beta\nB.\n"
        ":panel 10 Alpha\nA.\n"
        ":panel 20 *Stars* [x](panel:10) `code` &amp; <b>\nS.\n"
        ":panel 40 _under_ \\ back\nU.\n"
        ":panel 859 Getting started\nG.\n";
    StartWith(&library);
    ASSERT_NE(hwndHelpInstance, 0u);
    Command(IDM_GENERALHELP); // the index replaces whatever was shown
    ASSERT_EQ(HelpShownPanel(), 859);
    Command(IDM_HELPINDEX);
    EXPECT_EQ(HelpShownPanel(), HELP_SHOWN_INDEX);
    EXPECT_EQ(HelpPart<QLabel>("heading")->text().toStdString(), "Index");
    EXPECT_EQ(ShownLinks(HelpPart<QTextBrowser>("panel")),
              "panel:20 *Stars* [x](panel:10) `code` &amp; <b>; panel:40 _under_ \\ back; panel:10 Alpha; "
              "panel:30 beta; panel:859 Getting started; ");
    EXPECT_EQ(HelpWindowWidget()->focusWidget(), HelpPart<QListWidget>("index"));
    emit HelpPart<QTextBrowser>("panel")->anchorClicked(QUrl(QStringLiteral("panel:30")));
    EXPECT_EQ(HelpShownPanel(), 30);
    QTest::mouseClick(HelpPart<QToolButton>("back"), Qt::LeftButton);
    EXPECT_EQ(HelpShownPanel(), HELP_SHOWN_INDEX);
}

// The two boxes with a Help button: an empty entry in the new project
// dialog (asked for with the request it posts), and the timer control
// command with no project yet (whose "OK" then opens the new project dialog).
struct BoxHelpCase {
    const char* name;
    bool useF1; // F1 in the box instead of its Help button
    bool noProject;
    friend void PrintTo(const BoxHelpCase& c, std::ostream* os) { *os << c.name; }
};

class BoxHelp : public HelpFlow, public ::testing::WithParamInterface<BoxHelpCase> {};

TEST_P(BoxHelp, ShowsTheBoxsPanelWhileTheBoxStaysUp)
{
    const BoxHelpCase& c = GetParam();
    StartWithHelp(c.noProject ? Bytes{} : ProjectBytes("Audit", 0, 17));
    ExpectedBox shown = c.noProject ? kNoProject : kNoEntry;
    shown.answer = 0; // shown for real, answered by the clicks below
    script.ExpectBox(shown);
    long panelWhileUp = -2;
    bool boxStayed = false, helpEnabled = false;
    QTimer::singleShot(0, [&] {
        if (c.useF1)
            PressBoxKey(PMKEY_F1);
        else
            ClickBoxButton("Help");
        QTimer::singleShot(0, [&] {
            panelWhileUp = HelpShownPanel();
            boxStayed = PmActiveMessageBox() != nullptr;
            helpEnabled = HelpWindowWidget() && HelpWindowWidget()->isEnabled();
            ClickBoxButton("OK");
        });
    });
    bool newProjectOpened = false;
    if (c.noProject)
        script.ExpectDialog(IDD_NEWPROJECT, [&](HWND dlg) {
            newProjectOpened = true;
            WinDismissDlg(dlg, DID_CANCEL);
        });
    // Sent, not posted: a box shown for real runs its own loop inside.
    if (c.noProject)
        WinSendMsg(hwndClient, WM_COMMAND, MPFROMSHORT(IDM_TIMERCONTROL), 0);
    else
        WinSendMsg(hwndClient, WM_PROJECTREQUEST, MPFROMLONG(0), MPFROMLONG(2));
    PumpUntilIdle();
    EXPECT_EQ(panelWhileUp, long(shown.id));
    EXPECT_EQ(newProjectOpened, c.noProject);
    EXPECT_TRUE(boxStayed);
    EXPECT_TRUE(helpEnabled);
}

INSTANTIATE_TEST_SUITE_P(Ways, BoxHelp,
                         ::testing::Values(BoxHelpCase{"NoEntryHelpButton", false, false},
                                           BoxHelpCase{"NoEntryF1", true, false},
                                           BoxHelpCase{"NoProjectHelpButton", false, true},
                                           BoxHelpCase{"NoProjectF1", true, true}),
                         [](const auto& info) { return std::string(info.param.name); });

struct F1Case {
    std::string name;
    ULONG window, item; // a dialog and one of its controls, or the frame and a menu item
    long panel;
    friend void PrintTo(const F1Case& c, std::ostream* os) { *os << c.name; }
};

// The rows of the shipped subtables: each control of a dialog with a panel of
// its own, and each menu item of the main frame.
std::vector<F1Case> ShippedRows(bool menu)
{
    std::vector<F1Case> rows;
    for (USHORT w = 0; w < clientHelpTable.count; ++w) {
        const HELPTABLEITEMDEF& window = clientHelpTable.items[w];
        if ((window.idAppWindow == ID_WINDOW) != menu)
            continue;
        for (USHORT s = 0; s < clientHelpSubtableCount; ++s) {
            const HELPSUBTABLEDEF& sub = clientHelpSubtables[s];
            if (sub.id != window.idSubtable)
                continue;
            for (USHORT i = 0; i < sub.count; ++i)
                if (sub.items[i].idItem != window.idAppWindow && // the dialog's own row is no control
                    !(menu == false && sub.items[i].idItem == IDC_HISTORYCHART)) // made by its procedure: below
                    rows.push_back({"Window" + std::to_string(window.idAppWindow) + "Item" +
                                        std::to_string(sub.items[i].idItem),
                                    window.idAppWindow, sub.items[i].idItem, sub.items[i].idPanel});
        }
    }
    return rows;
}

class DialogF1 : public HelpFlow, public ::testing::WithParamInterface<F1Case> {};

// The program's own templates, run with the default dialog procedure.
TEST_P(DialogF1, ShowsThePanelOfTheFocusedControl)
{
    StartWithHelp();
    const F1Case& c = GetParam();
    long shown = -2;
    bool helpEnabled = false;
    script.ExpectDialog(c.window, [&](HWND dlg) {
        HWND control = WinWindowFromID(dlg, c.item);
        ASSERT_NE(control, 0u);
        WinSetFocus(HWND_DESKTOP, control);
        QTest::keyClick(PmWidget(control), Qt::Key_F1);
        QTimer::singleShot(0, [&, dlg] {
            shown = HelpShownPanel();
            helpEnabled = HelpWindowWidget() && HelpWindowWidget()->isEnabled();
            WinDismissDlg(dlg, 1);
        });
    });
    EXPECT_EQ(WinDlgBox(HWND_DESKTOP, hwndClient, WinDefDlgProc, 0, c.window, nullptr), 1u);
    EXPECT_EQ(shown, c.panel);
    EXPECT_TRUE(helpEnabled);
}

INSTANTIATE_TEST_SUITE_P(ShippedRows, DialogF1, ::testing::ValuesIn(ShippedRows(false)),
                         [](const auto& info) { return info.param.name; });

// The History dialog's chart is a window its procedure makes: F1 on it, with
// that procedure running, gives the chart's panel.
TEST_F(HelpFlow, F1OnTheHistoryChartShowsItsPanel)
{
    StartWithHelp();
    long shown = -2;
    script.ExpectDialog(IDD_HISTORY, [&](HWND dlg) {
        HWND chart = WinWindowFromID(dlg, IDC_HISTORYCHART);
        ASSERT_NE(chart, 0u);
        WinSetFocus(HWND_DESKTOP, chart);
        QTest::keyClick(PmWidget(chart), Qt::Key_F1);
        QTimer::singleShot(0, [&, dlg] {
            shown = HelpShownPanel();
            WinDismissDlg(dlg, 1);
        });
    });
    EXPECT_EQ(WinDlgBox(HWND_DESKTOP, hwndClient, HistoryDlgProc, 0, IDD_HISTORY, nullptr), 1u);
    EXPECT_EQ(shown, long(PANEL_HISTORYCHART));
}

// Controls without a row of their own, and a dialog not in the help table.
INSTANTIATE_TEST_SUITE_P(
    Fallbacks, DialogF1,
    ::testing::Values(F1Case{"NewProjectOkGivesTheDialogsPanel", IDD_NEWPROJECT, DID_OK, PANEL_NEWPROJECT},
                      F1Case{"DoneGivesTheDialogsPanel", IDD_TIMERCONTROL, IDC_DONE, PANEL_TIMERCONTROL},
                      F1Case{"SummaryListGivesTheDialogsPanel", IDD_SUMMARY, IDC_SUMMARYLIST, PANEL_SUMMARY},
                      F1Case{"ProductInfoGivesItsOwnersPanel", IDD_PRODUCTINFO, DID_OK, PANEL_MAIN}),
    [](const auto& info) { return info.param.name; });

// The action of the frame's menu with this id, searched through the submenus,
// and the submenu that holds it.
QAction* MenuAction(QWidget* frame, USHORT id, QMenu** holder = nullptr)
{
    for (QMenu* m : frame->findChildren<QMenu*>())
        for (QAction* a : m->actions())
            if (a->data().toUInt() == id && !a->menu()) {
                if (holder)
                    *holder = m;
                return a;
            }
    return nullptr;
}

class MenuF1 : public HelpFlow, public ::testing::WithParamInterface<F1Case> {};

TEST_P(MenuF1, ShowsThePanelOfTheHighlightedItem)
{
    StartWithHelp();
    QWidget* frame = PmWidget(hwndFrame);
    const USHORT item = USHORT(GetParam().item);
    QMenu* menu = nullptr;
    QAction* action = MenuAction(frame, item, &menu);
    ASSERT_NE(action, nullptr) << "no menu item " << item;
    menu->popup(frame->mapToGlobal(QPoint(10, 10)));
    ASSERT_TRUE(QTest::qWaitForWindowExposed(menu));
    menu->setActiveAction(action);
    QTest::keyClick(menu, Qt::Key_F1);
    Pumped p = PumpUntilIdle();
    EXPECT_FALSE(p.TookCommand(item)) << "F1 must not choose the item";
    EXPECT_EQ(HelpShownPanel(), GetParam().panel);
    EXPECT_FALSE(menu->isVisible());
}

INSTANTIATE_TEST_SUITE_P(ShippedRows, MenuF1, ::testing::ValuesIn(ShippedRows(true)),
                         [](const auto& info) { return info.param.name; });

// An item without a row of its own.
INSTANTIATE_TEST_SUITE_P(Fallbacks, MenuF1,
                         ::testing::Values(F1Case{"ProductInfoGivesTheWindowsPanel", ID_WINDOW,
                                                  IDM_PRODUCTINFO, PANEL_MAIN}),
                         [](const auto& info) { return info.param.name; });

TEST_F(HelpFlow, TheHelpWindowWorksWhileADialogIsUp)
{
    StartWithHelp();
    long found = -2, afterBack = -2, afterForward = -2;
    bool closedByEscape = false, dialogStayed = false, typedIntoSearch = false;
    script.ExpectDialog(IDD_PRODUCTINFO, [&](HWND dlg) {
        QTest::keyClick(PmWidget(dlg)->focusWidget() ? PmWidget(dlg)->focusWidget() : PmWidget(dlg),
                        Qt::Key_F1);
        QTimer::singleShot(0, [&, dlg] {
            ASSERT_EQ(HelpShownPanel(), 859);
            // Search (typing in the panel goes to the search box), open the
            // first topic found, go back and forward, close.
            auto* search = HelpPart<QLineEdit>("search");
            QTest::keyClick(HelpPart<QTextBrowser>("panel"), Qt::Key_P);
            typedIntoSearch =
                search->text() == QLatin1String("p") && HelpWindowWidget()->focusWidget() == search;
            QTest::keyClicks(search, "anel 82");
            QTest::keyClick(search, Qt::Key_Return);
            found = HelpShownPanel();
            QTest::mouseClick(HelpPart<QToolButton>("back"), Qt::LeftButton);
            afterBack = HelpShownPanel();
            QTest::mouseClick(HelpPart<QToolButton>("forward"), Qt::LeftButton);
            afterForward = HelpShownPanel();
            QTest::keyClick(HelpPart<QTextBrowser>("panel"), Qt::Key_Escape);
            closedByEscape = HelpShownPanel() == -1;
            dialogStayed = WinIsWindow(habMain, dlg) && PmWidget(dlg)->isVisible();
            WinDismissDlg(dlg, 1);
        });
    });
    SendCommand(IDM_PRODUCTINFO);
    EXPECT_TRUE(typedIntoSearch);
    EXPECT_EQ(found, 820); // the first title in the index with a word starting "82"
    EXPECT_EQ(afterBack, 859);
    EXPECT_EQ(afterForward, 820);
    EXPECT_TRUE(closedByEscape);
    EXPECT_TRUE(dialogStayed);
}

TEST_F(HelpFlow, EnterInTheSearchOpensATopicWithTheWordsInItsTitleFirst)
{
    StartWithHelp();
    Command(IDM_HELPINDEX);
    auto* search = HelpPart<QLineEdit>("search");
    auto* index = HelpPart<QListWidget>("index");
    QTest::keyClicks(search, "WORDS");
    int shownRows = 0;
    for (int row = 0; row < index->count(); ++row)
        shownRows += index->item(row)->isHidden() ? 0 : 1;
    EXPECT_EQ(shownRows, 17); // the bodies of the 16 panels, and the title of 901
    QTest::keyClick(search, Qt::Key_Return);
    EXPECT_EQ(HelpShownPanel(), 901);
    search->clear();
    QTest::keyClicks(search, "nothing holds this");
    QTest::keyClick(search, Qt::Key_Return);
    EXPECT_EQ(HelpShownPanel(), 901);
}

TEST_F(HelpFlow, OnlyPanelLinksAreFollowedAndNothingIsLoaded)
{
    StartWithHelp();
    WinSendMsg(hwndHelpInstance, HM_DISPLAY_HELP, MPFROMSHORT(900), MPFROMSHORT(HM_RESOURCEID));
    auto* browser = HelpPart<QTextBrowser>("panel");
    ASSERT_NE(browser, nullptr);
    QStringList anchors;
    bool image = false;
    for (QTextBlock b = browser->document()->begin(); b.isValid(); b = b.next())
        for (auto it = b.begin(); !it.atEnd(); ++it) {
            QTextCharFormat f = it.fragment().charFormat();
            if (f.isImageFormat())
                image = true;
            if (f.isAnchor())
                anchors << f.anchorHref();
        }
    EXPECT_EQ(anchors, QStringList{QStringLiteral("panel:860")});
    EXPECT_FALSE(image);
    EXPECT_TRUE(browser->toPlainText().contains(QStringLiteral("<b>bold</b>"))); // raw HTML stays text
    emit browser->anchorClicked(QUrl(QStringLiteral("https://example.org/x")));
    EXPECT_EQ(HelpShownPanel(), 900);
    emit browser->anchorClicked(QUrl(QStringLiteral("panel:860")));
    EXPECT_EQ(HelpShownPanel(), 860);
}

// The largest hostile panels a library may hold, each shown in a help window
// that is up already, under a watchdog: a guard against a hang (showing all
// of them takes well under a second), not a timing check.
TEST_F(HelpFlow, TheLargestHostilePanelsShowWithoutAHang)
{
    const std::string table = HostileTableBody(4, HELP_PANEL_MAX_TABLE_CELLS, false);
    const std::string panels[] = {
        HostileTextBody(HOSTILE_LINKS, HELP_PANEL_MAX_BODY_BYTES),
        HostileTextBody(HOSTILE_ADDRESSES, HELP_PANEL_MAX_BODY_BYTES),
        table,
        HostileTableBody(32, HELP_PANEL_MAX_TABLE_CELLS, true),
        table + "\n" + HostileTextBody(HOSTILE_LINKS, HELP_PANEL_MAX_BODY_BYTES - table.size() - 1),
    };
    std::string library = "vellmora-help 1\n:panel 859 Start\nWords.\n";
    for (size_t i = 0; i < std::size(panels); ++i)
        library += ":panel " + std::to_string(i + 1) + " Hostile\n" + panels[i] + "\n";
    StartWith(&library);
    ASSERT_NE(hwndHelpInstance, 0u) << "the library was refused";
    Command(IDM_GENERALHELP);
    Watchdog guard(30, "showing the largest hostile help panels");
    for (USHORT id = 1; id <= std::size(panels); ++id) {
        WinSendMsg(hwndHelpInstance, HM_DISPLAY_HELP, MPFROMSHORT(id), MPFROMSHORT(HM_RESOURCEID));
        HelpWindowSettle();
        EXPECT_EQ(HelpShownPanel(), id);
    }
}

// An image a panel names is never read: one named by a FIFO would block the
// window for good.
TEST_F(HelpFlow, AnImageNamedByAPanelIsNeverRead)
{
    const std::string fifo = sandbox.here("picture.png");
    ASSERT_EQ(mkfifo(fifo.c_str(), 0600), 0);
    const std::string library = "vellmora-help 1\n:panel 859 Start\nWords.\n:panel 1 Picture\n![a](" + fifo +
                                ") ![b](file://" + fifo + ") ![c](picture.png)\n";
    StartWith(&library);
    ASSERT_NE(hwndHelpInstance, 0u);
    Command(IDM_GENERALHELP); // the window up, so that what is shown is laid out at once
    Watchdog guard(30, "showing a panel with images named by a FIFO");
    WinSendMsg(hwndHelpInstance, HM_DISPLAY_HELP, MPFROMSHORT(1), MPFROMSHORT(HM_RESOURCEID));
    HelpWindowSettle();
    EXPECT_EQ(HelpShownPanel(), 1);
}

TEST_F(HelpFlow, APanelTheLibraryLacksSaysSoAndReportsAnError)
{
    StartWithHelp();
    MRESULT r = WinSendMsg(hwndHelpInstance, HM_DISPLAY_HELP, MPFROMSHORT(4711), MPFROMSHORT(HM_RESOURCEID));
    EXPECT_EQ(LONGFROMMR(r), LONG(HMERR_NO_PANEL));
    EXPECT_EQ(HelpShownPanel(), 4711);
    EXPECT_TRUE(HelpPart<QLabel>("heading")->text().startsWith(QStringLiteral("No help")));
}

TEST_F(HelpFlow, OneHelpWindowShowsEachNewRequest)
{
    StartWithHelp();
    Command(IDM_GENERALHELP);
    QWidget* first = HelpWindowWidget();
    Command(IDM_KEYSHELP);
    EXPECT_EQ(HelpWindowWidget(), first);
    EXPECT_EQ(HelpShownPanel(), 860);
    EXPECT_EQ(QApplication::topLevelWidgets().count(HelpWindowWidget()), 1);
}

struct ProductCase {
    const char* name;
    bool withHelp;
    friend void PrintTo(const ProductCase& c, std::ostream* os) { *os << c.name; }
};

class ProductInformation : public HelpFlow, public ::testing::WithParamInterface<ProductCase> {
protected:
    void StartCase()
    {
        if (GetParam().withHelp)
            StartWithHelp();
        else
            StartWith(nullptr);
    }
};

TEST_P(ProductInformation, TheNoticeBox)
{
    StartCase();
    script.ExpectBox({" Vellmora", "Vellmora 2.01: a time tracker for one user. Press F1 for help.", 0,
                      MB_OK | MB_INFORMATION});
    Command(IDM_PRODUCTNOTICE);
}

TEST_P(ProductInformation, TheDialogShowsItsTextsAndOkEndsIt)
{
    StartCase();
    std::string title, name, version;
    QColor background;
    script.ExpectDialog(IDD_PRODUCTINFO, [&](HWND dlg) {
        char buf[64];
        WinQueryWindowText(dlg, sizeof buf, buf);
        title = buf;
        WinQueryWindowText(WinWindowFromID(dlg, IDC_PRODUCTNAME), sizeof buf, buf);
        name = buf;
        WinQueryWindowText(WinWindowFromID(dlg, 603), sizeof buf, buf);
        version = buf;
        background = PmWidget(dlg)->palette().color(QPalette::Window);
        QTest::mouseClick(static_cast<QAbstractButton*>(PmWidget(WinWindowFromID(dlg, DID_OK))),
                          Qt::LeftButton);
    });
    SendCommand(IDM_PRODUCTINFO);
    EXPECT_EQ(title, "Product Information v2.01");
    EXPECT_EQ(name, "Vellmora");
    EXPECT_EQ(version, "Version 2.01");
    EXPECT_EQ(background, QColor(0xFF, 0xFF, 0x32));
}

INSTANTIATE_TEST_SUITE_P(Help, ProductInformation,
                         ::testing::Values(ProductCase{"WithHelp", true}, ProductCase{"WithoutHelp", false}),
                         [](const auto& info) { return std::string(info.param.name); });

} // namespace
