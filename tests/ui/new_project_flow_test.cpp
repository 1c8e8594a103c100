// The new project dialog driven with real input: what "Ok" asks of the main
// window for each way of filling the dialog (a new project appended and
// listed last, the timer control dialog, or the warning), checked on the
// project file and on the dialogs and boxes that follow.
#include <functional>
#include "core/project_file.h"
#include "res/client.h"
#include "tests/ui/dialog_flow.h"
#include "ui/new_project_dialog.h"

namespace {

const ExpectedBox kNoEntry{" Possible You Have Made Not Made An Entry ", "", PANEL_NEWPROJECT,
                           MB_OK | MB_ERROR | MB_HELP};
// A project with id 17 whose timer is stopped. The cases without an addition expect these exact
// bytes back, and a new project must get some other id.
const Bytes kExisting = ProjectBytes("Billing", 0, 17);

// What follows once the dialog has closed. TimerControl and NewProject both lead to the timer
// control dialog, but only NewProject adds a record; Warning leads to the kNoEntry box, and
// Nothing to neither.
enum class Outcome { TimerControl, NewProject, Warning, Nothing };

struct NewProjectCase {
    const char* name;
    std::function<void(HWND)> steps;  // ends with the button that closes the dialog
    Outcome outcome;
    // Found by GoogleTest when it prints a parameter, so a failure shows the case's name instead
    // of the raw bytes of the struct.
    friend void PrintTo(const NewProjectCase& c, std::ostream* os) { *os << c.name; }
};

// Settles after the typing because the callers go on to read or change the radio buttons that the
// text affects.
void typeInto(HWND dlg, const char* text) {
    TypeText(dlg, IDC_DESCRIPTION, text);
    Settle(dlg);
}

// Each name becomes a test name suffix, so it must be unique and made of letters, digits or
// underscores.
const NewProjectCase kCases[] = {
    {"OkAtOnce", [](HWND dlg) { ClickButton(dlg, DID_OK); }, Outcome::TimerControl},
    {"TypedAuditThenOk",
     [](HWND dlg) {
         typeInto(dlg, "Audit");
         EXPECT_TRUE(IsChecked(dlg, IDC_NEWCLIENT)) << "typing checks New Client";
         EXPECT_FALSE(IsChecked(dlg, IDC_STARTTIMER));
         ClickButton(dlg, DID_OK);
     },
     Outcome::NewProject},
    {"TypedAuditThenEnterOnOk",
     [](HWND dlg) {
         typeInto(dlg, "Audit");
         PressKeyOnFocus(PMKEY_TAB);  // from the field to "Ok"
         EXPECT_TRUE(HasFocus(dlg, DID_OK));
         PressKeyOnFocus(PMKEY_RETURN);
     },
     Outcome::NewProject},
    {"TypedThenStartTimer",
     [](HWND dlg) {
         typeInto(dlg, "Audit");
         // Goes back to Start Timer after the typing has checked New Client, so "Ok" finds text
         // together with the wrong button.
         ClickButton(dlg, IDC_STARTTIMER);
         Settle(dlg);
         ClickButton(dlg, DID_OK);
     },
     Outcome::Warning},
    {"NewClientWithoutText",
     [](HWND dlg) {
         ClickButton(dlg, IDC_NEWCLIENT);
         Settle(dlg);
         ClickButton(dlg, DID_OK);
     },
     Outcome::Warning},
    {"TypedThenDeletedThenOk",
     [](HWND dlg) {
         // Two characters need two backspaces. The field is then empty while New Client stays
         // checked, which ends like NewClientWithoutText.
         typeInto(dlg, "Au");
         PressKey(dlg, IDC_DESCRIPTION, PMKEY_BACKSPACE);
         PressKey(dlg, IDC_DESCRIPTION, PMKEY_BACKSPACE);
         Settle(dlg);
         EXPECT_TRUE(IsChecked(dlg, IDC_NEWCLIENT));
         ClickButton(dlg, DID_OK);
     },
     Outcome::Warning},
    {"Cancel",
     [](HWND dlg) {
         // Types a valid entry first, so the case shows that "Cancel" drops text that "Ok" would
         // have made into a project.
         typeInto(dlg, "Audit");
         ClickButton(dlg, DID_CANCEL);
     },
     Outcome::Nothing},
    {"EscapeInTheField",
     [](HWND dlg) {
         typeInto(dlg, "Audit");
         PressKey(dlg, IDC_DESCRIPTION, PMKEY_ESCAPE);
     },
     Outcome::Nothing},
};

class NewProjectDialog : public DialogFlow, public ::testing::WithParamInterface<NewProjectCase> {
protected:
    // textEntered lives outside the fixture, so a value left by one case could reach the next in
    // the same process.
    void SetUp() override { textEntered = 0; }  // as in a program just started
};

TEST_P(NewProjectDialog, OkAsksTheMainWindowForWhatTheDialogHolds) {
    const NewProjectCase& c = GetParam();
    StartOn(kExisting, {});
    script.ExpectDialog(IDD_NEWPROJECT, [&](HWND dlg) {
        EXPECT_TRUE(IsChecked(dlg, IDC_STARTTIMER)) << "Start Timer is checked at opening";
        EXPECT_EQ(PmInputFocus(), dlg) << "the focus is on the dialog window itself";
        c.steps(dlg);
    });
    // Filled while Command runs, and only if the timer control dialog comes up; it stays empty for
    // Warning and Nothing.
    std::vector<std::string> listed;
    auto readTimerControl = [&](HWND dlg) {
        listed = ListItems(dlg, IDC_PROJECTLIST);
        ClickButton(dlg, DID_CANCEL);
    };
    // The follow-up has to be scripted before Command, since the dialogs and boxes come up while
    // that call runs.
    if (c.outcome == Outcome::TimerControl || c.outcome == Outcome::NewProject)
        script.ExpectDialog(IDD_TIMERCONTROL, readTimerControl);
    if (c.outcome == Outcome::Warning) script.ExpectBox(kNoEntry);

    Pumped p = Command(IDM_NEWPROJECT);
    EXPECT_FALSE(p.quit);
    Bytes projects = Projects();
    if (c.outcome == Outcome::NewProject) {
        // Stops the test on a wrong size, because the decoding below reads a whole record starting
        // at RECORD_SIZE.
        ASSERT_EQ(projects.size(), 2 * RECORD_SIZE);
        ProjectRecord added = DecodeProjectRecord(projects.data() + RECORD_SIZE);
        EXPECT_EQ(std::string(added.description), "Audit");
        EXPECT_NE(added.projectId, 17u) << "a fresh id";
        EXPECT_LT(added.projectId, PROJECT_ID_LIMIT);
        // Builds the expected record from the id just read and compares all its bytes, so fields
        // not checked above, such as the stopped timer, are covered too.
        EXPECT_EQ(Bytes(projects.begin() + RECORD_SIZE, projects.end()),
                  ProjectBytes("Audit", 0, added.projectId));
        EXPECT_EQ(listed, (std::vector<std::string>{"Billing", "Audit"}));
    } else {
        EXPECT_EQ(projects, kExisting) << "nothing is added";
        if (c.outcome == Outcome::TimerControl) { EXPECT_EQ(listed, std::vector<std::string>{"Billing"}); }
    }
    // Holds for every outcome: neither adding a project nor opening the timer control dialog and
    // cancelling it writes a timer event.
    EXPECT_TRUE(Log().empty());
}

// First use: "Ok" at once opens the timer control dialog on the empty
// project file; its "Ok" has nothing to save and shows no failure.
TEST_F(DialogFlow, OkAtOnceOnFirstUseOpensAnEmptyTimerControlThatClosesQuietly) {
    // Both dialogs are scripted in the callback given to Start because they come up during the
    // start itself, without a menu command from the test.
    Pumped started = Start([this] {
        script.ExpectDialog(IDD_NEWPROJECT, [](HWND dlg) { ClickButton(dlg, DID_OK); });
        script.ExpectDialog(IDD_TIMERCONTROL, [](HWND dlg) {
            EXPECT_TRUE(ListItems(dlg, IDC_PROJECTLIST).empty());
            ClickButton(dlg, DID_OK);
        });
    });
    EXPECT_FALSE(started.quit);
    // With no project file in the current directory, the start uses the data files beside the
    // program, hence bin and not here.
    EXPECT_TRUE(ReadFileBytes(sandbox.bin("client.pro")).empty());
    EXPECT_TRUE(ReadFileBytes(sandbox.bin("client.prd")).empty());
}

INSTANTIATE_TEST_SUITE_P(Fillings, NewProjectDialog, ::testing::ValuesIn(kCases),
                         [](const auto& info) { return std::string(info.param.name); });

}  // namespace
