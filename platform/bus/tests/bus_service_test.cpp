// The window's service on a session bus of the test's own, with the window
// running in this test program: each call does to the files exactly what the
// same operation does on closed files, refusals with their named errors and
// nothing written, Busy while a dialog or a message box is up and success
// after it, Changed after the dialogs' commits and after the calls, Status
// always, and the window's own summary counting what was done from outside.
#include <QApplication>
#include <QDBusArgument>
#include <QDBusMetaType>
#include <QTest>
#include <QWidget>
#include <algorithm>
#include <climits>
#include <cstdlib>
#include <ctime>
#include <functional>
#include <memory>
#include "bus.h"
#include "bus_client.h"
#include "core/data_files.h"
#include "core/timer_op_text.h"
#include "core/timer_ops.h"
#include "report/intervals.h"
#include "res/client.h"
#include "tests/support/data_files_fixture.h"
#include "tests/support/private_bus.h"
#include "tests/support/process.h"
#include "tests/ui/dialog_flow.h"
#include "ui/app_state.h"

namespace {

constexpr int32_t kNow32 = 7000;        // DialogFlow's clock
// 7000 - 3600 = 3400. The table's limits follow from it: Billing last stopped at 3340, Audit can
// be stopped from 3400 on, and nothing may lie after 7000.
constexpr int32_t kT0 = kNow32 - 3600;  // Audit's open start

// Audit (7) runs since kT0, Billing (8) stopped at kT0 - 60, Old (9) is marked.
Bytes fixturePro() {
    // The running flag and the open start in the log below have to agree: Audit is flagged as
    // running and has a start without a stop.
    return Concat({ProjectBytes("Audit", 1, 7), ProjectBytes("Billing", 0, 8), ProjectBytes("Old", 0, 9, 1)});
}
Bytes fixtureLog() {
    return Concat({StartEventBytes(kT0 - 600, 8), StopEventBytes(kT0 - 60, {8}), StartEventBytes(kT0, 7)});
}

// The list goes out as au. Since the element type is fixed, an empty list still has that signature
// and reaches the operation instead of being refused as a wrong argument.
QVariant ids(std::initializer_list<uint> list) { return QVariant::fromValue(QList<uint>(list)); }
// Times travel as 64-bit x, so a test can also send one that does not fit the files' 32-bit field.
QVariant at(qlonglong t) { return QVariant::fromValue(t); }
QString err(const char* name) { return QString::fromLatin1(name); }

// What an operation leaves in files that no window holds, from the same
// files at the same clock: the closed-window case the bus must match.
struct ClosedResult {
    TimerOpResult result;
    Bytes pro, prd;
};
// The files must be closed again before the window opens its own, because the operation works on
// the data files this process has open. The result is taken before the close and the bytes after
// it.
ClosedResult RunClosed(const std::function<TimerOpResult()>& op) {
    ClosedResult r;
    TempDir dir;  // the current directory until it goes
    EXPECT_TRUE(WriteAndOpenDataFiles(dir.path(), fixturePro(), fixtureLog()));
    r.result = op();
    CloseDataFiles();
    r.pro = ReadFileBytes(dir.file("client.pro"));
    r.prd = ReadFileBytes(dir.file("client.prd"));
    return r;
}

// A plain search for a run of bytes, zeros included. An empty needle is found in anything.
bool Contains(const Bytes& haystack, const Bytes& needle) {
    return std::search(haystack.begin(), haystack.end(), needle.begin(), needle.end()) != haystack.end();
}

// Common ground of the tests here: a private bus that outlives the client, and a window started by
// the test itself, since some tests prepare files, clock or environment first.
class BusFlow : public DialogFlow {
protected:
    void SetUp() override { ASSERT_FALSE(bus.address().empty()) << "dbus-daemon did not start"; }
    // The default arguments are built anew for each call, so a test may pass a longer project file
    // and keep the usual log.
    void StartWindow(const Bytes& pro = fixturePro(), const Bytes& log = fixtureLog()) {
        StartOn(pro, log);
        client = std::make_unique<BusTestClient>();
        ASSERT_TRUE(client->connected());
        // Owning the name is what makes the window reachable. Checking it here separates a failed
        // start from a failed call.
        ASSERT_TRUE(client->NameOwned());
    }
    // A call that must answer before the next step: its reply comes after
    // every signal sent before it, so Changed counts are settled then too.
    void Barrier() { EXPECT_TRUE(client->Call("Status").error.isEmpty()); }
    void TearDown() override {
        // Drop the client's connection while the window and the bus are still there, then let
        // DialogFlow take the window down.
        client.reset();
        DialogFlow::TearDown();
    }

