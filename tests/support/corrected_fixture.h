// Test support: the small log the correction tests share, client.prc bytes
// laid over a log as every reader will lay them, and the corrected intervals
// as one line to compare.
#pragma once
#include <gtest/gtest.h>
#include <string>
#include "core/corrected_intervals.h"
#include "tests/support/correction_bytes.h"

// Project 1 from 1000 to 2000 (start event at 0), project 2 from 2500 to 3000
// (at 32), project 1 running since 4000 (at 64).
inline Bytes SmallCorrectionLog() {
    return Concat({StartEventBytes(1000, 1), StopEventBytes(2000, {1}), StartEventBytes(2500, 2),
                   StopEventBytes(3000, {2}), StartEventBytes(4000, 1)});
}
inline const TargetBytes kFirst = LogTarget(0, 1, 1000);
inline const TargetBytes kSecond = LogTarget(32, 2, 2500);
inline const TargetBytes kRunning = LogTarget(64, 1, 4000);

struct CorrectedFiles {
    CorrectionFile file;
    Corrected corrected;
};
std::string ShowIntervals(const Corrected& c);
std::string ShowProblems(const Corrected& c);
// Every overlay is laid twice: over the decoded records, and over the bytes
// read in place (as readers that keep no records lay it); both must agree.
inline CorrectedFiles CorrectedOf(const Bytes& log, const Bytes& prc) {
    CorrectedFiles f;
    f.corrected =
        CorrectedIntervalsIn(log.data(), uint32_t(log.size()), prc.data(), uint32_t(prc.size()), &f.file);
    const Corrected inPlace =
        CorrectedIntervalsIn(log.data(), uint32_t(log.size()), prc.data(), uint32_t(prc.size()));
    EXPECT_EQ(ShowIntervals(inPlace), ShowIntervals(f.corrected)) << "laid over the bytes in place";
    EXPECT_EQ(ShowProblems(inPlace), ShowProblems(f.corrected)) << "laid over the bytes in place";
    EXPECT_EQ(inPlace.undoneBy, f.corrected.undoneBy) << "laid over the bytes in place";
    return f;
}

// "1:1000-2000, 1:4000-" oldest first: project:start-stop (no stop while
// running), then + for added, ~ for changed, and the note in quotes.
inline std::string ShowIntervals(const Corrected& c) {
    std::string out;
    for (const CorrectedInterval& e : c.intervals) {
        if (!out.empty()) out += ", ";
        out += std::to_string(e.projectId) + ":" + std::to_string(e.start) + "-" +
               (e.running ? "" : std::to_string(e.stop)) + (e.added ? "+" : "") + (e.changed ? "~" : "");
        if (!NoteOf(c, e).empty()) out += " '" + std::string(NoteOf(c, e)) + "'";
    }
    return out;
}
// "2:not-found 3:bad-undo": each problem's serial and kind, by serial.
inline std::string ShowProblems(const Corrected& c) {
    static const char* const names[] = {"?", "not-found", "removed", "running", "backwards", "bad-undo"};
    std::string out;
    for (const CorrectionProblem& p : c.problems)
        out += (out.empty() ? "" : " ") + std::to_string(p.serial) + ":" + names[p.kind <= 5 ? p.kind : 0];
    return out;
}
