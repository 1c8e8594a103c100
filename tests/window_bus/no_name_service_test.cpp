// The static vellmora looks up no user, group or host: `vellmora status` and
// a call to the window over the session bus, each traced by strace, open no
// name-service file (nsswitch.conf, passwd, group, hosts) and no libnss_
// module, which a static program could only load from the C library it was
// built with. On a bus that takes only cookie authentication, with no HOME
// to find the keyring by, it still ends with its one line.
#include <gtest/gtest.h>
#include <sys/file.h>
#include <fcntl.h>
#include <unistd.h>
#include <algorithm>
#include <sstream>
#include "tests/support/private_bus.h"
#include "tests/support/temp_dir.h"
#include "tests/window_bus/window_process.h"

namespace {
const char* const STRACE = "/usr/bin/strace";

// vellmora in dir with args under strace; the paths it opened, one a line.
ProcessResult tracedVellmora(const TempDir& dir, const std::string& bus, const std::vector<std::string>& args,
                             std::string& opened) {
    std::string trace = dir.file("trace");
    std::vector<std::string> argv = {STRACE, "-f", "-qq", "-e", "trace=open,openat", "-o", trace, VELLMORA_EXE};
    argv.insert(argv.end(), args.begin(), args.end());
    ProcessResult r = RunProcess({argv, dir.path(), BusTestEnv(dir.path(), bus)}, 60);
    opened = ReadTextFile(trace);
    unlink(trace.c_str());
    return r;
}

// The name-service files and modules among the traced opens.
std::string nameServiceOpens(const std::string& opened) {
    std::string found;
    std::istringstream lines(opened);
    for (std::string line; std::getline(lines, line);)
        for (const char* name : {"libnss_", "/etc/nsswitch.conf", "/etc/passwd", "/etc/group", "/etc/hosts"})
            if (line.find(name) != std::string::npos) found += line + "\n";
    return found;
}
}  // namespace

TEST(NoNameService, StatusAndABusCallOpenNoNameServiceFile) {
    if (access(STRACE, X_OK) != 0) GTEST_SKIP() << "strace is not installed (scripts/setup-debian installs it)";
    TempDir dir;
    PrivateBus bus;
    ASSERT_FALSE(bus.address().empty()) << "dbus-daemon did not start";
    ASSERT_TRUE(WriteFileBytes(dir.file("client.pro"), ProjectBytes("P1", 0, 1) + ProjectBytes("P2", 0, 2)));
    ASSERT_TRUE(WriteFileBytes(dir.file("client.prd"), {}));
    std::string opened;
    ProcessResult status = tracedVellmora(dir, bus.address(), {"status"}, opened);
    if (status.code != 0 && status.err.find("ptrace") != std::string::npos)
        GTEST_SKIP() << "strace cannot trace here: " << status.err;
    EXPECT_EQ(status.code, 0) << status.err;
    EXPECT_NE(opened.find("client.prd"), std::string::npos) << "the trace holds the program's opens:\n" << opened;
    EXPECT_EQ(nameServiceOpens(opened), "");

    // With the window open the files are held, so the start is the window's.
    WindowProcess window(dir.path(), bus.address());
    ASSERT_TRUE(window.running()) << ReadTextFile(dir.file("window.err"));
    ProcessResult start = tracedVellmora(dir, bus.address(), {"start", "P1"}, opened);
    EXPECT_EQ(start.code, 0) << start.err;
    EXPECT_EQ(start.out.rfind("started P1", 0), 0u) << start.out;
    EXPECT_EQ(nameServiceOpens(opened), "");
    window.End();
    EXPECT_EQ(ReadFileBytes(dir.file("client.pro")), ProjectBytes("P1", 1, 1) + ProjectBytes("P2", 0, 2));
}

TEST(NoNameService, ACookieOnlyBusWithoutHomeEndsWithOneLine) {
    TempDir dir;
    PrivateBus bus("DBUS_COOKIE_SHA1");
    ASSERT_FALSE(bus.address().empty()) << "dbus-daemon did not start";
    ASSERT_TRUE(WriteFileBytes(dir.file("client.pro"), ProjectBytes("P1", 0, 1)));
    ASSERT_TRUE(WriteFileBytes(dir.file("client.prd"), {}));
    // Held as a window holds them, so vellmora asks the bus.
    int held[2];
    for (int k = 0; k < 2; k++) {
        held[k] = open(dir.file(k == 0 ? "client.pro" : "client.prd").c_str(), O_RDWR | O_CLOEXEC);
        ASSERT_GE(held[k], 0);
        ASSERT_EQ(flock(held[k], LOCK_EX | LOCK_NB), 0);
    }
    std::vector<std::string> env = BusTestEnv(dir.path(), bus.address());
    env.erase(std::remove_if(env.begin(), env.end(), [](const std::string& e) { return e.rfind("HOME=", 0) == 0; }),
              env.end());
    ProcessResult r = RunProcess({{VELLMORA_EXE, "start", "P1"}, dir.path(), env}, 30);  // a loop in libdbus never ends
    for (int fd : held) close(fd);
    EXPECT_EQ(r.code, 1) << r.err.substr(0, 1000);
    EXPECT_EQ(std::count(r.err.begin(), r.err.end(), '\n'), 1) << r.err.substr(0, 1000);
    EXPECT_NE(r.err.find("no window could be reached"), std::string::npos) << r.err.substr(0, 1000);
    EXPECT_EQ(ReadFileBytes(dir.file("client.prd")), Bytes{});
}
