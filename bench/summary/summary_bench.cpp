// The summary command of the main window, timed from the press of "Ok" in the
// period dialog to the " View Summary Output " box, for 40 selected projects
// over a 60,000-event log (about 1 MB) on tmpfs, with no timer and with 10
// running; beside it the report writer and the stop-all alone on the same
// files. The goal: summary <= 1.2 x writer + stop-all. Run by hand, offscreen:
//   ./summary_bench [--benchmark_repetitions=5]
#include <benchmark/benchmark.h>
#include <stdlib.h>
#include <unistd.h>
#include <chrono>
#include <cstdio>
#include <filesystem>
#include <string>
#include <vector>
#include "bench/support/turns_data.h"
#include "core/data_files.h"
#include "core/project_file.h"
#include "core/stop_all.h"
#include "core/time_log.h"
#include "pm_test.h"
#include "report/intervals.h"
#include "report/report_writer.h"
#include "res/client.h"
#include "tests/support/temp_dir.h"
#include "ui/app_state.h"
#include "ui/startup.h"

namespace {

using Clock = std::chrono::steady_clock;

constexpr int projectCount = turnsProjectCount;

std::string dir;
std::vector<uint32_t> ids;

// 40 projects taking turns, each start closed by a stop an hour later; the
// first `running` projects then start once more and keep running.
void Fixture(int running, Bytes* pro, Bytes* log) {
    TurnsData d = MakeTurnsData(running);
    *pro = std::move(d.pro);
    *log = std::move(d.log);
    ids = std::move(d.ids);
}

// Puts the fixture's bytes into the open data files (same files, same handles).
void Restore(const Bytes& pro, const Bytes& log) {
    WriteFileBytes(dir + "/client.pro", pro);
    WriteFileBytes(dir + "/client.prd", log);
    RefreshProjectFileSize();
}

Clock::time_point okPressed, boxShown;

void BM_SummaryCommand(benchmark::State& state) {
    Bytes pro, log;
    Fixture(int(state.range(0)), &pro, &log);
    PmSetModalHook([](const PmModalStart& s) -> ULONG {
        if (s.messageBox) {
            boxShown = Clock::now();
            return MBID_NO;
        }
        for (SHORT i = 0; i < projectCount; i++)
            WinSendDlgItemMsg(s.hwnd, IDC_SUMMARYLIST, LM_SELECTITEM, MPFROMSHORT(i), MPFROMLONG(TRUE));
        okPressed = Clock::now();
        WinPostMsg(s.hwnd, WM_COMMAND, MPFROMSHORT(DID_OK), MPFROM2SHORT(CMDSRC_PUSHBUTTON, TRUE));
        return 0;
    });
    for (auto _ : state) {
        Restore(pro, log);
        boxShown = okPressed = Clock::time_point{};
        WinSendMsg(hwndClient, WM_COMMAND, MPFROMSHORT(IDM_SUMMARY), MPFROM2SHORT(CMDSRC_MENU, FALSE));
        if (boxShown == Clock::time_point{}) state.SkipWithError("no view question");
        state.SetIterationTime(std::chrono::duration<double>(boxShown - okPressed).count());
    }
    PmSetModalHook(PmModalHook());
}
BENCHMARK(BM_SummaryCommand)->Arg(0)->Arg(10)->UseManualTime()->Unit(benchmark::kMillisecond);

// The writer alone, on the files as the summary's stop-all leaves them.
void BM_ReportWriter(benchmark::State& state) {
    Bytes pro, log;
    Fixture(int(state.range(0)), &pro, &log);
    Restore(pro, log);
    StopAllTimers();
    for (auto _ : state)
        if (WriteSummaryReport(ids.data(), uint32_t(ids.size())) != REPORT_WRITTEN)
            state.SkipWithError("report not written");
}
BENCHMARK(BM_ReportWriter)->Arg(0)->Arg(10)->Unit(benchmark::kMillisecond);

// The stop-all alone, on fresh files each time (a fixed count of runs: each
// restore writes the whole fixture, which costs far more than the stop).
void BM_StopAll(benchmark::State& state) {
    Bytes pro, log;
    Fixture(int(state.range(0)), &pro, &log);
    for (auto _ : state) {
        Restore(pro, log);
        Clock::time_point begin = Clock::now();
        if (StopAllTimers() != 0) state.SkipWithError("stop-all failed");
        state.SetIterationTime(std::chrono::duration<double>(Clock::now() - begin).count());
    }
}
BENCHMARK(BM_StopAll)->Arg(0)->Arg(10)->UseManualTime()->Iterations(200)->Unit(benchmark::kMillisecond);

}  // namespace

int main(int argc, char** argv) {
    setenv("QT_QPA_PLATFORM", "offscreen", 0);
    char tmpl[] = "/dev/shm/vellmora-summary-bench-XXXXXX";
    if (!mkdtemp(tmpl)) return 2;
    dir = tmpl;
    std::filesystem::current_path(dir);
    Bytes pro, log;
    Fixture(0, &pro, &log);
    WriteFileBytes(dir + "/client.pro", pro);
    WriteFileBytes(dir + "/client.prd", log);
    setenv("PATH", dir.c_str(), 1);
    unsetenv("HELP");
    PmSetModalHook([](const PmModalStart&) -> ULONG { return MBID_OK; });  // the no-help box
    if (StartUp() != 0) return 2;
    PmSetModalHook(PmModalHook());
    periodStart = 0;

    benchmark::Initialize(&argc, argv);
    benchmark::RunSpecifiedBenchmarks();
    benchmark::Shutdown();

    ShutDown();
    std::filesystem::current_path("/");
    std::filesystem::remove_all(dir);
    return 0;
}
