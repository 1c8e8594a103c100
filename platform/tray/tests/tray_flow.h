// The tray tests' fixture: a started program (tests/ui/flow.h) on data files
// of the test's making, a fixed clock, a boot time set through the file
// layer's system-call table, and the desktop's peers pumped with the program.
#pragma once
#include <sys/sysinfo.h>
#include <string>
#include "desktop_peers.h"
#include "dos.h"
#include "dos_syscalls.h"
#include "test_desktop.h"
#include "tests/support/ui_flow.h"

class TrayFlow : public UiFlow {
public:
    static constexpr time_t kNow = 1766000000; // 2025-12-17 19:33:20 UTC
    static inline long bootAgo = 30 * 86400;   // the machine's uptime at kNow

protected:
    // The machine booted bootAgo seconds before kNow, whatever the clock says now.
    static int fixedUptime(struct sysinfo* info)
    {
        *info = {};
        info->uptime = long(DosTimeNow()) - (long(kNow) - bootAgo);
        return 0;
    }
    void SetUp() override
    {
        setenv("TZ", "UTC", 1);
        tzset();
        PeersSetPump([this] {
            if (running && PumpUntilIdle().quit)
                quitTaken = true;
        });
        dosSyscalls.sysinfo = fixedUptime;
        SetNow(kNow);
    }
    void TearDown() override
    {
        dosSyscalls.sysinfo = dosDefaultSyscalls.sysinfo;
        bootAgo = 30 * 86400;
        DosFaultSetTime(0);
        PeersSetPump(nullptr);
        if (!quitTaken)
            UiFlow::TearDown();
        else
            script.CheckAllSeen();
    }
    void SetNow(time_t t) { DosFaultSetTime(t); }
    // Writes the files (and CLIENT.INI when given), then starts the program.
    void StartOn(const Bytes& projects, const Bytes& log, const std::string& ini = "")
    {
        WriteFileBytes(sandbox.here("client.pro"), projects);
        WriteFileBytes(sandbox.here("client.prd"), log);
        if (!ini.empty())
            WriteTextFile(sandbox.here("CLIENT.INI"), ini);
        Pumped started = Start();
        ASSERT_FALSE(started.quit);
    }
    Bytes Projects() const { return ReadFileBytes(sandbox.here("client.pro")); }
    Bytes Log() const { return ReadFileBytes(sandbox.here("client.prd")); }
    // The tray item once cond holds for it (else the last read, and a failure).
    SniItem ItemWhen(const std::function<bool(const SniItem&)>& cond)
    {
        SniItem item;
        bool ok = PeersWaitPumping([&] { return cond(item = PeersReadItem()); }, 10);
        EXPECT_TRUE(ok) << "the tray item never got there; tooltip now: " << item.toolTip;
        return item;
    }
    bool quitTaken = false;
};
