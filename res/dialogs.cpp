// The dialog templates: new project (100), summary period (300), timer
// control (500), history (700) with its edit dialog (720) and product information (600: the program's name,
// six notice lines, what it is, its version, where its data lives, and an Ok button on a yellow background;
// the version comes from the build). Positions and sizes in dialog units from the bottom left; the items
// stand in tab order. Every dialog has a title bar and a dialog border but no system menu, is placed from the
// screen's bottom left and has no default push button.
#include <cstddef>
#include "res/client.h"
#include "res/resources.h"

namespace {

constexpr ULONG DIALOG_FRAME = FCF_TITLEBAR | FCF_DLGBORDER;  // no FCF_SYSMENU
constexpr ULONG DIALOG_STYLE = FS_SCREENALIGN;
constexpr USHORT CODEPAGE = 437;

constexpr ULONG VIS = WS_VISIBLE;
constexpr ULONG PUSH = VIS | WS_TABSTOP | BS_PUSHBUTTON;
constexpr ULONG RADIO = VIS | WS_TABSTOP | BS_AUTORADIOBUTTON;
constexpr ULONG TEXT = VIS | SS_TEXT | DT_LEFT;

constexpr LONG BLUE_TEXT = 0x3232C8;   // red 0x32, green 0x32, blue 0xC8
constexpr LONG GREEN_TEXT = 0x0AC864;  // red 0x0A, green 0xC8, blue 0x64
constexpr LONG PURE_RED = 0xFF0000;

// The group box starts the group of both radio buttons and the entry field;
// the next static text starts the next one.
const DLGITEMDEF newProjectItems[] = {
    {WC_STATIC, IDC_TIMEACCOUNT, "Time Account", VIS | WS_GROUP | SS_GROUPBOX, 1, 57, 107, 40, CLR_NONE,
     CLR_NONE},
    {WC_BUTTON, IDC_NEWCLIENT, "New Client", RADIO, 2, 78, 88, 11, CLR_NONE, CLR_NONE},
    {WC_BUTTON, IDC_STARTTIMER, "Start Timer", RADIO, 2, 67, 89, 11, CLR_NONE, CLR_NONE},
    {WC_ENTRYFIELD, IDC_DESCRIPTION, "", VIS | WS_TABSTOP | ES_LEFT | ES_MARGIN | ES_AUTOSCROLL, 3, 41, 254,
     7, CLR_NONE, CLR_NONE},
    {WC_STATIC, IDC_PROJECTINFO, "Project Information...", VIS | WS_GROUP | SS_TEXT | DT_CENTER, 65, 26, 126,
     10, BLUE_TEXT, CLR_NONE},
    {WC_BUTTON, DID_OK, "Ok", PUSH, 2, 9, 53, 13, CLR_NONE, CLR_NONE},
    {WC_BUTTON, DID_CANCEL, "Cancel", PUSH, 71, 8, 56, 14, CLR_NONE, CLR_NONE},
    {WC_STATIC, IDC_HINT1, "Enter 1 to 50 Characters", TEXT, 124, 81, 123, 11, CLR_NONE, CLR_NONE},
    {WC_STATIC, IDC_HINT2, "to discribe the event you", TEXT, 123, 70, 106, 11, CLR_NONE, CLR_NONE},
    {WC_STATIC, IDC_HINT3, "want to time.  ", TEXT, 123, 61, 60, 8, CLR_NONE, CLR_NONE},
    {WC_STATIC, IDC_HINT4, "Click Ok.", TEXT, 198, 61, 41, 8, GREEN_TEXT, CLR_NONE},
};

const DLGITEMDEF summaryItems[] = {
    {WC_STATIC, IDC_SUMMARIZEFROM, "Summarize From", VIS | WS_GROUP | SS_GROUPBOX, 4, 46, 211, 47, CLR_NONE,
     CLR_NONE},
    {WC_BUTTON, IDC_WEEK, "Back One Week", RADIO, 8, 77, 86, 10, CLR_NONE, CLR_NONE},
    {WC_BUTTON, IDC_MONTH, "Back One Month", RADIO, 7, 67, 90, 10, CLR_NONE, CLR_NONE},
    {WC_BUTTON, IDC_QUARTER, "Back Three Months", RADIO, 105, 76, 101, 10, CLR_NONE, CLR_NONE},
    {WC_BUTTON, IDC_EARLIEST, "From The Earliest", RADIO, 106, 67, 104, 10, CLR_NONE, CLR_NONE},
    {WC_LISTBOX, IDC_SUMMARYLIST, "", VIS | WS_GROUP | WS_TABSTOP | LS_MULTIPLESEL, 4, 3, 277, 40, CLR_NONE,
     CLR_NONE},
    {WC_BUTTON, DID_OK, "Ok", PUSH, 217, 76, 62, 14, CLR_NONE, CLR_NONE},
    {WC_BUTTON, DID_CANCEL, "Cancel", PUSH, 217, 60, 63, 14, CLR_NONE, CLR_NONE},
};

const DLGITEMDEF timerControlItems[] = {
    {WC_BUTTON, DID_OK, "Ok", PUSH, 289, 12, 53, 14, CLR_NONE, CLR_NONE},
    {WC_BUTTON, DID_CANCEL, "Cancel", PUSH, 151, 11, 52, 14, CLR_NONE, CLR_NONE},
    {WC_LISTBOX, IDC_PROJECTLIST, "", VIS | WS_TABSTOP, 21, 101, 320, 63, CLR_NONE, CLR_NONE},
    {WC_LISTBOX, IDC_TIMEDLIST, "", VIS | WS_TABSTOP | LS_MULTIPLESEL, 20, 32, 321, 59, CLR_NONE, CLR_NONE},
    {WC_STATIC, IDC_PROJECTLISTLABEL, "Current Client List and Start Control", TEXT, 20, 163, 166, 12,
     CLR_NONE, CLR_NONE},
    {WC_STATIC, IDC_TIMEDLISTLABEL, "Currently Timed Projects Selecting Stops Project('s) Timer", TEXT, 19,
     92, 260, 8, CLR_NONE, CLR_NONE},
    {WC_BUTTON, IDC_DONE, "Done", PUSH, 18, 11, 62, 14, CLR_NONE, CLR_NONE},
    {WC_BUTTON, IDC_MARKBOX, "Mark / unMark for Deletion", VIS | WS_TABSTOP | BS_AUTOCHECKBOX, 211, 165, 137,
     13, PURE_RED, CLR_NONE},
};

// History: the chart's place at the top (the dialog makes the chart there:
// HISTORY_CHART_*), the week and its buttons, the list of its intervals, and
// the correction buttons; Change..., Remove and Note... wait for a selected line.
constexpr ULONG OFF = WS_DISABLED;
const DLGITEMDEF historyItems[] = {
    {WC_BUTTON, IDC_HISTORYPREV, "~Previous", PUSH | WS_GROUP, 6, 112, 56, 14, CLR_NONE, CLR_NONE},
    {WC_STATIC, IDC_HISTORYWEEK, "", VIS | SS_TEXT | DT_CENTER | DT_VCENTER, 70, 112, 260, 14, CLR_NONE,
     CLR_NONE},
    {WC_BUTTON, IDC_HISTORYNEXT, "~Next", PUSH, 338, 112, 56, 14, CLR_NONE, CLR_NONE},
    {WC_LISTBOX, IDC_HISTORYLIST, "", VIS | WS_GROUP | WS_TABSTOP, 6, 28, 388, 80, CLR_NONE, CLR_NONE},
    {WC_BUTTON, IDC_HISTORYADD, "~Add...", PUSH | WS_GROUP, 6, 6, 56, 14, CLR_NONE, CLR_NONE},
    {WC_BUTTON, IDC_HISTORYCHANGE, "~Change...", PUSH | OFF, 66, 6, 56, 14, CLR_NONE, CLR_NONE},
    {WC_BUTTON, IDC_HISTORYREMOVE, "~Remove", PUSH | OFF, 126, 6, 56, 14, CLR_NONE, CLR_NONE},
    {WC_BUTTON, IDC_HISTORYNOTE, "N~ote...", PUSH | OFF, 186, 6, 56, 14, CLR_NONE, CLR_NONE},
    {WC_BUTTON, IDC_HISTORYUNDO, "~Undo", PUSH, 246, 6, 56, 14, CLR_NONE, CLR_NONE},
    {WC_BUTTON, DID_CANCEL, "C~lose", PUSH, 338, 6, 56, 14, CLR_NONE, CLR_NONE},
};

// The History's edit dialog: each label above its control, with a mnemonic;
// Ok the default button (Enter in a field presses it). The dialog greys what its use does
// not change.
constexpr ULONG ENTRY = VIS | WS_TABSTOP | ES_LEFT | ES_MARGIN | ES_AUTOSCROLL;
constexpr ULONG LABEL = TEXT | DT_MNEMONIC;  // Alt and its letter lead to the control under it
const DLGITEMDEF historyEditItems[] = {
    {WC_STATIC, IDC_EDITPROJECTLABEL, "~Project:", LABEL, 6, 140, 100, 8, CLR_NONE, CLR_NONE},
    {WC_LISTBOX, IDC_EDITPROJECT, "", VIS | WS_GROUP | WS_TABSTOP, 6, 96, 228, 43, CLR_NONE, CLR_NONE},
    {WC_STATIC, IDC_EDITDATELABEL, "~Date (YYYY-MM-DD):", LABEL, 6, 84, 84, 8, CLR_NONE, CLR_NONE},
    {WC_ENTRYFIELD, IDC_EDITDATE, "", ENTRY | WS_GROUP, 8, 74, 72, 8, CLR_NONE, CLR_NONE},
    {WC_STATIC, IDC_EDITFROMLABEL, "~From (HH:MM):", LABEL, 92, 84, 64, 8, CLR_NONE, CLR_NONE},
    {WC_ENTRYFIELD, IDC_EDITFROM, "", ENTRY, 94, 74, 50, 8, CLR_NONE, CLR_NONE},
    {WC_STATIC, IDC_EDITTOLABEL, "~To:", LABEL, 158, 84, 64, 8, CLR_NONE, CLR_NONE},
    {WC_ENTRYFIELD, IDC_EDITTO, "", ENTRY, 160, 74, 72, 8, CLR_NONE, CLR_NONE},
    {WC_STATIC, IDC_EDITNOTELABEL, "~Note:", LABEL, 6, 58, 100, 8, CLR_NONE, CLR_NONE},
    {WC_ENTRYFIELD, IDC_EDITNOTE, "", ENTRY | WS_GROUP, 8, 48, 224, 8, CLR_NONE, CLR_NONE},
    {WC_BUTTON, DID_OK, "~Ok", PUSH | BS_DEFAULT | WS_GROUP, 6, 8, 56, 14, CLR_NONE, CLR_NONE},
    {WC_BUTTON, DID_CANCEL, "~Cancel", PUSH, 70, 8, 56, 14, CLR_NONE, CLR_NONE},
};

// Product information: the name, six notice lines and Ok, on yellow.
constexpr LONG PRODUCTINFO_BACKGROUND = 0xFFFF32;  // red 0xFF, green 0xFF, blue 0x32
constexpr ULONG NOTICE_STYLE = SS_TEXT | DT_LEFT | DT_VCENTER;

const DLGITEMDEF productInfoItems[] = {
    {WC_BUTTON, DID_OK, "Ok", BS_PUSHBUTTON | WS_TABSTOP, 119, 12, 40, 14, CLR_NONE, CLR_NONE},
    {WC_STATIC, IDC_PRODUCTNAME, "Vellmora", NOTICE_STYLE, 31, 163, 110, 9, CLR_NONE, CLR_NONE},
    {WC_STATIC, 602, "A time tracker for one user: projects and timers.", NOTICE_STYLE, 31, 142, 230, 9,
     CLR_NONE, CLR_NONE},
    {WC_STATIC, 603, "Version " VELLMORA_VERSION, NOTICE_STYLE, 31, 120, 230, 9, CLR_NONE, CLR_NONE},
    {WC_STATIC, 604, "Projects are kept in client.pro, times in client.prd,", NOTICE_STYLE, 31, 98, 230, 9,
     CLR_NONE, CLR_NONE},
    {WC_STATIC, 605, "in the folder it starts in or beside client.exe.", NOTICE_STYLE, 31, 76, 230, 9,
     CLR_NONE, CLR_NONE},
    {WC_STATIC, 606, "Reports go to PRINTFL.DAT in the folder it starts in.", NOTICE_STYLE, 31, 54, 230, 9,
     CLR_NONE, CLR_NONE},
    {WC_STATIC, IDC_NOTICE6, "Press F1 in a dialog for help on the control in use.", NOTICE_STYLE, 31, 32,
     230, 9, CLR_NONE, CLR_NONE},
};

template <class T, std::size_t N>
constexpr USHORT countOf(const T (&)[N]) {
    return USHORT(N);
}

}  // namespace

