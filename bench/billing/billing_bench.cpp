// The bill on the ten-year fixture (bench/cli, about 30,000 intervals, 40
// projects): read client.pro, client.prd and billing.ini, lay the (absent)
// corrections over the log, compute the bill of all ten years and write it
// as CSV, beside `vellmora report --format csv` of the same files as a whole
// process; the later `report --bill` aims at no more than 1.3 times the
// report. Then one month's bill as HTML beside the same month as CSV (aim:
// at most twice). Output goes to /dev/null, as a report to a file would.
// Files in a temporary directory; run by hand: ./billing_bench
#include <benchmark/benchmark.h>
#include <fcntl.h>
#include <spawn.h>
#include <stdlib.h>
#include <sys/wait.h>
#include <unistd.h>
#include <climits>
#include <cstdio>
#include <filesystem>
#include <string>
#include "core/bill.h"
#include "core/local_days.h"
#include "core/project_file.h"
#include "report/bill_writers.h"
#include "tests/support/temp_dir.h"

extern char** environ;

namespace {

std::string dir;

const char* const kBillingIni =
    "[default]\nrate = 120\ncurrency = EUR\nunit = 6m\nrounding = up\nrate.2021-01-01 = 135.5\n"
    "[project 3]\nrate = 95\nunit = 15m\nrounding = nearest\n"
    "[project 7]\nrate = 18000\ncurrency = JPY\n"
    "[project 11]\nunit = 1m\nunit.2019-07-01 = 0\n";

// A whole file in one read, as vellmora's snapshot reads the data files.
Bytes WholeFile(const std::string& path) {
    FILE* f = std::fopen(path.c_str(), "rb");
    if (!f) std::abort();
    std::fseek(f, 0, SEEK_END);
    Bytes b(size_t(std::ftell(f)));
    std::fseek(f, 0, SEEK_SET);
    if (std::fread(b.data(), 1, b.size(), f) != b.size()) std::abort();
    std::fclose(f);
    return b;
}

// What the command will do: the three files read, the bill computed and written.
void BillToDevNull(int64_t begin, int64_t end, BillFormat format) {
    const Bytes pro = WholeFile(dir + "/client.pro");
    const Bytes prd = WholeFile(dir + "/client.prd");
    BillingSettings settings;
    std::vector<BillingProblem> problems;
    std::string why;
    if (!ReadBillingIni(dir + "/billing.ini", &settings, &problems, &why)) std::abort();
    BillRequest r;
    r.begin = begin;
    r.end = end;
    for (size_t at = 0; at + RECORD_SIZE <= pro.size(); at += RECORD_SIZE)
        r.projects.push_back({RecordId(pro.data() + at), RecordDescription(pro.data() + at)});
    const Corrected c = CorrectedIntervalsIn(prd.data(), uint32_t(prd.size()), nullptr, 0);
    const Bill bill = ComputeBill(c, settings, r);
    FILE* f = std::fopen("/dev/null", "w");
    if (!f || !WriteBill(f, bill, format)) std::abort();
    std::fclose(f);
}

void BM_BillCsvTenYears(benchmark::State& state) {
    for (auto _ : state) BillToDevNull(0, int64_t(INT32_MAX) + 1, BILL_CSV);
}
BENCHMARK(BM_BillCsvTenYears)->Unit(benchmark::kMillisecond);

void BM_VellmoraReportCsv(benchmark::State& state) {
    std::string dirArg = dir;
    char* argv[] = {const_cast<char*>(VELLMORA), const_cast<char*>("report"), const_cast<char*>("--format"),
                    const_cast<char*>("csv"),    const_cast<char*>("--dir"),  dirArg.data(),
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

// March 2020, as CSV (arg 0) and as HTML (arg 1).
void BM_BillMonth(benchmark::State& state) {
    const int64_t begin = LocalDayStart(DayFromCivil(2020, 3, 1)), end = LocalDayStart(DayFromCivil(2020, 4, 1));
    for (auto _ : state) BillToDevNull(begin, end, state.range(0) ? BILL_HTML : BILL_CSV);
}
BENCHMARK(BM_BillMonth)->Arg(0)->Arg(1)->Unit(benchmark::kMillisecond);

}  // namespace

int main(int argc, char** argv) {
    setenv("TZ", "Europe/Berlin", 1);
    char tmpl[] = "/tmp/vellmora-bench-XXXXXX";
    if (!mkdtemp(tmpl)) std::abort();
    dir = tmpl;
    if (std::system((std::string(MAKE_TEN_YEARS) + " " + dir + " >/dev/null").c_str()) != 0) std::abort();
    if (!WriteTextFile(dir + "/billing.ini", kBillingIni)) std::abort();
    benchmark::Initialize(&argc, argv);
    benchmark::RunSpecifiedBenchmarks();
    benchmark::Shutdown();
    std::filesystem::remove_all(dir);
    return 0;
}
