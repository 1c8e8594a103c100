// What a user sees of the dialogs: every control at its template rectangle
// in dialog units, every text whole, the template colours, Tab walking the
// controls in template order, a title bar and border with no system menu and
// no minimise or maximise button, kept above the main window; and on first
// use the help notice and the new project dialog up together, closed in
// either order.
#include <functional>
#include "core/project_file.h"
#include "res/client.h"
#include "res/resources.h"
#include "tests/ui/dialog_flow.h"
#include "ui/app_state.h"
#include "ui/startup.h"

namespace {

MRESULT plainDlgProc(HWND hwnd, ULONG msg, MPARAM mp1, MPARAM mp2) {
    return WinDefDlgProc(hwnd, msg, mp1, mp2);
}

const DLGTEMPLATEDEF* findTemplate(ULONG id) {
    for (USHORT i = 0; i < clientDialogCount; i++)
        if (clientDialogs[i].id == id) return &clientDialogs[i];
    return nullptr;
}

class LookFlow : public DialogFlow {
protected:
    // Runs dialog id with a procedure of its own, owned by the main window.
    void Show(ULONG id, const std::function<void(HWND)>& look) {
        StartOn(ProjectBytes("Audit", 0, 1), {});
        script.ExpectDialog(id, [&](HWND dlg) {
            EXPECT_TRUE(PmInputWaitShown(dlg));
            look(dlg);
            WinDismissDlg(dlg, DID_CANCEL);
        });
        WinDlgBox(HWND_DESKTOP, hwndClient, plainDlgProc, 0, id, nullptr);
    }
};

class DialogLook : public LookFlow, public ::testing::WithParamInterface<ULONG> {};

TEST_P(DialogLook, EveryControlSitsAtItsTemplateRectangleAndShowsItsTextWhole) {
    const DLGTEMPLATEDEF* t = findTemplate(GetParam());
    ASSERT_NE(t, nullptr);
    Show(t->id, [t](HWND dlg) {
        int cw = 0, ch = 0, width = 0, height = 0;
        ASSERT_TRUE(PmInputDialogUnits(dlg, &cw, &ch, &width, &height));
        EXPECT_EQ(width, (t->cx * cw + 2) / 4);
        EXPECT_EQ(height, (t->cy * ch + 4) / 8);
        for (USHORT i = 0; i < t->count; i++) {
            const DLGITEMDEF& it = t->items[i];
            PmControlView v;
            ASSERT_TRUE(PmInputView(DialogItem(dlg, it.id), &v)) << it.id;
            int left = (it.x * cw + 2) / 4, right = ((it.x + it.cx) * cw + 2) / 4;
            int top = height - ((it.y + it.cy) * ch + 4) / 8, bottom = height - (it.y * ch + 4) / 8;
            if (it.controlClass == WC_ENTRYFIELD) {
                // The margin lies around the template rectangle.
                EXPECT_LE(v.x, left) << it.id;
                EXPECT_GE(v.x + v.cx, right) << it.id;
                EXPECT_LE(v.y, top) << it.id;
                EXPECT_GE(v.y + v.cy, bottom) << it.id;
            } else {
                EXPECT_EQ(v.x, left) << it.id;
                EXPECT_EQ(v.y, top) << it.id;
                EXPECT_EQ(v.cx, right - left) << it.id;
                EXPECT_EQ(v.cy, bottom - top) << it.id;
            }
            EXPECT_TRUE(v.textFits) << "the text of control " << it.id << " '" << it.text << "' is cut";
            if (it.foreground != CLR_NONE) { EXPECT_EQ(v.textColor, it.foreground) << it.id; }
        }
    });
}

TEST_P(DialogLook, HasATitleBarAndBorderOnlyAndStaysAboveTheMainWindow) {
    Show(GetParam(), [](HWND dlg) {
        PmDecorations d;
        ASSERT_TRUE(PmInputDecorations(dlg, &d));
        EXPECT_TRUE(d.titleBar);
        EXPECT_FALSE(d.systemMenu);
        EXPECT_FALSE(d.minButton);
        EXPECT_FALSE(d.maxButton);
        EXPECT_EQ(d.keptAbove, hwndFrame);
    });
}

INSTANTIATE_TEST_SUITE_P(Templates, DialogLook,
                         ::testing::Values(IDD_NEWPROJECT, IDD_SUMMARY, IDD_TIMERCONTROL, IDD_PRODUCTINFO),
                         [](const auto& info) { return "Dialog" + std::to_string(info.param); });

// The colours a user sees, named: the blue and green texts of the new
// project dialog and the red check box of the timer control dialog.
TEST_F(LookFlow, TheColouredTextsShowTheirColours) {
    Show(IDD_NEWPROJECT, [](HWND dlg) {
        PmControlView v;
        ASSERT_TRUE(PmInputView(DialogItem(dlg, IDC_PROJECTINFO), &v));
        EXPECT_EQ(v.textColor, 0x3232C8);
        ASSERT_TRUE(PmInputView(DialogItem(dlg, IDC_HINT4), &v));
        EXPECT_EQ(v.textColor, 0x0AC864);
    });
    script.ExpectDialog(IDD_TIMERCONTROL, [](HWND dlg) {
        PmControlView v;
        ASSERT_TRUE(PmInputView(DialogItem(dlg, IDC_MARKBOX), &v));
        EXPECT_EQ(v.textColor, 0xFF0000);
        WinDismissDlg(dlg, DID_CANCEL);
    });
    WinDlgBox(HWND_DESKTOP, hwndClient, plainDlgProc, 0, IDD_TIMERCONTROL, nullptr);
}

struct TabCase {
    ULONG dialog;
    std::vector<ULONG> order;  // from the first control on, back to it
};

class TabOrder : public LookFlow, public ::testing::WithParamInterface<TabCase> {};

TEST_P(TabOrder, TabWalksTheControlsInTemplateOrder) {
    const TabCase& c = GetParam();
    Show(c.dialog, [&c](HWND dlg) {
        WinSetFocus(HWND_DESKTOP, DialogItem(dlg, c.order[0]));
        for (size_t k = 1; k < c.order.size(); k++) {
            PressKeyOnFocus(PMKEY_TAB);
            EXPECT_TRUE(HasFocus(dlg, c.order[k])) << "Tab number " << k << " should reach " << c.order[k];
        }
        for (size_t k = c.order.size() - 1; k-- > 0;) {
            PressKeyOnFocus(PMKEY_BACKTAB);
            EXPECT_TRUE(HasFocus(dlg, c.order[k])) << "Shift+Tab should reach " << c.order[k];
        }
    });
}

INSTANTIATE_TEST_SUITE_P(Dialogs, TabOrder,
                         ::testing::Values(TabCase{IDD_NEWPROJECT,
                                                   {IDC_NEWCLIENT, IDC_STARTTIMER, IDC_DESCRIPTION, DID_OK,
                                                    DID_CANCEL, IDC_NEWCLIENT}},
                                           TabCase{IDD_TIMERCONTROL,
                                                   {DID_OK, DID_CANCEL, IDC_PROJECTLIST, IDC_TIMEDLIST,
                                                    IDC_DONE, IDC_MARKBOX, DID_OK}}),
                         [](const auto& info) { return "Dialog" + std::to_string(info.param.dialog); });

TEST_F(LookFlow, SpaceChecksTheFocusedRadioButton) {
    Show(IDD_NEWPROJECT, [](HWND dlg) {
        WinSendDlgItemMsg(dlg, IDC_STARTTIMER, BM_SETCHECK, MPFROMSHORT(1), MPVOID);
        PressKey(dlg, IDC_NEWCLIENT, PMKEY_SPACE);
        EXPECT_TRUE(IsChecked(dlg, IDC_NEWCLIENT));
        EXPECT_FALSE(IsChecked(dlg, IDC_STARTTIMER)) << "one radio button of the group is checked";
    });
}

// A box the program shows over a dialog: the same decorations, kept above
// the dialog that owns it.
TEST_F(LookFlow, AMessageBoxHasATitleBarAndBorderOnlyAndStaysAboveItsOwner) {
    StartOn(ProjectBytes("Audit", 0, 1), {});
    PmDecorations d;
    HWND owner = 0;
    script.ExpectDialog(IDD_TIMERCONTROL, [&](HWND dlg) {
        owner = dlg;
        PmInputSoon([&d] {
            HWND box = PmInputMessageBox();
            ASSERT_NE(box, 0u);
            EXPECT_TRUE(PmInputDecorations(box, &d));
            EXPECT_TRUE(PmInputPressBoxButton(box, "OK"));
        });
        WinMessageBox(HWND_DESKTOP, dlg, "", " Shown ", 0, MB_OK | MB_ERROR);
        WinDismissDlg(dlg, DID_CANCEL);
    });
    script.ExpectBox({" Shown ", "", 0, MB_OK | MB_ERROR, 0});  // answer 0: shown for real
    WinDlgBox(HWND_DESKTOP, hwndClient, plainDlgProc, 0, IDD_TIMERCONTROL, nullptr);
    EXPECT_TRUE(d.titleBar);
    EXPECT_TRUE(d.closeButton) << "a box can be closed, as Escape does";
    EXPECT_FALSE(d.minButton);
    EXPECT_FALSE(d.maxButton);
    EXPECT_EQ(d.keptAbove, owner);
}

// First use without a help library: the new project dialog opens while the
// help notice is still up, both take input, and they close in either order.
struct BothUpCase {
    const char* name;
    bool boxFirst;
    friend void PrintTo(const BothUpCase& c, std::ostream* os) { *os << c.name; }
};

class HelpNoticeAndNewProject : public UiFlow, public ::testing::WithParamInterface<BothUpCase> {};

void closeNotice() {
    HWND box = PmInputMessageBox();
    ASSERT_NE(box, 0u) << "the help notice is still up";
    if (!PmInputPressBoxButton(box, "OK")) {
        ADD_FAILURE() << "the help notice cannot be answered while the dialog is up";
        WinPostMsg(box, WM_COMMAND, MPFROMSHORT(MBID_OK), MPVOID);
    }
}

TEST_P(HelpNoticeAndNewProject, BothWorkAndCloseInEitherOrder) {
    const bool boxFirst = GetParam().boxFirst;
    script.ExpectBox({"", "HELP is not AVAILABLE see READ.ME!", 0, MB_OK | MB_INFORMATION | MB_MOVEABLE, 0});
    script.ExpectDialog(IDD_NEWPROJECT, [boxFirst](HWND dlg) {
        if (boxFirst) {
            closeNotice();
            Settle(dlg);
            EXPECT_EQ(PmInputMessageBox(), 0u) << "the notice goes when answered";
            TypeText(dlg, IDC_DESCRIPTION, "Audit");
            Settle(dlg);
            ClickButton(dlg, DID_OK);
        } else {
            TypeText(dlg, IDC_DESCRIPTION, "Audit");
            Settle(dlg);
            ClickButton(dlg, DID_OK);
            Settle(dlg);
            closeNotice();
        }
    });
    script.ExpectDialog(IDD_TIMERCONTROL, [](HWND dlg) {
        EXPECT_EQ(ListItems(dlg, IDC_PROJECTLIST), std::vector<std::string>{"Audit"});
        ClickButton(dlg, DID_CANCEL);
    });
    ASSERT_EQ(StartUp(), 0);
    running = true;
    Pumped p = PumpUntilIdle();
    EXPECT_FALSE(p.quit);
    Bytes projects = ReadFileBytes(sandbox.bin("client.pro"));
    ASSERT_EQ(projects.size(), RECORD_SIZE);
    EXPECT_EQ(RecordDescription(projects.data()), "Audit");
}

INSTANTIATE_TEST_SUITE_P(Orders, HelpNoticeAndNewProject,
                         ::testing::Values(BothUpCase{"NoticeClosedFirst", true},
                                           BothUpCase{"DialogClosedFirst", false}),
                         [](const auto& info) { return std::string(info.param.name); });

}  // namespace
