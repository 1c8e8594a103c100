// Decoding the project file's records for vellmora.
#include "cli/projects.h"
#include <unordered_set>
#include "core/project_file.h"

std::vector<CliProject> ListProjects(const std::vector<uint8_t>& file) {
    std::vector<CliProject> list;
    std::unordered_set<uint32_t> seen;
    // The division drops an incomplete record at the end of the file.
    size_t records = file.size() / RECORD_SIZE;
    list.reserve(records);
    for (size_t i = 0; i < records; i++) {
        const uint8_t* rec = file.data() + i * RECORD_SIZE;
        CliProject p;
        p.description = RecordDescription(rec);
        p.id = RecordId(rec);
        p.active = RecordActive(rec);
        // insert says true only when the id is new: for the ids 4, 7, 4 the third record gets
        // false.
        p.firstOfId = seen.insert(p.id).second;
        list.push_back(std::move(p));
    }
    return list;
}
