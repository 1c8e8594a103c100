// Which records a report lists (selection.h).
#include "cli/report/selection.h"
#include <algorithm>
#include "cli/common/near_names.h"
#include "codepage.h"

// Decides whether a record is listed, and names the filters that matched no record. Both functions
// compare descriptions byte for byte, case included. The filters widen each other: with --project
// A and --id 7 a record passes when either fits, and with no filter every record passes.
bool ReportSelects(const CliProject& p, const ReportOptions& opt) {
    if (opt.projects.empty() && opt.ids.empty()) return true;
    for (const std::string& d : opt.projects)
        if (d == p.description) return true;
    for (uint32_t id : opt.ids)
        if (id == p.id) return true;
    return false;
}

void NoteUnmatchedProjects(const CliContext& ctx, const std::vector<CliProject>& projects,
                           const ReportOptions& opt) {
    std::string unmatched;
    auto add = [&](const std::string& what) { unmatched += (unmatched.empty() ? "" : ", ") + what; };
    for (const std::string& d : opt.projects) {
        if (std::any_of(projects.begin(), projects.end(),
                        [&](const CliProject& p) { return p.description == d; }))
            continue;
        const std::string near = DidYouMean(projects, d);
        add("--project '" + Cp1252ToUtf8(d) + "'" + (near.empty() ? "" : " (" + near + ")"));
    }
    for (uint32_t id : opt.ids)
        if (std::none_of(projects.begin(), projects.end(), [&](const CliProject& p) { return p.id == id; }))
            add("--id " + std::to_string(id));
    // Misses are gathered into a single message, such as: no project matches --project 'X', --id
    // 9.
    if (!unmatched.empty()) CliError(ctx, "no project matches " + unmatched);
}
