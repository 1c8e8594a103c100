// A started program on data files of the test's making (in the working
// directory), for the dialog flows: the files read back byte for byte, a
// fixed clock, and faults armed through the file layer's system-call table.
#pragma once
#include <cerrno>
#include "dos_syscalls.h"
#include "tests/support/dialog_controls.h"
#include "tests/support/ui_flow.h"

class DialogFlow : public UiFlow {
protected:
    static constexpr time_t kNow = 7000;
    void StartOn(const Bytes& projects, const Bytes& log) {
        WriteFileBytes(sandbox.here("client.pro"), projects);
        WriteFileBytes(sandbox.here("client.prd"), log);
        DosFaultSetTime(kNow);
        Pumped started = Start();
        ASSERT_FALSE(started.quit);
    }
    Bytes Projects() const { return ReadFileBytes(sandbox.here("client.pro")); }
    Bytes Log() const { return ReadFileBytes(sandbox.here("client.prd")); }
    // Arms one failing write (ENOSPC), the nth from now.
    void FailWrite(int nth = 1) {
        DosFaultInstall();
        DosFaultArm(DOS_WRITE, nth, ENOSPC, DOS_FAULT_ONCE);
    }
    void TearDown() override {
        DosFaultReset();
        DosFaultUninstall();
        DosFaultSetTime(0);
        UiFlow::TearDown();
    }
};
