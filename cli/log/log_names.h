// The project names vellmora log shows: an id's description is that of its
// first record in the project file; an id no record has (a deleted project)
// has none.
#pragma once
#include <cstdint>
#include <string>
#include <vector>
#include "cli/common/projects.h"

struct LogNames {
    std::vector<CliProject> projects;
};

LogNames LogNamesOf(std::vector<CliProject> projects);
// Windows-1252, "" for an id no record has.
std::string LogDescription(const LogNames& n, uint32_t id);
// "Alpha  (id 1)" escaped for a terminal; "(id 9, no such project)" for an
// id no record has.
std::string LogProjectText(const LogNames& n, uint32_t id);
// The ids of the records with this description.
std::vector<uint32_t> LogIdsOf(const LogNames& n, const std::string& description);
