// The report writer: sizes its interval arrays by the largest CountIdWords,
// looks each id up in the project file (first record with that id), and
// writes PRINTFL.DAT byte for byte. The log is read once for all projects;
// output is gathered in a buffer and written in large pieces, every write checked.
// Where client.prc holds corrections, the intervals are the corrected ones
// (core/corrected_intervals.h), oldest first by start, in the same lines;
// notes are not shown. Without it the log is paired as it always was.
// The bytes go to PRINTFL.DAT.tmp, which replaces PRINTFL.DAT only when every
// write and the sync succeeded; a failure removes it and keeps the old report.
#include "report/report_writer.h"
#include <cstdio>
#include <cstring>
#include <ctime>
#include <memory>
#include <new>
#include <unordered_map>
#include <vector>
#include "core/correction_file.h"
#include "core/corrected_intervals.h"
#include "core/data_files.h"
#include "core/project_file.h"
#include "report/intervals.h"

static constexpr size_t rwFlushSize = 64 * 1024;
// The most one write is asked for: 1 GiB fits a ULONG count with room to
// spare, and the system writes at most about 2 GiB at a time anyway.
static constexpr size_t rwMaxPiece = 0x40000000;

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
        ULONG piece = ULONG(size > rwMaxPiece ? rwMaxPiece : size);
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

// What the report is made from: both files read once, and the interval
// arrays sized by the largest count of id words among the selected ids.
struct RwInputs {
    DosBuffer projects;
    uint32_t records = 0;
    DosBuffer log;
    uint32_t limit = 0;
    std::unique_ptr<int32_t[]> startTimes, stopTimes;
    // With corrections: per project id, the starts and stops of its closed
    // corrected intervals that stopped after periodStart, oldest first.
    bool corrected = false;
    std::unordered_map<uint32_t, std::vector<int32_t>> starts, stops;
};

// Lays client.prc's corrections over the log into in's per-project lists.
static void rwCorrected(RwInputs& in, const DosBuffer& prc) {
    const Corrected c = CorrectedIntervalsIn(in.log.get(), in.log.size, prc.get(), prc.size);
    in.corrected = true;
    for (const CorrectedInterval& e : c.intervals) {
        if (e.running || e.stop <= periodStart) continue;
        in.starts[e.projectId].push_back(e.start);
        in.stops[e.projectId].push_back(e.stop);
    }
}

// Reads the inputs; REPORT_WRITTEN when they are all there, else the code to return.
static int rwReadInputs(const uint32_t* selectedIds, uint32_t count, RwInputs& in) {
    in.projects = ReadWholeFile(dataFiles.projectFile);
    if (!in.projects && dataFiles.projectFileSize != 0) return REPORT_UNREADABLE;
    ULONG projectBytes =
        in.projects.size < dataFiles.projectFileSize ? in.projects.size : dataFiles.projectFileSize;
    in.records = projectBytes / RECORD_SIZE;

    // The log is read once and both readers work on that copy: the same
    // results as reading it for every call, without the repeated reads.
    bool logFailed = false;
    in.log = ReadWholeFile(dataFiles.timeLog, &logFailed);
    if (logFailed) return REPORT_UNREADABLE;
    bool prcFailed = false;
    DosBuffer prc = ReadCorrectionsFile(&prcFailed);
    if (prcFailed) return REPORT_UNREADABLE;
    if (prc.size != 0) {
        rwCorrected(in, prc);
        return REPORT_WRITTEN;
    }

    for (uint32_t k = 0; k < count; k++) {
        uint32_t words = CountIdWordsIn(in.log.get(), in.log.size, selectedIds[k]);
        if (words > in.limit) in.limit = words;
    }
    size_t slots = size_t(in.limit / 2) + 1;
    in.startTimes.reset(new (std::nothrow) int32_t[slots]);
    in.stopTimes.reset(new (std::nothrow) int32_t[slots]);
    if (!in.startTimes || !in.stopTimes) return REPORT_NO_MEMORY;
    return REPORT_WRITTEN;
}

