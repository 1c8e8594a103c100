// vellmora's own write commands with the window open: each goes through the
// window's service (the window holds the files), and its exit code, its line
// and the bytes it leaves are those of the closed-window command; the busy
// window refuses with exit code 1.
#include <functional>
#include <memory>
#include "bus.h"
#include "dos.h"
#include "bus_client.h"
#include "res/client.h"
#include "tests/support/private_bus.h"
#include "tests/support/process.h"
#include "tests/ui/dialog_flow.h"

namespace {

constexpr int32_t kNow = 7000;  // the window's clock (DialogFlow's)
constexpr int32_t kT0 = kNow - 3600;

Bytes fixturePro() {
    return Concat({ProjectBytes("Audit", 1, 7), ProjectBytes("Billing", 0, 8), ProjectBytes("Old", 0, 9, 1)});
}
Bytes fixtureLog() {
    return Concat({StartEventBytes(kT0 - 600, 8), StopEventBytes(kT0 - 60, {8}), StartEventBytes(kT0, 7)});
}

class CliThroughWindow : public DialogFlow {
protected:
    void SetUp() override {
        ASSERT_FALSE(bus.address().empty()) << "dbus-daemon did not start";
        StartOn(fixturePro(), fixtureLog());
    }
    void TearDown() override { DialogFlow::TearDown(); }
    // Runs vellmora in the window's folder while the window's loop runs.
    ProcessResult Vellmora(std::vector<std::string> args) {
        args.insert(args.begin(), VELLMORA_EXE);
        std::vector<std::string> env = {"PATH=" + sandbox.bin(""),
                                        "DBUS_SESSION_BUS_ADDRESS=" + bus.address(), "TZ=UTC0"};
        for (const std::string& e : SanitizerEnv()) env.push_back(e);
        pid_t pid =
            StartProcess({args, sandbox.path(), env}, sandbox.here("cli.out"), sandbox.here("cli.err"));
        ProcessResult r;
        EXPECT_TRUE(PumpWindowUntil([&] { return (r.code = WaitProcess(pid, 0)) != -2; }, 30))
            << "vellmora did not end";
        if (r.code == -2) r.code = EndProcess(pid);
        r.out = ReadTextFile(sandbox.here("cli.out"));
        r.err = ReadTextFile(sandbox.here("cli.err"));
        return r;
    }

