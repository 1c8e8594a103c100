// The summary report PRINTFL.DAT: for each selected project with an interval
// in the period, a header with its description, one 70-byte line per interval
// and a 70-byte total line, written in the current directory.
#pragma once
#include <cstdint>

constexpr const char* REPORT_FILE_NAME = "PRINTFL.DAT";
// The report is written here first, beside it, and put in its place only once
// it is whole, so a failed summary leaves the previous report as it was.
constexpr const char* REPORT_TEMP_NAME = "PRINTFL.DAT.tmp";
constexpr uint32_t REPORT_LINE_SIZE = 70;

enum : int {
    REPORT_WRITTEN = 0,     // PRINTFL.DAT was created and fully written
    REPORT_FAILED = 1,      // it could not be created or not fully written
    REPORT_NO_MEMORY = 2,   // the interval arrays could not be had; nothing was touched
    REPORT_UNREADABLE = 3,  // a data file that is not empty could not be read; nothing was touched
};

// Writes the report for count ids (in that order) over the open data files,
// counting intervals that stopped after periodStart. Returns a REPORT_ code;
// on every code but REPORT_WRITTEN PRINTFL.DAT is left as it was.
int WriteSummaryReport(const uint32_t* selectedIds, uint32_t count);

// The 70-byte lines, NUL-filled: an interval from start to stop, and a total
// of totalSeconds.
void FormatIntervalLine(char out[REPORT_LINE_SIZE], int32_t start, int32_t stop);
void FormatTotalLine(char out[REPORT_LINE_SIZE], double totalSeconds);
