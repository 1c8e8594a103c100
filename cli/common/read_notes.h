// What the reading commands (status, report, check) say about the snapshot
// they read: why it could not be taken, a journal beside the files, files
// that did not settle, a log that could not be walked to its end.
#pragma once
#include <cstdio>
#include <string>
#include "cli/common/context.h"
#include "core/log_walk.h"
#include "cli/common/snapshot.h"

// Takes the snapshot of the data files ctx names; false, after one line on
// ctx.err saying why, when it cannot be taken.
bool TakeCliSnapshot(const CliContext& ctx, Snapshot& s);
// "; the files did not settle (5 tries)" after a finding about running
// projects when the snapshot saw a commit in flight at every try, else "".
std::string UnsettledNote(const Snapshot& s);
// When a walk stopped short of the log's end, one line on ctx.err saying
// where, and that vellmora check tells more.
void ReportLogDamage(const CliContext& ctx, const Snapshot& s, const LogWalkResult& w);
// The closing line of a text output whose walk stopped short of the log's end:
// "Incomplete: the log could not be read past byte N of its M bytes; ...".
void PrintLogIncomplete(FILE* f, const LogWalkResult& w);
// When client.prc could not be read to its end (a torn last record, a length
// below 32), one line on ctx.err saying where; true then, and the reader's
// output is no whole one (exit code 1), as for the log.
bool ReportCorrectionsDamage(const CliContext& ctx, const Snapshot& s, const CorrectionFile& f);
