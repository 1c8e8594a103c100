// Fuzz target: DeleteMarkedProjects on any project file. It ends, reports no
// failure, counts the whole records, and leaves exactly the unmarked whole
// records in their order; the time log is not touched.
#include "core/delete_marked.h"
#include "core/project_file.h"
#include "tests/fuzz/fuzz_files.h"

extern "C" int LLVMFuzzerTestOneInput(const uint8_t* data, size_t size) {
    FuzzInput in = SplitFuzzInput(data, size);
    Bytes kept;
    for (size_t at = 0; at + RECORD_SIZE <= in.pro.size(); at += RECORD_SIZE)
        if (RecordMarked(in.pro.data() + at) == 0)
            kept.insert(kept.end(), in.pro.begin() + at, in.pro.begin() + at + RECORD_SIZE);
    OpenFuzzFiles(in);
    bool failed = true;
    int n = DeleteMarkedProjects(&failed);
    CloseFuzzFiles();
    FUZZ_CHECK(!failed);
    FUZZ_CHECK(n == int(in.pro.size() / RECORD_SIZE));
    Bytes pro = ReadFuzzFile("client.pro");
    FUZZ_CHECK(in.pro.empty() ? pro.empty() : pro == kept);
    FUZZ_CHECK(ReadFuzzFile("client.prd") == in.prd);
    return 0;
}