// The report file being written: output gathered in a buffer and written in
// large pieces; ok turns false at the first failed write and stays so.
struct RwOutput {
    HFILE hf = 0;
    std::vector<char> buffer;
    bool ok = true;
};

static void rwAppend(RwOutput& out, const void* bytes, size_t size) {
    const char* p = static_cast<const char*>(bytes);
    out.buffer.insert(out.buffer.end(), p, p + size);
}

// Writes out what is gathered, once at least minimum bytes are.
static void rwFlush(RwOutput& out, size_t minimum) {
    if (!out.ok || out.buffer.empty() || out.buffer.size() < minimum) return;
    out.ok = rwWriteAll(out.hf, out.buffer.data(), out.buffer.size());
    out.buffer.clear();
}

// One project's block: the header with its description, a line per interval
// (pairs start/stop of the n times), and the total line.
static void rwProjectBlock(RwOutput& out, const uint8_t* rec, const int32_t* starts, const int32_t* stops,
                           uint32_t n) {
    static const char head[2] = {0x0A, 0x0D}, tail[2] = {0x0D, 0x00};
    rwAppend(out, head, 2);
    rwAppend(out, rec, DESCRIPTION_SIZE);
    rwAppend(out, tail, 2);
    char line[REPORT_LINE_SIZE];
    double totalSeconds = 0;
    for (uint32_t j = 0; j < n / 2; j++) {
        FormatIntervalLine(line, starts[j], stops[j]);
        rwAppend(out, line, REPORT_LINE_SIZE);
        totalSeconds += double(int64_t(stops[j]) - int64_t(starts[j]));
        rwFlush(out, rwFlushSize);
        if (!out.ok) break;
    }
    FormatTotalLine(line, totalSeconds);
    rwAppend(out, line, REPORT_LINE_SIZE);
}

int WriteSummaryReport(const uint32_t* selectedIds, uint32_t count) {
    RwInputs in;
    if (int code = rwReadInputs(selectedIds, count, in); code != REPORT_WRITTEN) return code;

    // Sharing denied: a temporary file that another instance is writing is
    // refused; one left over by a run that ended early is taken and emptied.
    RwOutput out;
    ULONG action = 0;
    if (DosOpen(REPORT_TEMP_NAME, &out.hf, &action, 0, FILE_NORMAL,
                OPEN_ACTION_REPLACE_IF_EXISTS | OPEN_ACTION_CREATE_IF_NEW,
                OPEN_SHARE_DENYREADWRITE | OPEN_ACCESS_READWRITE, nullptr) != NO_ERROR)
        return REPORT_FAILED;

    tzset();  // once: localtime_r does not look at TZ itself
    for (uint32_t k = 0; k < count && out.ok; k++) {
        const uint8_t* rec = rwFindRecord(in.projects, in.records, selectedIds[k]);
        if (!rec) continue;
        if (in.corrected) {
            auto it = in.starts.find(selectedIds[k]);
            if (it == in.starts.end()) continue;
            const std::vector<int32_t>& stops = in.stops[selectedIds[k]];
            rwProjectBlock(out, rec, it->second.data(), stops.data(), uint32_t(2 * it->second.size()));
            continue;
        }
        uint32_t n = ExtractIntervalsIn(in.log.get(), in.log.size, selectedIds[k], in.limit,
                                        in.startTimes.get(), in.stopTimes.get());
        if (n == 0) continue;
        rwProjectBlock(out, rec, in.startTimes.get(), in.stopTimes.get(), n);
    }
    rwFlush(out, 0);
    if (out.ok && DosResetBuffer(out.hf) != NO_ERROR) out.ok = false;
    if (DosClose(out.hf) != NO_ERROR) out.ok = false;
    if (out.ok && DosReplaceFile(REPORT_TEMP_NAME, REPORT_FILE_NAME) != NO_ERROR) out.ok = false;
    if (!out.ok) {
        DosDelete(REPORT_TEMP_NAME);
        return REPORT_FAILED;
    }
    return REPORT_WRITTEN;
}
