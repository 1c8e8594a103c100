// The lookups F1 makes in the program's help table and subtables: a control
// with a panel of its own, one without (the window's extended panel), a
// window not in the table, and the items of the main menu.
#include <string>
#include <gtest/gtest.h>
#include "help_tables.h"
#include "res/client.h"
#include "res/resources.h"

namespace {

const HELPSUBTABLEDEF* FindSubtable(ULONG id) {
    for (USHORT i = 0; i < clientHelpSubtableCount; ++i)
        if (clientHelpSubtables[i].id == id) return &clientHelpSubtables[i];
    return nullptr;
}

struct LookupCase {
    const char* name;
    ULONG window, item;
    USHORT panel;  // 0: nothing to show
    friend void PrintTo(const LookupCase& c, std::ostream* os) { *os << c.name; }
};

class HelpTableLookup : public ::testing::TestWithParam<LookupCase> {};

TEST_P(HelpTableLookup, GivesTheItemsPanelOrTheWindowsExtendedPanel) {
    const LookupCase& c = GetParam();
    EXPECT_EQ(HelpPanelForItem(&clientHelpTable, FindSubtable, c.window, c.item), c.panel);
}

INSTANTIATE_TEST_SUITE_P(
    Cases, HelpTableLookup,
    ::testing::Values(LookupCase{"DescriptionField", IDD_NEWPROJECT, IDC_DESCRIPTION, 821},
                      LookupCase{"StartTimerButton", IDD_NEWPROJECT, IDC_STARTTIMER, 819},
                      LookupCase{"NewClientButton", IDD_NEWPROJECT, IDC_NEWCLIENT, 820},
                      LookupCase{"NewProjectDialogItself", IDD_NEWPROJECT, IDD_NEWPROJECT, 811},
                      LookupCase{"NewProjectOkFallsBackToExtended", IDD_NEWPROJECT, DID_OK, 811},
                      LookupCase{"ProjectList", IDD_TIMERCONTROL, IDC_PROJECTLIST, 822},
                      LookupCase{"TimedList", IDD_TIMERCONTROL, IDC_TIMEDLIST, 823},
                      LookupCase{"MarkBox", IDD_TIMERCONTROL, IDC_MARKBOX, 824},
                      LookupCase{"DoneFallsBackToExtended", IDD_TIMERCONTROL, IDC_DONE, 812},
                      LookupCase{"SummaryDialogItself", IDD_SUMMARY, IDD_SUMMARY, 816},
                      LookupCase{"SummaryListFallsBackToExtended", IDD_SUMMARY, IDC_SUMMARYLIST, 816},
                      LookupCase{"ProductInfoIsNotInTheTable", IDD_PRODUCTINFO, DID_OK, 0},
                      LookupCase{"UnknownWindow", 4711, 1, 0},
                      LookupCase{"MenuNewProject", ID_WINDOW, IDM_NEWPROJECT, 811},
                      LookupCase{"MenuViewSummary", ID_WINDOW, IDM_VIEWSUMMARY, 817},
                      LookupCase{"MenuExit", ID_WINDOW, IDM_EXIT, 813},
                      LookupCase{"MenuKeysHelp", ID_WINDOW, IDM_KEYSHELP, 924},
                      LookupCase{"MenuProductNotice", ID_WINDOW, IDM_PRODUCTNOTICE, 925},
                      LookupCase{"MenuProductInfoFallsBackToExtended", ID_WINDOW, IDM_PRODUCTINFO, 859},
                      LookupCase{"MainClientFallsBackToExtended", ID_WINDOW, FID_CLIENT, 859}),
    [](const auto& info) { return std::string(info.param.name); });

TEST(HelpTableLookup, ExtendedPanelsOfTheFourWindows) {
    EXPECT_EQ(HelpExtendedPanel(&clientHelpTable, IDD_NEWPROJECT), 811);
    EXPECT_EQ(HelpExtendedPanel(&clientHelpTable, IDD_SUMMARY), 816);
    EXPECT_EQ(HelpExtendedPanel(&clientHelpTable, IDD_TIMERCONTROL), 812);
    EXPECT_EQ(HelpExtendedPanel(&clientHelpTable, ID_WINDOW), 859);
    EXPECT_EQ(HelpExtendedPanel(&clientHelpTable, IDD_PRODUCTINFO), 0);
    EXPECT_EQ(HelpExtendedPanel(nullptr, ID_WINDOW), 0);
}

TEST(HelpTableLookup, AMissingSubtableLeavesTheExtendedPanel) {
    EXPECT_EQ(HelpPanelForItem(
                  &clientHelpTable, [](ULONG) -> const HELPSUBTABLEDEF* { return nullptr; }, IDD_TIMERCONTROL,
                  IDC_MARKBOX),
              812);
}

}  // namespace
