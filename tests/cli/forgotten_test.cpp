// Forgotten timers in vellmora status and check: a running project whose open
// start lies before the machine's last boot, or more than 12 hours back, is
// marked with the command that stops it; the boot time comes through the
// system-call table, which the test sets.
#include <gtest/gtest.h>
#include <cstdlib>
#include "dos_syscalls.h"
#include "tests/support/cli_support.h"

namespace {
constexpr int32_t NOW = 1774864800;  // Mon 2026-03-30 10:00:00 UTC
constexpr long UPTIME = 3600;        // booted at 09:00
int32_t fakeBoot = NOW - UPTIME;

// Linux reports seconds since the boot, not the time of it, so the fake returns NOW minus the
// wanted boot: 3600 for a boot at 09:00. A boot of 0 gives an uptime as long as the whole clock,
// which is how a case makes the boot time unknown.
int fakeSysinfo(struct sysinfo* info) {
    *info = {};
    info->uptime = NOW - fakeBoot;
    return 0;
}

// The running project in pro needs id 7, because run() writes the open start for that id.
struct Case {
    const char* name;
    int32_t bootAt;
    Bytes pro;
    int32_t openStart;
    std::string mark;  // what status shows under the project; "" for nothing
};

class CliForgotten : public ::testing::Test {
protected:
    TempDir dir;
    void SetUp() override {
        setenv("TZ", "UTC", 1);
        DosFaultSetTime(NOW);
    }
    void TearDown() override {
        DosFaultUninstall();
        unsetenv("TZ");
    }
    CliRun run(const Case& c, const char* command) {
        WriteFileBytes("client.pro", c.pro);
        WriteFileBytes("client.prd", StartEventBytes(c.openStart, 7));
        fakeBoot = c.bootAt;
        // The fake is in the table only while the command runs. RunCli gets the same NOW that the
        // uptime is reckoned from, so the boot comes out as exactly bootAt.
        dosSyscalls.sysinfo = fakeSysinfo;
        CliRun r = RunCli({command, "--dir", "."}, NOW);
        dosSyscalls.sysinfo = dosDefaultSyscalls.sysinfo;
        return r;
    }
};
}  // namespace

TEST_F(CliForgotten, StatusMarksTimersOpenBeforeTheBootOrForMoreThanTwelveHours) {
    const Bytes audit = ProjectBytes("Audit", 1, 7);
    const std::string fix = "if it was forgotten: vellmora --dir '.' stop ";
    // Both limits are strict: a start at 09:00:00, the boot second itself, gets no mark and
    // 08:59:59 does; 43200 seconds back gets none and 43201 does. The twelve-hour rows put the
    // boot a day back, so that the boot rule does not apply. The last rows are about the printed
    // command: quotes and $ are escaped for the shell, and --id replaces a description that is
    // shared or holds a tab.
    const Case cases[] = {
        {"started after the boot", NOW - 3600, audit, NOW - 3599, ""},
        {"started at the boot", NOW - 3600, audit, NOW - 3600, ""},
        {"started a second before the boot", NOW - 3600, audit, NOW - 3601,
         "running since before this boot (Mon 2026-03-30 09:00:00); " + fix +
             "\"Audit\" --at WHEN (WHEN from 2026-03-30T08:59:59 to now)"},
        {"twelve hours back", NOW - 86400, audit, NOW - 12 * 3600, ""},
        {"twelve hours and a second back", NOW - 86400, audit, NOW - 12 * 3600 - 1,
         "running for more than 12 hours; " + fix +
             "\"Audit\" --at WHEN (WHEN from 2026-03-29T21:59:59 to now)"},
        {"boot time unknown, long back", 0, audit, NOW - 13 * 3600, "running for more than 12 hours; "},
        {"a description to quote", NOW - 3600, ProjectBytes("Say \"$HOME\"", 1, 7), NOW - 7200,
         fix + "\"Say \\\"\\$HOME\\\"\" --at WHEN"},
        {"a description two ids share", NOW - 3600, ProjectBytes("Audit", 1, 7) + ProjectBytes("Audit", 0, 8),
         NOW - 7200, fix + "--id 7 --at WHEN"},
        {"a description with a tab", NOW - 3600, ProjectBytes("A\tB", 1, 7), NOW - 7200,
         fix + "--id 7 --at WHEN"},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.name);
        CliRun r = run(c, "status");
        EXPECT_EQ(r.code, 0) << r.err;
        size_t line = r.out.find("\n    ");  // the line under the running project
        // Without a mark no indented line may appear at all, whatever its wording.
        if (c.mark.empty()) {
            EXPECT_EQ(line, std::string::npos) << r.out;
        } else {
            ASSERT_NE(line, std::string::npos) << r.out;
            EXPECT_NE(r.out.find(c.mark, line), std::string::npos) << r.out;
        }
    }
}

TEST_F(CliForgotten, CheckListsTheSameAsANote) {
    // The start is 08:00:00, an hour before the boot; mark stays empty because the whole output is
    // compared.
    Case c = {"before the boot", NOW - 3600, ProjectBytes("Audit", 1, 7), NOW - 7200, ""};
    CliRun r = run(c, "check");
    EXPECT_EQ(r.code, 0);
    EXPECT_EQ(
        r.out,
        "./client.pro:0: note: running since before this boot (Mon 2026-03-30 09:00:00); if it was "
        "forgotten: vellmora --dir '.' stop \"Audit\" --at WHEN (WHEN from 2026-03-30T08:00:00 to now)\n"
        "1 project records, 1 events: 0 damage, 1 notes\n");
}
