// Writes the load fixture: a project file of PROJECTS records (every
// PROJECTS/1000th running, the ones after them marked) and a time log of
// about LOG_MB megabytes of start and stop events over those projects. The
// events are spread evenly from 1992 to the end of 32-bit time, so that every
// time is positive and every start is followed by its stop.
//   bench_make_load_fixture DIR [PROJECTS=100000] [LOG_MB=100]
#include <algorithm>
#include <cstdint>
#include <cstdio>
#include <cstdlib>
#include <string>
#include <vector>

static void put32(std::vector<uint8_t>& b, size_t at, uint32_t v) {
    for (int i = 0; i < 4; i++) b[at + i] = uint8_t(v >> (8 * i));
}

int main(int argc, char** argv) {
    if (argc < 2) {
        std::fprintf(stderr, "usage: %s DIR [PROJECTS] [LOG_MB]\n", argv[0]);
        return 2;
    }
    std::string dir = argv[1];
    uint32_t projects = argc > 2 ? std::strtoul(argv[2], nullptr, 10) : 100000;
    uint64_t logBytes = (argc > 3 ? std::strtoull(argv[3], nullptr, 10) : 100) * 1000 * 1000;
    if (projects == 0) return 2;
    uint32_t every = projects >= 1000 ? projects / 1000 : 1;

    std::vector<uint8_t> pro(size_t(projects) * 64, 0);
    for (uint32_t i = 0; i < projects; i++) {
        size_t at = size_t(i) * 64;
        std::snprintf(reinterpret_cast<char*>(&pro[at]), 51, "Project %u", i);
        put32(pro, at + 52, i % every == 0 ? 1 : 0);
        put32(pro, at + 56, i % 32768);
        pro[at + 60] = i % every == 1 ? 1 : 0;
    }
    FILE* f = std::fopen((dir + "/client.pro").c_str(), "wb");
    if (!f || std::fwrite(pro.data(), 1, pro.size(), f) != pro.size() || std::fclose(f) != 0) return 1;

    // Start and stop events of 16 bytes, written in blocks of 64 KiB.
    f = std::fopen((dir + "/client.prd").c_str(), "wb");
    if (!f) return 1;
    std::vector<uint8_t> block(65536);
    const int64_t firstTime = 700000000;  // 1992
    const uint64_t blocks = (logBytes + block.size() - 1) / block.size();
    const uint64_t events = blocks * (block.size() / 16);
    // A quarter of an hour between events where the log is small enough; less
    // where it is not, so that the last time still fits in 31 bits.
    const int64_t step = std::min<int64_t>(900, (INT32_MAX - firstTime) / int64_t(events + 1));
    if (step < 1) return 2;  // more events than seconds left
    int64_t t = firstTime;
    uint64_t e = 0;
    for (uint64_t b = 0; b < blocks; b++) {
        for (size_t at = 0; at < block.size(); at += 16, e++) {
            put32(block, at, 16);
            put32(block, at + 4, e % 2 == 0 ? 1 : 0);
            put32(block, at + 8, uint32_t(t += step));
            put32(block, at + 12, uint32_t((e / 2) % 40));  // the 40 summarised projects
        }
        if (std::fwrite(block.data(), 1, block.size(), f) != block.size()) return 1;
    }
    return std::fclose(f) == 0 ? 0 : 1;
}
