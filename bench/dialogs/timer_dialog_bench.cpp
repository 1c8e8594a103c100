// The timer control dialog opening on 10,000 and 100,000 projects, one in ten
// running: from WinDlgBox (WM_INITDLG reads the file and fills both lists) to
// the dialog shown and painted. Beside it, the list filling alone: the same
// LM_INSERTITEM messages into the same lists inside WM_INITDLG, so its share
// of the opening can be read off. Files on tmpfs (/dev/shm). Run by hand:
//   QT_QPA_PLATFORM=offscreen ./timer_dialog_bench
#include <benchmark/benchmark.h>
#include <stdlib.h>
#include <unistd.h>
#include <filesystem>
#include <chrono>
#include <string>
#include <vector>
#include "core/data_files.h"
#include "core/timer_batch.h"
#include "pm_test.h"
#include "res/client.h"
#include "res/resources.h"
#include "tests/support/data_files_fixture.h"
#include "ui/timer_control_dialog.h"

namespace {

std::string dir;

std::vector<std::string> Descriptions(uint32_t n) {
    std::vector<std::string> d;
    for (uint32_t i = 0; i < n; i++) d.push_back("Client matter number " + std::to_string(i));
    return d;
}

// n projects, one in ten running, and an empty time log, opened as dataFiles.
bool OpenFiles(uint32_t n) {
    CloseDataFiles();
    Bytes pro;
    std::vector<std::string> d = Descriptions(n);
    for (uint32_t i = 0; i < n; i++) pro = std::move(pro) + ProjectBytes(d[i], i % 10 == 5 ? 1 : 0, i);
    return WriteAndOpenDataFiles(dir, pro, {});
}

// WM_INITDLG to shown and painted; the hook runs once the dialog is shown.
void BM_OpenTimerControl(benchmark::State& state) {
    if (!OpenFiles(uint32_t(state.range(0)))) {
        state.SkipWithError("the data files cannot be written or opened");
        return;
    }
    PmSetModalHook([](const PmModalStart& s) -> ULONG {
        if (!s.messageBox) {
            PmInputPaintNow(s.hwnd);
            WinDismissDlg(s.hwnd, DID_CANCEL);
        }
        return 0;
    });
    for (auto _ : state) {
        ULONG r = WinDlgBox(HWND_DESKTOP, HWND_DESKTOP, TimerControlDlgProc, 0, IDD_TIMERCONTROL, nullptr);
        benchmark::DoNotOptimize(r);
        state.PauseTiming();
        CancelBatch();  // the dismissal without a command leaves the batch to the dialog's end
        state.ResumeTiming();
    }
    PmSetModalHook(nullptr);
}

// The list filling alone, as WM_INITDLG does it (the dialog not yet shown):
// n entries into 501 and one in ten into 502, timed inside WM_INITDLG.
std::vector<std::string> fillTexts;
double fillSeconds = 0;

MRESULT fillDlgProc(HWND hwnd, ULONG msg, MPARAM mp1, MPARAM mp2) {
    if (msg != WM_INITDLG) return WinDefDlgProc(hwnd, msg, mp1, mp2);
    auto t0 = std::chrono::steady_clock::now();
    for (size_t i = 0; i < fillTexts.size(); i++) {
        WinSendDlgItemMsg(hwnd, IDC_PROJECTLIST, LM_INSERTITEM, MPFROMSHORT(LIT_END),
                          MPFROMP(fillTexts[i].c_str()));
        if (i % 10 == 5)
            WinSendDlgItemMsg(hwnd, IDC_TIMEDLIST, LM_INSERTITEM, MPFROMSHORT(LIT_END),
                              MPFROMP(fillTexts[i].c_str()));
    }
    fillSeconds = std::chrono::duration<double>(std::chrono::steady_clock::now() - t0).count();
    return MRFROMLONG(FALSE);
}

void BM_FillListsAlone(benchmark::State& state) {
    fillTexts = Descriptions(uint32_t(state.range(0)));
    PmSetModalHook([](const PmModalStart& s) -> ULONG {
        if (!s.messageBox) WinDismissDlg(s.hwnd, DID_CANCEL);
        return 0;
    });
    for (auto _ : state) {
        WinDlgBox(HWND_DESKTOP, HWND_DESKTOP, fillDlgProc, 0, IDD_TIMERCONTROL, nullptr);
        state.SetIterationTime(fillSeconds);
    }
    PmSetModalHook(nullptr);
}

BENCHMARK(BM_OpenTimerControl)->Arg(10000)->Arg(100000)->Unit(benchmark::kMillisecond)->UseRealTime();
BENCHMARK(BM_FillListsAlone)->Arg(10000)->Arg(100000)->Unit(benchmark::kMillisecond)->UseManualTime();

}  // namespace

int main(int argc, char** argv) {
    setenv("QT_QPA_PLATFORM", "offscreen", 0);
    char tmpl[] = "/dev/shm/vm-dialog-bench-XXXXXX";
    char fallback[] = "/tmp/vm-dialog-bench-XXXXXX";
    const char* made = mkdtemp(tmpl);
    if (!made) made = mkdtemp(fallback);
    if (!made) return 1;
    dir = made;
    HAB hab = WinInitialize(0);
    HMQ hmq = WinCreateMsgQueue(hab, 0);
    WinSetResources(&clientResources);
    benchmark::Initialize(&argc, argv);
    benchmark::RunSpecifiedBenchmarks();
    benchmark::Shutdown();
    CloseDataFiles();
    WinDestroyMsgQueue(hmq);
    WinTerminate(hab);
    std::filesystem::remove_all(dir);
    return 0;
}
