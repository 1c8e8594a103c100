// Support for headless flows of the window mode: a sandbox directory with a
// stand-in client.exe on PATH, a fixture that starts and shuts down the
// program, loops that take the main loop's messages as the program would
// (and note them), and a child process for flows that end the process.
#pragma once
#include <functional>
#include <string>
#include <vector>
#include <gtest/gtest.h>
#include "pm.h"
#include "tests/support/temp_dir.h"
#include "tests/support/modal_script.h"

// The test's own working directory (empty but for a folder "bin" that holds
// an empty client.exe), PATH = that folder, HELP unset.
class UiSandbox {
public:
    UiSandbox();
    ~UiSandbox();
    std::string here(const std::string& name) const { return dir_.file(name); }
    std::string bin(const std::string& name) const { return dir_.file("bin/" + name); }
    const std::string& path() const { return dir_.path(); }

private:
    TempDir dir_;
    std::string oldPath_, oldHelp_;
    bool hadPath_ = false, hadHelp_ = false;
};

// What the main loop took while a pump ran.
struct Pumped {
    bool quit = false;        // WM_QUIT was taken
    std::vector<QMSG> taken;  // every other message, in order
    bool TookCommand(USHORT cmd) const;
    bool TookProjectRequest(LONG mp1, LONG mp2) const;
};
// Takes and dispatches messages until none is left (or WM_QUIT comes).
Pumped PumpUntilIdle();

// A started program: the sandbox, the modal script, and StartUp before the
// test body's actions; ShutDown at the end if the test has not run it.
class UiFlow : public ::testing::Test {
protected:
    void TearDown() override;
    // Runs StartUp (expecting the no-help box first, then what expectThen
    // adds to the script) and pumps the start-up's messages.
    Pumped Start(const std::function<void()>& expectThen = nullptr);
    // The user chooses a menu command: WM_COMMAND posted to the client, then a pump.
    Pumped Command(USHORT cmd);
    void ShutDownNow();

    UiSandbox sandbox;
    ModalScript script;
    bool running = false;
};

// Runs the whole window mode in a child process inside dir with PATH set to
// pathValue; every message box is answered MBID_OK and noted as
// "caption|text|style". Returns the child's exit code (-1 when it did not exit).
int RunWindowModeInChild(const std::string& dir, const std::string& pathValue,
                         std::vector<std::string>* boxes);
// The child's side, called by main() when the test binary runs as that child.
int ChildWindowModeMain();
