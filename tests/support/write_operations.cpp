// The table of write operations and the attempt runner shared by the fault
// and crash tests. Fixtures are small: a few records, a few events, and for
// the report writer a log long enough that the report takes several writes.
#include "tests/support/write_operations.h"
#include <stdexcept>
#include "core/correction_ops.h"
#include "core/data_files.h"
#include "core/delete_marked.h"
#include "core/import_commit.h"
#include "core/project_file.h"
#include "core/quit.h"
#include "core/stop_all.h"
#include "core/timer_batch.h"
#include "core/timer_ops.h"
#include "report/intervals.h"
#include "report/report_writer.h"
#include "tests/support/cli_support.h"
#include "tests/support/correction_bytes.h"
#include "tests/support/data_files_fixture.h"
#include "tests/support/vector_lists.h"
#ifdef VM_FAULT_BUS_ROW
#include "ui/bus_commands.h"
#include "ui/tray_icon.h"
#endif

namespace {

int quitCount = 0;
void countQuit() { quitCount++; }

VectorLists lists;

const Bytes tail3 = {0xAA, 0xBB, 0xCC};
const Bytes tail5 = {1, 2, 3, 4, 5};
const Bytes newRecord = ProjectBytes("New", 0, 77);

// A log in which project 5 has 1500 intervals and project 6 as many, so
// that the report is written in several pieces.
Bytes reportLog() {
    Bytes log;
    int32_t t = 700000000;
    for (int i = 0; i < 1500; i++, t += 7200)
        log = Concat(
            {log, StartEventBytes(t, 5), StartEventBytes(t + 10, 6), StopEventBytes(t + 1800, {5, 6})});
    return log;
}

// One stop event naming every id but free: a new project can only get free.
Bytes everyIdBut(uint32_t free) {
    Bytes event(12 + 4 * (PROJECT_ID_LIMIT - 1));
    PutLe(event, 0, uint32_t(event.size()));
    PutLe(event, 4, 0);
    PutLe(event, 8, 40);
    size_t at = 12;
    for (uint32_t id = 0; id < PROJECT_ID_LIMIT; id++)
        if (id != free) PutLe(event, (at += 4) - 4, id);
    return event;
}

Operation row(const char* name, OpShape shape) {
    Operation op;
    op.name = name;
    op.shape = shape;
    return op;
}

std::vector<Operation> makeOperations() {
    std::vector<Operation> ops;
    {
        Operation op = row("StopAllTimers", OP_LOG_THEN_PROJECT);
        op.pro = Concat({ProjectBytes("A", 1, 1), ProjectBytes("B", 0, 2), ProjectBytes("C", 1, 3), tail3});
        op.prd = Concat({StartEventBytes(100, 1), StartEventBytes(200, 3)});
        op.okPro = Concat({ProjectBytes("A", 0, 1), ProjectBytes("B", 0, 2), ProjectBytes("C", 0, 3), tail3});
        op.okPrd = Concat({op.prd, StopEventBytes(FAULT_NOW, {1, 3})});
        op.run = [] { return StopAllTimers() != 0; };
        ops.push_back(op);
    }
    {
        // Starts A and C, stops B (running before) and A, marks D.
        Operation op = row("CommitBatch", OP_LOG_THEN_PROJECT);
        op.pro = Concat({ProjectBytes("A", 0, 10), ProjectBytes("B", 1, 11), ProjectBytes("C", 0, 12),
                         ProjectBytes("D", 0, 13)});
        op.prd = StartEventBytes(50, 11);
        op.okPro = Concat({ProjectBytes("A", 0, 10), ProjectBytes("B", 0, 11), ProjectBytes("C", 1, 12),
                           ProjectBytes("D", 0, 13, 1)});
        op.okPrd = Concat({op.prd, StartEventBytes(FAULT_NOW, 10), StartEventBytes(FAULT_NOW, 12),
                           StopEventBytes(FAULT_NOW, {11, 10})});
        op.prepare = [] {
            lists = VectorLists();
            OpenBatch(lists.Bind());
            Activate(0);
            Activate(2);
            SetMarkMode(1);
            Activate(3);
            lists.selectedTimed = {0, 1};  // B, then A
        };
        op.run = [] { return CommitBatch(false) != 0; };
        ops.push_back(op);
        // "Done": the same commit, and the program ends whether or not it was saved.
        op.name = "CommitBatchDone";
        op.okQuits = op.failedQuits = 1;
        op.run = [] { return CommitBatch(true) != 0; };
        ops.push_back(op);
    }
    {
        // The timer operations of vellmora and the window's bus service.
        const Bytes pro = Concat({ProjectBytes("A", 1, 1), ProjectBytes("B", 0, 2), ProjectBytes("C", 1, 3)});
        const Bytes prd = Concat({StartEventBytes(100, 1), StartEventBytes(200, 3)});
        Operation op = row("StartTimers", OP_LOG_THEN_PROJECT);
        op.pro = pro;
        op.prd = prd;
        op.okPro = Concat({ProjectBytes("A", 1, 1), ProjectBytes("B", 1, 2), ProjectBytes("C", 1, 3)});
        op.okPrd = Concat({prd, StartEventBytes(FAULT_NOW, 2)});
        op.run = [] { return StartTimers({2}, 0).error != TOP_OK; };
        ops.push_back(op);
        op.name = "StopTimersAt";
        op.okPro = Concat({ProjectBytes("A", 0, 1), ProjectBytes("B", 0, 2), ProjectBytes("C", 0, 3)});
        op.okPrd = Concat({prd, StopEventBytes(300, {1, 3})});
        op.run = [] { return StopTimers({3, 1}, 300).error != TOP_OK; };
        ops.push_back(op);
        op.name = "StopAllTimersAt";
        op.run = [] { return StopAllTimersAt(300).error != TOP_OK; };
        ops.push_back(op);
        op.name = "SwitchTimer";
        op.okPro = Concat({ProjectBytes("A", 0, 1), ProjectBytes("B", 1, 2), ProjectBytes("C", 0, 3)});
        op.okPrd = Concat({prd, StopEventBytes(FAULT_NOW, {1, 3}), StartEventBytes(FAULT_NOW, 2)});
        op.run = [] { return SwitchTimer(2, 0).error != TOP_OK; };
        ops.push_back(op);
#ifdef VM_FAULT_BUS_ROW
        // The window's handler of a session-bus call: the same switch, with
        // a named error for an answer when it fails.
        op.name = "BusSwitch";
        op.run = [] {
            BusRequest r;
            r.method = BUSM_SWITCH;
            r.ids = {2};
            ServeBusRequest(&r);
            return !r.error.empty();
        };
        ops.push_back(op);
        // The tray's "Stop PROJECT": one project stopped now, as the bus's Stop.
        op.name = "TrayStopProject";
        op.okPro = Concat({ProjectBytes("A", 1, 1), ProjectBytes("B", 0, 2), ProjectBytes("C", 0, 3)});
        op.okPrd = Concat({prd, StopEventBytes(FAULT_NOW, {3})});
        op.run = [] { return TrayStopProject(0, 3, 0); };
        ops.push_back(op);
#endif
    }
    {
        // A new project started at once: its start logged, then its record
        // appended running. The log leaves id 500 alone free.
        Operation op = row("AddProjectStarted", OP_LOG_THEN_APPEND);
        op.pro = ProjectBytes("A", 0, 1);
        op.prd = everyIdBut(500);
        op.okPro = Concat({op.pro, ProjectBytes("New", 1, 500)});
        op.okPrd = Concat({op.prd, StartEventBytes(FAULT_NOW, 500)});
        op.run = [] { return AddProject("New", true).error != TOP_OK; };
        ops.push_back(op);
    }
    {
        Operation op = row("DeleteMarkedProjects", OP_PROJECT_ONLY);
        op.pro = Concat({ProjectBytes("A", 0, 1), ProjectBytes("B", 0, 2, 1), ProjectBytes("C", 0, 3),
                         ProjectBytes("D", 0, 4, 1), Bytes(10, 0x5A)});
        op.prd = StartEventBytes(100, 2);
        op.okPro = Concat({ProjectBytes("A", 0, 1), ProjectBytes("C", 0, 3)});
        op.okPrd = op.prd;
        op.run = [] {
            bool failed = false;
            DeleteMarkedProjects(&failed);
            return failed;
        };
        ops.push_back(op);
    }
    {
        Operation op = row("DeleteAllMarked", OP_PROJECT_ONLY);
        op.pro = Concat({ProjectBytes("A", 0, 1, 1), ProjectBytes("B", 0, 2, 1)});
        op.okPro = {};
        op.okQuits = 1;  // no project left: the program ends
        op.run = [] {
            bool failed = false;
            DeleteMarkedProjects(&failed);
            return failed;
        };
        ops.push_back(op);
    }
    {
        Operation op = row("AppendProjectRecord", OP_PROJECT_ONLY);
        op.pro = ProjectBytes("A", 0, 1);
        op.okPro = Concat({op.pro, newRecord});
        op.run = [] { return AppendProjectRecord(newRecord.data()) != 0; };
        ops.push_back(op);
    }
    {
        Operation op = row("AppendOverPartialTail", OP_PROJECT_ONLY);
        op.pro = Concat({ProjectBytes("A", 0, 1), ProjectBytes("B", 0, 2), tail5});
        op.okPro = Concat({ProjectBytes("A", 0, 1), ProjectBytes("B", 0, 2), newRecord});
        op.run = [] { return AppendProjectRecord(newRecord.data()) != 0; };
        ops.push_back(op);
    }
    {
        // An import: two intervals of A and one of a new project, appended
        // behind the log, and two new records over a partial tail.
        Operation op = row("CommitImport", OP_ALL_OR_NOTHING);
        op.pro = Concat({ProjectBytes("A", 0, 1), tail5});
        op.prd = Concat({StartEventBytes(100, 1), StopEventBytes(200, {1})});
        const Bytes events =
            Concat({StartEventBytes(300, 1), StopEventBytes(400, {1}), StartEventBytes(400, 77),
                    StartEventBytes(450, 1), StopEventBytes(500, {1, 77})});
        const Bytes records = Concat({newRecord, ProjectBytes("Newer", 0, 78)});
        op.okPro = Concat({ProjectBytes("A", 0, 1), records});
        op.okPrd = Concat({op.prd, events});
        op.run = [events, records] { return CommitImport(events, records) != 0; };
        ops.push_back(op);
        // The same with two notes, which make client.prc; then behind one there.
        const uint32_t at = uint32_t(op.prd.size());
        const uint32_t newAt =
            at + uint32_t(Concat({StartEventBytes(300, 1), StopEventBytes(400, {1})}).size());
        const Bytes notes = Concat({NoteBytes(LogTarget(at, 1, 300), "call", FAULT_NOW),
                                    NoteBytes(LogTarget(newAt, 77, 400), "new one", FAULT_NOW)});
        op.name = "CommitImportNotes";
        op.okPrc = notes;
        op.run = [events, records, notes] { return CommitImport(events, records, notes) != 0; };
        ops.push_back(op);
        op.name = "CommitImportNotesBehind";
        op.hadPrc = true;
        op.prc = NoteBytes(LogTarget(0, 1, 100), "old");
        op.okPrc = Concat({op.prc, notes});
        ops.push_back(op);
    }
    {
        Operation op = row("WriteSummaryReport", OP_REPORT);
        op.pro = Concat({ProjectBytes("P", 0, 5), ProjectBytes("Q", 0, 6)});
        op.prd = reportLog();
        op.okPro = op.pro;
        op.okPrd = op.prd;
        op.run = [] {
            periodStart = 0;
            const uint32_t ids[] = {5, 6, 99};
            return WriteSummaryReport(ids, 3) != REPORT_WRITTEN;
        };
        ops.push_back(op);
    }
    {
        // The same over an old report, which the writer empties first.
        Operation op = ops.back();
        op.name = "WriteSummaryReportOverAnOldOne";
        op.hadReport = true;
        op.oldReport = Bytes(100, 'x');
        op.prepare = [] { WriteFileBytes(REPORT_FILE_NAME, Bytes(100, 'x')); };
        ops.push_back(op);
        // vellmora's export of the same log over an old file, which a failed
        // run keeps as it was.
        op.name = "VellmoraReportOutput";
        op.oldReport = Bytes(100, 'x');
        op.run = [] {
            return RunCli({"report", "--dir", ".", "--format", "csv", "--output", REPORT_FILE_NAME},
                          FAULT_NOW)
                       .code != 0;
        };
        ops.push_back(op);
    }
    {
        // The corrections: one record appended to client.prc and synced;
        // the first makes the file. A's interval from 100 to 200 (start at 0).
        const Bytes pro = Concat({ProjectBytes("A", 0, 1), ProjectBytes("B", 0, 2)});
        const Bytes prd = Concat({StartEventBytes(100, 1), StopEventBytes(200, {1})});
        const IntervalName first{BY_LOG, 0, 1, 100};
        Operation op = row("NoteFirstCorrection", OP_CORRECTION);
        op.pro = op.okPro = pro;
        op.prd = op.okPrd = prd;
        op.okPrc = NoteBytes(LogTarget(0, 1, 100), "for Sandoval", FAULT_NOW);
        op.run = [first] { return NoteInterval(first, "for Sandoval").error != COP_OK; };
        ops.push_back(op);
        op.name = "AddBehindCorrections";
        op.hadPrc = true;
        op.prc = Concat({NoteBytes(LogTarget(0, 1, 100), "x"), AddBytes(2, 300, 400)});
        op.okPrc = Concat({op.prc, AddBytes(1, 250, 300, "forgot", FAULT_NOW)});
        op.run = [] { return AddInterval(1, 250, 300, "forgot").error != COP_OK; };
        ops.push_back(op);
        op.name = "UndoCorrection";
        op.okPrc = Concat({op.prc, UndoBytes(2, FAULT_NOW)});
        op.run = [] { return UndoCorrection().error != COP_OK; };
        ops.push_back(op);
#ifdef VM_FAULT_BUS_ROW
        // The window's handler of the session bus's Change.
        op.name = "BusChange";
        op.okPrc = Concat({op.prc, ChangeBytes(LogTarget(0, 1, 100), 2, 0, 220, 0, FAULT_NOW)});
        op.run = [] {
            BusRequest r;
            r.method = BUSM_CHANGE;
            r.target = {BY_LOG, 0, 1, 100};
            r.fields = CHANGE_TO;
            r.to = 220;
            ServeBusRequest(&r);
            return !r.error.empty();
        };
        ops.push_back(op);
#endif
    }
    return ops;
}

}  // namespace

