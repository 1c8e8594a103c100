// Writes client.prc beside the ten-year fixture's client.prd (bench/cli):
// its 10,000 corrections (bench/support/ten_year_corrections.h). Then prints,
// for run.sh, a closed interval of the corrected log and a running project,
// one shell assignment a line: ID, AT and TO (a moment inside it and one
// before its end, UTC ISO), RUNNING (a running project's id).
//   bench_make_ten_year_corrections DIR
#include <cstdio>
#include <ctime>
#include <string>
#include "bench/support/ten_year_corrections.h"
#include "core/corrected_intervals.h"
#include "tests/support/temp_dir.h"

static std::string iso(int32_t t) {
    time_t tt = t;
    struct tm tm;
    gmtime_r(&tt, &tm);
    char b[32];
    std::strftime(b, sizeof b, "%Y-%m-%dT%H:%M:%S", &tm);
    return b;
}

int main(int argc, char** argv) {
    if (argc != 2) {
        std::fprintf(stderr, "usage: bench_make_ten_year_corrections DIR\n");
        return 2;
    }
    const std::string dir = argv[1];
    const Bytes log = ReadFileBytes(dir + "/client.prd");
    const std::vector<uint8_t> prc = MakeCorrections(LogIntervalsIn(log.data(), uint32_t(log.size())));
    if (log.empty() || !WriteFileBytes(dir + "/client.prc", prc)) return 1;
    const Corrected c =
        CorrectedIntervalsIn(log.data(), uint32_t(log.size()), prc.data(), uint32_t(prc.size()));
    uint32_t running = 0;
    for (size_t i = c.intervals.size(); i-- > 0;) {
        const CorrectedInterval& e = c.intervals[i];
        if (e.running) running = e.projectId;
        if (e.running || e.stop - e.start < 600 || i + 20 > c.intervals.size()) continue;
        std::printf("ID=%u\nAT=%s\nTO=%s\nRUNNING=%u\n", e.projectId, iso(e.start + 60).c_str(),
                    iso(e.stop - 60).c_str(), running);
        return running ? 0 : 1;
    }
    return 1;
}
