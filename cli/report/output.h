// Where a report goes: stdout, or the file --output names, written through
// the file layer's replacement: a regular file under a temporary name beside
// it, renamed into place once complete and synced, so a reader of FILE never
// sees half a report; a device or FIFO written directly. Neither data file
// may be named.
#pragma once
#include <cstdio>
#include <string>
#include "cli/common/snapshot.h"
#include "dos.h"

struct CliOutput {
    FILE* f = nullptr;
    std::string name;     // as given; empty for stdout
    DOSREPLACEMENT file;  // the file written, when there is a name
};

// False, with error set, when the output cannot be opened.
bool OpenCliOutput(const std::string& name, FILE* standardOut, const Snapshot& s, CliOutput& o,
                   std::string& error);
// Flushes (and for a file, syncs, closes and renames into place); false, with
// error set, when any of it or an earlier write failed: the file is then
// left as it was.
bool FinishCliOutput(CliOutput& o, std::string& error);
