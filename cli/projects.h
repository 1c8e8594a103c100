// The project file as vellmora lists it: every whole record in file order,
// with whether it is the first record of its id (the one the window's report
// takes; a later record with the same id shares that id's history).
#pragma once
#include <cstdint>
#include <string>
#include <vector>

struct CliProject {
    std::string description;  // Windows-1252, up to its NUL (cut at 50)
    uint32_t id = 0;
    uint32_t active = 0;
    bool firstOfId = true;
};

std::vector<CliProject> ListProjects(const std::vector<uint8_t>& file);
