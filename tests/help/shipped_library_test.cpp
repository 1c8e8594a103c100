// The help library that the build ships beside client.exe: it parses, holds a
// panel for every panel id the help table, its subtables and the program name,
// every link in it leads to a panel that exists, and every panel says something.
#include <set>
#include <string>
#include <gtest/gtest.h>
#include "help_library.h"
#include "res/client.h"
#include "res/resources.h"
#include "tests/support/temp_dir.h"

namespace {

class ShippedLibrary : public ::testing::Test {
protected:
    void SetUp() override {
        ASSERT_TRUE(FileExists(VM_SHIPPED_HELP)) << "no help library at " << VM_SHIPPED_HELP;
        const std::string text = ReadTextFile(VM_SHIPPED_HELP);
        std::string error;
        ASSERT_TRUE(HelpParseLibrary(text, &lib, &error)) << error;
    }
    HelpLibrary lib;
};

// Every panel id the program can ask for.
std::set<uint16_t> PanelsNamedByTheProgram() {
    std::set<uint16_t> ids;
    const HELPTABLEDEF& t = clientHelpTable;
    for (USHORT i = 0; i < t.count; ++i) ids.insert(t.items[i].idExtPanel);
    for (USHORT s = 0; s < clientHelpSubtableCount; ++s)
        for (USHORT i = 0; i < clientHelpSubtables[s].count; ++i)
            ids.insert(clientHelpSubtables[s].items[i].idPanel);
    ids.insert(uint16_t(PANEL_KEYS));        // HM_QUERY_KEYS_HELP
    ids.insert(uint16_t(PANEL_NEWPROJECT));  // the Help buttons of the two message boxes
    ids.insert(uint16_t(PANEL_TIMERCONTROL));
    return ids;
}

TEST_F(ShippedLibrary, HoldsAPanelForEveryIdTheProgramNames) {
    std::set<uint16_t> named = PanelsNamedByTheProgram();
    EXPECT_EQ(named.size(), 29u);  // 811-817, 819-824, 830-838, 859, 860 and 921-925
    for (uint16_t id : named) EXPECT_NE(HelpFindPanel(lib, id), nullptr) << "no panel " << id;
}

TEST_F(ShippedLibrary, EveryLinkLeadsToAPanelThatExists) {
    int links = 0;
    for (const HelpPanel& p : lib.panels)
        for (uint16_t to : HelpPanelLinks(p.body)) {
            ++links;
            EXPECT_NE(HelpFindPanel(lib, to), nullptr)
                << "panel " << p.id << " links to missing panel " << to;
        }
    EXPECT_GT(links, 40);
}

TEST_F(ShippedLibrary, EveryPanelIsReachableAndSaysSomething) {
    std::set<uint16_t> reachable = PanelsNamedByTheProgram();
    for (const HelpPanel& p : lib.panels)
        for (uint16_t to : HelpPanelLinks(p.body)) reachable.insert(to);
    for (const HelpPanel& p : lib.panels) {
        EXPECT_TRUE(reachable.count(p.id)) << "nothing leads to panel " << p.id << " " << p.title;
        EXPECT_GE(HelpWords(p.body).size(), 15u) << "panel " << p.id << " says almost nothing";
    }
}

TEST_F(ShippedLibrary, SaysPlainlyHowTheSummaryPeriodsWork) {
    const HelpPanel* summary = HelpFindPanel(lib, uint16_t(PANEL_SUMMARY));
    ASSERT_NE(summary, nullptr);
    EXPECT_NE(summary->body.find("the moment the program started"), std::string::npos);
    EXPECT_NE(summary->body.find("period you chose last stays in effect"), std::string::npos);
}

TEST_F(ShippedLibrary, GivesEveryExitCodeOfTheStopMode) {
    bool found = false;
    for (const HelpPanel& p : lib.panels)
        if (p.body.find("client.exe s") != std::string::npos && p.body.find("| 3 |") != std::string::npos) {
            found = true;
            for (const char* code : {"| 0 |", "| 1 |", "| 2 |"})
                EXPECT_NE(p.body.find(code), std::string::npos) << code;
        }
    EXPECT_TRUE(found);
}

}  // namespace
