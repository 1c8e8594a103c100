// Timers that were probably forgotten: a running project whose open start
// lies before the machine's last boot, or more than 12 hours back. status
// shows them under the project, check lists them as notes; both give the
// command that fixes one.
#pragma once
#include <cstdint>
#include <string>
#include <vector>
#include "cli/commands.h"
#include "cli/projects.h"

constexpr int64_t FORGOTTEN_AFTER_SECONDS = 12 * 3600;

// The machine's last boot, seconds since 1970; 0 when it cannot be had. A
// boot after the "now" a command runs at (a test's fixed clock) is not used.
int64_t CliBootTime();
// "" when the timer of projects[k], open since openStart, looks fine; else
// why it looks forgotten and the command that stops it at the moment it
// really stopped: "running since before this boot (...); if it was
// forgotten: vellmora stop "Audit" --at WHEN (WHEN from ... to now)". The
// project is named by its description where that names it alone and can be
// typed, else by --id.
std::string ForgottenTimerText(const CliContext& ctx, const std::vector<CliProject>& projects, size_t k,
                               int32_t openStart, int64_t bootTime);
