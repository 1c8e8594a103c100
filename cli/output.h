// Where a report goes: stdout, or a file written under a temporary name
// beside it and renamed into place once complete, so a reader of FILE never
// sees half a report. Neither data file may be named.
#pragma once
#include <cstdio>
#include <string>
#include "cli/snapshot.h"

struct CliOutput {
    FILE* f = nullptr;
    std::string tempPath, path;  // empty for stdout
};

// 0, or 2 with error set.
int OpenCliOutput(const std::string& path, FILE* standardOut, const Snapshot& s, CliOutput& o,
                  std::string& error);
// Flushes (and for a file, syncs, closes and renames); 0, or 2 with error set.
int FinishCliOutput(CliOutput& o, std::string& error);
// Drops a file output that was not finished.
void AbandonCliOutput(CliOutput& o);
