// Benchmark data shared by the report and summary benchmarks: 40 projects
// taking turns over a 60,000-event log (about 1 MB), ten years of use from
// 2010-01-01. Made with the program's own encoders: benchmark input, not a
// fixture that an encoder is checked against.
#pragma once
#include <cstdint>
#include <string>
#include <vector>
#include "core/project_file.h"
#include "core/time_log.h"
#include "tests/support/fixture_bytes.h"

constexpr int turnsProjectCount = 40;
constexpr int turnsEventCount = 60000;
constexpr int32_t turnsFirstTime = 1262304000;  // 2010-01-01, ten years of use follow

struct TurnsData {
    Bytes pro, log;
    std::vector<uint32_t> ids;         // the projects' ids, in file order
    std::vector<int> linesPerProject;  // closed intervals of each project
};

// Projects "Project 0".. with ids 1000.. take turns, a start every 10,500
// seconds, each closed by a stop an hour (and k % 600 seconds) later; the
// first `running` projects are active and then start once more, a minute
// apart, and keep running. The log holds turnsEventCount events in all.
inline TurnsData MakeTurnsData(int running = 0) {
    TurnsData d;
    d.pro.assign(turnsProjectCount * RECORD_SIZE, 0);
    d.linesPerProject.assign(turnsProjectCount, 0);
    for (int p = 0; p < turnsProjectCount; p++) {
        ProjectRecord r;
        SetRecordDescription(r, "Project " + std::to_string(p));
        r.projectId = 1000 + p;
        r.active = p < running ? 1 : 0;
        EncodeProjectRecord(r, d.pro.data() + p * RECORD_SIZE);
        d.ids.push_back(r.projectId);
    }
    int32_t t = turnsFirstTime;
    uint8_t start[START_EVENT_SIZE];
    for (int k = 0; k < (turnsEventCount - running) / 2; k++, t += 10500) {
        const int p = k % turnsProjectCount;
        EncodeStartEvent(start, t, d.ids[p]);
        d.log.insert(d.log.end(), start, start + START_EVENT_SIZE);
        AppendStopEvent(d.log, t + 3600 + k % 600, &d.ids[p], 1);
        d.linesPerProject[p]++;
    }
    for (int p = 0; p < running; p++, t += 60) {
        EncodeStartEvent(start, t, d.ids[p]);
        d.log.insert(d.log.end(), start, start + START_EVENT_SIZE);
    }
    return d;
}
