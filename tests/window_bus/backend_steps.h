// Test support of the backend tables: one command line of vellmora with its
// exit code, stdout and the start of its one stderr line, run in a folder on
// a bus, the same table with the window closed and open.
#pragma once
#include <gtest/gtest.h>
#include <string>
#include <vector>
#include "tests/support/temp_dir.h"
#include "tests/window_bus/window_process.h"

struct BackendStep {
    std::vector<std::string> args;
    int code;
    const char* out;
    const char* err;  // the start of the one line; "" for none
};

// Runs each step in order and compares what it gave.
template <size_t N>
void RunBackendSteps(const TempDir& dir, const std::string& bus, const BackendStep (&steps)[N]) {
    for (const BackendStep& s : steps) {
        std::string shown;
        for (const std::string& a : s.args) shown += a + " ";
        SCOPED_TRACE(shown);
        ProcessResult r = RunVellmoraIn(dir.path(), bus, s.args);
        EXPECT_EQ(r.code, s.code);
        EXPECT_EQ(r.out, s.out);
        // A moment's range ends at now, which the test cannot know.
        EXPECT_EQ(r.err.substr(0, std::string(s.err).size()), s.err);
        if (s.err[0] == '\0') {
            EXPECT_EQ(r.err, "");
        }
    }
}
