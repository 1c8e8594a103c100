// The correction operations on the open ten-year files (bench/cli, about
// 30,000 intervals) with 10,000 corrections in client.prc, beside a stop of
// the timer operations on the same open files: each reads the files whole,
// the corrections also lay them over, then one record is appended and synced.
// Files in a temporary directory; run by hand: ./correction_ops_bench
#include <benchmark/benchmark.h>
#include <stdlib.h>
#include <cstdio>
#include <filesystem>
#include <string>
#include "core/correction_ops.h"
#include "core/data_files.h"
#include "core/project_file.h"
#include "core/timer_ops.h"
#include "core/writer_check.h"
#include "tests/support/data_files_fixture.h"
#include "tests/support/temp_dir.h"

namespace {

std::string dir;
uint32_t stoppedId = 0;   // a project that is not running, nor marked
IntervalName closedName;  // a closed interval of the log
int32_t closedStop = 0;

// 10,000 notes of a few words over the log's intervals.
std::vector<uint8_t> MakeNotes(const std::vector<LogInterval>& raw) {
    std::vector<uint8_t> out;
    for (uint32_t k = 0; k < 10000; k++) {
        const LogInterval& i = raw[size_t(k) * 3 % raw.size()];
        Correction c;
        c.kind = CK_NOTE;
        c.made = 1800000000 + k;
        c.target = {BY_LOG, i.offset, i.projectId, i.start};
        c.note = "call with client " + std::to_string(k % 97);
        AppendCorrection(out, c);
    }
    return out;
}

void MakeData() {
    char tmpl[] = "/tmp/vellmora-bench-XXXXXX";
    if (!mkdtemp(tmpl)) std::abort();
    dir = tmpl;
    if (std::system((std::string(MAKE_TEN_YEARS) + " " + dir + " >/dev/null").c_str()) != 0) std::abort();
    const Bytes log = ReadFileBytes(dir + "/client.prd");
    const std::vector<LogInterval> raw = LogIntervalsIn(log.data(), uint32_t(log.size()));
    for (const LogInterval& i : raw)
        if (!i.running) {
            closedName = {BY_LOG, i.offset, i.projectId, i.start};
            closedStop = i.stop;
        }
    const Bytes pro = ReadFileBytes(dir + "/client.pro");
    for (size_t at = 0; at + RECORD_SIZE <= pro.size() && !stoppedId; at += RECORD_SIZE)
        if (!RecordActive(pro.data() + at) && !RecordMarked(pro.data() + at))
            stoppedId = RecordId(pro.data() + at);
    const std::vector<uint8_t> prc = MakeNotes(raw);
    if (!WriteFileBytes(dir + "/client.prc", Bytes(prc.begin(), prc.end()))) std::abort();
    if (!OpenDataFilesIn(dir) || !CheckFilesBeforeWriting("").mayWrite || !stoppedId) std::abort();
}

// A start now (not timed), then the stop timed: the timer operation's write.
void BM_StopTimer(benchmark::State& state) {
    for (auto _ : state) {
        state.PauseTiming();
        if (StartTimers({stoppedId}, 0).error != TOP_OK) state.SkipWithError("start failed");
        state.ResumeTiming();
        if (StopTimers({stoppedId}, 0).error != TOP_OK) state.SkipWithError("stop failed");
    }
}
BENCHMARK(BM_StopTimer)->Unit(benchmark::kMillisecond);

// The same with the moment given, which reads the log (and lays client.prc
// over it) for the bound: what `stop --at` does.
void BM_StopTimerAt(benchmark::State& state) {
    for (auto _ : state) {
        state.PauseTiming();
        if (StartTimers({stoppedId}, 0).error != TOP_OK) state.SkipWithError("start failed");
        state.ResumeTiming();
        if (StopTimers({stoppedId}, DosTimeNow()).error != TOP_OK) state.SkipWithError("stop failed");
    }
}
BENCHMARK(BM_StopTimerAt)->Unit(benchmark::kMillisecond);

void BM_Note(benchmark::State& state) {
    for (auto _ : state)
        if (NoteInterval(closedName, "review of the invoice").error != COP_OK)
            state.SkipWithError("note failed");
}
BENCHMARK(BM_Note)->Unit(benchmark::kMillisecond);

// The end moved back and forth by a second.
void BM_Change(benchmark::State& state) {
    int32_t k = 0;
    for (auto _ : state)
        if (ChangeInterval(closedName, CHANGE_TO, 0, closedStop - (k++ & 1), 0).error != COP_OK)
            state.SkipWithError("change failed");
}
BENCHMARK(BM_Change)->Unit(benchmark::kMillisecond);

// An interval of an hour in 1971 each time, none overlapping.
void BM_Add(benchmark::State& state) {
    static int32_t from = 40000000;  // across the runs the library makes
    for (auto _ : state) {
        CorrectionOpResult r = AddInterval(stoppedId, from, from + 3600, "forgot");
        if (r.error != COP_OK) state.SkipWithError(CorrectionOpErrorText(r, "").c_str());
        from += 7200;
    }
}
BENCHMARK(BM_Add)->Unit(benchmark::kMillisecond);

}  // namespace

int main(int argc, char** argv) {
    MakeData();
    benchmark::Initialize(&argc, argv);
    benchmark::RunSpecifiedBenchmarks();
    benchmark::Shutdown();
    CloseDataFiles();
    std::filesystem::remove_all(dir);
    return 0;
}
