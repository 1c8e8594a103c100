// Writes a project file and a time log for the stop-mode benchmark:
//   bench_make_stop_fixture DIR PROJECTS RUNNING EVENTS
// PROJECTS records, every (PROJECTS/RUNNING)th one running, and a log of EVENTS
// alternating start and stop events.
#include <cstdint>
#include <cstdio>
#include <cstdlib>
#include <string>
#include <vector>

static void put32(std::vector<uint8_t>& b, uint32_t v) {
    for (int i = 0; i < 4; i++) b.push_back(uint8_t(v >> (8 * i)));
}

int main(int argc, char** argv) {
    if (argc != 5) {
        std::fprintf(stderr, "usage: %s DIR PROJECTS RUNNING EVENTS\n", argv[0]);
        return 2;
    }
    std::string dir = argv[1];
    uint32_t projects = std::strtoul(argv[2], nullptr, 10), running = std::strtoul(argv[3], nullptr, 10),
             events = std::strtoul(argv[4], nullptr, 10);
    uint32_t every = running ? projects / running : 0;
    std::vector<uint8_t> pro, log;
    for (uint32_t i = 0; i < projects; i++) {
        std::vector<uint8_t> rec(64, 0);
        std::snprintf(reinterpret_cast<char*>(rec.data()), 51, "Project %u", i);
        bool run = every && i % every == 0 && i / every < running;
        rec[52] = run ? 1 : 0;
        rec[56] = uint8_t(i);
        rec[57] = uint8_t((i >> 8) & 0x7F);
        pro.insert(pro.end(), rec.begin(), rec.end());
    }
    int32_t t = 700000000;
    for (uint32_t e = 0; e < events; e++) {
        put32(log, 16);
        put32(log, e % 2 == 0 ? 1 : 0);
        put32(log, uint32_t(t += 1800));
        put32(log, (e / 2) % (projects ? projects : 1));
    }
    for (auto [name, bytes] : {std::pair{"/client.pro", &pro}, std::pair{"/client.prd", &log}}) {
        FILE* f = std::fopen((dir + name).c_str(), "wb");
        if (!f) return 1;
        std::fwrite(bytes->data(), 1, bytes->size(), f);
        std::fclose(f);
    }
    return 0;
}
