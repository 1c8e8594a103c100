// Encoding, list texts and the append of project records.
#include "core/project_file.h"
#include "core/data_files.h"
#include <algorithm>
#include <cstring>

ProjectRecord pendingRecord;

void EncodeProjectRecord(const ProjectRecord& r, uint8_t out[RECORD_SIZE]) {
    std::memset(out, 0, RECORD_SIZE);
    std::memcpy(out + OFF_DESCRIPTION, r.description, DESCRIPTION_SIZE);
    PutU32(out + OFF_ACTIVE, r.active);
    PutU32(out + OFF_PROJECT_ID, r.projectId);
    out[OFF_MARKED] = r.marked;
    out[OFF_PREVIOUS_MARK] = r.previousMark;
}

ProjectRecord DecodeProjectRecord(const uint8_t in[RECORD_SIZE]) {
    ProjectRecord r;
    std::memcpy(r.description, in + OFF_DESCRIPTION, DESCRIPTION_SIZE);
    r.active = GetU32(in + OFF_ACTIVE);
    r.projectId = GetU32(in + OFF_PROJECT_ID);
    r.marked = in[OFF_MARKED];
    r.previousMark = in[OFF_PREVIOUS_MARK];
    return r;
}

std::string RecordDescription(const uint8_t* rec) {
    const uint8_t* d = rec + OFF_DESCRIPTION;
    const void* nul = std::memchr(d, 0, DESCRIPTION_MAX);
    size_t n = nul ? size_t(static_cast<const uint8_t*>(nul) - d) : DESCRIPTION_MAX;
    return std::string(reinterpret_cast<const char*>(d), n);
}

void SetRecordDescription(ProjectRecord& r, const std::string& text) {
    std::memset(r.description, 0, DESCRIPTION_SIZE);
    std::memcpy(r.description, text.data(), std::min<size_t>(text.size(), DESCRIPTION_MAX));
}

std::string ListText(const uint8_t* rec) {
    return RecordMarked(rec) ? "~" + RecordDescription(rec) : RecordDescription(rec);
}

int AppendProjectRecord(const uint8_t rec[RECORD_SIZE]) {
    HFILE hf = dataFiles.projectFile;
    ULONG size = 0;
    if (DosQueryFileSize(hf, &size) != NO_ERROR) return 1;
    // A partial tail is written over, so that the new record starts on a
    // record boundary and reads back as written. Keep the tail to restore it.
    ULONG at = size - size % RECORD_SIZE;
    uint8_t tail[RECORD_SIZE];
    ULONG tailLength = size - at, got = 0;
    if (tailLength > 0) {
        if (DosSetFilePtr(hf, LONG(at), FILE_BEGIN, nullptr) != NO_ERROR ||
            DosRead(hf, tail, tailLength, &got) != NO_ERROR || got != tailLength)
            return 1;
    }
    ULONG written = 0;
    if (DosSetFilePtr(hf, LONG(at), FILE_BEGIN, nullptr) == NO_ERROR &&
        DosWrite(hf, rec, RECORD_SIZE, &written) == NO_ERROR && written == RECORD_SIZE &&
        DosResetBuffer(hf) == NO_ERROR)
        return 0;
    // Put the file back as it was: its old tail over what the append wrote,
    // then its old size. The tail is never cut first: when it cannot be
    // written back, the bytes that are there are still the best left.
    if (tailLength > 0 && DosSetFilePtr(hf, LONG(at), FILE_BEGIN, nullptr) == NO_ERROR)
        DosWrite(hf, tail, tailLength, &written);
    DosSetFileSize(hf, size);
    DosResetBuffer(hf);
    return 1;
}
