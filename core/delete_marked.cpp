// Deletion of marked projects. The kept records go to offset 0 in one write,
// then sync, cut, sync. On any failure the original bytes are written back
// from memory with the original size, so a failed deletion loses nothing.
#include "core/delete_marked.h"
#include <cstring>
#include "core/data_files.h"
#include "core/project_file.h"
#include "core/quit.h"

// Puts the file back as it was read: the original bytes and size.
static void dmRestore(HFILE hf, const DosBuffer& original) {
    WriteAtStart(hf, original.get(), original.size);
    DosSetFileSize(hf, original.size);
    DosResetBuffer(hf);
    dataFiles.projectFileSize = original.size;
}

int DeleteMarkedProjects(bool* failed) {
    if (failed) *failed = false;
    HFILE hf = dataFiles.projectFile;
    ULONG size = 0;
    if (DosQueryFileSize(hf, &size) != NO_ERROR) {
        if (failed) *failed = true;
        return 0;
    }
    dataFiles.projectFileSize = size;
    if (size == 0) return 0;  // an empty file: nothing to delete, nothing written
    DosBuffer original = ReadWholeFile(hf);
    if (!original || original.size != size) {  // unreadable, or read short
        if (failed) *failed = true;
        return 0;
    }
    uint32_t n = original.size / RECORD_SIZE;

    DosBuffer kept = DosAllocBuffer(original.size);
    if (!kept) {
        if (failed) *failed = true;
        return 0;
    }
    ULONG keptBytes = 0;
    for (uint32_t i = 0; i < n; i++) {
        const BYTE* rec = original.get() + size_t(i) * RECORD_SIZE;
        if (RecordMarked(rec) != 0) continue;
        std::memcpy(kept.get() + keptBytes, rec, RECORD_SIZE);
        keptBytes += RECORD_SIZE;
    }

    bool ok = true;
    if (keptBytes > 0) ok = RewriteWholeFile(hf, kept.get(), keptBytes) == 0;
    ok = ok && DosSetFileSize(hf, keptBytes) == NO_ERROR && DosResetBuffer(hf) == NO_ERROR;
    if (!ok) {
        dmRestore(hf, original);
        if (failed) *failed = true;
        return 0;
    }
    dataFiles.projectFileSize = keptBytes;
    if (keptBytes == 0) CoreRequestQuit();
    return int(n);
}
