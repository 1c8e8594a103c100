// The operations that write the data files, as a table the fault and crash
// tests walk: each row gives the files it starts from, what a clean run
// leaves, and how to run it. One attempt runs a row in a fresh directory with
// a fault armed (or none) and hands back the files as the attempt left them.
#pragma once
#include <functional>
#include <string>
#include <vector>
#include "dos_syscalls.h"
#include "tests/support/temp_dir.h"

// How the rules judge a row's files after a failed run.
enum OpShape {
    OP_LOG_THEN_PROJECT,  // appends to the time log, then rewrites the project file
    OP_LOG_THEN_APPEND,   // appends to the time log, then appends a project record (undone on failure)
    OP_PROJECT_ONLY,      // changes the project file only, and undoes a failed change
    OP_REPORT,            // reads both files, writes PRINTFL.DAT
    OP_ALL_OR_NOTHING,    // appends to the log, the project file and client.prc; a failure undoes all
    OP_CORRECTION,        // appends one record to client.prc (made by the first); a failure undoes it
};

struct Operation {
    std::string name;
    OpShape shape;
    Bytes pro, prd;                    // the data files before
    Bytes okPro, okPrd;                // after a clean run (the report row: unchanged)
    int okQuits = 0, failedQuits = 0;  // quit requests of a clean and of a failed run
    bool hadReport = false;            // the report row: PRINTFL.DAT held oldReport before
    Bytes oldReport;
    bool hadPrc = false;            // client.prc held prc before (else there was none)
    Bytes prc, okPrc;               // client.prc before and after a clean run
    std::function<void()> prepare;  // after the files are open, before any fault
    std::function<bool()> run;      // the operation; true when it reported failure
};

// The rows: StopAllTimers, CommitBatch, the timer operations (start, stop at
// a moment, stop all at a moment, switch, a new project started), the
// window's handler of a session-bus switch (with the window program built),
// DeleteMarkedProjects (some and all marked), AppendProjectRecord (with and
// without a partial tail), an import's commit (also with notes, making
// client.prc and behind one), the report writer, and
// vellmora's report written over an old one with --output, and the
// corrections (the first, which makes client.prc, one behind others, an
// undo, and with the window program built the bus's Change).
const std::vector<Operation>& WriteOperations();
const Operation& OperationNamed(const std::string& name);

// What one attempt left behind.
struct Attempt {
    bool failed = false;   // the operation reported failure
    bool tripped = false;  // the armed fault was reached
    int quitRequests = 0;
    Bytes pro, prd, report;
    bool reportExists = false;
    Bytes prc;  // client.prc
    bool prcExists = false;
    std::vector<std::string> otherFiles;  // left in the folder besides the data files and the report
};

// No fault: pass DOS_CALL_COUNT as call.
struct Fault {
    DosCall call = DOS_CALL_COUNT;
    int nth = 0;
    int err = 0;
    DosFaultMode mode = DOS_FAULT_ONCE;
};

// Opens the row's files as the program does in dir (the current directory),
// installs the fault layer with a fixed clock, runs prepare, arms the fault,
// calls beforeRun (when given), runs the operation. Leaves the files open and
// the fault layer installed.
bool StartAttempt(const Operation& op, const TempDir& dir, const Fault& fault,
                  const std::function<void()>& beforeRun = {});
// Runs one attempt from start to end in a fresh directory.
Attempt RunAttempt(const Operation& op, const Fault& fault, const std::function<void()>& beforeRun = {});
// Closes the data files, removes the fault layer, reads the files back
// (client.prc too).
void FinishAttempt(const TempDir& dir, Attempt& a);

// The fixed clock of every attempt, and a later one for recoveries.
constexpr int32_t FAULT_NOW = 733655700;
constexpr int32_t FAULT_LATER = FAULT_NOW + 3600;

// The ids the fixtures use, for readers that walk every project.
std::vector<uint32_t> FixtureIds();
