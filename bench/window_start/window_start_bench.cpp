// The window mode's start as the user sees it: from the spawn of client.exe in
// a folder that holds the data files to the MapNotify of its frame (the
// top-level window named "Vellmora") on the X display in DISPLAY. Each
// iteration starts the program, waits for the map, then ends it with SIGKILL
// (not timed) so that nothing is saved between runs. One benchmark per
// program folder named on the command line, so two builds run side by side:
//   bench_window_start DATA_DIR LABEL=PROGRAM_DIR [LABEL=PROGRAM_DIR...] [benchmark flags]
// run.sh sets up the display, the session bus and the tray host.
#include <benchmark/benchmark.h>
#include <poll.h>
#include <signal.h>
#include <spawn.h>
#include <sys/wait.h>
#include <xcb/xcb.h>
#include <chrono>
#include <cstdio>
#include <cstdlib>
#include <cstring>
#include <string>
#include <vector>

extern char** environ;

namespace {

std::string dataDir;

// The window's WM_NAME, or "" when it has none.
std::string wsName(xcb_connection_t* c, xcb_window_t w) {
    xcb_get_property_reply_t* r =
        xcb_get_property_reply(c, xcb_get_property(c, 0, w, XCB_ATOM_WM_NAME, XCB_ATOM_ANY, 0, 64), nullptr);
    std::string name;
    if (r && xcb_get_property_value_length(r) > 0)
        name.assign(static_cast<const char*>(xcb_get_property_value(r)),
                    size_t(xcb_get_property_value_length(r)));
    free(r);
    return name;
}

// Waits up to 20 s for a child of the root named "Vellmora" to be mapped.
bool wsWaitMapped(xcb_connection_t* c) {
    auto end = std::chrono::steady_clock::now() + std::chrono::seconds(20);
    pollfd p{xcb_get_file_descriptor(c), POLLIN, 0};
    while (std::chrono::steady_clock::now() < end) {
        while (xcb_generic_event_t* e = xcb_poll_for_event(c)) {
            bool hit = (e->response_type & 0x7F) == XCB_MAP_NOTIFY &&
                       wsName(c, reinterpret_cast<xcb_map_notify_event_t*>(e)->window) == "Vellmora";
            free(e);
            if (hit) return true;
        }
        if (xcb_connection_has_error(c)) return false;
        poll(&p, 1, 100);
    }
    return false;
}

void BM_StartToMapped(benchmark::State& state, std::string program) {
    xcb_connection_t* c = xcb_connect(nullptr, nullptr);
    if (xcb_connection_has_error(c)) {
        state.SkipWithError("no X display");
        return;
    }
    xcb_window_t root = xcb_setup_roots_iterator(xcb_get_setup(c)).data->root;
    uint32_t mask = XCB_EVENT_MASK_SUBSTRUCTURE_NOTIFY;
    xcb_change_window_attributes(c, root, XCB_CW_EVENT_MASK, &mask);
    xcb_flush(c);
    std::string exe = program + "/client.exe";
    for (auto _ : state) {
        while (xcb_generic_event_t* e = xcb_poll_for_event(c)) free(e);
        char* argv[] = {const_cast<char*>("client.exe"), nullptr};
        posix_spawn_file_actions_t actions;
        posix_spawn_file_actions_init(&actions);
        posix_spawn_file_actions_addchdir_np(&actions, dataDir.c_str());
        auto t0 = std::chrono::steady_clock::now();
        pid_t pid = 0;
        int rc = posix_spawn(&pid, exe.c_str(), &actions, nullptr, argv, environ);
        posix_spawn_file_actions_destroy(&actions);
        if (rc != 0) {
            state.SkipWithError(("cannot start " + exe).c_str());
            break;
        }
        bool mapped = wsWaitMapped(c);
        auto t1 = std::chrono::steady_clock::now();
        kill(pid, SIGKILL);
        waitpid(pid, nullptr, 0);
        if (!mapped) {
            state.SkipWithError("the frame was not mapped within 20 s");
            break;
        }
        state.SetIterationTime(std::chrono::duration<double>(t1 - t0).count());
    }
    xcb_disconnect(c);
}

}  // namespace

int main(int argc, char** argv) {
    benchmark::Initialize(&argc, argv);
    if (argc < 3) {
        std::fprintf(stderr, "usage: %s DATA_DIR LABEL=PROGRAM_DIR...\n", argv[0]);
        return 2;
    }
    dataDir = argv[1];
    for (int i = 2; i < argc; i++) {
        std::string arg = argv[i];
        size_t eq = arg.find('=');
        if (eq == std::string::npos) return 2;
        // The program is started after a change of directory: its folder made absolute.
        char* folder = realpath(arg.substr(eq + 1).c_str(), nullptr);
        if (!folder) return 2;
        benchmark::RegisterBenchmark(("start to mapped/" + arg.substr(0, eq)).c_str(), BM_StartToMapped,
                                     std::string(folder))
            ->UseManualTime()
            ->Unit(benchmark::kMillisecond)
            ->Iterations(20)
            ->Repetitions(5);
        free(folder);
    }
    benchmark::RunSpecifiedBenchmarks();
    benchmark::Shutdown();
    return 0;
}
