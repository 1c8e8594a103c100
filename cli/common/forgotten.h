// Timers that were probably forgotten: a running project whose open start
// lies before the machine's last boot, or more than 12 hours back. status
// shows them under the project, check lists them as notes; both give the
// command that fixes one.
#pragma once
#include <cstdint>
#include <string>
#include <unordered_map>
#include <vector>
#include "cli/common/context.h"

constexpr int64_t FORGOTTEN_AFTER_SECONDS = 12 * 3600;

// The machine's last boot, seconds since 1970; 0 when it cannot be had. A
// boot after the "now" a command runs at (a test's fixed clock) is not used.
int64_t CliBootTime();

// Names a project in the fixing command: by its description where that
// names it alone, else by --id. The table of descriptions is made from the
// project file only when a first forgotten timer needs it.
struct ForgottenNamer {
    const std::vector<uint8_t>* projectFile = nullptr;
    std::unordered_map<std::string, int64_t> idOf;  // description -> its id, -1 when ids differ
    bool made = false;
};

// "" when a timer open since openStart looks fine; else why it looks
// forgotten and the command that stops it at the moment it really stopped:
// "running since before this boot (...); if it was forgotten: vellmora stop
// "Audit" --at WHEN (WHEN from ... to now)". description: on-disk bytes.
std::string ForgottenTimerText(const CliContext& ctx, ForgottenNamer& namer, const std::string& description,
                               uint32_t id, int32_t openStart, int64_t bootTime);
