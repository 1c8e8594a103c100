// Ids for new projects: a linear congruential draw seeded with the
// milliseconds since the process started, drawn again until the id is free.
#pragma once
#include <cstdint>
#include <vector>

// One step of the generator: state = state * 1103515245 + 12345; the id is
// (state >> 16) & 0x7FFF.
uint32_t DrawProjectId(uint32_t& state);
// Draws from seed until an id with taken[id] == false comes; when every id is
// taken the first draw stands. taken has PROJECT_ID_LIMIT entries.
uint32_t NewProjectIdFrom(uint32_t seed, const std::vector<bool>& taken);
// The ids named by the open project file, by the events of the open time
// log that a walk from its start reaches, and by client.prc's whole records.
// *failed (when given) says whether a file could not be read (then ids it
// holds may be missing).
std::vector<bool> TakenProjectIds(bool* failed = nullptr);
// The id for a new project.
uint32_t NewProjectId();
