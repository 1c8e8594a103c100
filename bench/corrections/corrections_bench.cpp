// The corrections' overlay on the ten-year fixture (bench/cli, about 30,000
// intervals): the log's intervals alone, then decoded and laid over with no
// client.prc and with 10,000 corrections (7,500 notes of a few words, 1,500
// ends moved, 500 removals, 300 adds, 200 undos), beside `vellmora report
// --format csv` of the same files as a whole process, for scale: what a
// report will pay for its corrections is the difference of the two overlays.
// Each iteration's lists land on fresh pages, as they do in one run of a reader.
// Files in a temporary directory; run by hand: ./corrections_bench
#include <benchmark/benchmark.h>
#include <fcntl.h>
#include <spawn.h>
#include <stdlib.h>
#include <sys/wait.h>
#include <unistd.h>
#include <cstdio>
#include <filesystem>
#include <string>
#include "bench/support/ten_year_corrections.h"
#include "core/corrected_intervals.h"
#include "tests/support/temp_dir.h"

extern char** environ;

namespace {

std::string dir;
Bytes logBytes;
std::vector<uint8_t> prcBytes;

void MakeData() {
    char tmpl[] = "/tmp/vellmora-bench-XXXXXX";
    if (!mkdtemp(tmpl)) std::abort();
    dir = tmpl;
    if (std::system((std::string(MAKE_TEN_YEARS) + " " + dir + " >/dev/null").c_str()) != 0) std::abort();
    logBytes = ReadFileBytes(dir + "/client.prd");
    prcBytes = MakeCorrections(LogIntervalsIn(logBytes.data(), uint32_t(logBytes.size())));
}

void BM_LogIntervals(benchmark::State& state) {
    for (auto _ : state) {
        std::vector<LogInterval> raw = LogIntervalsIn(logBytes.data(), uint32_t(logBytes.size()));
        benchmark::DoNotOptimize(raw.data());
    }
}
BENCHMARK(BM_LogIntervals)->Unit(benchmark::kMillisecond);

// The decode alone of the 10,000 corrections.
void BM_Decode(benchmark::State& state) {
    for (auto _ : state) {
        CorrectionFile f = DecodeCorrections(prcBytes.data(), uint32_t(prcBytes.size()));
        benchmark::DoNotOptimize(f.records.data());
    }
}
BENCHMARK(BM_Decode)->Unit(benchmark::kMillisecond);

// The walk, the decode and the overlay: what every reader runs. Arg 0: no client.prc.
void BM_Overlay(benchmark::State& state) {
    const uint32_t prcSize = state.range(0) ? uint32_t(prcBytes.size()) : 0;
    size_t intervals = 0, corrections = 0;
    for (auto _ : state) {
        CorrectionFile f;
        Corrected c =
            CorrectedIntervalsIn(logBytes.data(), uint32_t(logBytes.size()), prcBytes.data(), prcSize, &f);
        intervals = c.intervals.size();
        corrections = f.records.size();
        benchmark::DoNotOptimize(c.intervals.data());
    }
    state.counters["intervals"] = double(intervals);
    state.counters["corrections"] = double(corrections);
}
BENCHMARK(BM_Overlay)->Arg(0)->Arg(10000)->Unit(benchmark::kMillisecond);

// For scale: the whole report of the same files, as a user starts it.
void BM_VellmoraReportCsv(benchmark::State& state) {
    std::string dirArg = dir;
    char* argv[] = {const_cast<char*>(VELLMORA),
                    const_cast<char*>("report"),
                    const_cast<char*>("--format"),
                    const_cast<char*>("csv"),
                    const_cast<char*>("--dir"),
                    dirArg.data(),
                    nullptr};
    posix_spawn_file_actions_t actions;
    posix_spawn_file_actions_init(&actions);
    posix_spawn_file_actions_addopen(&actions, 1, "/dev/null", O_WRONLY, 0);
    for (auto _ : state) {
        pid_t pid;
        int status = 0;
        if (posix_spawn(&pid, VELLMORA, &actions, nullptr, argv, environ) != 0 ||
            waitpid(pid, &status, 0) != pid || status != 0)
            state.SkipWithError("vellmora report failed");
    }
    posix_spawn_file_actions_destroy(&actions);
}
BENCHMARK(BM_VellmoraReportCsv)->Unit(benchmark::kMillisecond);

}  // namespace

int main(int argc, char** argv) {
    setenv("TZ", "Europe/Berlin", 1);
    MakeData();
    benchmark::Initialize(&argc, argv);
    benchmark::RunSpecifiedBenchmarks();
    benchmark::Shutdown();
    std::filesystem::remove_all(dir);
    return 0;
}
