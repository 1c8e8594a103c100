// The History dialog on the ten-year files (about 30,000 intervals) with
// 10,000 corrections in client.prc: from WinDlgBox (WM_INITDLG reads the three
// files, lays the corrections over the log, gathers the week and fills the
// list) to the dialog and its chart painted; and a move of one week, Previous
// or Next in turn, to the chart painted again. The clock stands an hour after
// the fixture's last start, so the week shown is a full one. Files on tmpfs
// (/dev/shm). Goals: 50 ms to open, 16 ms to move. Also an Undo from its
// button to the week shown again. Run by hand:
//   QT_QPA_PLATFORM=offscreen ./history_dialog_bench
#include <benchmark/benchmark.h>
#include <stdlib.h>
#include <unistd.h>
#include <cstdio>
#include <filesystem>
#include <string>
#include <vector>
#include "bench/support/ten_year_corrections.h"
#include "core/data_files.h"
#include "dos_syscalls.h"
#include "pm_test.h"
#include "res/client.h"
#include "res/resources.h"
#include "tests/support/temp_dir.h"
#include "ui/app_state.h"
#include "ui/history_dialog.h"

namespace {

std::string dir;
LONG shownLines = 0;  // the list's lines at the last paint: the week is not empty

// Writes the fixture and its corrections into dir, opens the files as the
// window does and sets the clock; false when any step fails.
bool MakeData() {
    if (std::system((std::string(MAKE_TEN_YEARS) + " " + dir + " >/dev/null").c_str()) != 0) return false;
    Bytes log = ReadFileBytes(dir + "/client.prd");
    std::vector<LogInterval> raw = LogIntervalsIn(log.data(), uint32_t(log.size()));
    if (raw.empty()) return false;
    std::vector<uint8_t> prc = MakeCorrections(raw);
    if (!WriteFileBytes(dir + "/client.prc", Bytes(prc.begin(), prc.end())) || chdir(dir.c_str()) != 0) return false;
    dataFiles.projectFile = OpenDataFile(dir + "/client.pro", OPEN_ACTION_OPEN_IF_EXISTS);
    dataFiles.timeLog = OpenDataFile(dir + "/client.prd", OPEN_ACTION_OPEN_IF_EXISTS);
    RefreshProjectFileSize();
    DosFaultInstall();
    DosFaultSetTime(raw.back().start + 3600);
    return dataFiles.projectFile && dataFiles.timeLog;
}

// WM_INITDLG to shown and painted; the hook runs once the dialog is shown.
void BM_OpenHistory(benchmark::State& state) {
    PmSetModalHook([](const PmModalStart& s) -> ULONG {
        if (!s.messageBox) {
            PmInputPaintNow(s.hwnd);
            shownLines = LONGFROMMR(WinSendDlgItemMsg(s.hwnd, IDC_HISTORYLIST, LM_QUERYITEMCOUNT, MPVOID, MPVOID));
            WinDismissDlg(s.hwnd, DID_CANCEL);
        }
        return 0;
    });
    for (auto _ : state) {
        ULONG r = WinDlgBox(HWND_DESKTOP, HWND_DESKTOP, HistoryDlgProc, 0, IDD_HISTORY, nullptr);
        benchmark::DoNotOptimize(r);
    }
    PmSetModalHook(nullptr);
    state.counters["lines"] = double(shownLines);
}

// One week back or on (in turn), the list refilled and the dialog painted.
void BM_MoveWeek(benchmark::State& state) {
    PmSetModalHook([&state](const PmModalStart& s) -> ULONG {
        if (s.messageBox) return 0;
        bool back = true;
        for (auto _ : state) {
            WinSendMsg(s.hwnd, WM_COMMAND, MPFROMSHORT(back ? IDC_HISTORYPREV : IDC_HISTORYNEXT),
                       MPFROM2SHORT(CMDSRC_PUSHBUTTON, TRUE));
            PmInputPaintNow(s.hwnd);
            back = !back;
        }
        WinDismissDlg(s.hwnd, DID_CANCEL);
        return 0;
    });
    WinDlgBox(HWND_DESKTOP, HWND_DESKTOP, HistoryDlgProc, 0, IDD_HISTORY, nullptr);
    PmSetModalHook(nullptr);
}

// Undo from its button: the correction operation reads and checks the files
// and appends one record, then the dialog reads them again and shows the
// week; each run takes back one more of the fixture's corrections. A refused
// undo's box is answered at once.
void BM_UndoAndShow(benchmark::State& state) {
    PmSetModalHook([&state](const PmModalStart& s) -> ULONG {
        if (s.messageBox) return MBID_OK;
        for (auto _ : state) {
            WinSendMsg(s.hwnd, WM_COMMAND, MPFROMSHORT(IDC_HISTORYUNDO), MPFROM2SHORT(CMDSRC_PUSHBUTTON, TRUE));
            PmInputPaintNow(s.hwnd);
        }
        WinDismissDlg(s.hwnd, DID_CANCEL);
        return 0;
    });
    WinDlgBox(HWND_DESKTOP, HWND_DESKTOP, HistoryDlgProc, 0, IDD_HISTORY, nullptr);
    PmSetModalHook(nullptr);
}

BENCHMARK(BM_OpenHistory)->Unit(benchmark::kMillisecond)->UseRealTime();
BENCHMARK(BM_MoveWeek)->Unit(benchmark::kMillisecond)->UseRealTime();
BENCHMARK(BM_UndoAndShow)->Unit(benchmark::kMillisecond)->UseRealTime();

}  // namespace

int main(int argc, char** argv) {
    setenv("QT_QPA_PLATFORM", "offscreen", 0);
    setenv("TZ", "UTC0", 1);
    char tmpl[] = "/dev/shm/vm-history-bench-XXXXXX";
    char fallback[] = "/tmp/vm-history-bench-XXXXXX";
    const char* made = mkdtemp(tmpl);
    if (!made) made = mkdtemp(fallback);
    if (!made) return 1;
    dir = made;
    habMain = WinInitialize(0);
    HMQ hmq = WinCreateMsgQueue(habMain, 0);
    WinSetResources(&clientResources);
    int rc = 1;
    if (MakeData()) {
        benchmark::Initialize(&argc, argv);
        benchmark::RunSpecifiedBenchmarks();
        benchmark::Shutdown();
        rc = 0;
    } else {
        std::fprintf(stderr, "history_dialog_bench: the ten-year files could not be made or opened in %s\n",
                     dir.c_str());
    }
    CloseDataFiles();
    DosFaultUninstall();
    WinDestroyMsgQueue(hmq);
    WinTerminate(habMain);
    std::filesystem::remove_all(dir);
    return rc;
}
