// Time events: encoding, and the append that lands a whole record or nothing.
#include "core/time_log.h"
#include "core/data_files.h"

void EncodeStartEvent(uint8_t* out, int32_t time, uint32_t id) {
    PutU32(out, START_EVENT_SIZE);
    PutU32(out + 4, EVENT_START);
    PutI32(out + 8, time);
    PutU32(out + 12, id);
}

void AppendStopEvent(std::vector<uint8_t>& out, int32_t time, const uint32_t* ids, uint32_t count) {
    size_t at = out.size();
    out.resize(at + EVENT_HEADER_SIZE + 4 * size_t(count));
    // The pointer is taken only after the resize, which may move the buffer; events already in out
    // stay in front of this one.
    uint8_t* event = out.data() + at;
    // The length counts the header too: two ids give 12 + 8 = 20, the step a walk takes to the
    // next event.
    PutU32(event, EVENT_HEADER_SIZE + 4 * count);
    PutU32(event + 4, EVENT_STOP);
    PutI32(event + 8, time);
    for (uint32_t k = 0; k < count; k++) PutU32(event + EVENT_HEADER_SIZE + 4 * k, ids[k]);
}

int AppendTimeLog(const uint8_t* bytes, uint32_t length) {
    return AppendWholeAndSync(dataFiles.timeLog, bytes, length, dataFiles.logCutPending, dataFiles.logCutTo);
}
