// vellmora log --changes: every record of client.prc in file order, with its
// serial, when it was made, what it did, the undo that reverted it and, for
// one that could not apply, why.
#pragma once
#include <cstdio>
#include "cli/log/log.h"
#include "cli/log/log_names.h"
#include "core/corrected_intervals.h"

void WriteLogChanges(FILE* f, LogFormat format, const Corrected& c, const CorrectionFile& file,
                     const LogNames& names);
