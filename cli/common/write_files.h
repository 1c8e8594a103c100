// The data files opened for a change with the window closed, as the stop
// mode opens them (read-write, sharing denied) into dataFiles: found as every
// vellmora command finds them, and waited for up to 2 s while another
// program holds them. The write commands and import open them here alike.
#pragma once
#include <functional>
#include <string>
#include "cli/common/context.h"
#include "core/writer_check.h"

// Closes the files it opened when it goes, on every path.
struct WriteFiles {
    WriteFiles() = default;
    WriteFiles(const WriteFiles&) = delete;
    WriteFiles& operator=(const WriteFiles&) = delete;
    ~WriteFiles();
    std::string proPath, prdPath;
    bool open = false;  // both are open in dataFiles
    // vellmora check --repair: a log damaged before its tail is left open
    // (CLI_OK, check.mayWrite false) for the repair, its line not said.
    bool keepDamaged = false;
    WriterCheck check;  // what the opening found and did
};

// Asked once, the first time another program holds the files, to have the
// change done elsewhere (the write commands ask the window over the bus):
// the exit code when it did or refused it, having said its line; -1 when it
// could not, and the wait goes on.
using WhileHeld = std::function<int()>;

// CLI_OK with both files open in dataFiles (f.open). Else the exit code,
// f.open false, after one line on ctx.err: CLI_FAILED (a file not found or
// not openable) or CLI_REFUSED (held by another program for 2 s, said as
// "PRO, PRD: " and heldText, or a log damaged before its tail, naming the
// byte); or the code that whileHeld gave. Once open, an interrupted import
// is rolled back and a torn tail cut back (core/writer_check.h), each said
// in one line on ctx.err.
int OpenWriteFiles(const CliContext& ctx, WriteFiles& f, const WhileHeld& whileHeld, const char* heldText);
// The WhileHeld of a command that the window cannot do (import, repair):
// when the running window holds f's files, one line saying so and
// CLI_REFUSED; else -1, and the wait for another writer goes on.
int RefuseWhenTheWindowHolds(const CliContext& ctx, const WriteFiles& f);
// Closes the files before the owner goes (nothing when they are not open).
void CloseWriteFiles(WriteFiles& f);
