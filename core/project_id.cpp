// New project ids: the program's own linear congruential generator, seeded
// with the milliseconds since start, drawn again while the id is taken by a
// project, by an event of the time log (a deleted project's history) or by
// a correction in client.prc (an interval added to it, or given to it), so
// that two projects never share their times.
#include "core/project_id.h"
#include "core/correction_file.h"
#include "core/data_files.h"
#include "core/project_file.h"
#include "core/time_log.h"

uint32_t DrawProjectId(uint32_t& state) {
    state = state * 1103515245u + 12345u;
    return (state >> 16) & 0x7FFF;
}

uint32_t NewProjectIdFrom(uint32_t seed, const std::vector<bool>& taken) {
    uint32_t state = seed;
    uint32_t first = DrawProjectId(state);
    bool anyFree = false;
    for (uint32_t id = 0; id < PROJECT_ID_LIMIT && !anyFree; id++) anyFree = !taken[id];
    if (!anyFree || !taken[first]) return first;
    // The generator's full period reaches every 15-bit value, so a free id comes.
    for (;;) {
        uint32_t id = DrawProjectId(state);
        if (!taken[id]) return id;
    }
}

std::vector<bool> TakenProjectIds(bool* failed) {
    std::vector<bool> taken(PROJECT_ID_LIMIT, false);
    bool proFailed = false, logFailed = false;
    auto mark = [&](uint32_t id) {
        if (id < PROJECT_ID_LIMIT) taken[id] = true;
    };
    if (DosBuffer pro = ReadWholeFile(dataFiles.projectFile, &proFailed)) {
        for (ULONG off = 0; pro.size - off >= RECORD_SIZE; off += RECORD_SIZE)
            mark(RecordId(pro.get() + off));
    }
    if (DosBuffer log = ReadWholeFile(dataFiles.timeLog, &logFailed)) {
        WalkTimeLog(log.get(), log.size,
                    [&](uint32_t, uint32_t, uint32_t, int32_t, const uint8_t* ids, uint32_t n) {
                        for (uint32_t i = 0; i < n; i++) mark(GetU32(ids + 4 * i));
                        return true;
                    });
    }
    bool prcFailed = false;
    if (DosBuffer prc = ReadCorrectionsFile(&prcFailed)) {
        for (const Correction& c : DecodeCorrections(prc.get(), prc.size).records) {
            if (c.status != CS_OK) continue;
            if (c.target.by == BY_LOG) mark(c.target.project);
            if (c.kind == CK_ADD || (c.kind == CK_CHANGE && (c.fields & CHANGE_PROJECT))) mark(c.projectId);
        }
    }
    if (failed) *failed = proFailed || logFailed || prcFailed;
    return taken;
}

uint32_t NewProjectId() { return NewProjectIdFrom(DosMillisecondsSinceStart(), TakenProjectIds()); }
