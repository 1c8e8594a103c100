// client.prc on disk: always beside the time log, made by the first
// correction, then opened with sharing denied by the writer that holds the
// other two files (a correction is only ever written by one that holds
// them). Readers open it as they open the log, taking no lock.
#pragma once
#include <cstdint>
#include <string>
#include <vector>
#include "core/corrections.h"
#include "dos.h"

// client.prc in the folder of the time log at timeLogPath.
std::string CorrectionsPathBeside(const std::string& timeLogPath);

// Opens client.prc beside the log at timeLogPath ("" takes TimeLogPath())
// into dataFiles.corrections, sharing denied, where there is one. 0 when it
// is open now or there is none (no file is made); 1 when it is there and
// cannot be opened (*rc, where given, says why).
int OpenCorrectionsFile(const std::string& timeLogPath, APIRET* rc = nullptr);

// client.prc's bytes: from the open handle, else from the file beside the
// open log (read-only, taking no lock). No file is an empty buffer and no
// failure; *failed tells a failed read from it.
DosBuffer ReadCorrectionsFile(bool* failed);

// Where the walk over client.prc's record lengths ends: CF_END with *at the
// size, or a torn tail or damage at *at. Nothing may be appended behind
// either: no reader would see it.
CorrectionFileEnd CorrectionsEndOf(const uint8_t* bytes, uint32_t size, uint32_t* at);

// Appends one whole record to client.prc and syncs it, making the file (and
// syncing its folder) when there is none yet. A failed or short append is
// cut back as the log's is; a file this call made is removed again when its
// first append fails, so that a failure leaves no client.prc where there was
// none. 0 on success, 1 on failure.
int AppendCorrectionRecord(const std::vector<uint8_t>& record);
