// The data files opened for a change with the window closed, as the stop
// mode opens them (read-write, sharing denied) into dataFiles: found as every
// vellmora command finds them, and waited for up to 2 s while another
// program holds them.
#pragma once
#include <string>
#include "cli/commands.h"

struct WriteFiles {
    std::string proPath, prdPath;
};

// CLI_OK with both files open in dataFiles; else, after one line on ctx.err,
// CLI_FAILED (a file not found or not openable) or CLI_REFUSED (held by the
// window or another program for 2 s).
int OpenWriteFiles(const CliContext& ctx, WriteFiles& f);
void CloseWriteFiles(WriteFiles& f);
