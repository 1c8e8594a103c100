// DataFiles: the process-wide pair of open data files, with sharing denied to
// others while they are open. A handle of 0 means the file is not open.
#pragma once
#include <string>
#include "dos.h"

struct DataFiles {
    HFILE projectFile = 0;      // client.pro
    HFILE timeLog = 0;          // client.prd
    ULONG projectFileSize = 0;  // as last queried
    // The paths they were opened by, where the opener gives them ("" else):
    // a path longer than the system names for an open file stays usable.
    std::string projectFilePath, timeLogPath;
    // An append whose cut-back failed left a torn record from this offset:
    // the next append cuts it first, or appends nothing behind it.
    bool logCutPending = false;
    ULONG logCutTo = 0;
    // client.prc, once a writer has opened or made it (0 while there is
    // none): locked as the other two, by whoever holds them.
    HFILE corrections = 0;
    std::string correctionsPath;
    bool prcCutPending = false;  // as logCutPending, for client.prc
    ULONG prcCutTo = 0;
};
extern DataFiles dataFiles;

// Opens path read-write with sharing denied and the given open action.
// Returns the handle, or 0 when the path is empty or the open fails (then
// *rc, where given, is the open's code).
HFILE OpenDataFile(const std::string& path, ULONG openAction, APIRET* rc = nullptr);
// Closes client.prc, the time log, then the project file, where open; all become 0.
void CloseDataFiles();
// The path of the open project file / time log: the one it was opened by,
// else the system's name for it; "" when neither is known.
std::string ProjectFilePath();
std::string TimeLogPath();
// Queries the project file's size into projectFileSize; returns it.
ULONG RefreshProjectFileSize();

// Reads the whole of an open file from offset 0 into a new buffer of its
// current size. An empty file, a failed allocation or a failed read give an
// empty DosBuffer; a short read gives a buffer whose size is what was read.
// *failed (where given) tells the failures from an empty file.
DosBuffer ReadWholeFile(HFILE hf, bool* failed = nullptr);
// Appends length bytes (whole records) to the end of hf as one write, then
// syncs it. When the write fails, is short, or the sync fails, the file is
// cut back to its size before the call; should that cut fail too,
// cutPending and cutTo say so and the next call makes the cut before it
// appends (or fails). 0 on success, 1 on failure. The log's append and
// client.prc's both end here.
int AppendWholeAndSync(HFILE hf, const uint8_t* bytes, uint32_t length, bool& cutPending, ULONG& cutTo);
// Positions at 0 and writes size bytes in one write, no sync. 0 on success,
// 1 on failure (also a short write).
int WriteAtStart(HFILE hf, const BYTE* data, ULONG size);
// WriteAtStart, then syncs. 0 on success, 1 on failure.
int RewriteWholeFile(HFILE hf, const BYTE* data, ULONG size);
