// The first use from the command line: new and import, which can succeed on
// empty files, make the two data files where the window's first use would.
#pragma once
#include "cli/commands.h"

// When neither data file is found yet, makes both, empty: in --dir when given,
// else beside client.exe, found along PATH (the current directory first) as
// the window finds it, then beside vellmora; and says where in one line on
// ctx.err. True when there is nothing to make (the files, or one of them, are
// found: their opener says what is missing) or both were made; false after
// one line when no place is found or a file cannot be made.
bool MakeDataFilesOnFirstUse(const CliContext& ctx);
