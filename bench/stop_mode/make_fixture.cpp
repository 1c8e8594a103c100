// Writes a project file and a time log for the stop-mode benchmark:
//   bench_make_stop_fixture DIR PROJECTS RUNNING EVENTS
// PROJECTS records, every (PROJECTS/RUNNING)th one running, and a log of EVENTS
// alternating start and stop events.
#include <cstdint>
#include <cstdio>
#include <cstdlib>
#include <string>
#include "tests/support/fixture_bytes.h"
#include "tests/support/temp_dir.h"

int main(int argc, char** argv) {
    if (argc != 5) {
        std::fprintf(stderr, "usage: %s DIR PROJECTS RUNNING EVENTS\n", argv[0]);
        return 2;
    }
    std::string dir = argv[1];
    uint32_t projects = std::strtoul(argv[2], nullptr, 10), running = std::strtoul(argv[3], nullptr, 10),
             events = std::strtoul(argv[4], nullptr, 10);
    uint32_t every = running ? projects / running : 0;
    Bytes pro, log;
    for (uint32_t i = 0; i < projects; i++) {
        bool run = every && i % every == 0 && i / every < running;
        pro = std::move(pro) + ProjectBytes("Project " + std::to_string(i), run ? 1 : 0, i % 32768);
    }
    int32_t t = 700000000;
    for (uint32_t e = 0; e < events; e++) {
        uint32_t id = (e / 2) % (projects ? projects : 1);
        t += 1800;
        log = std::move(log) + (e % 2 == 0 ? StartEventBytes(t, id) : StopEventBytes(t, {id}));
    }
    return WriteFileBytes(dir + "/client.pro", pro) && WriteFileBytes(dir + "/client.prd", log) ? 0 : 1;
}
