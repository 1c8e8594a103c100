// Every id of the program's resources: the main window's menu, accelerator
// table and icon, the dialog templates and their controls, the help table and
// subtables and the help panels. These numbers are fixed; the resource tables
// of res/ and the procedures of ui/ both use them.
#pragma once
#include "pm.h"

// Main frame: menu, accelerator table and icon share one resource id.
constexpr ULONG ID_WINDOW = 10;

// Asks the main window for work; the (mp1, mp2) pair says which.
constexpr ULONG WM_PROJECTREQUEST = WM_USER + 1;
// A call of the session bus for the main window: mp1 a BusRequest* (bus.h).
constexpr ULONG WM_BUSREQUEST = WM_USER + 2;

// The (mp1, mp2) pairs of WM_PROJECTREQUEST.
struct ProjectRequest {
    LONG mp1, mp2;
};
constexpr ProjectRequest PR_APPENDPROJECT{
    1, 3};  // pendingRecord holds a new project: append it, then open the timer control dialog
constexpr ProjectRequest PR_TIMERCONTROL{1, 1};  // open the timer control dialog
constexpr ProjectRequest PR_NOENTRY{0, 2};       // the dialog's input made no sense: warn
// Posts a request to the main window (the client of the main frame).
inline BOOL PostProjectRequest(HWND client, ProjectRequest r) {
    return WinPostMsg(client, WM_PROJECTREQUEST, MPFROMLONG(r.mp1), MPFROMLONG(r.mp2));
}

// Main menu and its commands.
constexpr USHORT IDM_CONTROLS = 200;  // the "~Controls" submenu (Alt+C opens it)
constexpr USHORT IDM_NEWPROJECT = 201;
constexpr USHORT IDM_TIMERCONTROL = 202;
constexpr USHORT IDM_EXIT = 203;
constexpr USHORT IDM_STOPALL = 204;
constexpr USHORT IDM_DELETEMARKED = 205;
constexpr USHORT IDM_SUMMARY = 206;
constexpr USHORT IDM_VIEWSUMMARY = 207;
constexpr USHORT IDM_PRODUCTINFO = 208;
constexpr USHORT IDM_HISTORY = 209;
constexpr USHORT IDM_HELPMENU = 920;  // the "~Help" submenu
constexpr USHORT IDM_HELPINDEX = 921;
constexpr USHORT IDM_GENERALHELP = 922;
constexpr USHORT IDM_USINGHELP = 923;
constexpr USHORT IDM_KEYSHELP = 924;
constexpr USHORT IDM_PRODUCTNOTICE = 925;

// New project dialog.
constexpr ULONG IDD_NEWPROJECT = 100;
constexpr ULONG IDC_TIMEACCOUNT = 101;  // group box "Time Account"
constexpr ULONG IDC_NEWCLIENT = 102;
constexpr ULONG IDC_PROJECTINFO = 106;  // static "Project Information..."
constexpr ULONG IDC_STARTTIMER = 108;
constexpr ULONG IDC_DESCRIPTION = 109;
constexpr ULONG IDC_HINT1 = 110;  // the four lines of instructions
constexpr ULONG IDC_HINT2 = 111;
constexpr ULONG IDC_HINT3 = 112;
constexpr ULONG IDC_HINT4 = 113;

// Summary period dialog.
constexpr ULONG IDD_SUMMARY = 300;
constexpr ULONG IDC_WEEK = 301;
constexpr ULONG IDC_MONTH = 302;
constexpr ULONG IDC_QUARTER = 304;
constexpr ULONG IDC_EARLIEST = 305;
constexpr ULONG IDC_SUMMARIZEFROM = 307;  // group box "Summarize From"
constexpr ULONG IDC_SUMMARYLIST = 308;

// Timer control dialog.
constexpr ULONG IDD_TIMERCONTROL = 500;
constexpr ULONG IDC_PROJECTLIST = 501;
constexpr ULONG IDC_TIMEDLIST = 502;
constexpr ULONG IDC_PROJECTLISTLABEL = 503;
constexpr ULONG IDC_TIMEDLISTLABEL = 504;
constexpr ULONG IDC_DONE = 505;
constexpr ULONG IDC_MARKBOX = 506;

