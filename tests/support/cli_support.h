// Test support for vellmora: running the whole command in-process on a fixed
// "now", with its output and errors captured, and raw time-log records whose
// fields need not make sense (for damaged files).
#pragma once
#include <cstdint>
#include <initializer_list>
#include <string>
#include <vector>
#include "tests/support/temp_dir.h"

struct CliRun {
    int code = -1;
    std::string out, err;
};

// RunVellmora with argv = "vellmora" followed by args.
CliRun RunCli(const std::vector<std::string>& args, int64_t now);

// A time-log record with any length field: the header, then the ids.
Bytes RawEvent(uint32_t length, uint32_t kind, int32_t time, std::initializer_list<uint32_t> ids);
