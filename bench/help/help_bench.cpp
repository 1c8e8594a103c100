// What help costs: WinCreateHelpInstance (with its destroy) with a 40-panel
// library, with the shipped client.hlp, and with no library at all (the
// search that finds nothing); and F1 in a frame up to its panel shown in the
// help window, once with the window made anew (the first F1) and once with it
// made already; and a hostile panel (links, bare addresses, a long and a
// wide table) shown and laid out whole, at sizes up to the largest body a
// library may hold, with the growth of its time fitted (BigO). Run by hand,
// e.g. under a display:
//   xvfb-run -a build/bench/help/help_bench   (or with QT_QPA_PLATFORM=offscreen)
#include <benchmark/benchmark.h>
#include <cstdlib>
#include <filesystem>
#include <string>
#include "help.h"
#include "help_library.h"
#include "help_test.h"
#include "pm.h"
#include "pm_test.h"
#include "res/client.h"
#include "res/resources.h"
#include "tests/support/help_fixture.h"

namespace {

std::string benchDir;

void EnterDir(const char* name) {
    std::string d = benchDir + "/" + name;
    std::filesystem::create_directories(d);
    std::filesystem::current_path(d);
}

HELPINIT ClientHelpInit() {
    HELPINIT init{};
    init.cb = 44;
    init.phtHelpTable = HelpTableFromResource(ID_HELPTABLE);
    init.pszHelpWindowTitle = "Vellmora Help";
    init.fShowPanelId = CMIC_HIDE_PANEL_ID;
    init.pszHelpLibraryName = "client.hlp";
    return init;
}

void CreateAndDestroy(benchmark::State& state, bool expectHandle) {
    for (auto _ : state) {
        HELPINIT init = ClientHelpInit();
        HWND h = WinCreateHelpInstance(1, &init);
        if ((h != 0) != expectHandle || (h && init.ulReturnCode != 0)) {
            state.SkipWithError("unexpected outcome of WinCreateHelpInstance");
            break;
        }
        if (h) WinDestroyHelpInstance(h);
    }
}

void BM_CreateHelpInstance_Library40(benchmark::State& state) {
    EnterDir("forty");
    WriteTextFile("client.hlp", HelpLibraryText(40));
    CreateAndDestroy(state, true);
}
BENCHMARK(BM_CreateHelpInstance_Library40)->Unit(benchmark::kMicrosecond);

void BM_CreateHelpInstance_ShippedLibrary(benchmark::State& state) {
    EnterDir("shipped");
    std::filesystem::copy_file(VM_SHIPPED_HELP, "client.hlp",
                               std::filesystem::copy_options::overwrite_existing);
    CreateAndDestroy(state, true);
}
BENCHMARK(BM_CreateHelpInstance_ShippedLibrary)->Unit(benchmark::kMicrosecond);

void BM_CreateHelpInstance_NoLibrary(benchmark::State& state) {
    EnterDir("none");
    setenv("HELP", (benchDir + "/a:" + benchDir + "/b").c_str(), 1);
    CreateAndDestroy(state, false);
    unsetenv("HELP");
}
BENCHMARK(BM_CreateHelpInstance_NoLibrary)->Unit(benchmark::kMicrosecond);

MRESULT BenchClientProc(HWND hwnd, ULONG msg, MPARAM mp1, MPARAM mp2) {
    return WinDefWindowProc(hwnd, msg, mp1, mp2);
}

// F1 in the shown main frame: the key, the posted WM_HELP taken and
// dispatched, the help window up with panel 859 and its first paint done.
void F1ToPanel(benchmark::State& state, bool freshWindow) {
    EnterDir("shipped");
    std::filesystem::copy_file(VM_SHIPPED_HELP, "client.hlp",
                               std::filesystem::copy_options::overwrite_existing);
    HAB hab = WinInitialize(0);
    HMQ hmq = WinCreateMsgQueue(hab, 0);
    WinSetResources(&clientResources);
    WinRegisterClass(hab, "BenchClient", BenchClientProc, 0, 0);
    ULONG flags = FCF_TITLEBAR | FCF_MENU | FCF_SIZEBORDER;
    HWND client = 0;
    HWND frame = WinCreateStdWindow(HWND_DESKTOP, WS_VISIBLE, &flags, "BenchClient", "Bench", 0, 0, ID_WINDOW,
                                    &client);
    PmInputWaitShown(frame);
    HELPINIT init = ClientHelpInit();
    HWND help = WinCreateHelpInstance(hab, &init);
    WinAssociateHelpInstance(help, frame);
    for (auto _ : state) {
        if (freshWindow) {
            state.PauseTiming();
            WinDestroyHelpInstance(help);  // the help window goes with it
            init = ClientHelpInit();
            help = WinCreateHelpInstance(hab, &init);
            WinAssociateHelpInstance(help, frame);
            state.ResumeTiming();
        } else {
            state.PauseTiming();
            HelpWindowHide();
            state.ResumeTiming();
        }
        PmInputKey(client, PMKEY_F1);
        QMSG q;
        while (HelpShownPanel() != PANEL_MAIN && WinGetMsg(hab, &q, 0, 0, 0)) WinDispatchMsg(hab, &q);
        HelpWindowSettle();
        if (HelpShownPanel() != PANEL_MAIN) {
            state.SkipWithError("the panel did not show");
            break;
        }
    }
    WinDestroyHelpInstance(help);
    WinDestroyWindow(frame);
    WinDestroyMsgQueue(hmq);
}

void BM_F1ToPanel_FirstTime(benchmark::State& state) { F1ToPanel(state, true); }
BENCHMARK(BM_F1ToPanel_FirstTime)->Unit(benchmark::kMillisecond)->Iterations(20);

void BM_F1ToPanel_WindowMade(benchmark::State& state) { F1ToPanel(state, false); }
BENCHMARK(BM_F1ToPanel_WindowMade)->Unit(benchmark::kMillisecond)->Iterations(50);

bool ShowPanel(HWND help, USHORT panel) {
    WinSendMsg(help, HM_DISPLAY_HELP, MPFROMSHORT(panel), MPFROMSHORT(HM_RESOURCEID));
    HelpWindowSettle();
    return HelpShownPanel() == panel;
}

// A hostile panel shown in the help window, which is up with a small panel
// (as when the user follows a link), and laid out whole: HM_DISPLAY_HELP
// sent, then what Qt has pending. N is the body's bytes, or a table's cells.
void ShowHostilePanel(benchmark::State& state, const std::string& body, int64_t n) {
    EnterDir("hostile");
    WriteTextFile("client.hlp", OnePanelLibrary(1, body) + ":panel 2 Small\nA few words.\n");
    HAB hab = WinInitialize(0);
    HMQ hmq = WinCreateMsgQueue(hab, 0);
    HELPINIT init = ClientHelpInit();
    HWND help = WinCreateHelpInstance(hab, &init);
    if (!help || init.ulReturnCode != 0) state.SkipWithError("the library was not taken");
    for (auto _ : state) {
        if (!help || init.ulReturnCode != 0) break;
        state.PauseTiming();
        bool small = ShowPanel(help, 2);
        state.ResumeTiming();
        if (!small || !ShowPanel(help, 1)) {
            state.SkipWithError("the panel did not show");
            break;
        }
    }
    state.SetComplexityN(n);
    if (help) WinDestroyHelpInstance(help);
    WinDestroyMsgQueue(hmq);
}

void TextSizes(benchmark::internal::Benchmark* b) {
    b->RangeMultiplier(2)->Range(4 << 10, int64_t(HELP_PANEL_MAX_BODY_BYTES))->Complexity(benchmark::oN);
    b->Unit(benchmark::kMillisecond);
}
void TableSizes(benchmark::internal::Benchmark* b) {
    b->RangeMultiplier(2)->Range(64, int64_t(HELP_PANEL_MAX_TABLE_CELLS))->Complexity(benchmark::oN);
    b->Unit(benchmark::kMillisecond);
}

void BM_ShowPanel_Links(benchmark::State& state) {
    ShowHostilePanel(state, HostileTextBody(HOSTILE_LINKS, size_t(state.range(0))), state.range(0));
}
BENCHMARK(BM_ShowPanel_Links)->Apply(TextSizes);
void BM_ShowPanel_BareAddresses(benchmark::State& state) {
    ShowHostilePanel(state, HostileTextBody(HOSTILE_ADDRESSES, size_t(state.range(0))), state.range(0));
}
BENCHMARK(BM_ShowPanel_BareAddresses)->Apply(TextSizes);
void BM_ShowPanel_TableOfLinks(benchmark::State& state) {
    ShowHostilePanel(state, HostileTableBody(4, size_t(state.range(0)), false), state.range(0));
}
BENCHMARK(BM_ShowPanel_TableOfLinks)->Apply(TableSizes);
void BM_ShowPanel_WideTableOfShortRows(benchmark::State& state) {
    ShowHostilePanel(state, HostileTableBody(32, size_t(state.range(0)), true), state.range(0));
}
BENCHMARK(BM_ShowPanel_WideTableOfShortRows)->Apply(TableSizes);
// The largest panel allowed: 64 KiB of links holding a table of 512 cells.
void BM_ShowPanel_LargestAllowed(benchmark::State& state) {
    std::string table = HostileTableBody(4, HELP_PANEL_MAX_TABLE_CELLS, false);
    std::string body =
        table + "\n" + HostileTextBody(HOSTILE_LINKS, HELP_PANEL_MAX_BODY_BYTES - table.size() - 1);
    ShowHostilePanel(state, body, int64_t(body.size()));
}
BENCHMARK(BM_ShowPanel_LargestAllowed)->Unit(benchmark::kMillisecond);

}  // namespace

int main(int argc, char** argv) {
    char tmpl[] = "/tmp/vellmora-help-bench-XXXXXX";
    if (!mkdtemp(tmpl)) return 1;
    benchDir = tmpl;
    unsetenv("HELP");
    WinSetResources(&clientResources);
    benchmark::Initialize(&argc, argv);
    benchmark::RunSpecifiedBenchmarks();
    benchmark::Shutdown();
    std::filesystem::current_path("/");
    std::filesystem::remove_all(benchDir);
    return 0;
}
