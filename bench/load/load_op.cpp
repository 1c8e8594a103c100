// Runs one operation on the data files of the current directory and prints
// its wall time and the process's peak memory:
//   bench_load_op stop|batch|delete|summary
// batch opens the timer batch (listing every project), starts 1,000 projects,
// stops 1,000 through the timed list and commits; summary stops all timers
// and writes the report for the 40 projects with ids 0 to 39.
#include <sys/resource.h>
#include <chrono>
#include <cstdio>
#include <cstring>
#include <string>
#include <vector>
#include "core/data_files.h"
#include "core/delete_marked.h"
#include "core/stop_all.h"
#include "core/timer_batch.h"
#include "report/report_writer.h"
#include "tests/support/data_files_fixture.h"
#include "tests/support/vector_lists.h"

static int runBatch() {
    VectorLists lists;
    OpenBatch(lists.Bind());
    int count = int(lists.projects.size());
    for (int i = 2, started = 0; i < count && started < 1000; i += 97, started++) Activate(i);
    for (int k = 0; k < int(lists.timed.size()) && k < 1000; k++) lists.selectedTimed.insert(k);
    return CommitBatch(false);
}

static int runSummary() {
    if (StopAllTimers() == 1) return 1;
    std::vector<uint32_t> ids;
    for (uint32_t id = 0; id < 40; id++) ids.push_back(id);
    return WriteSummaryReport(ids.data(), uint32_t(ids.size()));
}

int main(int argc, char** argv) {
    if (argc != 2) {
        std::fprintf(stderr, "usage: %s stop|batch|delete|summary\n", argv[0]);
        return 2;
    }
    std::string op = argv[1];
    auto begin = std::chrono::steady_clock::now();
    if (!OpenDataFilesIn(".")) return 2;
    int rc = 0;
    if (op == "stop")
        rc = StopAllTimers();
    else if (op == "batch")
        rc = runBatch();
    else if (op == "delete") {
        bool failed = false;
        DeleteMarkedProjects(&failed);
        rc = failed;
    } else if (op == "summary")
        rc = runSummary();
    else
        return 2;
    CloseDataFiles();
    double ms = std::chrono::duration<double, std::milli>(std::chrono::steady_clock::now() - begin).count();
    struct rusage ru;
    getrusage(RUSAGE_SELF, &ru);
    std::printf("%-8s result %d  %9.1f ms  peak %7.1f MB\n", op.c_str(), rc, ms, ru.ru_maxrss / 1024.0);
    return rc == 0 ? 0 : 1;
}
