// Decoding the project file's records for vellmora.
#include "cli/common/projects.h"
#include <unordered_map>
#include "core/project_file.h"

// Decodes the fixed-size records of the project file; the division drops a partial one at the end.
// The full list needs a second pass, because the number of records sharing an id is known only
// after the last. The running list collects active ids first, then decodes one record for each.
std::vector<CliProject> ListProjects(const std::vector<uint8_t>& file) {
    std::vector<CliProject> list;
    std::unordered_map<uint32_t, uint32_t> seen;  // id -> records so far
    size_t records = file.size() / RECORD_SIZE;
    list.reserve(records);
    for (size_t i = 0; i < records; i++) {
        const uint8_t* rec = file.data() + i * RECORD_SIZE;
        CliProject p;
        p.description = RecordDescription(rec);
        p.id = RecordId(rec);
        p.active = RecordActive(rec);
        p.firstOfId = ++seen[p.id] == 1;
        list.push_back(std::move(p));
    }
    for (CliProject& p : list) p.recordsOfId = seen[p.id];
    return list;
}

std::vector<CliProject> ListRunningProjects(const uint8_t* file, size_t size) {
    std::vector<CliProject> list;
    const size_t records = size / RECORD_SIZE;
    std::unordered_map<uint32_t, bool> listed;  // running ids -> first record listed
    for (size_t i = 0; i < records; i++) {
        const uint8_t* rec = file + i * RECORD_SIZE;
        // One active record makes its id running, but the id's first record is the one listed:
        // with 7 inactive, then 7 active, the entry shows active 0.
        if (RecordActive(rec) != 0) listed.emplace(RecordId(rec), false);
    }
    for (size_t i = 0; i < records && !listed.empty(); i++) {
        const uint8_t* rec = file + i * RECORD_SIZE;
        auto it = listed.find(RecordId(rec));
        if (it == listed.end() || it->second) continue;
        it->second = true;
        CliProject p;
        p.description = RecordDescription(rec);
        p.id = RecordId(rec);
        p.active = RecordActive(rec);
        list.push_back(p);
    }
    return list;
}
