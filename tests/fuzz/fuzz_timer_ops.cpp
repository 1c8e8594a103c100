// Fuzz target: the timer operations (start, stop, stop all, switch, a new
// project) on any project file and time log, at now or a moment chosen by b.
// Whatever the files hold, the operation ends; a refusal leaves both files
// byte for byte; a success only appends whole events at the moment it names
// and changes nothing of the project file but active fields (and, for a new
// project, one record at the end).
#include "core/bytes.h"
#include "core/project_file.h"
#include "core/time_log.h"
#include "core/timer_ops.h"
#include "dos_syscalls.h"
#include "tests/fuzz/fuzz_files.h"

namespace {
constexpr int32_t NOW = 1000000000;

// The id of a record of pro chosen by pick, or pick itself when there is none.
uint32_t someId(const Bytes& pro, uint32_t pick) {
    size_t records = pro.size() / RECORD_SIZE;
    return records ? RecordId(pro.data() + pick % records * RECORD_SIZE) : pick;
}
}  // namespace

extern "C" int LLVMFuzzerTestOneInput(const uint8_t* data, size_t size) {
    FuzzInput in = SplitFuzzInput(data, size);
    OpenFuzzFiles(in);
    DosFaultSetTime(NOW);
    const int32_t at = (in.b >> 16) == 0 ? 0 : NOW - int32_t(in.b >> 16) + 16;  // a few past and future ones
    const uint32_t id = someId(in.pro, in.b & 0xFFFF), other = someId(in.pro, in.a >> 8);
    TimerOpResult r;
    switch (in.a % 5) {
    case 0:
        r = StartTimers({id, other}, at);
        break;
    case 1:
        r = StopTimers({id, other}, at);
        break;
    case 2:
        r = StopAllTimersAt(at);
        break;
    case 3:
        r = SwitchTimer(id, at);
        break;
    default:
        r = AddProject(std::string(1 + in.b % 60, 'x'), in.b & 1);
        break;
    }
    CloseFuzzFiles();
    DosFaultSetTime(0);
    Bytes pro = ReadFuzzFile("client.pro"), prd = ReadFuzzFile("client.prd");
    if (r.error != TOP_OK) {
        FUZZ_CHECK(pro == in.pro);
        FUZZ_CHECK(prd == in.prd);
        return 0;
    }
    // The log: what it held, then whole events of the moment written.
    FUZZ_CHECK(prd.size() >= in.prd.size() && Bytes(prd.begin(), prd.begin() + in.prd.size()) == in.prd);
    FUZZ_CHECK(at <= 0 || r.at == at);
    FUZZ_CHECK(r.at <= NOW);
    size_t started = 0, stopped = 0;
    for (size_t off = in.prd.size(); off < prd.size();) {
        FUZZ_CHECK(prd.size() - off >= START_EVENT_SIZE);
        uint32_t length = GetU32(prd.data() + off), kind = GetU32(prd.data() + off + 4);
        FUZZ_CHECK(length >= START_EVENT_SIZE && length <= prd.size() - off && length % 4 == 0);
        FUZZ_CHECK(GetI32(prd.data() + off + 8) == r.at);
        (kind == EVENT_START ? started : stopped) += (length - EVENT_HEADER_SIZE) / 4;
        FUZZ_CHECK(kind == EVENT_STOP || length == START_EVENT_SIZE);
        off += length;
    }
    FUZZ_CHECK(started == r.started.size() && stopped == r.stopped.size());
    // The project file: every byte but the active fields as it was.
    size_t kept = in.pro.size();
    if (in.a % 5 == 4) {
        kept = in.pro.size() - in.pro.size() % RECORD_SIZE;
        FUZZ_CHECK(pro.size() == kept + RECORD_SIZE);
        FUZZ_CHECK(RecordId(pro.data() + kept) == r.newId && RecordActive(pro.data() + kept) == (in.b & 1));
    } else {
        FUZZ_CHECK(pro.size() == in.pro.size());
    }
    for (size_t k = 0; k < kept; k++) {
        bool active = k < kept - kept % RECORD_SIZE && k % RECORD_SIZE >= OFF_ACTIVE &&
                      k % RECORD_SIZE < OFF_ACTIVE + 4;
        FUZZ_CHECK(active || pro[k] == in.pro[k]);
    }
    return 0;
}
