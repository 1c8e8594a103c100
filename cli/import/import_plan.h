// What an import would add to the open data files, and every reason to add
// nothing: the input's projects matched to the project file by their text in
// the files' code page (new ones made as the new project dialog makes them),
// each interval checked against the corrected intervals of the files (the
// log with client.prc laid over it) and the rest of the input, and the
// bytes to append. Reads the files; writes nothing.
#pragma once
#include <cstdint>
#include <string>
#include <vector>
#include "cli/import/import_input.h"

struct ImportOptions {
    std::string file;
    ImportFormat format = IMPORT_GUESS;
    bool dryRun = false;
    bool truncate = false;    // cut long descriptions, '?' for characters the code page lacks
    bool skipOpen = false;    // pass over open intervals instead of refusing them
    int64_t now = INT64_MAX;  // an interval that ends after it is refused (the command sets its clock)
    // No data files yet (a dry run's first use): planned against empty ones, none open.
    bool noDataFiles = false;
};

// One project of the files that the import adds to.
struct ImportTarget {
    std::string description;  // in the files' code page
    uint32_t id = 0;
    bool isNew = false;
    bool added = true;  // false: a new project left out, all its intervals skipped
    uint32_t intervals = 0;
    int64_t seconds = 0;
};

struct ImportPlan {
    std::vector<ImportTarget> targets;    // in the order the input names them first
    std::vector<uint8_t> events;          // start and stop events, in time order
    std::vector<uint8_t> records;         // the new projects' 64-byte records
    std::vector<uint8_t> notes;           // the intervals' notes, as client.prc's note records
    uint32_t noteCount = 0;               // how many records notes holds
    std::vector<ImportProblem> refusals;  // each a reason to write nothing
    std::vector<ImportProblem> skipped;   // open intervals passed over (--skip-open)
};

// Plans the import of in into the open data files. False when a file cannot
// be read (error says which); the plan's refusals are not failures here.
bool PlanImport(const ImportInput& in, const ImportOptions& opt, ImportPlan& plan, std::string& error);
