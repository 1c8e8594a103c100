/*
 * Answers questions about projects from one list of records kept in the order given: lookups by id
 * share a linear search that stops at the first match, and the lookup by description scans the
 * whole list.
 */
#include "cli/log/log_names.h"
#include <algorithm>
#include "cli/common/text.h"

LogNames LogNamesOf(std::vector<CliProject> projects) { return LogNames{std::move(projects)}; }

static const CliProject* lnFind(const LogNames& n, uint32_t id) {
    for (const CliProject& p : n.projects)
        if (p.id == id) return &p;
    return nullptr;
}

std::string LogDescription(const LogNames& n, uint32_t id) {
    const CliProject* p = lnFind(n, id);
    return p ? p->description : "";
}

std::string LogProjectText(const LogNames& n, uint32_t id) {
    const CliProject* p = lnFind(n, id);
    if (!p) return "(id " + std::to_string(id) + ", no such project)";
    return EscapedForText(p->description) + "  (id " + std::to_string(id) + ")";
}

std::vector<uint32_t> LogIdsOf(const LogNames& n, const std::string& description) {
    std::vector<uint32_t> ids;
    // Records that repeat both description and id give that id once, in order of first appearance.
    for (const CliProject& p : n.projects)
        if (p.description == description && std::find(ids.begin(), ids.end(), p.id) == ids.end())
            ids.push_back(p.id);
    return ids;
}
