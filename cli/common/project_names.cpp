// Matching the projects a command names against the project file.
#include "cli/common/project_names.h"
#include <algorithm>
#include "cli/common/near_names.h"
#include "codepage.h"

// Turns descriptions and ids into ids by scanning the project list for each argument, stopping at
// the first that fails. ids is appended to and never cleared, so after false it can hold those
// resolved earlier. A project named both ways is in it twice.
bool ResolveProjectNames(const CliContext& ctx, const std::vector<std::string>& descriptions,
                         const std::vector<uint32_t>& givenIds, const std::vector<CliProject>& projects,
                         std::vector<uint32_t>& ids) {
    for (const std::string& utf8 : descriptions) {
        std::string bytes;
        // Descriptions are compared as Windows-1252 bytes, while the messages show the UTF-8 as
        // typed.
        if (!Utf8ToCp1252(utf8, &bytes)) {
            CliError(ctx, "'" + utf8 + "' cannot be written in Windows-1252, so no description can be it");
            return false;
        }
        // Holds distinct ids: matching records with ids 7, 7 and 9 give 7 and 9 and are refused,
        // while 7 and 7 alone resolve to 7.
        std::vector<uint32_t> found;
        for (const CliProject& p : projects)
            if (p.description == bytes && std::find(found.begin(), found.end(), p.id) == found.end())
                found.push_back(p.id);
        if (found.empty()) {
            const std::string near = DidYouMean(projects, bytes);
            CliError(ctx, "no project is described as '" + utf8 + "'" + (near.empty() ? "" : "; " + near));
            return false;
        }
        if (found.size() > 1) {
            std::string list;
            for (uint32_t id : found) list += (list.empty() ? "" : ", ") + std::to_string(id);
            CliError(ctx,
                     "'" + utf8 + "' describes the projects with the ids " + list + ": name one with --id");
            return false;
        }
        ids.push_back(found[0]);
    }
    for (uint32_t id : givenIds) {
        bool known =
            std::any_of(projects.begin(), projects.end(), [&](const CliProject& p) { return p.id == id; });
        if (!known) {
            CliError(ctx, "no project has the id " + std::to_string(id));
            return false;
        }
        ids.push_back(id);
    }
    return true;
}
