// The test's own session bus: the daemon runs in the foreground as a child
// of the test, prints its address into a file, and is ended by its pid.
#include "tests/support/private_bus.h"
#include <sys/stat.h>
#include <unistd.h>
#include <cstdlib>
#include <filesystem>
#include "tests/support/process.h"
#include "tests/support/temp_dir.h"
#include "tests/support/wait.h"

// Starts the daemon in a fresh directory and sets the variable only once the full address has been
// read. Each early return leaves address_ empty and the variable as it was; a dir_ or pid_ set by
// then is still cleared up by the destructor.
PrivateBus::PrivateBus(const std::string& authMechanism) {
    if (const char* a = std::getenv("DBUS_SESSION_BUS_ADDRESS")) hadAddress_ = true, oldAddress_ = a;
    char tmpl[] = "/tmp/vellmora-bus-XXXXXX";
    if (!mkdtemp(tmpl)) return;
    dir_ = tmpl;
    ProcessSpec spec{{"/usr/bin/dbus-daemon", "--session", "--nofork", "--nopidfile", "--print-address=1",
                      "--address=unix:dir=" + dir_},
                     dir_,
                     {"PATH=/usr/bin:/bin"}};
    if (!authMechanism.empty()) {
        // The session bus's own configuration with the one mechanism.
        std::string config = ReadTextFile("/usr/share/dbus-1/session.conf");
        const std::string external = "<auth>EXTERNAL</auth>";
        size_t at = config.find(external);
        if (at == std::string::npos) return;
        config.replace(at, external.size(), "<auth>" + authMechanism + "</auth>");
        if (!WriteTextFile(dir_ + "/bus.conf", config)) return;
        // Takes the place of "--session", since the edited copy already carries that
        // configuration; the --address argument stays.
        spec.argv[1] = "--config-file=" + dir_ + "/bus.conf";
        mkdir((dir_ + "/home").c_str(), 0700);
        spec.env.push_back("HOME=" + dir_ + "/home");
    }
    pid_ = StartProcess(spec, dir_ + "/address", dir_ + "/log");
    if (pid_ <= 0) return;
    std::string line;
    WaitUntil(
        [&] {
            // The file can exist before the address is fully written, so the newline is what marks
            // it as complete.
            line = ReadTextFile(dir_ + "/address");
            return line.find('\n') != std::string::npos;
        },
        10);
    if (line.find('\n') == std::string::npos) return;
    address_ = line.substr(0, line.find('\n'));
    setenv("DBUS_SESSION_BUS_ADDRESS", address_.c_str(), 1);
}

PrivateBus::~PrivateBus() {
    // The daemon goes first, because its socket, log and address file lie in the directory removed
    // below.
    if (pid_ > 0) EndProcess(pid_);
    if (hadAddress_)
        setenv("DBUS_SESSION_BUS_ADDRESS", oldAddress_.c_str(), 1);
    else
        unsetenv("DBUS_SESSION_BUS_ADDRESS");
    // With an error_code, remove_all reports a failed removal there instead of throwing out of a
    // destructor.
    std::error_code ignored;
    if (!dir_.empty()) std::filesystem::remove_all(dir_, ignored);
}

void NoSessionBus() { setenv("DBUS_SESSION_BUS_ADDRESS", "unix:path=/nonexistent/vellmora-test-bus", 1); }
