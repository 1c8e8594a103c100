// Test support for vellmora: running the whole command in-process on a fixed
// "now", with its output and errors captured.
#pragma once
#include <cstdint>
#include <string>
#include <vector>
#include "tests/support/temp_dir.h"

struct CliRun {
    int code = -1;
    std::string out, err;
};

// RunVellmora with argv = "vellmora" followed by args.
CliRun RunCli(const std::vector<std::string>& args, int64_t now);
