// The lookups F1 makes in the program's help table and subtables: every row
// of the shipped tables gives its own panel, and the fallback rules (an item
// without a row of its own, a window not in the table, a missing subtable).
#include <string>
#include <gtest/gtest.h>
#include "help_tables.h"
#include "res/client.h"
#include "res/resources.h"

namespace {

// Handed to HelpPanelForItem as its way to get from a subtable id to the subtable. An unknown id
// gives null, and the first match wins if an id occurs twice.
const HELPSUBTABLEDEF* FindSubtable(ULONG id) {
    for (USHORT i = 0; i < clientHelpSubtableCount; ++i)
        if (clientHelpSubtables[i].id == id) return &clientHelpSubtables[i];
    return nullptr;
}

TEST(HelpTableLookup, EveryRowOfTheShippedTablesGivesItsPanel) {
    // Without this an empty table would skip the loop and pass.
    ASSERT_GT(clientHelpTable.count, 0);
    for (USHORT w = 0; w < clientHelpTable.count; ++w) {
        const HELPTABLEITEMDEF& window = clientHelpTable.items[w];
        EXPECT_EQ(HelpExtendedPanel(&clientHelpTable, window.idAppWindow), window.idExtPanel);
        const HELPSUBTABLEDEF* sub = FindSubtable(window.idSubtable);
        // Must stop the test here, since sub is dereferenced below.
        ASSERT_NE(sub, nullptr) << "window " << window.idAppWindow << " names missing subtable "
                                << window.idSubtable;
        ASSERT_GT(sub->count, 0) << "subtable " << sub->id;
        // The lookup goes by window and item id, not by row. Two rows of one subtable with the
        // same item but different panels therefore fail here, because one call can give only one
        // of them.
        for (USHORT i = 0; i < sub->count; ++i)
            EXPECT_EQ(
                HelpPanelForItem(&clientHelpTable, FindSubtable, window.idAppWindow, sub->items[i].idItem),
                sub->items[i].idPanel)
                << "window " << window.idAppWindow << " item " << sub->items[i].idItem;
    }
}

// The reverse of the check above: a subtable that no window names could never be reached by a
// lookup, and the walk over the windows would not notice it.
TEST(HelpTableLookup, EverySubtableBelongsToAWindow) {
    for (USHORT s = 0; s < clientHelpSubtableCount; ++s) {
        bool named = false;
        for (USHORT w = 0; w < clientHelpTable.count; ++w)
            named = named || clientHelpTable.items[w].idSubtable == clientHelpSubtables[s].id;
        EXPECT_TRUE(named) << "no window names subtable " << clientHelpSubtables[s].id;
    }
}

// The fallback rules, on the shipped table.
struct LookupCase {
    // Becomes part of the test's name, so it must be unique and hold only letters, digits and
    // underscores.
    const char* name;
    ULONG window, item;
    ULONG panel;  // 0: nothing to show
    // GoogleTest finds this by argument-dependent lookup and prints the name instead of the
    // struct's raw bytes.
    friend void PrintTo(const LookupCase& c, std::ostream* os) { *os << c.name; }
};

class HelpTableFallback : public ::testing::TestWithParam<LookupCase> {};

TEST_P(HelpTableFallback, GivesTheWindowsExtendedPanelOrNothing) {
    const LookupCase& c = GetParam();
    EXPECT_EQ(HelpPanelForItem(&clientHelpTable, FindSubtable, c.window, c.item), c.panel);
}

// The last two cases use windows without a row in the table, so even an ordinary item such as
// DID_OK gives 0.
INSTANTIATE_TEST_SUITE_P(
    Cases, HelpTableFallback,
    ::testing::Values(LookupCase{"NewProjectOk", IDD_NEWPROJECT, DID_OK, PANEL_NEWPROJECT},
                      LookupCase{"TimerControlDone", IDD_TIMERCONTROL, IDC_DONE, PANEL_TIMERCONTROL},
                      LookupCase{"SummaryList", IDD_SUMMARY, IDC_SUMMARYLIST, PANEL_SUMMARY},
                      LookupCase{"MenuProductInfo", ID_WINDOW, IDM_PRODUCTINFO, PANEL_MAIN},
                      LookupCase{"MainClient", ID_WINDOW, FID_CLIENT, PANEL_MAIN},
                      LookupCase{"ProductInfoIsNotInTheTable", IDD_PRODUCTINFO, DID_OK, 0},
                      LookupCase{"UnknownWindow", 4711, 1, 0}),
    [](const auto& info) { return std::string(info.param.name); });

// The parameterized cases register under Cases/HelpTableFallback, so this plain test can share the
// suite name without mixing fixtures.
TEST(HelpTableFallback, AMissingSubtableOrTableLeavesTheExtendedPanelOrNothing) {
    // The return type is spelled out because a bare nullptr would be deduced as std::nullptr_t,
    // which does not match FindSubtable's signature.
    auto none = [](ULONG) -> const HELPSUBTABLEDEF* { return nullptr; };
    // The window's own row is still found, so its extended panel stands in for the item.
    EXPECT_EQ(HelpPanelForItem(&clientHelpTable, none, IDD_TIMERCONTROL, IDC_MARKBOX), PANEL_TIMERCONTROL);
    EXPECT_EQ(HelpPanelForItem(nullptr, FindSubtable, ID_WINDOW, IDM_EXIT), 0);
    EXPECT_EQ(HelpExtendedPanel(&clientHelpTable, IDD_PRODUCTINFO), 0);
    EXPECT_EQ(HelpExtendedPanel(nullptr, ID_WINDOW), 0);
}

}  // namespace
