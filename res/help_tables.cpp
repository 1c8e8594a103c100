// The help table (resource 857) and its subtables: for each window, which
// panel of client.hlp belongs to each of its controls or menu commands, and
// the window's extended help panel.
#include <cstddef>
#include "res/client.h"
#include "res/resources.h"

namespace {

// Help is found in two steps. A window's id selects a row of helpTableItems, which gives a
// subtable id and a panel for the window as a whole; the entry of clientHelpSubtables with that
// subtable id then turns a control or command id into its panel. For example, window 100 leads to
// subtable 800, where control 109 gives panel 821. The arrays are private here and reached only
// through the exported tables, as a pointer with a count.
constexpr USHORT IDC_MAINFRAME = USHORT(ID_WINDOW);

// Each subtable id named here needs its entry in clientHelpSubtables, or the second step has
// nothing to search. The product information dialog (600) has no row.
const HELPTABLEITEMDEF helpTableItems[] = {
    {USHORT(IDD_NEWPROJECT), USHORT(ID_SUBTABLE_NEWPROJECT), USHORT(PANEL_NEWPROJECT)},  // 100: 800, 811
    {USHORT(IDD_SUMMARY), USHORT(ID_SUBTABLE_SUMMARY), USHORT(PANEL_SUMMARY)},           // 300: 801, 816
    {USHORT(IDD_TIMERCONTROL), USHORT(ID_SUBTABLE_TIMERCONTROL),
     USHORT(PANEL_TIMERCONTROL)},                                   // 500: 802, 812
    {IDC_MAINFRAME, USHORT(ID_SUBTABLE_MAIN), USHORT(PANEL_MAIN)},  // 10: 858, 859
};

const HELPSUBITEMDEF newProjectItems[] = {
    {USHORT(IDD_NEWPROJECT), USHORT(PANEL_NEWPROJECT)},    // 100: 811
    {USHORT(IDC_DESCRIPTION), USHORT(PANEL_DESCRIPTION)},  // 109: 821
    {USHORT(IDC_STARTTIMER), USHORT(PANEL_STARTTIMER)},    // 108: 819
    {USHORT(IDC_NEWCLIENT), USHORT(PANEL_NEWCLIENT)},      // 102: 820
};
const HELPSUBITEMDEF summaryItems[] = {
    {USHORT(IDD_SUMMARY), USHORT(PANEL_SUMMARY)},  // 300: 816
};
const HELPSUBITEMDEF timerControlItems[] = {
    {USHORT(IDC_PROJECTLIST), USHORT(PANEL_PROJECTLIST)},    // 501: 822
    {USHORT(IDC_TIMEDLIST), USHORT(PANEL_TIMEDLIST)},        // 502: 823
    {USHORT(IDC_MARKBOX), USHORT(PANEL_MARKBOX)},            // 506: 824
    {USHORT(IDD_TIMERCONTROL), USHORT(PANEL_TIMERCONTROL)},  // 500: 812
};
// A command may share its panel with the dialog of the same subject: 201 and dialog 100 both give
// 811. IDM_PRODUCTINFO (208) has no row.
const HELPSUBITEMDEF mainItems[] = {
    {IDM_HELPINDEX, USHORT(PANEL_HELPINDEX)},          // 921: 921
    {IDM_GENERALHELP, USHORT(PANEL_GENERALHELP)},      // 922: 922
    {IDM_USINGHELP, USHORT(PANEL_USINGHELP)},          // 923: 923
    {IDM_KEYSHELP, USHORT(PANEL_KEYSHELPMENU)},        // 924: 924
    {IDM_PRODUCTNOTICE, USHORT(PANEL_PRODUCTNOTICE)},  // 925: 925
    {IDM_NEWPROJECT, USHORT(PANEL_NEWPROJECT)},        // 201: 811
    {IDM_TIMERCONTROL, USHORT(PANEL_TIMERCONTROL)},    // 202: 812
    {IDM_EXIT, USHORT(PANEL_EXIT)},                    // 203: 813
    {IDM_STOPALL, USHORT(PANEL_STOPALL)},              // 204: 814
    {IDM_DELETEMARKED, USHORT(PANEL_DELETEMARKED)},    // 205: 815
    {IDM_SUMMARY, USHORT(PANEL_SUMMARY)},              // 206: 816
    {IDM_VIEWSUMMARY, USHORT(PANEL_VIEWSUMMARY)},      // 207: 817
};

// Takes the array by reference, so the length comes from its type and a plain pointer does not
// compile; mainItems gives 12.
template <class T, std::size_t N>
constexpr USHORT countOf(const T (&)[N]) {
    return USHORT(N);
}

}  // namespace

const HELPTABLEDEF clientHelpTable = {ID_HELPTABLE, helpTableItems, countOf(helpTableItems)};

// The ids tie these entries to helpTableItems, so a new subtable needs a row in both.
const HELPSUBTABLEDEF clientHelpSubtables[] = {
    {ID_SUBTABLE_NEWPROJECT, newProjectItems, countOf(newProjectItems)},
    {ID_SUBTABLE_SUMMARY, summaryItems, countOf(summaryItems)},
    {ID_SUBTABLE_TIMERCONTROL, timerControlItems, countOf(timerControlItems)},
    {ID_SUBTABLE_MAIN, mainItems, countOf(mainItems)},
};
const USHORT clientHelpSubtableCount = countOf(clientHelpSubtables);
