// Test support: what the stand-in viewer (vm_viewer_standin, put on PATH as
// epm.exe) wrote to the file EPM_STANDIN_LOG names: one line when it starts,
// with its pid, process group, working directory and argv, one when SIGTERM ends it.
#pragma once
#include <string>
#include <vector>

struct ViewerLine {
    std::string what;        // "start", "term", or "child" (the helper in its own session)
    long pid = 0, pgid = 0;  // pgid: start lines only
    std::string cwd;
    std::vector<std::string> argv;
};

// The lines of the log at path, in order (none when it does not exist).
std::vector<ViewerLine> ReadViewerLog(const std::string& path);
// Waits (five seconds at most) until the log holds n lines; returns what it holds then.
std::vector<ViewerLine> WaitForViewerLog(const std::string& path, size_t n);