// History dialog: the week's chart (a window of the chart's own class, made
// by the dialog), the week's intervals, and the correction buttons.
constexpr ULONG IDD_HISTORY = 700;
constexpr ULONG IDC_HISTORYCHART = 701;
constexpr ULONG IDC_HISTORYWEEK = 702;  // static: which week is shown
constexpr ULONG IDC_HISTORYPREV = 703;
constexpr ULONG IDC_HISTORYNEXT = 704;
constexpr ULONG IDC_HISTORYLIST = 705;
constexpr ULONG IDC_HISTORYADD = 706;
constexpr ULONG IDC_HISTORYCHANGE = 707;
constexpr ULONG IDC_HISTORYREMOVE = 708;
constexpr ULONG IDC_HISTORYNOTE = 709;
constexpr ULONG IDC_HISTORYUNDO = 710;

// The History's edit dialog (Add..., Change..., Note...): the project, the
// date, from and to, and the note; which of them can be edited depends on
// what it was opened for.
constexpr ULONG IDD_HISTORYEDIT = 720;
constexpr ULONG IDC_EDITPROJECT = 721;  // list of the project file's projects
constexpr ULONG IDC_EDITDATE = 722;     // YYYY-MM-DD
constexpr ULONG IDC_EDITFROM = 723;     // HH:MM
constexpr ULONG IDC_EDITTO = 724;       // HH:MM on the date, or YYYY-MM-DD HH:MM
constexpr ULONG IDC_EDITNOTE = 725;
constexpr ULONG IDC_EDITPROJECTLABEL = 726;
constexpr ULONG IDC_EDITDATELABEL = 727;
constexpr ULONG IDC_EDITFROMLABEL = 728;
constexpr ULONG IDC_EDITTOLABEL = 729;
constexpr ULONG IDC_EDITNOTELABEL = 730;

// Product information dialog: 601 the program's name, 602 to 607 notice lines.
constexpr ULONG IDD_PRODUCTINFO = 600;
constexpr ULONG IDC_PRODUCTNAME = 601;
constexpr ULONG IDC_NOTICE1 = 602;
constexpr ULONG IDC_NOTICE6 = 607;

// Help table and subtables.
constexpr ULONG ID_HELPTABLE = 857;
constexpr ULONG ID_SUBTABLE_NEWPROJECT = 800;
constexpr ULONG ID_SUBTABLE_SUMMARY = 801;
constexpr ULONG ID_SUBTABLE_TIMERCONTROL = 802;
constexpr ULONG ID_SUBTABLE_HISTORY = 803;
constexpr ULONG ID_SUBTABLE_HISTORYEDIT = 804;
constexpr ULONG ID_SUBTABLE_MAIN = 858;

// Help panels. The message boxes with a Help button carry the panel as their id.
constexpr ULONG PANEL_NEWPROJECT = 811;    // also the " Possible You Have ..." box
constexpr ULONG PANEL_TIMERCONTROL = 812;  // also the " You Must Have ..." box
constexpr ULONG PANEL_EXIT = 813;
constexpr ULONG PANEL_STOPALL = 814;
constexpr ULONG PANEL_DELETEMARKED = 815;
constexpr ULONG PANEL_SUMMARY = 816;
constexpr ULONG PANEL_VIEWSUMMARY = 817;
constexpr ULONG ID_STOPALLFAILED = 818;  // id of the stop-all failure box
constexpr ULONG PANEL_STARTTIMER = 819;
constexpr ULONG PANEL_NEWCLIENT = 820;
constexpr ULONG PANEL_DESCRIPTION = 821;
constexpr ULONG PANEL_PROJECTLIST = 822;
constexpr ULONG PANEL_TIMEDLIST = 823;
constexpr ULONG PANEL_MARKBOX = 824;
constexpr ULONG PANEL_HISTORY = 830;
constexpr ULONG PANEL_HISTORYCHART = 831;
constexpr ULONG PANEL_HISTORYWEEK = 832;  // Previous, Next and the week shown
constexpr ULONG PANEL_HISTORYLIST = 833;
constexpr ULONG PANEL_HISTORYCORRECT = 834;  // Add..., Change..., Remove, Note..., Undo
constexpr ULONG PANEL_HISTORYEDIT = 835;     // the edit dialog
constexpr ULONG PANEL_EDITPROJECT = 836;
constexpr ULONG PANEL_EDITTIMES = 837;  // date, from and to
constexpr ULONG PANEL_EDITNOTE = 838;
constexpr ULONG PANEL_HELPINDEX = 921;
constexpr ULONG PANEL_GENERALHELP = 922;
constexpr ULONG PANEL_USINGHELP = 923;
constexpr ULONG PANEL_KEYSHELPMENU = 924;
constexpr ULONG PANEL_PRODUCTNOTICE = 925;
constexpr ULONG PANEL_MAIN = 859;  // extended help of the main frame
constexpr ULONG PANEL_KEYS = 860;  // returned for HM_QUERY_KEYS_HELP
