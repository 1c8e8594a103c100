// vellmora's corrections: note, add, change, remove, undo. Each is one
// correction operation of core/correction_ops.h, on the locked files with the
// window closed, asked of the window over the session bus while it holds them.
#pragma once
#include <cstdint>
#include <string>
#include <vector>
#include "cli/common/command.h"

enum CorrectVerb { CORRECT_NOTE, CORRECT_ADD, CORRECT_CHANGE, CORRECT_REMOVE, CORRECT_UNDO };

struct CorrectOptions {
    CorrectVerb verb = CORRECT_NOTE;
    // The interval: ref "@N" (a handle as vellmora log numbers them), or a
    // project (ref its description, or ids) with at: the interval of it that
    // covers at, its running one when at is "".
    std::string ref;
    std::vector<uint32_t> ids;  // --id
    std::string at;             // --at WHEN
    // add: the project (ref or ids) and FROM, TO; change: --from, --to.
    std::string from, to;
    bool fromGiven = false, toGiven = false;
    // change --project / --project-id: the project the interval goes to.
    std::string toProject;
    std::vector<uint32_t> toProjectIds;
    std::string note;  // note TEXT, add --note (UTF-8)
};

// Exit codes: 0 done; 1 refused with nothing written (overlap, future,
// running, a busy window, files held, a failed write); 2 bad arguments.
int RunCorrect(const CliContext& ctx, const CorrectOptions& opt);

CliCommand AddNoteCommand(CLI::App& app, std::string& dir);
CliCommand AddAddCommand(CLI::App& app, std::string& dir);
CliCommand AddChangeCommand(CLI::App& app, std::string& dir);
CliCommand AddRemoveCommand(CLI::App& app, std::string& dir);
CliCommand AddUndoCommand(CLI::App& app, std::string& dir);
