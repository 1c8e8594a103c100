// Test support: running a program as its own process, with a chosen argument
// vector, working directory and whole environment, its output caught in files.
// For tests of whole programs (the installed program, the window start).
#pragma once
#include <sys/types.h>
#include <cstddef>
#include <functional>
#include <string>
#include <vector>

struct ProcessSpec {
    std::vector<std::string> argv;  // argv[0] is the program's absolute path
    std::string cwd;                // "" keeps the test's own
    std::vector<std::string> env;   // the whole environment, "NAME=value"
    size_t addressSpace = 0;        // bytes of address space it may map (RLIMIT_AS), 0 for no limit
};

struct ProcessResult {
    int code = -1;  // exit status; 128 + signal; -1 when it had to be killed
    std::string out, err;
};

// Runs the program to its end (killed after timeoutSeconds). program, when
// given, is the file run, so that argv[0] can be another name.
ProcessResult RunProcess(const ProcessSpec& spec, int timeoutSeconds = 120, const std::string& program = "");

// Starts the program and returns its pid; its output goes to the files named.
// program, when given, is the file run, so that argv[0] can be another name.
pid_t StartProcess(const ProcessSpec& spec, const std::string& outFile, const std::string& errFile,
                   const std::string& program = "");
// Ends a started process: SIGTERM, a bounded wait, then SIGKILL; reaps it.
// Returns its exit status as RunProcess gives it.
int EndProcess(pid_t pid);
// Waits up to timeoutSeconds for a started process to end by itself; -2 if it did not.
int WaitProcess(pid_t pid, int timeoutSeconds);

// The sanitizer settings of the test's own environment (a sanitizer build's
// programs need them), to add to a spec's environment.
std::vector<std::string> SanitizerEnv();