// The corrections over the window's session bus: each call writes to
// client.prc what the same operation writes on closed files (or refuses with
// the same named error and text, nothing written), Changed after each that
// wrote, Busy while a dialog is up, and the window's own state (Status's
// open start) following a moved open start at once.
#include <QDBusArgument>
#include <QDBusMetaType>
#include <functional>
#include <memory>
#include "bus.h"
#include "bus_client.h"
#include "core/correction_ops.h"
#include "core/data_files.h"
#include "res/client.h"
#include "tests/support/correction_bytes.h"
#include "tests/support/data_files_fixture.h"
#include "tests/support/private_bus.h"
#include "tests/ui/dialog_flow.h"

namespace {

constexpr int32_t kNow32 = 7000;        // DialogFlow's clock
// 7000 - 3600 = 3400, so Audit has been open for an hour when a call comes, and Billing's closed
// interval runs from 2800 to 3340. The times in the table below are offsets from these.
constexpr int32_t kT0 = kNow32 - 3600;  // Audit's open start

// Audit (7) runs since kT0 (start event at 32), Billing (8) ran from
// kT0 - 600 to kT0 - 60 (start event at 0), Old (9) is marked.
Bytes fixturePro() {
    return Concat({ProjectBytes("Audit", 1, 7), ProjectBytes("Billing", 0, 8), ProjectBytes("Old", 0, 9, 1)});
}
Bytes fixtureLog() {
    return Concat({StartEventBytes(kT0 - 600, 8), StopEventBytes(kT0 - 60, {8}), StartEventBytes(kT0, 7)});
}
// For BY_LOG the second field is the byte offset of the start event in the log, here 0 and 32.
// Project and start repeat what stands at that offset, so a name that fits no start event can be
// refused.
const IntervalName kBilling{BY_LOG, 0, 8, kT0 - 600}, kAudit{BY_LOG, 32, 7, kT0};

// Marshals the name by hand as a D-Bus structure (uuux). The casts matter: QDBusArgument picks the
// wire type from the C++ type, so a plain int field would go out as i and the signature would not
// match.
QVariant interval(const IntervalName& n) {
    QDBusArgument arg;
    arg.beginStructure();
    arg << uint(n.by) << uint(n.ref) << uint(n.project) << qlonglong(n.start);
    arg.endStructure();
    return QVariant::fromValue(arg);
}
// These three fix the wire type of a plain argument: u, x and s. A bare literal such as 0 in a
// QVariant is an int and would be sent as i.
QVariant u(uint v) { return QVariant::fromValue(v); }
QVariant x(qlonglong v) { return QVariant::fromValue(v); }
QVariant s(const char* utf8) { return QVariant(QString::fromUtf8(utf8)); }

// What the operation does on files no window holds, at the same clock.
struct Closed {
    CorrectionOpResult result;
    Bytes prc;
    // Kept apart from the bytes, so that a refused call which creates an empty client.prc does not
    // pass for one that creates no file.
    bool made = false;
};
// Makes the expected result: the operation runs on fresh copies of the fixture files in a
// temporary directory. The operation takes no path and works on whatever data files are open, so
// they are closed again here before a window opens its own in the same process.
Closed RunClosed(const Bytes& prc, const std::function<CorrectionOpResult()>& op) {
    Closed c;
    TempDir dir;
    // Empty bytes stand for no file at all, not for a file of length zero.
    if (!prc.empty()) { EXPECT_TRUE(WriteFileBytes(dir.file("client.prc"), prc)); }
    EXPECT_TRUE(WriteAndOpenDataFiles(dir.path(), fixturePro(), fixtureLog()));
    c.result = op();
    CloseDataFiles();
    c.made = FileExists(dir.file("client.prc"));
    c.prc = ReadFileBytes(dir.file("client.prc"));
    return c;
}

// Holds the private bus and the client around DialogFlow's window. The bus is a member, so it is
// up before a test body starts the window, and the client is declared after it and so destroyed
// before it.
class BusCorrections : public DialogFlow {
protected:
    // Starts no window: a test may first have to run the closed operation or script a box that
    // comes up at start-up.
    void SetUp() override { ASSERT_FALSE(bus.address().empty()) << "dbus-daemon did not start"; }
    // client.prc has to be in place before StartOn, because the window looks at it as it starts.
    // The name is checked last, so that a window which did not get onto the bus fails here and not
    // as a string of failed calls.
    void StartWindow(const Bytes& prc = {}) {
        if (!prc.empty()) { ASSERT_TRUE(WriteFileBytes(sandbox.here("client.prc"), prc)); }
        StartOn(fixturePro(), fixtureLog());
        client = std::make_unique<BusTestClient>();
        ASSERT_TRUE(client->connected());
        ASSERT_TRUE(client->NameOwned());
    }
    Bytes Prc() const { return ReadFileBytes(sandbox.here("client.prc")); }
    void TearDown() override {
        // The client's connection goes first, while the window and the bus it talks to still
        // exist.
        client.reset();
        DialogFlow::TearDown();
    }
    PrivateBus bus;
    std::unique_ptr<BusTestClient> client;
};

// One correction written twice, as bus arguments and as a direct call. Both are functions, so
// nothing is marshalled or run while the static table is built: closed needs open data files,
// which RunClosed provides.
struct CorrectionCall {
    const char* name;
    Bytes before;  // client.prc before; empty: none
    const char* member;
    std::function<QList<QVariant>()> args;
    std::function<CorrectionOpResult()> closed;
    const char* error;  // "" for success
    // Without this googletest would print a failing parameter as raw bytes.
    friend void PrintTo(const CorrectionCall& c, std::ostream* os) { *os << c.name; }
};

// The numbers in args and closed must be kept in step by hand. The expected error is stated
// separately, so a case in which both sides agree on the wrong outcome still fails.
const CorrectionCall kCalls[] = {
    {"Note",
     {},
     "Note",
     [] {
         return QList<QVariant>{interval(kBilling), s("Caf\xc3\xa9 call")};
     },
     [] { return NoteInterval(kBilling, "Caf\xc3\xa9 call"); },
     ""},
    {"NoteOnTheRunningOne",
     {},
     "Note",
     [] {
         // A running interval takes a note like a closed one, although its end cannot be changed
         // and it cannot be removed (see the Running cases below).
         return QList<QVariant>{interval(kAudit), s("now")};
     },
     [] { return NoteInterval(kAudit, "now"); },
     ""},
    {"NoteOfTwoLines",
     {},
     "Note",
     [] {
         return QList<QVariant>{interval(kBilling), s("a\nb")};
     },
     [] { return NoteInterval(kBilling, "a\nb"); },
     BUSERR_BADNOTE},
    {"NoteOnNoInterval",
     {},
     "Note",
     [] {
         // The start events stand at 0 and 32, so offset 16 names no interval even though project
         // and start are Billing's.
         return QList<QVariant>{interval({BY_LOG, 16, 8, kT0 - 600}), s("x")};
     },
     [] {
         return NoteInterval({BY_LOG, 16, 8, kT0 - 600}, "x");
     },
     BUSERR_NOSUCHINTERVAL},
    {"Add",
     {},
     "Add",
     [] {
         // 3340 to 3460 begins at the very second Billing stopped: touching is no overlap. It does
         // cross Audit's open interval from 3400, but that is another project.
         return QList<QVariant>{u(8), x(kT0 - 60), x(kT0 + 60), s("forgot")};
     },
     [] { return AddInterval(8, kT0 - 60, kT0 + 60, "forgot"); },
     ""},
    {"AddOverlapping",
     {},
     "Add",
     [] {
         // 2700 to 2900 shares 100 seconds with Billing's own 2800 to 3340.
         return QList<QVariant>{u(8), x(kT0 - 700), x(kT0 - 500), s("")};
     },
     [] { return AddInterval(8, kT0 - 700, kT0 - 500, ""); },
     BUSERR_OVERLAP},
    {"AddPastTheOpenStart",
     {},
     "Add",
     [] {
         // The same span as in Add, but for Audit: 3460 lies behind its open start of 3400, so it
         // runs into the open interval.
         return QList<QVariant>{u(7), x(kT0 - 60), x(kT0 + 60), s("")};
     },
     [] { return AddInterval(7, kT0 - 60, kT0 + 60, ""); },
     BUSERR_OVERLAP},
    {"AddInTheFuture",
     {},
     "Add",
     [] {
         // 6990 to 7010 ends ten seconds after the clock's 7000.
         return QList<QVariant>{u(8), x(kNow32 - 10), x(kNow32 + 10), s("")};
     },
     [] { return AddInterval(8, kNow32 - 10, kNow32 + 10, ""); },
     BUSERR_BADTIME},
    {"AddBeyondTheTimeField",
     {},
     "Add",
     [] {
         // The bus argument is 64 bits wide and carries 2147483648, one more than an int32 holds.
         // The direct call gets INT32_MAX, the nearest value that fits, and both must be refused
         // with the same text.
         return QList<QVariant>{u(8), x(kT0), x(qlonglong(INT32_MAX) + 1), s("")};
     },
     [] { return AddInterval(8, kT0, INT32_MAX, ""); },
     BUSERR_BADTIME},
    {"AddOfNoProject",
     {},
     "Add",
     [] {
         return QList<QVariant>{u(5), x(100), x(200), s("")};
     },
     [] { return AddInterval(5, 100, 200, ""); },
     BUSERR_NOSUCHPROJECT},
    {"ChangeTheOpenStart",
     {},
     "Change",
     [] {
         // The second argument is a mask of what to change. With CHANGE_FROM the new start is
         // 3370, and the zeros for end and project are not applied.
         return QList<QVariant>{interval(kAudit), u(CHANGE_FROM), x(kT0 - 30), x(0), u(0)};
     },
     [] { return ChangeInterval(kAudit, CHANGE_FROM, kT0 - 30, 0, 0); },
     ""},
    {"ChangeTheRunningEnd",
     {},
     "Change",
     [] {
         return QList<QVariant>{interval(kAudit), u(CHANGE_TO), x(0), x(kNow32), u(0)};
     },
     [] { return ChangeInterval(kAudit, CHANGE_TO, 0, kNow32, 0); },
     BUSERR_RUNNING},
    {"ChangeTheProject",
     {},
     "Change",
     [] {
         // Project 9 is marked, yet an interval may be moved to it.
         return QList<QVariant>{interval(kBilling), u(CHANGE_PROJECT), x(0), x(0), u(9)};
     },
     [] { return ChangeInterval(kBilling, CHANGE_PROJECT, 0, 0, 9); },
     ""},
    {"ChangeNothing",
     {},
     "Change",
     [] {
         return QList<QVariant>{interval(kBilling), u(0), x(0), x(0), u(0)};
     },
     [] { return ChangeInterval(kBilling, 0, 0, 0, 0); },
     BUSERR_NOCHANGE},
    {"Remove",
     {},
     "Remove",
     [] { return QList<QVariant>{interval(kBilling)}; },
     [] { return RemoveInterval(kBilling); },
     ""},
    {"RemoveTheRunningOne",
     {},
     "Remove",
     [] { return QList<QVariant>{interval(kAudit)}; },
     [] { return RemoveInterval(kAudit); },
     BUSERR_RUNNING},
    {"RemoveAnAddedOne", AddBytes(8, 100, 200), "Remove",
     [] {
         // An added interval is named by its correction's serial, here 1 for the single record in
         // the file, with project and start left 0. The answer to Add has the same form.
         return QList<QVariant>{interval({BY_ADDED, 1, 0, 0})};
     },
     [] {
         return RemoveInterval({BY_ADDED, 1, 0, 0});
     },
     ""},
    {"Undo", RemoveBytes(LogTarget(0, 8, kT0 - 600)), "Undo", [] { return QList<QVariant>{}; },
     [] { return UndoCorrection(); }, ""},
    {"UndoOfNothing",
     {},
     "Undo",
     [] { return QList<QVariant>{}; },
     [] { return UndoCorrection(); },
     BUSERR_NOTHINGTOUNDO},
    {"BehindATornRecord", Bytes(20, 0), "Remove", [] { return QList<QVariant>{interval(kBilling)}; },
     [] { return RemoveInterval(kBilling); }, BUSERR_DAMAGED},
    {"WrongSignature",
     {},
     "Note",
     [] {
         return QList<QVariant>{u(1), s("x")};
     },
     [] {
         // A call with a wrong signature has no counterpart among the operations. This result is a
         // placeholder: the file stays absent, the text comparison is skipped for InvalidArgs, and
         // the code must not be COP_FILE_DAMAGED, or the test would expect the start-up box.
         CorrectionOpResult r;
         r.error = COP_READ_FAILED;
         return r;
     },
     BUSERR_INVALIDARGS},
};

class EachCorrection : public BusCorrections, public ::testing::WithParamInterface<CorrectionCall> {};

// Runs the operation on closed files, then the same one over the bus, and compares error, text,
// answer, signal count and the bytes left behind.
TEST_P(EachCorrection, WritesWhatTheOperationWritesOnClosedFiles) {
    const CorrectionCall& c = GetParam();
    // Set before the closed run, so that both runs stamp their records with the same second.
    DosFaultSetTime(kNow32);
    Closed closed = RunClosed(c.before, c.closed);
    if (closed.result.error == COP_FILE_DAMAGED)  // said once, at start-up
        script.ExpectBox({" Vellmora",
                          sandbox.here("client.prc") +
                              ": the last correction, at byte 0, is cut short by a write that never "
                              "completed: it is left as it is, and no correction can be written behind it",
                          0, MB_OK | MB_MOVEABLE | MB_INFORMATION});
    StartWindow(c.before);
    BusAnswer a = client->Call(QString::fromLatin1(c.member), c.args());
    EXPECT_EQ(a.error.toStdString(), c.error) << a.message.toStdString();
    const std::string name = c.error;
    if (!name.empty() && name != BUSERR_INVALIDARGS) {
        // Indexed by project id: the operation's result carries just the id, while the text needs
        // the name. An id of 10 or more gets an empty name.
        const char* names[] = {"", "", "", "", "", "", "", "Audit", "Billing", "Old"};
        uint32_t id = closed.result.check.projectId;
        EXPECT_EQ(a.message.toStdString(), CorrectionOpErrorText(closed.result, id < 10 ? names[id] : ""));
    }
    if (name.empty()) {
        ASSERT_GE(a.args.size(), 1);
        // The serial is the first value of a successful answer, whichever correction it was.
        EXPECT_EQ(a.args[0].toUInt(), closed.result.serial);
        if (std::string(c.member) == "Undo") {
            ASSERT_EQ(a.args.size(), 2);
            EXPECT_EQ(a.args[1].toUInt(), closed.result.undone);
        }
        if (std::string(c.member) == "Add") {
            ASSERT_EQ(a.args.size(), 2);
            const QDBusArgument made = a.args[1].value<QDBusArgument>();
            uint by = 0, ref = 0, project = 0;
            // Starts at -1 so that a field that was never read cannot pass for the expected 0.
            qlonglong start = -1;
            made.beginStructure();
            made >> by >> ref >> project >> start;
            made.endStructure();
            EXPECT_EQ(by, uint(BY_ADDED));
            EXPECT_EQ(ref, closed.result.serial);
            EXPECT_EQ(project, 0u);
            EXPECT_EQ(start, 0);
        }
    }
    EXPECT_TRUE(client->Call("Status").error.isEmpty());  // after every signal sent before it
    EXPECT_EQ(client->changed(), name.empty() ? 1 : 0);
    // The window is shut down before the files are compared, so that whatever it writes on its way
    // out is compared too.
    ShutDownNow();
    EXPECT_EQ(FileExists(sandbox.here("client.prc")), closed.made);
    EXPECT_EQ(Prc(), closed.prc);
    // Checked against the input as well as the closed run: if the operation itself wrote something
    // on a refusal, both runs would agree and the line above would pass.
    if (!name.empty()) { EXPECT_EQ(Prc(), c.before); }
    // A correction lives in client.prc alone. The log and the project file keep their bytes even
    // when a start was moved or an interval removed.
    EXPECT_EQ(Log(), fixtureLog());
    EXPECT_EQ(Projects(), fixturePro());
}

INSTANTIATE_TEST_SUITE_P(Cases, EachCorrection, ::testing::ValuesIn(kCalls),
                         [](const auto& info) { return std::string(info.param.name); });

TEST_F(BusCorrections, EveryCorrectionIsBusyWhileTheTimerDialogIsUp) {
    StartWindow();
    // The records are shared because Send returns before the answer is there: each is filled in
    // later, from inside the dialog's loop.
    std::vector<std::shared_ptr<BusAnswer>> answers;
    script.ExpectDialog(IDD_TIMERCONTROL, [&](HWND dlg) {
        answers.push_back(client->Send("Note", {interval(kBilling), s("x")}));
        answers.push_back(client->Send("Add", {u(8), x(100), x(200), s("")}));
        answers.push_back(
            client->Send("Change", {interval(kAudit), u(CHANGE_FROM), x(kT0 - 30), x(0), u(0)}));
        answers.push_back(client->Send("Remove", {interval(kBilling)}));
        // Cancel hangs on the answer to the last call. Messages of one connection arrive in the
        // order sent, so the four before it have reached the window while the dialog was still up.
        answers.push_back(client->Send("Undo", {}, [dlg] { ClickButton(dlg, DID_CANCEL); }));
    });
    Command(IDM_TIMERCONTROL);
    ASSERT_TRUE(PumpWindowUntil([&] {
        for (const auto& a : answers)
            if (!a->answered) return false;
        // Without the count an empty list would satisfy the loop at once.
        return answers.size() == 5;
    }));
    for (const auto& a : answers) EXPECT_EQ(a->error, QString::fromLatin1(BUSERR_BUSY));
    EXPECT_FALSE(FileExists(sandbox.here("client.prc")));
    EXPECT_EQ(client->changed(), 0);
    // The same Remove succeeds once the dialog is gone, which shows that the dialog, not the
    // arguments, was the cause of the refusal.
    EXPECT_TRUE(client->Call("Remove", {interval(kBilling)}).error.isEmpty());
    EXPECT_EQ(Prc(), RemoveBytes(LogTarget(0, 8, kT0 - 600), kNow32));
}

// The window's state follows a moved open start at once: Status gives the
// corrected start, and an undo gives the logged one back.
TEST_F(BusCorrections, AMovedOpenStartIsTheOneStatusGives) {
    // Reads Audit's open start from a fresh Status call. It gives -1 when no row has id 7, apart
    // from the 0 that stands for a project that is not running.
    auto auditStart = [this] {
        BusAnswer a = client->Call("Status");
        const QDBusArgument arg = a.args.value(0).value<QDBusArgument>();
        qlonglong start = -1;
        arg.beginArray();
        while (!arg.atEnd()) {
            uint id = 0;
            QString description;
            bool running = false, marked = false;
            qlonglong open = 0;
            arg.beginStructure();
            // A structure is read field by field in order, so the unused ones have to be taken out
            // too before the next row can begin.
            arg >> id >> description >> running >> marked >> open;
            arg.endStructure();
            if (id == 7) start = open;
        }
        arg.endArray();
        return start;
    };
    StartWindow();
    EXPECT_EQ(auditStart(), kT0);
    // 3400 - 1800 = 1600 becomes the open start. The Stop below asks for 1599, one second before
    // it.
    ASSERT_TRUE(client->Call("Change", {interval(kAudit), u(CHANGE_FROM), x(kT0 - 1800), x(0), u(0)})
                    .error.isEmpty());
    EXPECT_EQ(auditStart(), kT0 - 1800);
    // A start --at judges against the moved start: before it is refused.
    EXPECT_EQ(client->Call("Stop", {QVariant::fromValue(QList<uint>{7}), x(kT0 - 1801)}).error,
              QString::fromLatin1(BUSERR_BADTIME));
    ASSERT_TRUE(client->Call("Undo").error.isEmpty());
    // The logged 3400 was never overwritten, so undoing the correction is enough to bring it back.
    EXPECT_EQ(auditStart(), kT0);
}

}  // namespace
