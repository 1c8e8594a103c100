// The project file as vellmora lists it: every whole record in file order,
// with whether it is the first record of its id and how many records share
// it (the log pairs by id, so records that share one share its history).
#pragma once
#include <cstdint>
#include <string>
#include <vector>

struct CliProject {
    std::string description;  // Windows-1252, up to its NUL (cut at 50)
    uint32_t id = 0;
    uint32_t active = 0;
    bool firstOfId = true;
    uint32_t recordsOfId = 1;  // how many records of the file have this id
};

std::vector<CliProject> ListProjects(const std::vector<uint8_t>& file);
// Only the first record of each running id, in file order: enough to name
// what a stop of all stops, without decoding every record.
std::vector<CliProject> ListRunningProjects(const uint8_t* file, size_t size);
