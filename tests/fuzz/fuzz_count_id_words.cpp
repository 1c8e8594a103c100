// Fuzz target: CountIdWords on any time log, for the id a: the number of
// 32-bit words equal to it, counted without reading outside the file.
#include "core/bytes.h"
#include "report/intervals.h"
#include "tests/fuzz/fuzz_files.h"

extern "C" int LLVMFuzzerTestOneInput(const uint8_t* data, size_t size) {
    FuzzInput in = SplitFuzzInput(data, size);
    uint32_t expect = 0;
    for (size_t at = 0; at + 4 <= in.prd.size(); at += 4)
        if (GetU32(in.prd.data() + at) == in.a) expect++;
    OpenFuzzFiles(in);
    uint32_t count = CountIdWords(in.a);
    CloseFuzzFiles();
    FUZZ_CHECK(count == expect);
    return 0;
}
