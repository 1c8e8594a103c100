// Benchmark data shared by the corrections and History benchmarks: 10,000
// corrections of the ten-year fixture's intervals (bench/cli), spread over
// all of it: 7,500 notes of a few words, 1,500 ends moved, 500 removals, 300
// adds, 200 undos. Made with the program's own encoder: benchmark input.
#pragma once
#include <cstdint>
#include <string>
#include <vector>
#include "core/corrections.h"
#include "core/log_intervals.h"

// 10,000 corrections of the fixture's intervals, spread over all of it.
inline std::vector<uint8_t> MakeCorrections(const std::vector<LogInterval>& raw) {
    static const char* const words[] = {"call with", "review of", "ticket", "invoice",
                                        "meeting",   "travel to", "fix"};
    std::vector<uint8_t> out;
    uint32_t serial = 0;
    for (uint32_t k = 0; k < 10000; k++) {
        const LogInterval& i = raw[size_t(k) * 2 % raw.size()];
        Correction c;
        c.made = 1800000000 + k;
        c.target = {BY_LOG, i.offset, i.projectId, i.start};
        if (k % 50 == 49) {
            c.kind = CK_UNDO;
            c.undoes = serial;
        } else if (k % 20 == 3 && !i.running) {
            c.kind = CK_REMOVE;
        } else if (k % 20 < 3 && !i.running) {
            c.kind = CK_CHANGE;
            c.fields = CHANGE_TO;
            c.to = i.stop - 60;
        } else if (k % 25 == 7) {
            c.kind = CK_ADD;
            c.target = {};
            c.projectId = i.projectId;
            c.from = i.start - 3000;
            c.to = i.start - 2400;
            c.note = "forgot to start";
        } else {
            c.kind = CK_NOTE;
            c.note = std::string(words[k % 7]) + " client " + std::to_string(k % 97);
        }
        if (c.kind == CK_UNDO && c.undoes == 0) continue;
        AppendCorrection(out, c);
        serial++;
    }
    return out;
}
