// Fuzz target: vellmora check and report on any pair of files, read from the
// scratch directory without a lock (the fuzz harness holds the program's own
// locks on them at the same time). check ends with 0 or 1, report and status
// with 0, or 1 when the log could not be walked to its end, the report in a
// format chosen by a (a JSON report must parse); with b's low bit running
// intervals are counted.
// Then the pairing of all projects in one walk must give, for project a,
// exactly the intervals ExtractIntervalsIn gives the window's report.
#include <cstdint>
#include <nlohmann/json.hpp>
#include <string>
#include <vector>
#include "core/time_log.h"
#include "dos_syscalls.h"
#include "report/intervals.h"
#include "report/pair_table.h"
#include "tests/fuzz/fuzz_files.h"
#include "tests/support/cli_support.h"

// The fixed "now" of every run.
static const int64_t NOW = 1800000000;

static void samePairing(const Bytes& log, uint32_t id, int32_t threshold) {
    uint32_t size = uint32_t(log.size());
    uint32_t limit = CountIdWordsIn(log.data(), size, id);
    std::vector<int32_t> starts(limit / 2 + 1), stops(limit / 2 + 1);
    periodStart = threshold;
    uint32_t n = ExtractIntervalsIn(log.data(), size, id, limit, starts.data(), stops.data());
    periodStart = 0;
    PairTable table;
    const int32_t own = PairTableAdd(table, id);
    PairTableAdd(table, id ^ 1);  // a neighbour, so that the table holds more than one project
    std::vector<int32_t> allStarts, allStops;
    WalkTimeLog(log.data(), size,
                [&](uint32_t, uint32_t, uint32_t kind, int32_t time, const uint8_t* ids, uint32_t idCount) {
                    PairRecord(table, kind, time, ids, idCount,
                               [&](int32_t slot, int32_t start, int32_t stop) {
                                   if (slot == own && stop > threshold) {
                                       allStarts.push_back(start);
                                       allStops.push_back(stop);
                                   }
                               });
                    return true;
                });
    FUZZ_CHECK(allStarts.size() == n / 2);
    for (uint32_t j = 0; j < n / 2; j++) FUZZ_CHECK(allStarts[j] == starts[j] && allStops[j] == stops[j]);
}

// The files stand still here, so a log that ends like a commit in flight
// would only make the snapshot wait out its polls: they pass at once.
static int noSleep(const timespec*, timespec*) { return 0; }

extern "C" int LLVMFuzzerTestOneInput(const uint8_t* data, size_t size) {
    dosSyscalls.nanosleep = noSleep;
    FuzzInput in = SplitFuzzInput(data, size);
    OpenFuzzFiles(in);
    int checked = RunCli({"check", "--dir", "."}, NOW).code;
    FUZZ_CHECK(checked == 0 || checked == 1);
    static const char* formats[] = {"text", "csv", "json"};
    std::vector<std::string> report = {"report", "--dir", ".", "--format", formats[in.a % 3]};
    if (in.b & 1) report.push_back("--include-running");
    const CliRun reported = RunCli(report, NOW);
    FUZZ_CHECK(reported.code == 0 || reported.code == 1);
    const std::string& text = reported.out;
    // The JSON document is whole and valid (descriptions of any bytes included),
    // and says it is incomplete exactly when the exit code does.
    if (in.a % 3 == 2) {
        FUZZ_CHECK(nlohmann::json::accept(text));
        FUZZ_CHECK(nlohmann::json::parse(text)["complete"] == (reported.code == 0));
    }
    // status walks the same log: it is incomplete exactly when the report is.
    FUZZ_CHECK(RunCli({"status", "--dir", "."}, NOW).code == reported.code);
    CloseFuzzFiles();
    samePairing(in.prd, in.a % 64, int32_t(in.b));
    return 0;
}
