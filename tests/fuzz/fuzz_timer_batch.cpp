// Fuzz target: OpenBatch, a run of Activate and mark toggles chosen by the
// input (also indexes outside the list), and CommitBatch. It ends; the
// project file keeps its size; the log only grows, by whole records.
#include "core/time_log.h"
#include "tests/support/vector_lists.h"
#include "tests/fuzz/fuzz_files.h"

extern "C" int LLVMFuzzerTestOneInput(const uint8_t* data, size_t size) {
    FuzzInput in = SplitFuzzInput(data, size);
    OpenFuzzFiles(in);
    VectorLists lists;
    OpenBatch(lists.Bind());
    // Two bits of a per entry: 0 nothing, 1 start, 2 toggle the mark, 3 both.
    int count = int(lists.projects.size());
    for (int i = -1; i <= count; i++) {
        uint32_t action = (in.a >> (2 * ((i + 1) % 16))) & 3;
        if (action & 2) {
            SetMarkMode(1);
            Activate(i);
        }
        if (action & 1) Activate(i);
    }
    for (size_t k = 0; k < lists.timed.size(); k++)
        if ((in.b >> (k % 32)) & 1) lists.selectedTimed.insert(int(k));
    CommitBatch(false);
    CloseFuzzFiles();
    Bytes pro = ReadFuzzFile("client.pro"), prd = ReadFuzzFile("client.prd");
    FUZZ_CHECK(pro.size() == in.pro.size());
    FUZZ_CHECK(prd.size() >= in.prd.size());
    FUZZ_CHECK(Bytes(prd.begin(), prd.begin() + in.prd.size()) == in.prd);
    uint32_t walked = 0;
    WalkTimeLog(prd.data() + in.prd.size(), uint32_t(prd.size() - in.prd.size()),
                [&](uint32_t off, uint32_t length, uint32_t, int32_t, const uint8_t*, uint32_t) {
                    walked = off + length;
                    return true;
                });
    FUZZ_CHECK(walked == prd.size() - in.prd.size());
    return 0;
}
