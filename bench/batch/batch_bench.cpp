// CommitBatch and DeleteMarkedProjects on large project files, one record in
// a hundred stopped (or marked): both should grow linearly with the file.
// The files are put back between iterations outside the timing. Run by hand:
// ./batch_bench (files in a temporary directory under /tmp).
#include <benchmark/benchmark.h>
#include <stdlib.h>
#include <filesystem>
#include <string>
#include <vector>
#include "core/data_files.h"
#include "core/delete_marked.h"
#include "core/project_file.h"
#include "core/timer_batch.h"
#include "tests/support/data_files_fixture.h"
#include "tests/support/vector_lists.h"

namespace {

std::string dir;

// n records with distinct ids; every hundredth one running (flag 52) or marked (flag 60).
std::vector<uint8_t> MakeProjects(uint32_t n, bool marked) {
    std::vector<uint8_t> pro(size_t(n) * RECORD_SIZE);
    for (uint32_t i = 0; i < n; i++) {
        ProjectRecord r;
        SetRecordDescription(r, "Project number " + std::to_string(i));
        r.projectId = i;
        if (i % 100 == 50 && marked) r.marked = 1;
        if (i % 100 == 50 && !marked) r.active = 1;
        EncodeProjectRecord(r, pro.data() + size_t(i) * RECORD_SIZE);
    }
    return pro;
}

void Reopen(const std::vector<uint8_t>& pro) {
    CloseDataFiles();
    if (!WriteAndOpenDataFiles(dir, pro, {})) std::abort();
}

void BM_CommitBatch(benchmark::State& state) {
    std::vector<uint8_t> pro = MakeProjects(uint32_t(state.range(0)), false);
    for (auto _ : state) {
        state.PauseTiming();
        Reopen(pro);
        VectorLists lists;  // the timed list with every entry selected
        OpenBatch(lists.Bind());
        for (int k = 0; k < int(lists.timed.size()); k++) lists.selectedTimed.insert(k);
        state.ResumeTiming();
        if (CommitBatch(false) != 0) state.SkipWithError("commit failed");
    }
    state.SetComplexityN(state.range(0));
}
BENCHMARK(BM_CommitBatch)
    ->Arg(10000)
    ->Arg(100000)
    ->Arg(400000)
    ->Complexity(benchmark::oN)
    ->Unit(benchmark::kMillisecond);

void BM_DeleteMarkedProjects(benchmark::State& state) {
    std::vector<uint8_t> pro = MakeProjects(uint32_t(state.range(0)), true);
    for (auto _ : state) {
        state.PauseTiming();
        Reopen(pro);
        state.ResumeTiming();
        bool failed = false;
        if (DeleteMarkedProjects(&failed) == 0 || failed) state.SkipWithError("deletion failed");
    }
    state.SetComplexityN(state.range(0));
}
BENCHMARK(BM_DeleteMarkedProjects)
    ->Arg(10000)
    ->Arg(100000)
    ->Arg(400000)
    ->Complexity(benchmark::oN)
    ->Unit(benchmark::kMillisecond);

}  // namespace

int main(int argc, char** argv) {
    char tmpl[] = "/tmp/vellmora-bench-XXXXXX";
    if (!mkdtemp(tmpl)) return 1;
    dir = tmpl;
    benchmark::Initialize(&argc, argv);
    benchmark::RunSpecifiedBenchmarks();
    benchmark::Shutdown();
    CloseDataFiles();
    std::filesystem::remove_all(dir);
    return 0;
}
