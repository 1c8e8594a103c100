// The tray tests' own desktop: a private session bus and an Xvfb display.
#include "test_desktop.h"
#include <stdlib.h>
#include <sys/wait.h>
#include <unistd.h>
#include <xcb/xcb.h>
#include <filesystem>
#include "tests/support/process.h"
#include "tests/support/temp_dir.h"
#include "tests/support/wait.h"

namespace {

// Gives the tests a session bus and X display apart from the user's, and points the process's
// environment at them. StartTestDesktop makes a scratch directory, the bus and, through StartXvfb,
// the display, and falls back to Qt's offscreen platform if no X server answers. It has to run
// before Qt starts, because Qt picks its platform from these variables then. The caller owns the
// TestDesktop and keeps it alive until EndTestDesktop, as current only points to it.
TestDesktop* current = nullptr;
const TestDesktop none;

std::string scratch()
{
    // An array and not a pointer to a literal, because mkdtemp writes the chosen name into it.
    char pattern[] = "/tmp/vm-tray-desktop-XXXXXX";
    const char* made = mkdtemp(pattern);
    return made ? made : "/tmp";
}

std::vector<std::string> plainEnv()
{
    std::vector<std::string> env = SanitizerEnv();
    if (const char* path = getenv("PATH"))
        env.push_back(std::string("PATH=") + path);
    return env;
}

} // namespace

// On success the caller has to end the process in pid.
bool StartXvfb(const std::string& dir, pid_t* pid, std::string* display)
{
    *pid = 0;
    display->clear();
    if (access("/usr/bin/Xvfb", X_OK) != 0)
        return false;
    std::string out = dir + "/xvfb.out", err = dir + "/xvfb.err";
    *pid = StartProcess(
        {{"/usr/bin/Xvfb", "-displayfd", "1", "-nolisten", "tcp", "-noreset", "-screen", "0", "1024x768x24"},
         dir,
         plainEnv()},
        out, err);
    if (*pid <= 0)
        return false;
    // With -displayfd 1 the server picks a free display and writes its number to standard output,
    // here the file out.
    WaitUntil(
        [&] {
            std::string text = ReadTextFile(out);
            // Waits for the line break so that a half-written number is not taken: "99" and a
            // break gives ":99".
            if (text.find('\n') == std::string::npos)
                return false;
            *display = ":" + text.substr(0, text.find('\n'));
            return true;
        },
        30);
    // The number is written once the server listens; wait for a connection to
    // be taken all the same. (-noreset: a server that resets when its last
    // client leaves refuses connections meanwhile.)
    bool answers = !display->empty() && WaitUntil(
                                            [&] {
                                                // xcb_connect returns an object even when it fails,
                                                // so the disconnect follows either way.
                                                xcb_connection_t* c = xcb_connect(display->c_str(), nullptr);
                                                bool ok = !xcb_connection_has_error(c);
                                                xcb_disconnect(c);
                                                return ok;
                                            },
                                            10);
    if (!answers) {
        EndProcess(*pid);
        *pid = 0;
        display->clear();
        return false;
    }
    return true;
}

void StartTestDesktop(TestDesktop* d)
{
    current = d;
    d->runtimeDir = scratch();
    setenv("XDG_RUNTIME_DIR", d->runtimeDir.c_str(), 1);
    d->bus = std::make_unique<PrivateBus>();
    d->busAddress = d->bus->address();
    if (d->busAddress.empty())
        NoSessionBus(); // never the desktop's own bus
    if (StartXvfb(d->runtimeDir, &d->xvfb, &d->display)) {
        setenv("DISPLAY", d->display.c_str(), 1);
        setenv("QT_QPA_PLATFORM", "xcb", 1);
    } else {
        // Keeps a display inherited from the user's session out of the tests.
        unsetenv("DISPLAY");
        setenv("QT_QPA_PLATFORM", "offscreen", 1);
    }
}

void EndTestDesktop(TestDesktop* d)
{
    d->bus.reset();
    if (d->xvfb > 0)
        EndProcess(d->xvfb);
    // Removed after the server that writes its output there has been ended. The shared /tmp, which
    // scratch falls back to, is left alone.
    if (!d->runtimeDir.empty() && d->runtimeDir != "/tmp")
        std::filesystem::remove_all(d->runtimeDir);
    current = nullptr;
}

// Outside a started desktop this is the default one; the reminder tests skip themselves when its
// bus address is empty.
const TestDesktop& CurrentTestDesktop() { return current ? *current : none; }
