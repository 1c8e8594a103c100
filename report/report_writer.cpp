// The report writer: sizes its interval arrays by the largest CountIdWords,
// looks each id up in the project file (first record with that id), and
// writes PRINTFL.DAT byte for byte. The log is read once for all projects;
// output is gathered in a buffer and written in large pieces, every write checked.
#include "report/report_writer.h"
#include <cstdio>
#include <cstring>
#include <ctime>
#include <memory>
#include <new>
#include <vector>
#include "core/data_files.h"
#include "core/project_file.h"
#include "report/intervals.h"

static constexpr size_t rwFlushSize = 64 * 1024;

void FormatIntervalLine(char out[REPORT_LINE_SIZE], int32_t start, int32_t stop) {
    std::memset(out, 0, REPORT_LINE_SIZE);
    time_t t = start;
    struct tm tm;
    char when[32];
    const char* text = "";
    if (localtime_r(&t, &tm) && asctime_r(&tm, when)) text = when;
    // In 64 bits: a damaged log may pair times further apart than 32 bits hold.
    double hours = double(int64_t(stop) - int64_t(start)) / 3600.0;
    std::snprintf(out, REPORT_LINE_SIZE, "\n%s%7.2f Hours \n", text, hours);
}

void FormatTotalLine(char out[REPORT_LINE_SIZE], double totalSeconds) {
    std::memset(out, 0, REPORT_LINE_SIZE);
    std::snprintf(out, REPORT_LINE_SIZE, "\n%7.2f Total Hours\n", totalSeconds / 3600.0);
}

// Writes all of size bytes; false on an error or a write that makes no progress.
static bool rwWriteAll(HFILE hf, const char* data, size_t size) {
    while (size > 0) {
        ULONG done = 0;
        ULONG piece = size > 0x40000000 ? 0x40000000 : ULONG(size);
        if (DosWrite(hf, data, piece, &done) != NO_ERROR || done == 0 || done > piece) return false;
        data += done;
        size -= done;
    }
    return true;
}

// The first record with this id among the first `records` of the buffer, or null.
static const uint8_t* rwFindRecord(const DosBuffer& projects, uint32_t records, uint32_t id) {
    for (uint32_t i = 0; i < records; i++)
        if (RecordId(projects.get() + size_t(i) * RECORD_SIZE) == id)
            return projects.get() + size_t(i) * RECORD_SIZE;
    return nullptr;
}

int WriteSummaryReport(const uint32_t* selectedIds, uint32_t count) {
    DosBuffer projects = ReadWholeFile(dataFiles.projectFile);
    if (!projects && dataFiles.projectFileSize != 0) return REPORT_FAILED;
    ULONG projectBytes = projects.size < dataFiles.projectFileSize ? projects.size
                                                                  : dataFiles.projectFileSize;
    uint32_t records = projectBytes / RECORD_SIZE;

    // The log is read once and both readers work on that copy: the same
    // results as reading it for every call, without the repeated reads.
    ULONG logSize = 0;
    if (DosQueryFileSize(dataFiles.timeLog, &logSize) != NO_ERROR) return REPORT_FAILED;
    DosBuffer log = ReadWholeFile(dataFiles.timeLog);
    if (!log && logSize != 0) return REPORT_FAILED;

    uint32_t limit = 0;
    for (uint32_t k = 0; k < count; k++) {
        uint32_t words = CountIdWordsIn(log.get(), log.size, selectedIds[k]);
        if (words > limit) limit = words;
    }
    size_t slots = size_t(limit / 2) + 1;
    std::unique_ptr<int32_t[]> startTimes(new (std::nothrow) int32_t[slots]);
    std::unique_ptr<int32_t[]> stopTimes(new (std::nothrow) int32_t[slots]);
    if (!startTimes || !stopTimes) return REPORT_NO_MEMORY;

    HFILE report = 0;
    ULONG action = 0;
    if (DosOpen(REPORT_FILE_NAME, &report, &action, 0, FILE_NORMAL,
                OPEN_ACTION_REPLACE_IF_EXISTS | OPEN_ACTION_CREATE_IF_NEW,
                OPEN_SHARE_DENYREADWRITE | OPEN_ACCESS_READWRITE, nullptr) != NO_ERROR)
        return REPORT_FAILED;

    tzset();  // once: localtime_r does not look at TZ itself
    bool ok = true;
    std::vector<char> out;
    char line[REPORT_LINE_SIZE];
    for (uint32_t k = 0; k < count && ok; k++) {
        const uint8_t* rec = rwFindRecord(projects, records, selectedIds[k]);
        if (!rec) continue;
        uint32_t n = ExtractIntervalsIn(log.get(), log.size, selectedIds[k], limit,
                                        startTimes.get(), stopTimes.get());
        if (n == 0) continue;
        static const char head[2] = {0x0A, 0x0D}, tail[2] = {0x0D, 0x00};
        out.insert(out.end(), head, head + 2);
        out.insert(out.end(), rec, rec + DESCRIPTION_SIZE);
        out.insert(out.end(), tail, tail + 2);
        double totalSeconds = 0;
        for (uint32_t j = 0; j < n / 2; j++) {
            FormatIntervalLine(line, startTimes[j], stopTimes[j]);
            out.insert(out.end(), line, line + REPORT_LINE_SIZE);
            totalSeconds += double(int64_t(stopTimes[j]) - int64_t(startTimes[j]));
            if (out.size() >= rwFlushSize) {
                ok = rwWriteAll(report, out.data(), out.size());
                out.clear();
                if (!ok) break;
            }
        }
        FormatTotalLine(line, totalSeconds);
        out.insert(out.end(), line, line + REPORT_LINE_SIZE);
    }
    if (ok && !out.empty()) ok = rwWriteAll(report, out.data(), out.size());
    if (DosClose(report) != NO_ERROR) ok = false;
    return ok ? REPORT_WRITTEN : REPORT_FAILED;
}
