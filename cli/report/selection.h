// Which project records a report or a bill lists: every one, or those that
// --project and --id name; and the note naming each that matched none.
#pragma once
#include <vector>
#include "cli/common/projects.h"
#include "cli/report/report.h"

bool ReportSelects(const CliProject& p, const ReportOptions& opt);
// One note on stderr naming each --project and --id that matched no record.
void NoteUnmatchedProjects(const CliContext& ctx, const std::vector<CliProject>& projects,
                           const ReportOptions& opt);
