// Where the session bus is taken from: the variable as it stands, else the
// per-user socket $XDG_RUNTIME_DIR/bus (escaped as a D-Bus address), else
// nothing at all (never an address that would start a bus).
#include <sys/socket.h>
#include <sys/un.h>
#include <unistd.h>
#include <cerrno>
#include <cstdlib>
#include <cstring>
#include <string>
#include <gtest/gtest.h>
#include "bus.h"
#include "dos_syscalls.h"
#include "tests/support/temp_dir.h"

namespace {

// Sets or unsets a variable for the life of the object.
class EnvValue {
public:
    EnvValue(const char* name, const char* value) : name_(name) {
        if (const char* old = std::getenv(name)) had_ = true, old_ = old;
        if (value)
            setenv(name, value, 1);
        else
            unsetenv(name);
    }
    ~EnvValue() {
        if (had_)
            setenv(name_, old_.c_str(), 1);
        else
            unsetenv(name_);
    }

private:
    const char* name_;
    bool had_ = false;
    std::string old_;
};

// A listening-free Unix socket file at path.
bool MakeSocketFile(const std::string& path) {
    int fd = socket(AF_UNIX, SOCK_STREAM, 0);
    sockaddr_un a{};
    a.sun_family = AF_UNIX;
    std::strncpy(a.sun_path, path.c_str(), sizeof a.sun_path - 1);
    bool ok = fd >= 0 && bind(fd, reinterpret_cast<sockaddr*>(&a), sizeof a) == 0;
    if (fd >= 0) close(fd);
    return ok;
}

}  // namespace

TEST(BusSessionAddress, TakesTheVariableThenTheRuntimeSocketElseNothing) {
    TempDir dir;
    std::string withSocket = dir.file("run dir");  // a blank, escaped in the address
    std::string withFile = dir.file("plain");
    ASSERT_EQ(mkdir(withSocket.c_str(), 0700), 0);
    ASSERT_EQ(mkdir(withFile.c_str(), 0700), 0);
    ASSERT_TRUE(MakeSocketFile(withSocket + "/bus"));
    ASSERT_TRUE(WriteFileBytes(withFile + "/bus", {'x'}));
    std::string escaped = "unix:path=" + dir.path() + "/run%20dir/bus";
    struct Case {
        const char* name;
        const char* variable;
        std::string runtime;  // "" unset
        std::string address;
    } cases[] = {
        {"the variable wins", "unix:path=/x", withSocket, "unix:path=/x"},
        {"an empty variable is none", "", withSocket, escaped},
        {"the runtime socket", nullptr, withSocket, escaped},
        {"a file that is no socket", nullptr, withFile, ""},
        {"no runtime folder", nullptr, "", ""},
        {"a relative runtime folder", nullptr, "run dir", ""},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.name);
        EnvValue var("DBUS_SESSION_BUS_ADDRESS", c.variable);
        EnvValue run("XDG_RUNTIME_DIR", c.runtime.empty() ? nullptr : c.runtime.c_str());
        EXPECT_EQ(BusSessionAddress(), c.address);
    }
}

// The socket is looked at through the file layer's system-call table, so a
// failed stat there is no bus (and the call is counted like every other).
TEST(BusSessionAddress, LooksAtTheSocketThroughTheFileLayer) {
    TempDir dir;
    std::string runtime = dir.file("run");
    ASSERT_EQ(mkdir(runtime.c_str(), 0700), 0);
    ASSERT_TRUE(MakeSocketFile(runtime + "/bus"));
    EnvValue var("DBUS_SESSION_BUS_ADDRESS", nullptr);
    EnvValue run("XDG_RUNTIME_DIR", runtime.c_str());
    DosFaultInstall();
    DosFaultArm(DOS_STAT, 1, EACCES, DOS_FAULT_ONCE);
    std::string failed = BusSessionAddress();
    std::string found = BusSessionAddress();
    int stats = DosFaultCount(DOS_STAT);
    DosFaultUninstall();
    EXPECT_EQ(failed, "");
    EXPECT_EQ(found, "unix:path=" + runtime + "/bus");
    EXPECT_EQ(stats, 2);
}
