// The report writer for 40 selected projects over a 60,000-event log (about
// 1 MB), beside a floor that reads the log once per project and formats the
// same number of lines with asctime and "%7.2f". Files in a temporary
// directory; run by hand: ./report_bench
#include <benchmark/benchmark.h>
#include <stdlib.h>
#include <unistd.h>
#include <cstdio>
#include <ctime>
#include <filesystem>
#include <string>
#include <vector>
#include "core/data_files.h"
#include "core/project_file.h"
#include "core/time_log.h"
#include "report/intervals.h"
#include "report/report_writer.h"
#include "bench/support/turns_data.h"
#include "tests/support/data_files_fixture.h"

namespace {

constexpr int projectCount = turnsProjectCount;
constexpr int32_t firstTime = turnsFirstTime;

TurnsData data;
const std::vector<uint32_t>& ids = data.ids;
const std::vector<int>& linesPerProject = data.linesPerProject;

// 40 projects taking turns: each start is closed by a stop an hour later.
void MakeData() {
    char tmpl[] = "/tmp/vellmora-bench-XXXXXX";
    if (!mkdtemp(tmpl)) std::abort();
    std::filesystem::current_path(tmpl);
    data = MakeTurnsData();
    if (!WriteAndOpenDataFiles(tmpl, data.pro, data.log)) std::abort();
}

void BM_WriteSummaryReport(benchmark::State& state) {
    for (auto _ : state) {
        if (WriteSummaryReport(ids.data(), uint32_t(ids.size())) != REPORT_WRITTEN)
            state.SkipWithError("report not written");
    }
    state.counters["log_bytes"] = double(std::filesystem::file_size("client.prd"));
}
BENCHMARK(BM_WriteSummaryReport)->Unit(benchmark::kMillisecond);

// The floor: one read of the log per project and the same lines formatted.
void BM_Floor(benchmark::State& state) {
    tzset();
    char line[REPORT_LINE_SIZE], when[32];
    for (auto _ : state) {
        for (int p = 0; p < projectCount; p++) {
            DosBuffer log = ReadWholeFile(dataFiles.timeLog);
            benchmark::DoNotOptimize(log.get());
            double total = 0;
            for (int j = 0; j < linesPerProject[p]; j++) {
                time_t t = firstTime + j;
                struct tm tm;
                localtime_r(&t, &tm);
                std::snprintf(line, sizeof line, "\n%s%7.2f Hours \n", asctime_r(&tm, when), 1.25);
                total += 1.25;
                benchmark::DoNotOptimize(line);
            }
            std::snprintf(line, sizeof line, "\n%7.2f Total Hours\n", total);
            benchmark::DoNotOptimize(line);
        }
    }
}
BENCHMARK(BM_Floor)->Unit(benchmark::kMillisecond);

}  // namespace

int main(int argc, char** argv) {
    MakeData();
    std::string dir = std::filesystem::current_path().string();
    benchmark::Initialize(&argc, argv);
    benchmark::RunSpecifiedBenchmarks();
    benchmark::Shutdown();
    CloseDataFiles();
    std::filesystem::remove_all(dir);
    return 0;
}
