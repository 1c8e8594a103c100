// The first use from the command line: new and import, which can succeed on
// empty files, make the two data files where the window's first use would;
// a dry run of import makes none, and plans against empty ones.
#pragma once
#include "cli/common/context.h"

// When neither data file is found yet, makes both, empty: in --dir when given,
// else beside client.exe, found along PATH (the current directory first) as
// the window finds it, then beside vellmora; and says where in one line on
// ctx.err. True when there is nothing to make (the files, or one of them, are
// found: their opener says what is missing) or both were made; false after
// one line when no place is found or a file cannot be made.
bool MakeDataFilesOnFirstUse(const CliContext& ctx);
// The same look for a dry run, making nothing: true with none false when a
// data file is found; true with none true when neither is and first use
// would make both (said in one line on ctx.err, with where); false after
// MakeDataFilesOnFirstUse's line when there is no place or no such folder.
bool LookForDataFilesOnFirstUse(const CliContext& ctx, bool& none);
