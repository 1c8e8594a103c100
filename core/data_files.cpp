// The process-wide data files and the whole-file reads and writes on them.
#include "core/data_files.h"
#include <new>

// Keeps the process's one pair of open handles and moves file contents through them whole. The
// functions that read or write take a handle and seek to offset 0 first, so the position an
// earlier call left does not matter.
DataFiles dataFiles;

HFILE OpenDataFile(const std::string& path, ULONG openAction, APIRET* rc) {
    APIRET ignored = 0;
    APIRET& result = rc ? *rc : ignored;
    result = ERROR_FILE_NOT_FOUND;
    if (path.empty()) return 0;
    HFILE hf = 0;
    ULONG action = 0;
    result = DosOpen(path.c_str(), &hf, &action, 0, FILE_NORMAL, openAction,
                     OPEN_SHARE_DENYREADWRITE | OPEN_ACCESS_READWRITE, nullptr);
    return result == NO_ERROR ? hf : 0;
}

void CloseDataFiles() {
    if (dataFiles.corrections) DosClose(dataFiles.corrections);
    dataFiles.corrections = 0;
    dataFiles.correctionsPath.clear();
    dataFiles.prcCutPending = false;
    if (dataFiles.timeLog) DosClose(dataFiles.timeLog);
    if (dataFiles.projectFile) DosClose(dataFiles.projectFile);
    dataFiles.timeLog = 0;
    dataFiles.projectFile = 0;
    dataFiles.projectFilePath.clear();
    dataFiles.timeLogPath.clear();
    dataFiles.logCutPending = false;
}

static std::string dfPath(HFILE hf, const std::string& given) {
    std::string path = given;
    if (path.empty() && hf) DosQueryFilePath(hf, &path);
    return path;
}
std::string ProjectFilePath() { return dfPath(dataFiles.projectFile, dataFiles.projectFilePath); }
std::string TimeLogPath() { return dfPath(dataFiles.timeLog, dataFiles.timeLogPath); }

ULONG RefreshProjectFileSize() {
    ULONG size = 0;
    DosQueryFileSize(dataFiles.projectFile, &size);
    dataFiles.projectFileSize = size;
    return size;
}

DosBuffer ReadWholeFile(HFILE hf, bool* failed) {
    bool dummy = false;
    bool& fail = failed ? *failed : dummy;
    fail = true;
    ULONG size = 0;
    if (DosQueryFileSize(hf, &size) != NO_ERROR) return DosBuffer{};
    if (size == 0) {
        fail = false;
        return DosBuffer{};
    }
    // Not zero-filled first: the read fills it, and only what it read counts.
    DosBuffer buf;
    buf.data.reset(new (std::nothrow) BYTE[size]);
    if (!buf) return buf;
    buf.size = size;
    ULONG got = 0;
    if (DosSetFilePtr(hf, 0, FILE_BEGIN, nullptr) != NO_ERROR ||
        DosRead(hf, buf.get(), size, &got) != NO_ERROR || got == 0)
        return DosBuffer{};
    buf.size = got;
    fail = false;
    return buf;
}

int WriteAtStart(HFILE hf, const BYTE* data, ULONG size) {
    ULONG written = 0;
    if (DosSetFilePtr(hf, 0, FILE_BEGIN, nullptr) != NO_ERROR) return 1;
    if (DosWrite(hf, data, size, &written) != NO_ERROR || written != size) return 1;
    return 0;
}

// Bytes past size stay: writing 100 over 150 leaves the last 50, so a caller that shrinks the file
// must cut it afterwards, as DeleteMarkedProjects does.
int RewriteWholeFile(HFILE hf, const BYTE* data, ULONG size) {
    if (WriteAtStart(hf, data, size) != 0) return 1;
    return DosResetBuffer(hf) == NO_ERROR ? 0 : 1;
}

int AppendWholeAndSync(HFILE hf, const uint8_t* bytes, uint32_t length, bool& cutPending, ULONG& cutTo) {
    ULONG size = 0, written = 0;
    // What an earlier failed append left behind goes first: no record is
    // appended behind a torn one, where no reader would see it.
    if (cutPending) {
        if (DosSetFileSize(hf, cutTo) != NO_ERROR || DosResetBuffer(hf) != NO_ERROR) return 1;
        cutPending = false;
    }
    if (DosSetFilePtr(hf, 0, FILE_END, &size) != NO_ERROR) return 1;
    if (DosWrite(hf, bytes, length, &written) == NO_ERROR && written == length &&
        DosResetBuffer(hf) == NO_ERROR)
        return 0;
    // Cut back whatever part of the append reached the file: a record is in
    // the file whole or not at all.
    if (DosSetFileSize(hf, size) != NO_ERROR) {
        cutPending = true;
        cutTo = size;
    }
    DosResetBuffer(hf);
    return 1;
}
