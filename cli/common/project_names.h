// The PROJECT arguments and --id options of a command that changes the
// files, matched as the write commands match them: a description exactly
// (near names offered when none is), or an id that some record has.
#pragma once
#include <cstdint>
#include <string>
#include <vector>
#include "cli/common/context.h"
#include "cli/common/projects.h"

// The ids that descriptions (UTF-8) and ids name, descriptions first. False,
// after the line on ctx.err, when a description is unknown, shared by
// records of different ids, or cannot be a description, or an id is no
// record's.
bool ResolveProjectNames(const CliContext& ctx, const std::vector<std::string>& descriptions,
                         const std::vector<uint32_t>& givenIds, const std::vector<CliProject>& projects,
                         std::vector<uint32_t>& ids);
