// Test support: reading the stand-in viewer's log.
#include "tests/support/viewer_standin.h"
#include <fstream>
#include <sstream>
#include "tests/support/wait.h"

// Splits each log line at whitespace into a ViewerLine, reading a process group, directory and
// arguments only after "start"; the wait repeats this reading until enough lines are there.
std::vector<ViewerLine> ReadViewerLog(const std::string& path) {
    std::vector<ViewerLine> lines;
    std::ifstream in(path);
    for (std::string text; std::getline(in, text);) {
        std::istringstream words(text);
        ViewerLine l;
        words >> l.what >> l.pid;
        if (l.what == "start") {
            words >> l.pgid >> l.cwd;
            for (std::string a; words >> a;) l.argv.push_back(a);
        }
        lines.push_back(l);
    }
    return lines;
}

std::vector<ViewerLine> WaitForViewerLog(const std::string& path, size_t n) {
    std::vector<ViewerLine> lines;
    WaitUntil(
        [&] {
            // Replaces the previous reading, so lines seen on an earlier poll are not counted
            // twice.
            lines = ReadViewerLog(path);
            return lines.size() >= n;
        },
        5);
    // After a timeout this is the shorter list, so callers must check its size.
    return lines;
}
