// The readers of each format, for ParseImport: the JSON formats (timew,
// watson, json) and CSV.
#pragma once
#include <string>
#include <vector>
#include "cli/import/import_input.h"

bool ParseImportJson(const std::string& text, ImportFormat format, ImportInput& in,
                     std::vector<ImportProblem>& problems);
bool ParseImportCsv(const std::string& text, ImportInput& in, std::vector<ImportProblem>& problems);