const DLGTEMPLATEDEF clientDialogs[] = {
    {IDD_NEWPROJECT, "Control", DIALOG_FRAME, DIALOG_STYLE, 78, 64, 260, 97, CODEPAGE, CLR_NONE, CLR_NONE,
     newProjectItems, countOf(newProjectItems)},
    {IDD_SUMMARY, "Project Summary", DIALOG_FRAME, DIALOG_STYLE, 59, 54, 286, 94, CODEPAGE, CLR_NONE,
     CLR_NONE, summaryItems, countOf(summaryItems)},
    {IDD_TIMERCONTROL, "Case Time Managment", DIALOG_FRAME, DIALOG_STYLE, 35, 11, 358, 186, CODEPAGE,
     CLR_NONE, CLR_NONE, timerControlItems, countOf(timerControlItems)},
    {IDD_HISTORY, "History", DIALOG_FRAME, DIALOG_STYLE, 30, 20, 400, 256, CODEPAGE, CLR_NONE, CLR_NONE,
     historyItems, countOf(historyItems)},
    {IDD_HISTORYEDIT, "Interval", DIALOG_FRAME, DIALOG_STYLE, 100, 60, 240, 150, CODEPAGE, CLR_NONE, CLR_NONE,
     historyEditItems, countOf(historyEditItems)},
    {IDD_PRODUCTINFO, "Product Information v" VELLMORA_VERSION, DIALOG_FRAME, FS_SCREENALIGN | FS_DLGBORDER,
     62, 16, 285, 178, CODEPAGE, CLR_NONE, PRODUCTINFO_BACKGROUND, productInfoItems,
     countOf(productInfoItems)},
};
const USHORT clientDialogCount = countOf(clientDialogs);
