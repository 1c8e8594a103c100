// Fuzz target: the report writer over any project file and time log, for the
// ids of the first 32 records and the id a, with periodStart b. It ends, the
// report is written, and neither data file changes.
#include "core/project_file.h"
#include "report/intervals.h"
#include "report/report_writer.h"
#include "tests/fuzz/fuzz_files.h"

extern "C" int LLVMFuzzerTestOneInput(const uint8_t* data, size_t size) {
    FuzzInput in = SplitFuzzInput(data, size);
    std::vector<uint32_t> ids;
    for (size_t at = 0; at + RECORD_SIZE <= in.pro.size() && ids.size() < 32; at += RECORD_SIZE)
        ids.push_back(RecordId(in.pro.data() + at));
    ids.push_back(in.a);
    OpenFuzzFiles(in);
    periodStart = int32_t(in.b);
    int rc = WriteSummaryReport(ids.data(), uint32_t(ids.size()));
    periodStart = 0;
    CloseFuzzFiles();
    FUZZ_CHECK(rc == REPORT_WRITTEN);
    FUZZ_CHECK(ReadFuzzFile("client.pro") == in.pro);
    FUZZ_CHECK(ReadFuzzFile("client.prd") == in.prd);
    return 0;
}