    PrivateBus bus;
    std::unique_ptr<BusTestClient> client;
};

// ---- Each call against the closed-window operation ----

struct CallCase {
    const char* name;
    const char* member;
    std::function<QList<QVariant>()> args;
    std::function<TimerOpResult()> closed;
    const char* error;  // "" for success
    friend void PrintTo(const CallCase& c, std::ostream* os) { *os << c.name; }
};

// Both sides of a row must name the same ids and time. StopAllNow differs on purpose: it sends -5
// where the operation gets 0, since over the bus a negative time means now just as 0 does.
const CallCase kCallCases[] = {
    {"StartNow", "Start",
     [] {
         return QList<QVariant>{ids({8}), at(0)};
     },
     [] { return StartTimers({8}, 0); }, ""},
    {"StartAtItsLastStop", "Start",
     [] {
         // 3340 is the earliest start allowed for Billing, the second of its last stop.
         // StartBeforeItsLastStop tries 3339 and is refused.
         return QList<QVariant>{ids({8}), at(kT0 - 60)};
     },
     [] { return StartTimers({8}, kT0 - 60); }, ""},
    {"StartNothing", "Start",
     [] {
         // Starting no project is a success, not an error.
         return QList<QVariant>{ids({}), at(0)};
     },
     [] { return StartTimers({}, 0); }, ""},
    {"StopAtTheOpenStart", "Stop",
     [] {
         // A stop at the second of the start is accepted and leaves an interval of zero length.
         // One second earlier, 3399, is BadTime below.
         return QList<QVariant>{ids({7}), at(kT0)};
     },
     [] { return StopTimers({7}, kT0); }, ""},
    {"StopAtNow", "Stop",
     [] {
         // 7000 is the clock itself, the latest time allowed. StopInTheFuture sends 7001.
         return QList<QVariant>{ids({7}), at(kNow32)};
     },
     [] { return StopTimers({7}, kNow32); }, ""},
    {"StopAllNow", "StopAll", [] { return QList<QVariant>{at(-5)}; }, [] { return StopAllTimersAt(0); }, ""},
    {"StopAllEarlier", "StopAll", [] { return QList<QVariant>{at(kT0 + 60)}; },
     [] { return StopAllTimersAt(kT0 + 60); }, ""},
    {"SwitchToAStoppedOne", "Switch",
     [] {
         return QList<QVariant>{QVariant(uint(8)), at(0)};
     },
     [] { return SwitchTimer(8, 0); }, ""},
    {"SwitchToTheRunningOne", "Switch",
     [] {
         // Switching to the project that already runs is no error, whereas Start refuses it as
         // AlreadyRunning.
         return QList<QVariant>{QVariant(uint(7)), at(0)};
     },
     [] { return SwitchTimer(7, 0); }, ""},
    {"StartUnknown", "Start",
     [] {
         return QList<QVariant>{ids({5}), at(0)};
     },
     [] { return StartTimers({5}, 0); }, BUSERR_NOSUCHPROJECT},
    {"StartMarked", "Start",
     [] {
         return QList<QVariant>{ids({9}), at(0)};
     },
     [] { return StartTimers({9}, 0); }, BUSERR_MARKED},
    {"StartRunning", "Start",
     [] {
         return QList<QVariant>{ids({7}), at(0)};
     },
     [] { return StartTimers({7}, 0); }, BUSERR_ALREADYRUNNING},
    {"StopStopped", "Stop",
     [] {
         return QList<QVariant>{ids({8}), at(0)};
     },
     [] { return StopTimers({8}, 0); }, BUSERR_NOTRUNNING},
    {"StopBeforeTheOpenStart", "Stop",
     [] {
         return QList<QVariant>{ids({7}), at(kT0 - 1)};
     },
     [] { return StopTimers({7}, kT0 - 1); }, BUSERR_BADTIME},
    {"StopInTheFuture", "Stop",
     [] {
         return QList<QVariant>{ids({7}), at(kNow32 + 1)};
     },
     [] { return StopTimers({7}, kNow32 + 1); }, BUSERR_BADTIME},
    {"StopBeyondTheTimeField", "Stop",
     [] {
         // 2147483648 no longer fits an int32. The operation cannot be given that number, so it
         // gets INT32_MAX, which is refused as a time in the future with the same text.
         return QList<QVariant>{ids({7}), at(qlonglong(INT32_MAX) + 1)};
     },
     [] { return StopTimers({7}, INT32_MAX); }, BUSERR_BADTIME},
    {"StartBeforeItsLastStop", "Start",
     [] {
         return QList<QVariant>{ids({8}), at(kT0 - 61)};
     },
     [] { return StartTimers({8}, kT0 - 61); }, BUSERR_BADTIME},
    {"SwitchToUnknown", "Switch",
     [] {
         return QList<QVariant>{QVariant(uint(5)), at(0)};
     },
     [] { return SwitchTimer(5, 0); }, BUSERR_NOSUCHPROJECT},
    {"WrongSignature", "Start",
     [] {
         // A single u where the method takes a list, au.
         return QList<QVariant>{QVariant(uint(8)), at(0)};
     },
     [] {
         // No operation matches a call with a wrong signature. TOP_DESCRIPTION serves as the mark
         // by which the test below skips the comparison of texts.
         TimerOpResult r;
         r.error = TOP_DESCRIPTION;
         return r;
     },
     BUSERR_INVALIDARGS},
};

class EachCall : public BusFlow, public ::testing::WithParamInterface<CallCase> {};

// Does the operation on closed files first and the call second, from equal files at an equal
// clock, then compares error, text, signals, answer and both files.
TEST_P(EachCall, WritesWhatTheOperationWritesOnClosedFiles) {
    const CallCase& c = GetParam();
    // The clock has to stand before the closed run: events are stamped with it, and a different
    // second would make the logs differ.
    DosFaultSetTime(kNow32);
    ClosedResult closed = RunClosed(c.closed);
    StartWindow();
    BusAnswer a = client->Call(QString::fromLatin1(c.member), c.args());
    EXPECT_EQ(a.error.toStdString(), c.error) << a.message.toStdString();
    if (*c.error) {
        EXPECT_FALSE(a.message.isEmpty());
        // A refusal has to be a single line, whatever its cause, InvalidArgs included.
        EXPECT_FALSE(a.message.contains(QLatin1Char('\n')));
    }
    // The window says what vellmora says for the same refusal on closed files.
    if (closed.result.error != TOP_OK && closed.result.error != TOP_DESCRIPTION) {
        // The index is the project id. The result names the project by id alone, and the text
        // wants its description, which is empty for an id of 10 or more.
        const char* names[] = {"", "", "", "", "", "", "", "Audit", "Billing", "Old"};
        uint32_t id = closed.result.projectId;
        EXPECT_EQ(a.message.toStdString(), TimerOpErrorText(closed.result, id < 10 ? names[id] : ""));
    }
    // Whether to expect a signal is taken from the closed run and not from the row: a call can
    // succeed and still write nothing, and then no Changed may come.
    bool wrote = closed.prd != fixtureLog();
    // Changed comes before the reply, and only when the files changed.
    Barrier();
    EXPECT_EQ(client->changed(), wrote ? 1 : 0);
    // StopAll answers what it stopped; Switch what it stopped and started.
    const std::string member = c.member;
    if ((member == "StopAll" || member == "Switch") && !*c.error) {
        ASSERT_EQ(a.args.size(), member == "Switch" ? 2 : 1);
        // An array arrives inside the variant as an unread QDBusArgument. qdbus_cast unpacks it,
        // where a plain value<QList<uint>>() would give an empty list.
        QList<uint> stopped = qdbus_cast<QList<uint>>(a.args[0]);
        EXPECT_EQ(std::vector<uint32_t>(stopped.begin(), stopped.end()), closed.result.stopped);
        if (member == "Switch") {
            QList<uint> started = qdbus_cast<QList<uint>>(a.args[1]);
            EXPECT_EQ(std::vector<uint32_t>(started.begin(), started.end()), closed.result.started);
        }
    }
    // Shut down first, so that the comparison also covers what the window writes as it closes.
    ShutDownNow();
    if (!*c.error) {
        EXPECT_EQ(Log(), closed.prd);
        EXPECT_EQ(Projects(), closed.pro);
    } else {
        // A refusal is held against the fixture itself, since an operation that wrote before
        // refusing would spoil the closed copy in the same way.
        EXPECT_EQ(Log(), fixtureLog());
        EXPECT_EQ(Projects(), fixturePro());
    }
}

INSTANTIATE_TEST_SUITE_P(Cases, EachCall, ::testing::ValuesIn(kCallCases),
                         [](const auto& info) { return std::string(info.param.name); });

// ---- NewProject (its id is drawn fresh, so the record is built with it) ----

struct NewCase {
    const char* name;
    QString description;
    bool start;
    const char* error;
    // One byte for each character, as in Windows-1252: the e with an acute accent is E9, the euro
    // sign 80 and the en dash 96.
    std::string onDisk;  // the description as the record holds it
    friend void PrintTo(const NewCase& c, std::ostream* os) { *os << c.name; }
};

// The limit is fifty characters: 50 are stored whole, 51 are refused rather than cut. Text with no
// single-byte form is refused too, not stored with substitutes.
const NewCase kNewCases[] = {
    {"Plain", QStringLiteral("Zed"), false, "", "Zed"},
    {"Started", QStringLiteral("Zed"), true, "", "Zed"},
    {"Latin1", QString::fromUtf8("Caf\xc3\xa9"), false, "", "Caf\xe9"},
    {"EuroAndDash", QString::fromUtf8("\xe2\x82\xac 5 \xe2\x80\x93 fee"), false, "", "\x80 5 \x96 fee"},
    {"FiftyCharacters", QString(50, QLatin1Char('x')), false, "", std::string(50, 'x')},
    {"FiftyOneCharacters", QString(51, QLatin1Char('x')), false, BUSERR_BADDESCRIPTION, ""},
    {"Empty", QString(), false, BUSERR_BADDESCRIPTION, ""},
    {"BeyondLatin1", QString::fromUtf8("\xe6\x97\xa5\xe6\x9c\xac"), false, BUSERR_BADDESCRIPTION, ""},
};

class NewProjectCall : public BusFlow, public ::testing::WithParamInterface<NewCase> {};

TEST_P(NewProjectCall, AppendsTheRecordTheDialogMakes) {
    const NewCase& c = GetParam();
    StartWindow();
    BusAnswer a = client->Call("NewProject", {QVariant(c.description), QVariant(c.start)});
    EXPECT_EQ(a.error.toStdString(), c.error) << a.message.toStdString();
    uint32_t id = 0;
    if (!*c.error) {
        ASSERT_EQ(a.args.size(), 1);
        id = a.args[0].toUInt();
        // Ids are drawn from the range up to 32767, the largest signed 16-bit number.
        EXPECT_LE(id, 32767u);
    }
    Barrier();
    // A new project that is started as well appends to two files but still sends a single Changed.
    EXPECT_EQ(client->changed(), *c.error ? 0 : 1);
    ShutDownNow();
    if (*c.error) {
        EXPECT_EQ(Projects(), fixturePro());
        EXPECT_EQ(Log(), fixtureLog());
        return;
    }
    // The record goes behind the existing ones, which keep their bytes, and its running flag is
    // set if the project was started.
    EXPECT_EQ(Projects(), fixturePro() + ProjectBytes(c.onDisk, c.start ? 1 : 0, id));
    // The start event carries the clock's 7000 and the new id. Without start the log is not
    // touched.
    EXPECT_EQ(Log(), c.start ? fixtureLog() + StartEventBytes(kNow32, id) : fixtureLog());
}

INSTANTIATE_TEST_SUITE_P(Cases, NewProjectCall, ::testing::ValuesIn(kNewCases),
                         [](const auto& info) { return std::string(info.param.name); });

// ---- Status ----

struct StatusRow {
    uint id;
    QString description;
    bool running, marked;
    qlonglong openStart;
    // Lets whole lists of rows be compared in one EXPECT_EQ.
    bool operator==(const StatusRow&) const = default;
};

// Unpacks the answer to Status. An answer that does not hold exactly one value, such as an error,
// gives no rows, so the caller's comparison fails instead of reading past the end.
std::vector<StatusRow> StatusRows(const BusAnswer& a) {
    std::vector<StatusRow> rows;
    if (a.args.size() != 1) return rows;
    const QDBusArgument arg = a.args[0].value<QDBusArgument>();
    // Checked before reading, because the extraction below relies on this order of fields and
    // reports no mismatch of its own.
    EXPECT_EQ(arg.currentSignature(), QStringLiteral("a(usbbx)"));
    arg.beginArray();
    while (!arg.atEnd()) {
        StatusRow r{};
        arg.beginStructure();
        arg >> r.id >> r.description >> r.running >> r.marked >> r.openStart;
        arg.endStructure();
        rows.push_back(r);
    }
    arg.endArray();
    return rows;
}

// The two flags are printed side by side: Audit, running and not marked, reads (7 Audit 10 3400).
void PrintTo(const StatusRow& r, std::ostream* os) {
    *os << "(" << r.id << " " << r.description.toStdString() << " " << r.running << r.marked << " "
        << r.openStart << ")";
}

TEST_F(BusFlow, StatusGivesEveryProjectInFileOrderWithItsOpenStartInUtf8) {
    // The added names are given as the bytes on disk, E9 and 80. Status has to turn them into
    // proper text, and it lists the marked project along with the others.
    StartWindow(fixturePro() + ProjectBytes("Caf\xe9", 0, 11) + ProjectBytes("\x80 fee", 0, 12),
                fixtureLog());
    BusAnswer a = client->Call("Status");
    ASSERT_TRUE(a.error.isEmpty()) << a.message.toStdString();
    EXPECT_EQ(StatusRows(a),
              (std::vector<StatusRow>{{7, "Audit", true, false, kT0},
                                      {8, "Billing", false, false, 0},
                                      {9, "Old", false, true, 0},
                                      {11, QString::fromUtf8("Caf\xc3\xa9"), false, false, 0},
                                      {12, QString::fromUtf8("\xe2\x82\xac fee"), false, false, 0}}));
}

// Compares the device and inode numbers in the answer with those of the sandbox's files, project
// file first and log second. Numbers rather than paths make it a check of the very files held.
TEST_F(BusFlow, DataFilesNamesTheFilesTheWindowHolds) {
    StartWindow();
    BusAnswer a = client->Call("DataFiles");
    ASSERT_TRUE(a.error.isEmpty()) << a.message.toStdString();
    ASSERT_EQ(a.args.size(), 4);
    FILEID pro, prd;
    ASSERT_EQ(DosQueryPathId(sandbox.here("client.pro").c_str(), &pro), NO_ERROR);
    ASSERT_EQ(DosQueryPathId(sandbox.here("client.prd").c_str(), &prd), NO_ERROR);
    EXPECT_EQ(a.args[0].toULongLong(), pro.device);
    EXPECT_EQ(a.args[1].toULongLong(), pro.inode);
    EXPECT_EQ(a.args[2].toULongLong(), prd.device);
    EXPECT_EQ(a.args[3].toULongLong(), prd.inode);
    // If both had the same identity, an answer with the two files swapped would pass the checks
    // above.
    EXPECT_NE(pro, prd);
}

// ---- A method the window does not have ----

struct MemberCase {
    const char* name;
    const char* interface;  // "" for a call that names none
    const char* member;
    const char* error;      // "" for a reply
    friend void PrintTo(const MemberCase& c, std::ostream* os) { *os << c.name; }
};

class UnknownMember : public BusFlow, public ::testing::WithParamInterface<MemberCase> {};

TEST_P(UnknownMember, IsAnsweredByItsStandardErrorAndWritesNothing) {
    const MemberCase& c = GetParam();
    StartWindow();
    // Has to be a real string even when empty: Send takes a null pointer as the window's own
    // interface, and a pointer to an empty string as a call that names none.
    QString interface = QString::fromLatin1(c.interface);
    BusAnswer a = client->Call(QString::fromLatin1(c.member), {}, &interface);
    EXPECT_EQ(a.error.toStdString(), c.error) << a.message.toStdString();
    EXPECT_EQ(Log(), fixtureLog());
    EXPECT_EQ(Projects(), fixturePro());
}

INSTANTIATE_TEST_SUITE_P(
    Cases, UnknownMember,
    ::testing::Values(MemberCase{"OfTheWindowsInterface", BUS_INTERFACE, "Restart", BUSERR_UNKNOWNMETHOD},
                      MemberCase{"WithoutAnInterface", "", "Restart", BUSERR_UNKNOWNMETHOD},
                      MemberCase{"OfAnotherInterface", "org.example.Other", "Restart",
                                 "org.freedesktop.DBus.Error.UnknownInterface"},
                      MemberCase{"IntrospectWithoutAnInterface", "", "Introspect", ""}),
    [](const auto& info) { return std::string(info.param.name); });

// ---- Busy while a dialog or a message box is up ----

TEST_F(BusFlow, EveryChangeIsBusyWhileTheTimerDialogIsUpButStatusAnswers) {
    StartWindow();
    std::shared_ptr<BusAnswer> stop, start, status;
    script.ExpectDialog(IDD_TIMERCONTROL, [&](HWND dlg) {
        stop = client->Send("StopAll", {at(0)});
        start = client->Send("Start", {ids({8}), at(0)});
        // Sent last, so its answer comes when the other two calls have already reached the window,
        // and Cancel cannot free the window too early for them.
        status = client->Send("Status", {}, [dlg] { ClickButton(dlg, DID_CANCEL); });
    });
    Command(IDM_TIMERCONTROL);
    // The three records are created by the dialog's script, so the script must have run before
    // this condition looks into them.
    ASSERT_TRUE(PumpWindowUntil([&] { return stop->answered && start->answered && status->answered; }));
    for (const auto& a : {stop, start}) {
        EXPECT_EQ(a->error, err(BUSERR_BUSY));
        EXPECT_EQ(a->message, QStringLiteral("a dialog is open in the window: finish it first"));
    }
    EXPECT_TRUE(status->error.isEmpty());
    EXPECT_EQ(StatusRows(*status).size(), 3u);
    EXPECT_EQ(Log(), fixtureLog());
    EXPECT_EQ(Projects(), fixturePro());
    // With the dialog gone the same call works.
    EXPECT_TRUE(client->Call("StopAll", {at(0)}).error.isEmpty());
    // One stop event, at 7000 for Audit: the refused StopAll left nothing behind that the later
    // one would repeat.
    EXPECT_EQ(Log(), fixtureLog() + StopEventBytes(kNow32, {7}));
}

TEST_F(BusFlow, EveryChangeIsBusyWhileAMessageBoxIsUp) {
    StartWindow();
    std::shared_ptr<BusAnswer> start;
    script.ExpectBox({" All Timers Stopped Successfully ", "", 0, MB_OK, 0});  // shown for real
    // Queued before the command is given, because the command stays inside the message box until
    // somebody presses its button.
    PmInputSoon([&] {
        start = client->Send("Start", {ids({8}), at(0)}, [] {
            // Runs once the Busy answer is there, so the box is still up when the window judges
            // the call.
            HWND box = PmInputMessageBox();
            EXPECT_NE(box, 0u);
            EXPECT_TRUE(PmInputPressBoxButton(box, "OK"));
        });
    });
    Command(IDM_STOPALL);
    // No pumping is needed: the box closes on the answer alone. A null record means that the
    // queued step never ran.
    ASSERT_TRUE(start && start->answered);
    EXPECT_EQ(start->error, err(BUSERR_BUSY));
    // StopAll had written its stop event before the box came up, and the refused Start added
    // nothing to it.
    EXPECT_EQ(Log(), fixtureLog() + StopEventBytes(kNow32, {7}));
    EXPECT_TRUE(client->Call("Start", {ids({8}), at(0)}).error.isEmpty());
    EXPECT_EQ(Log(), fixtureLog() + StopEventBytes(kNow32, {7}) + StartEventBytes(kNow32, 8));
}

// A Busy call (a key bound to vellmora has no terminal to say it on) brings
// the dialog or box up top and flashes it; the focus stays with the window
// that had it, here a stand-in for the terminal.
TEST_F(BusFlow, ABusyCallFlashesTheDialogUpAndLeavesTheFocusWhereItWas) {
    StartWindow();
    bool dialogFlashed = false, boxFlashed = false, focusKept = false;
    QWidget terminal;
    auto busyCall = [&](HWND modal, bool* flashed) {
        // The dialog or box takes the focus as it comes up; then the terminal does.
        EXPECT_TRUE(QTest::qWaitFor([] { return QApplication::activeWindow() != nullptr; }));
        terminal.show();
        terminal.activateWindow();
        EXPECT_TRUE(QTest::qWaitForWindowActive(&terminal));
        // Not flashing beforehand, so that a flash seen after the call is the call's doing.
        EXPECT_FALSE(PmInputFlashing(modal));
        EXPECT_EQ(client->Call("Switch", {QVariant(uint(8)), at(0)}).error, err(BUSERR_BUSY));
        *flashed = PmInputFlashing(modal);
        focusKept = QApplication::activeWindow() == &terminal;
        // Gone again before the caller presses the button, so that the terminal does not stay up
        // into the next part.
        terminal.hide();
    };
    script.ExpectDialog(IDD_TIMERCONTROL, [&](HWND dlg) {
        busyCall(dlg, &dialogFlashed);
        ClickButton(dlg, DID_CANCEL);
    });
    Command(IDM_TIMERCONTROL);
    EXPECT_TRUE(dialogFlashed);
    // Checked here already, because the second round overwrites the flag.
    EXPECT_TRUE(focusKept);
    script.ExpectBox({" All Timers Stopped Successfully ", "", 0, MB_OK, 0});  // shown for real
    PmInputSoon([&] {
        HWND box = PmInputMessageBox();
        busyCall(box, &boxFlashed);
        EXPECT_TRUE(PmInputPressBoxButton(box, "OK"));
    });
    Command(IDM_STOPALL);
    EXPECT_TRUE(boxFlashed);
    EXPECT_TRUE(focusKept);
    // Neither Switch left a trace: the log has gained the menu's stop of Audit and no start of
    // Billing.
    EXPECT_EQ(Log(), fixtureLog() + StopEventBytes(kNow32, {7}));
}

// ---- Changed after the window's own changes ----

TEST_F(BusFlow, ChangedFollowsTheTimerDialogsCommitAndStopAllTimers) {
    StartWindow();
    script.ExpectDialog(IDD_TIMERCONTROL, [](HWND dlg) {
        // Index 1 is the second project in file order. The double click starts it in the dialog,
        // but the files change when OK commits it.
        DoubleClickListItem(dlg, IDC_PROJECTLIST, 1);  // Billing
        Settle(dlg);
        ClickButton(dlg, DID_OK);
    });
    Command(IDM_TIMERCONTROL);
    // The signal travels over the bus and may come after the dialog has closed, so the count is
    // awaited rather than read once.
    EXPECT_TRUE(PumpWindowUntil([&] { return client->changed() == 1; }));
    EXPECT_EQ(Log(), fixtureLog() + StartEventBytes(kNow32, 8));
    script.ExpectBox({" All Timers Stopped Successfully ", "", 0, MB_OK});
    Command(IDM_STOPALL);
    // The count runs on from the first change: 2 means one more signal for stopping the timers.
    EXPECT_TRUE(PumpWindowUntil([&] { return client->changed() == 2; }));
}

// ---- The window's own summary counts what was done from outside ----

TEST_F(BusFlow, TheSummaryCountsTheIntervalsMadeOverTheBus) {
    const char* oldTz = std::getenv("TZ");
    // Copied, because the pointer from getenv need not stay valid once setenv changes the
    // variable.
    std::string savedTz = oldTz ? oldTz : "";
    // The report prints local times. With the zone fixed to UTC, 7000 - 1800 = 5200 seconds reads
    // 01:26:40 on any machine.
    setenv("TZ", "UTC0", 1);
    tzset();
    periodStart = 0;
    StartWindow();
    // Billing from 01:26:40 to 01:41:40: a quarter of an hour, shown at its start.
    EXPECT_TRUE(client->Call("Start", {ids({8}), at(kNow32 - 1800)}).error.isEmpty());
    // 5200 to 6100 is 900 seconds. Both calls give past times, so the interval is complete without
    // moving the clock.
    EXPECT_TRUE(client->Call("Stop", {ids({8}), at(kNow32 - 900)}).error.isEmpty());
    script.ExpectDialog(IDD_SUMMARY, [](HWND dlg) {
        ClickButton(dlg, IDC_EARLIEST);
        ClickListItem(dlg, IDC_SUMMARYLIST, 1);  // Billing
        Settle(dlg);
        ClickButton(dlg, DID_OK);
    });
    script.ExpectBox({" View Summary Output ", "", 0, MB_YESNO, MBID_NO});
    Command(IDM_SUMMARY);
    Bytes report = ReadFileBytes(sandbox.here("PRINTFL.DAT"));
    // 900 / 3600 = 0.25 hours for the new interval. The 540 seconds from the fixture are 0.15, and
    // together they make the total of 0.40 looked for next.
    EXPECT_TRUE(Contains(report, ReportLineBytes("\nThu Jan  1 01:26:40 1970\n   0.25 Hours \n")));
    EXPECT_TRUE(Contains(report, ReportLineBytes("\n   0.40 Total Hours\n")));  // with 540 s before
    // The variable belongs to the whole process, so it is put back, or removed if it was not set,
    // and tzset makes the C library take it up for the tests that follow.
    if (oldTz)
        setenv("TZ", savedTz.c_str(), 1);
    else
        unsetenv("TZ");
    tzset();
}

// ---- A failed write ----

TEST_F(BusFlow, AFailedLogWriteIsWriteFailedOnTheBusAndLeavesBothFiles) {
    StartWindow();
    // Armed after the start, so that it is the call's write that fails and not one made while the
    // window opens its files.
    FailWrite();
    BusAnswer a = client->Call("Switch", {QVariant(uint(8)), at(0)});
    EXPECT_EQ(a.error, err(BUSERR_WRITEFAILED));
    // A switch is a stop and a start. When the write fails neither may remain, or Audit would be
    // stopped with nothing running in its place.
    EXPECT_EQ(Log(), fixtureLog());
    EXPECT_EQ(Projects(), fixturePro());
    // The next call, with the disk back, works.
    EXPECT_TRUE(client->Call("Switch", {QVariant(uint(8)), at(0)}).error.isEmpty());
    // The failure struck once, so the same call now goes through. Both events carry 7000, the stop
    // before the start.
    EXPECT_EQ(Log(), fixtureLog() + StopEventBytes(kNow32, {7}) + StartEventBytes(kNow32, 8));
}

// ---- The stop mode and the bus name ----

TEST_F(BusFlow, TheStopModeStillEndsWithExitCode1WhileTheWindowServesTheBus) {
    StartWindow();
    // A second process, started in the sandbox with the argument s while this one holds the files.
    // It has to end with code 1 and leave the log alone.
    ProcessResult r = RunProcess({{CLIENT_EXE, "s"}, sandbox.path(), {"PATH=" + sandbox.bin("")}}, 30);
    EXPECT_EQ(r.code, 1) << r.err;
    EXPECT_EQ(Log(), fixtureLog());
    // The window must still answer and do its work after the other process has been and gone.
    EXPECT_TRUE(client->Call("StopAll", {at(0)}).error.isEmpty());
}

TEST_F(BusFlow, WithoutASessionBusTheWindowRunsWithoutTheName) {
    std::string address = bus.address();
    // No socket exists at this path. It has to be set before StartOn, since the window looks for
    // its bus while it starts.
    setenv("DBUS_SESSION_BUS_ADDRESS", "unix:path=/nonexistent/vellmora-test-bus", 1);
    StartOn(fixturePro(), fixtureLog());
    // Put back before the client is made: the client connects as it is constructed and must reach
    // the real bus to ask about the name.
    setenv("DBUS_SESSION_BUS_ADDRESS", address.c_str(), 1);
    BusTestClient other;
    ASSERT_TRUE(other.connected());
    // The bus itself works, as the line above shows, so a missing owner means that the window did
    // not take the name.
    EXPECT_FALSE(other.NameOwned());
    // The window works as before.
    script.ExpectBox({" All Timers Stopped Successfully ", "", 0, MB_OK});
    Command(IDM_STOPALL);
    EXPECT_EQ(Log(), fixtureLog() + StopEventBytes(kNow32, {7}));
}

TEST_F(BusFlow, TheNameGoesWithTheWindow) {
    StartWindow();
    ShutDownNow();
    // The client has a connection of its own that outlasts the window, so it can still ask the
    // bus.
    EXPECT_FALSE(client->NameOwned());
}

}  // namespace
