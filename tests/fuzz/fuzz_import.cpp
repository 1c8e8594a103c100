// Fuzz target: vellmora import's readers and its plan on any input. The
// input is the file to import (its first byte also picks the format asked
// for); the data files are a small fixed pair. Parsing never fails without
// naming a problem, every interval it gives names a project it lists; a plan
// without refusals gives one 16-byte start and one 16-byte stop per
// interval, in time order, and its commit appends exactly those bytes.
#include <cstdint>
#include <string>
#include <vector>
#include "cli/import/import_parse.h"
#include "cli/import/import_plan.h"
#include "core/bytes.h"
#include "core/data_files.h"
#include "core/import_commit.h"
#include "tests/fuzz/fuzz_files.h"

extern "C" int LLVMFuzzerTestOneInput(const uint8_t* data, size_t size) {
    const std::string text(reinterpret_cast<const char*>(data), size);
    const ImportFormat formats[] = {IMPORT_GUESS, IMPORT_TIMEW, IMPORT_WATSON, IMPORT_CSV, IMPORT_JSON};
    ImportInput in;
    std::vector<ImportProblem> problems;
    bool parsed = ParseImport(text, formats[size ? data[0] % 5 : 0], in, problems);
    FUZZ_CHECK(parsed == problems.empty());
    if (!parsed) return 0;
    FUZZ_CHECK(in.projects.size() == in.projectLines.size());
    for (const ImportInterval& iv : in.intervals) {
        FUZZ_CHECK(iv.project < in.projects.size());
        FUZZ_CHECK(iv.line >= 1 && iv.line <= size + 1);
    }

    FuzzInput files;
    files.pro = Concat({ProjectBytes("A", 0, 1), ProjectBytes("B", 1, 2), ProjectBytes("A, B", 0, 3)});
    files.prd = Concat({StartEventBytes(100, 1), StopEventBytes(200, {1}), StartEventBytes(300, 2)});
    OpenFuzzFiles(files);
    ImportOptions opt;
    opt.truncate = size > 1 && (data[1] & 1);
    opt.skipOpen = size > 1 && (data[1] & 2);
    ImportPlan plan;
    std::string error;
    FUZZ_CHECK(PlanImport(in, opt, plan, error));
    if (plan.refusals.empty()) {
        uint32_t intervals = 0;
        for (const ImportTarget& t : plan.targets) intervals += t.intervals;
        FUZZ_CHECK(plan.events.size() == size_t(intervals) * 32);
        for (size_t off = 16; off < plan.events.size(); off += 16)
            FUZZ_CHECK(GetI32(plan.events.data() + off - 8) <= GetI32(plan.events.data() + off + 8));
        FUZZ_CHECK(plan.records.size() % 64 == 0);
        FUZZ_CHECK(CommitImport(plan.events, plan.records) == 0);
        CloseFuzzFiles();
        FUZZ_CHECK(ReadFuzzFile("client.prd") == files.prd + plan.events);
        FUZZ_CHECK(ReadFuzzFile("client.pro") == files.pro + plan.records);
        return 0;
    }
    CloseFuzzFiles();
    return 0;
}
