// The window mode where no display can be reached: DISPLAY unset, naming a
// display number with no server, naming a server that takes the connection
// and never answers, Wayland asked for with no compositor listening, or a
// window system asked for that is not installed. Each ends with exit code 1 and one
// line on stderr that names the problem and the stop mode, and touches no data file.
#include <gtest/gtest.h>
#include <sys/socket.h>
#include <sys/stat.h>
#include <sys/un.h>
#include <unistd.h>
#include <algorithm>
#include <chrono>
#include <cstring>
#include <map>
#include <filesystem>
#include "tests/support/process.h"
#include "tests/support/temp_dir.h"

namespace fs = std::filesystem;

namespace {

// An X display number's socket in the abstract namespace, where the X client
// library looks first. Listening but never accepting: a server that does not answer.
struct SilentServer {
    int fd = -1;
    int display = -1;
    explicit SilentServer(bool listening) {
        for (int n = 170; n < 270 && display < 0; ++n) {
            std::string file = "/tmp/.X11-unix/X" + std::to_string(n);
            if (fs::exists(file) || fs::exists("/tmp/.X" + std::to_string(n) + "-lock")) continue;
            int s = socket(AF_UNIX, SOCK_STREAM | SOCK_CLOEXEC, 0);
            sockaddr_un addr{};
            addr.sun_family = AF_UNIX;
            std::memcpy(addr.sun_path + 1, file.c_str(), file.size());  // sun_path[0] = 0: abstract
            socklen_t len = socklen_t(offsetof(sockaddr_un, sun_path) + 1 + file.size());
            if (bind(s, reinterpret_cast<sockaddr*>(&addr), len) == 0 && listen(s, 4) == 0) {
                display = n;
                fd = s;
            } else {
                close(s);
            }
        }
        if (!listening && fd >= 0) {  // the number is free now: nobody listens there
            close(fd);
            fd = -1;
        }
    }
    ~SilentServer() {
        if (fd >= 0) close(fd);
    }
};

struct Snapshot {
    std::map<std::string, Bytes> bytes;
    std::map<std::string, fs::file_time_type> times;
};
Snapshot snapshot(const std::string& dir) {
    Snapshot s;
    for (const auto& e : fs::directory_iterator(dir)) {
        s.bytes[e.path().filename().string()] = ReadFileBytes(e.path().string());
        s.times[e.path().filename().string()] = fs::last_write_time(e.path());
    }
    return s;
}

}  // namespace

TEST(NoDisplay, TheWindowModeSaysSoInOneLineAndTouchesNoDataFile) {
    struct {
        const char* name;
        bool setDisplay;
        bool listening;
        const char* platform;  // QT_QPA_PLATFORM, or nullptr for none
        const char* problem;
    } cases[] = {
        {"DISPLAY unset", false, false, nullptr, "DISPLAY is not set"},
        {"no server at the display number", true, false, nullptr, "cannot be reached"},
        {"a server that never answers", true, true, nullptr, "does not answer"},
        {"Wayland asked for, no compositor", true, false, "wayland", "no Wayland display can be reached"},
        {"a window system that is not installed", false, false, "bogus",
         "QT_QPA_PLATFORM asks for \"bogus\", which is not installed (installed: "},
        {"none of a list installed, with options", false, false, "bogus:size=2;other\x01",
         "QT_QPA_PLATFORM asks for \"bogus:size=2;other?\", which is not installed (installed: "},
    };
    for (auto& c : cases) {
        SCOPED_TRACE(c.name);
        TempDir dir;
        WriteFileBytes("client.pro", Concat({ProjectBytes("Audit", 1, 7)}));
        WriteFileBytes("client.prd", StartEventBytes(1700000000, 7));
        fs::last_write_time("client.pro", fs::file_time_type::clock::now() - std::chrono::hours(1));
        fs::last_write_time("client.prd", fs::file_time_type::clock::now() - std::chrono::hours(1));
        Snapshot before = snapshot(dir.path());
        SilentServer server(c.listening);
        std::vector<std::string> env = SanitizerEnv();
        env.push_back("PATH=" + fs::path(VM_CLIENT_EXE).parent_path().string() + ":/usr/bin:/bin");
        env.push_back("HOME=" + dir.path());
        if (c.setDisplay) {
            ASSERT_GE(server.display, 0) << "no free display number";
            env.push_back("DISPLAY=:" + std::to_string(server.display));
        }
        if (c.platform) {
            env.push_back(std::string("QT_QPA_PLATFORM=") + c.platform);
            env.push_back("XDG_RUNTIME_DIR=" + dir.path());
            env.push_back("WAYLAND_DISPLAY=wayland-none");
        }
        ProcessResult r = RunProcess({{VM_CLIENT_EXE}, dir.path(), env}, 60);
        EXPECT_EQ(r.code, 1);
        EXPECT_EQ(std::count(r.err.begin(), r.err.end(), '\n'), 1) << r.err;
        EXPECT_TRUE(!r.err.empty() && r.err.back() == '\n') << r.err;
        EXPECT_NE(r.err.find(c.problem), std::string::npos) << r.err;
        EXPECT_NE(r.err.find("\"client.exe s\" stops the running timers"), std::string::npos) << r.err;
        Snapshot after = snapshot(dir.path());
        EXPECT_EQ(after.bytes, before.bytes) << "no file made or changed";
        EXPECT_EQ(after.times, before.times);
    }
}