const std::vector<Operation>& WriteOperations() {
    static const std::vector<Operation> ops = makeOperations();
    return ops;
}

const Operation& OperationNamed(const std::string& name) {
    for (const Operation& op : WriteOperations())
        if (op.name == name) return op;
    throw std::runtime_error("no operation " + name);
}

std::vector<uint32_t> FixtureIds() { return {1, 2, 3, 4, 5, 6, 10, 11, 12, 13, 77}; }

bool StartAttempt(const Operation& op, const TempDir& dir, const Fault& fault,
                  const std::function<void()>& beforeRun) {
    if (op.hadPrc && !WriteFileBytes(dir.file("client.prc"), op.prc))
        throw std::runtime_error("cannot write client.prc");
    if (!WriteAndOpenDataFiles(dir.path(), op.pro, op.prd))
        throw std::runtime_error("cannot open the data files");
    quitCount = 0;
    SetQuitFunction(countQuit);
    DosFaultInstall();
    DosFaultSetTime(FAULT_NOW);
    if (op.prepare) op.prepare();
    if (fault.call != DOS_CALL_COUNT) DosFaultArm(fault.call, fault.nth, fault.err, fault.mode);
    if (beforeRun) beforeRun();
    return op.run();
}

void FinishAttempt(const TempDir& dir, Attempt& a) {
    a.quitRequests = quitCount;
    CancelBatch();
    DosFaultUninstall();
    CloseDataFiles();
    SetQuitFunction(nullptr);
    a.pro = ReadFileBytes(dir.file("client.pro"));
    a.prd = ReadFileBytes(dir.file("client.prd"));
    a.reportExists = FileExists(dir.file(REPORT_FILE_NAME));
    a.report = ReadFileBytes(dir.file(REPORT_FILE_NAME));
    a.prcExists = FileExists(dir.file("client.prc"));
    a.prc = ReadFileBytes(dir.file("client.prc"));
    for (const std::string& name : FileNamesIn(dir.path()))
        if (name != "client.pro" && name != "client.prd" && name != REPORT_FILE_NAME && name != "client.prc")
            a.otherFiles.push_back(name);
}

Attempt RunAttempt(const Operation& op, const Fault& fault, const std::function<void()>& beforeRun) {
    TempDir dir;
    Attempt a;
    a.failed = StartAttempt(op, dir, fault, beforeRun);
    a.tripped = fault.call != DOS_CALL_COUNT && DosFaultCount(fault.call) >= fault.nth;
    FinishAttempt(dir, a);
    return a;
}
