// The three sub-commands of vellmora. Each takes the snapshot itself, writes
// to ctx.out and says what went wrong on ctx.err, one line each.
#pragma once
#include <cstdint>
#include <cstdio>
#include <limits>
#include <string>
#include <vector>

struct CliContext {
    FILE* out = stdout;
    FILE* err = stderr;
    int64_t now = 0;
    std::string dir;  // --dir, or "" to search
};

// One line on ctx.err: "vellmora: TEXT".
void CliError(const CliContext& ctx, const std::string& text);
// Flushes ctx.out; false, after saying so on ctx.err, when that or an
// earlier write failed.
bool FinishOutput(const CliContext& ctx);
// When a walk stopped short of the log's end, one line on ctx.err saying
// where, and that vellmora check tells more.
struct Snapshot;
struct LogWalkResult;
void ReportLogDamage(const CliContext& ctx, const Snapshot& s, const LogWalkResult& w);
// The closing line of a text output whose walk stopped short of the log's end:
// "Incomplete: the log could not be read past byte N of its M bytes; ...".
void PrintLogIncomplete(FILE* f, const LogWalkResult& w);
// "; the files did not settle (5 tries)" after a finding about running
// projects when the snapshot saw a commit in flight at every try, else "".
std::string UnsettledNote(const Snapshot& s);
// Takes the snapshot of the data files ctx names; false, after one line on
// ctx.err saying why, when it cannot be taken.
bool TakeCliSnapshot(const CliContext& ctx, Snapshot& s);

enum ReportFormat { FORMAT_TEXT, FORMAT_CSV, FORMAT_JSON };

struct ReportOptions {
    bool hasFrom = false;
    int64_t from = std::numeric_limits<int64_t>::min();  // an interval counts when from < stop <= to
    int64_t to = 0;
    std::vector<std::string> projects;  // Windows-1252 descriptions
    std::vector<uint32_t> ids;
    ReportFormat format = FORMAT_TEXT;
    std::string output;  // "" for stdout
    bool includeRunning = false;
};

int RunStatus(const CliContext& ctx);
int RunReport(const CliContext& ctx, const ReportOptions& opt);
// listAll: every finding, not the first 100 of each kind.
int RunCheck(const CliContext& ctx, bool listAll);
// check --repair: rolls back an interrupted import, cuts a torn tail back;
// damage before the tail is cut only with force. Exit 0 repaired or sound,
// 1 damage left or a failure, 2 a file not found.
int RunRepair(const CliContext& ctx, bool force);

// The write commands: start, stop, stop --all, switch, new.
enum WriteVerb { WRITE_START, WRITE_STOP, WRITE_STOP_ALL, WRITE_SWITCH, WRITE_NEW };
struct WriteOptions {
    WriteVerb verb = WRITE_START;
    std::vector<std::string> projects;  // PROJECT arguments, UTF-8 descriptions
    std::vector<uint32_t> ids;          // --id
    std::string at;                     // --at WHEN, "" for now
    std::string description;            // new: DESCRIPTION, UTF-8
    std::string descriptionBytes;       // new: the same as it goes to disk
    bool start = false;                 // new --start
};
// Exit codes: 0 done; 1 refused (a project's state, the window busy, the
// files held by another writer, a failed write); 2 bad arguments or input.
int RunWrite(const CliContext& ctx, const WriteOptions& opt);

// vellmora import FILE: exit 0 done, 1 refused or failed, 2 bad arguments or
// unreadable input.
struct ImportOptions;
int RunImport(const CliContext& ctx, const ImportOptions& opt);