    PrivateBus bus;
};

struct CliCase {
    const char* name;
    std::vector<std::string> args;
    int code;
    std::string line;  // the start of its one line (stdout on 0, stderr else)
    Bytes appended;    // to the log
    friend void PrintTo(const CliCase& c, std::ostream* os) { *os << c.name; }
};

const CliCase kCliCases[] = {
    {"Start", {"start", "Billing"}, 0, "started Billing at ", StartEventBytes(kNow, 8)},
    {"StartById", {"start", "--id", "8"}, 0, "started Billing at ", StartEventBytes(kNow, 8)},
    {"Stop", {"stop", "Audit"}, 0, "stopped Audit at ", StopEventBytes(kNow, {7})},
    {"StopAll", {"stop", "--all"}, 0, "stopped Audit at ", StopEventBytes(kNow, {7})},
    {"Switch",
     {"switch", "Billing"},
     0,
     "stopped Audit and started Billing at ",
     Concat({StopEventBytes(kNow, {7}), StartEventBytes(kNow, 8)})},
    {"SwitchToTheOneRunning", {"switch", "Audit"}, 0, "Audit runs already\n", {}},
    {"StartMarked", {"start", "Old"}, 1, "vellmora: Old (id 9) is marked for deletion", {}},
    {"StartRunning", {"start", "Audit"}, 1, "vellmora: Audit (id 7) runs already", {}},
    {"StopStopped", {"stop", "Billing"}, 1, "vellmora: Billing (id 8) is not running", {}},
    // vellmora's now is the machine's; the window's clock says 1970.
    {"StopAtAMomentTheWindowCallsFuture", {"stop", "Audit", "--at", "-1m"}, 2, "vellmora: the moment ", {}},
    {"Unknown", {"start", "Nobody"}, 2, "vellmora: no project is described as 'Nobody'", {}},
};

class CliCall : public CliThroughWindow, public ::testing::WithParamInterface<CliCase> {};

TEST_P(CliCall, GoesThroughTheWindowWithTheClosedWindowsOutcome) {
    const CliCase& c = GetParam();
    ProcessResult r = Vellmora(c.args);
    EXPECT_EQ(r.code, c.code) << r.err;
    const std::string& said = c.code == 0 ? r.out : r.err;
    EXPECT_EQ(said.compare(0, c.line.size(), c.line), 0) << said;
    EXPECT_EQ(std::count(said.begin(), said.end(), '\n'), 1) << said;
    EXPECT_EQ((c.code == 0 ? r.err : r.out), "");
    EXPECT_EQ(Log(), fixtureLog() + c.appended);
}

INSTANTIATE_TEST_SUITE_P(Cases, CliCall, ::testing::ValuesIn(kCliCases),
                         [](const auto& info) { return std::string(info.param.name); });

TEST_F(CliThroughWindow, NewProjectGoesThroughTheWindow) {
    ProcessResult r = Vellmora({"new", "Zed", "--start"});
    EXPECT_EQ(r.code, 0) << r.err;
    EXPECT_EQ(r.out.compare(0, 16, "new project Zed "), 0) << r.out;
    Bytes pro = Projects();
    ASSERT_EQ(pro.size(), 4u * 64);
    uint32_t id = pro[192 + 56] | pro[192 + 57] << 8;
    EXPECT_EQ(pro, fixturePro() + ProjectBytes("Zed", 1, id));
    EXPECT_EQ(Log(), fixtureLog() + StartEventBytes(kNow, id));
}

TEST_F(CliThroughWindow, ABusyWindowRefusesWithExitCode1AndWritesNothing) {
    ProcessResult r;
    script.ExpectDialog(IDD_TIMERCONTROL, [&](HWND dlg) {
        r = Vellmora({"stop", "--all"});
        ClickButton(dlg, DID_CANCEL);
    });
    Command(IDM_TIMERCONTROL);
    EXPECT_EQ(r.code, 1);
    EXPECT_EQ(r.err, "vellmora: a dialog is open in the window: finish it first\n");
    EXPECT_EQ(Log(), fixtureLog());
    // Once the dialog is closed the command goes through.
    EXPECT_EQ(Vellmora({"stop", "--all"}).code, 0);
    EXPECT_EQ(Log(), fixtureLog() + StopEventBytes(kNow, {7}));
}

// An import is no call of the window's: it is refused at once, nothing written.
TEST_F(CliThroughWindow, ImportIsRefusedAtOnceWhileTheWindowHoldsTheFiles) {
    const std::string history = R"([{"start":"19700101T000000Z","end":"19700101T001000Z","tags":["Zed"]}])";
    ASSERT_TRUE(WriteFileBytes(sandbox.here("h.json"), Bytes(history.begin(), history.end())));
    ProcessResult r = Vellmora({"import", "h.json"});
    EXPECT_EQ(r.code, 1);
    // Not the line of files held for 2 s by some other program.
    EXPECT_NE(r.err.find(": held by the running window: close the window first"), std::string::npos) << r.err;
    EXPECT_EQ(Log(), fixtureLog());
    EXPECT_EQ(Projects(), fixturePro());
}

TEST_F(CliThroughWindow, AWindowOfOtherFilesIsNeverAsked) {
    // Another folder's files, held by another program (this test), as a
    // second window of that folder would hold them.
    TempDir other;  // the current directory until it goes
    ASSERT_TRUE(WriteFileBytes(other.file("client.pro"), fixturePro()));
    ASSERT_TRUE(WriteFileBytes(other.file("client.prd"), fixtureLog()));
    HFILE held[2] = {0, 0};
    ULONG action = 0;
    for (int k = 0; k < 2; k++)
        ASSERT_EQ(
            DosOpen(other.file(k ? "client.prd" : "client.pro").c_str(), &held[k], &action, 0, FILE_NORMAL,
                    OPEN_ACTION_OPEN_IF_EXISTS, OPEN_SHARE_DENYREADWRITE | OPEN_ACCESS_READWRITE, nullptr),
            NO_ERROR);
    ProcessResult r = Vellmora({"--dir", other.path(), "stop", "--all"});
    DosClose(held[0]);
    DosClose(held[1]);
    EXPECT_EQ(r.code, 1);
    EXPECT_NE(r.err.find("the running window keeps other data files than " + other.file("client.pro")),
              std::string::npos)
        << r.err;
    EXPECT_EQ(ReadFileBytes(other.file("client.prd")), fixtureLog());
    EXPECT_EQ(Log(), fixtureLog());
    EXPECT_EQ(Projects(), fixturePro());
}

}  // namespace
