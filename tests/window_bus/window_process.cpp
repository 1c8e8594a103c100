// The window as a process (window_process.h). The bus is asked through
// libdbus, as vellmora asks it.
#include "tests/window_bus/window_process.h"
#include <dbus/dbus.h>
#include <signal.h>
#include <sys/wait.h>
#include "tests/support/wait.h"

// Starts the window and vellmora with one shared recipe for their environment, so that given the
// same folder and address both reach the same bus. A window counts as running once the bus reports
// its process id as the name's owner. Kill and End clear the stored pid, from which the destructor
// tells whether a child is left to end.
std::vector<std::string> BusTestEnv(const std::string& dir, const std::string& busAddress) {
    std::vector<std::string> env = {"PATH=" + dir + ":/usr/bin:/bin",
                                    "DBUS_SESSION_BUS_ADDRESS=" + busAddress, "QT_QPA_PLATFORM=offscreen",
                                    "TZ=UTC0", "HOME=" + dir};
    for (const std::string& e : SanitizerEnv()) env.push_back(e);
    return env;
}

pid_t BusNameOwnerPid(const std::string& busAddress) {
    DBusError e;
    dbus_error_init(&e);
    // A private connection, since libdbus shares those from plain open and forbids closing them.
    DBusConnection* c = dbus_connection_open_private(busAddress.c_str(), &e);
    if (!c) {
        dbus_error_free(&e);
        return 0;
    }
    pid_t pid = 0;
    // Registering sends Hello, which the bus requires before any other call.
    if (dbus_bus_register(c, &e)) {
        DBusMessage* m = dbus_message_new_method_call("org.freedesktop.DBus", "/org/freedesktop/DBus",
                                                      "org.freedesktop.DBus", "GetConnectionUnixProcessID");
        const char* name = "org.vellmora.Vellmora";
        dbus_message_append_args(m, DBUS_TYPE_STRING, &name, DBUS_TYPE_INVALID);
        DBusMessage* reply = dbus_connection_send_with_reply_and_block(c, m, 5000, &e);
        dbus_uint32_t v = 0;
        // With no owner the bus answers with an error, so reply is null and pid stays 0.
        if (reply && dbus_message_get_args(reply, nullptr, DBUS_TYPE_UINT32, &v, DBUS_TYPE_INVALID))
            pid = pid_t(v);
        if (reply) dbus_message_unref(reply);
        dbus_message_unref(m);
    }
    dbus_error_free(&e);
    dbus_connection_close(c);
    dbus_connection_unref(c);
    return pid;
}

WindowProcess::WindowProcess(const std::string& dir, const std::string& busAddress) : dir_(dir) {
    pid_ = StartProcess({{WINDOW_EXE}, dir, BusTestEnv(dir, busAddress)}, dir + "/window.out",
                        dir + "/window.err");
    // Comparing pids keeps another process that holds the name from passing as this window.
    owned_ = pid_ > 0 && WaitUntil([&] { return BusNameOwnerPid(busAddress) == pid_; }, 10);
}

WindowProcess::~WindowProcess() {
    if (pid_ > 0) End();
}

void WindowProcess::Kill() {
    if (pid_ <= 0) return;
    kill(pid_, SIGKILL);
    int status = 0;
    waitpid(pid_, &status, 0);
    // Once reaped, the pid may be reused, so it must not be signalled again.
    pid_ = 0;
}

int WindowProcess::End() {
    int code = EndProcess(pid_);
    pid_ = 0;
    return code;
}

ProcessResult RunVellmoraIn(const std::string& dir, const std::string& busAddress,
                            const std::vector<std::string>& args, int timeoutSeconds) {
    // The program's path comes first, as argv[0].
    std::vector<std::string> argv = {VELLMORA_EXE};
    argv.insert(argv.end(), args.begin(), args.end());
    return RunProcess({argv, dir, BusTestEnv(dir, busAddress)}, timeoutSeconds);
}
