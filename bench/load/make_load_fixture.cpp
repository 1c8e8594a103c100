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
#include "tests/support/fixture_bytes.h"
#include "tests/support/temp_dir.h"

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

    Bytes pro;
    for (uint32_t i = 0; i < projects; i++)
        pro = std::move(pro) + ProjectBytes("Project " + std::to_string(i), i % every == 0 ? 1 : 0, i % 32768,
                                            i % every == 1 ? 1 : 0);
    if (!WriteFileBytes(dir + "/client.pro", pro)) return 1;

    // Start and stop events of 16 bytes, written in blocks of 64 KiB.
    FILE* f = std::fopen((dir + "/client.prd").c_str(), "wb");
    if (!f) return 1;
    Bytes block(65536);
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
            int32_t time = int32_t(t += step);
            uint32_t id = uint32_t((e / 2) % 40);  // the 40 summarised projects
            Bytes event = e % 2 == 0 ? StartEventBytes(time, id) : StopEventBytes(time, {id});
            std::copy(event.begin(), event.end(), block.begin() + at);
        }
        if (std::fwrite(block.data(), 1, block.size(), f) != block.size()) return 1;
    }
    return std::fclose(f) == 0 ? 0 : 1;
}
