// Fuzz target: StopAllTimers on any project file and time log. Whatever they
// hold, it ends; the project file keeps its size and only the active fields of
// whole records change (to 0); the log gains one whole stop event naming the
// running projects in file order, or nothing.
#include "core/bytes.h"
#include "core/project_file.h"
#include "core/stop_all.h"
#include "core/time_log.h"
#include "tests/fuzz/fuzz_files.h"

extern "C" int LLVMFuzzerTestOneInput(const uint8_t* data, size_t size) {
    FuzzInput in = SplitFuzzInput(data, size);
    Bytes expectPro = in.pro, ids;
    for (size_t at = 0; at + RECORD_SIZE <= expectPro.size(); at += RECORD_SIZE) {
        if (RecordActive(expectPro.data() + at) == 0) continue;
        SetRecordActive(expectPro.data() + at, 0);
        ids.insert(ids.end(), expectPro.begin() + at + OFF_PROJECT_ID,
                   expectPro.begin() + at + OFF_PROJECT_ID + 4);
    }
    OpenFuzzFiles(in);
    int rc = StopAllTimers();
    CloseFuzzFiles();
    Bytes pro = ReadFuzzFile("client.pro"), prd = ReadFuzzFile("client.prd");
    if (in.pro.empty()) {
        FUZZ_CHECK(rc == 1);
        FUZZ_CHECK(prd == in.prd);
        return 0;
    }
    FUZZ_CHECK(rc == 0);
    FUZZ_CHECK(pro == expectPro);
    size_t added = ids.empty() ? 0 : EVENT_HEADER_SIZE + ids.size();
    FUZZ_CHECK(prd.size() == in.prd.size() + added);
    FUZZ_CHECK(Bytes(prd.begin(), prd.begin() + in.prd.size()) == in.prd);
    if (added) {
        const uint8_t* ev = prd.data() + in.prd.size();
        FUZZ_CHECK(GetU32(ev) == added && GetU32(ev + 4) == EVENT_STOP);
        FUZZ_CHECK(Bytes(ev + EVENT_HEADER_SIZE, ev + added) == ids);
    }
    return 0;
}
