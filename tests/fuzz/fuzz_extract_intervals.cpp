// Fuzz target: ExtractIntervals on any time log, for the id a, with
// periodStart b, once with the limit CountIdWords gives and once with a
// small one. The arrays have exactly limit / 2 + 1 entries, so a write past
// them is caught; every interval counted stopped after periodStart.
#include <memory>
#include "report/intervals.h"
#include "tests/fuzz/fuzz_files.h"

static void extract(uint32_t id, uint32_t limit) {
    size_t slots = size_t(limit / 2) + 1;
    std::unique_ptr<int32_t[]> starts(new int32_t[slots]), stops(new int32_t[slots]);
    uint32_t n = ExtractIntervals(id, limit, starts.get(), stops.get());
    FUZZ_CHECK(n % 2 == 0 && n / 2 <= slots);
    FUZZ_CHECK(n <= limit + limit % 2);  // the walk ends once 2 x pairs reaches the limit
    for (uint32_t j = 0; j < n / 2; j++) FUZZ_CHECK(stops[j] > periodStart);
}

extern "C" int LLVMFuzzerTestOneInput(const uint8_t* data, size_t size) {
    FuzzInput in = SplitFuzzInput(data, size);
    OpenFuzzFiles(in);
    periodStart = int32_t(in.b);
    uint32_t limit = CountIdWords(in.a);
    extract(in.a, limit);
    extract(in.a, limit % 5);
    periodStart = 0;
    CloseFuzzFiles();
    return 0;
}
