// The help table (resource 857) and its subtables: for each window, which
// panel of client.hlp belongs to each of its controls or menu commands, and
// the window's extended help panel.
#include <cstddef>
#include "res/client.h"
#include "res/resources.h"

namespace {

constexpr USHORT IDC_MAINFRAME = USHORT(ID_WINDOW);

const HELPTABLEITEMDEF helpTableItems[] = {
    {USHORT(IDD_NEWPROJECT), USHORT(ID_SUBTABLE_NEWPROJECT), USHORT(PANEL_NEWPROJECT)},  // 100: 800, 811
    {USHORT(IDD_SUMMARY), USHORT(ID_SUBTABLE_SUMMARY), USHORT(PANEL_SUMMARY)},           // 300: 801, 816
    {USHORT(IDD_TIMERCONTROL), USHORT(ID_SUBTABLE_TIMERCONTROL),
     USHORT(PANEL_TIMERCONTROL)},                                   // 500: 802, 812
    {IDC_MAINFRAME, USHORT(ID_SUBTABLE_MAIN), USHORT(PANEL_MAIN)},  // 10: 858, 859
};

const HELPSUBITEMDEF newProjectItems[] = {
    {100, 811},
    {109, 821},
    {108, 819},
    {102, 820},
};
const HELPSUBITEMDEF summaryItems[] = {
    {300, 816},
};
const HELPSUBITEMDEF timerControlItems[] = {
    {501, 822},
    {502, 823},
    {506, 824},
    {500, 812},
};
const HELPSUBITEMDEF mainItems[] = {
    {921, 921}, {922, 922}, {923, 923}, {924, 924}, {925, 925}, {201, 811},
    {202, 812}, {203, 813}, {204, 814}, {205, 815}, {206, 816}, {207, 817},
};

template <class T, std::size_t N>
constexpr USHORT countOf(const T (&)[N]) {
    return USHORT(N);
}

}  // namespace

const HELPTABLEDEF clientHelpTable = {ID_HELPTABLE, helpTableItems, countOf(helpTableItems)};

const HELPSUBTABLEDEF clientHelpSubtables[] = {
    {ID_SUBTABLE_NEWPROJECT, newProjectItems, countOf(newProjectItems)},
    {ID_SUBTABLE_SUMMARY, summaryItems, countOf(summaryItems)},
    {ID_SUBTABLE_TIMERCONTROL, timerControlItems, countOf(timerControlItems)},
    {ID_SUBTABLE_MAIN, mainItems, countOf(mainItems)},
};
const USHORT clientHelpSubtableCount = countOf(clientHelpSubtables);
