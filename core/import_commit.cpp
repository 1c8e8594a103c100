// CommitImport: the journal, the log's append, client.prc's append, the
// project file's append, and the journal's removal; any failure rolls back
// from the image in memory.
#include "core/import_commit.h"
#include "core/correction_file.h"
#include "core/data_files.h"
#include "core/journal.h"
#include "core/project_file.h"
#include "core/time_log.h"

// client.prc's state before the commit into image: opened (locked) where it
// is there, so that its length is the one the appends go behind. False when
// that cannot be told.
static bool icCorrectionsBefore(const std::string& logPath, JournalImage& image) {
    image.hasCorrections = true;
    if (OpenCorrectionsFile(logPath) != 0) return false;
    if (!dataFiles.corrections) return true;  // none: the commit may make it
    ULONG size = 0;
    if (DosQueryFileSize(dataFiles.corrections, &size) != NO_ERROR) return false;
    image.correctionsExisted = true;
    image.correctionsLength = size;
    return true;
}

int CommitImport(const std::vector<uint8_t>& events, const std::vector<uint8_t>& records,
                 const std::vector<uint8_t>& notes) {
    const std::string logPath = TimeLogPath();
    JournalImage image;
    // The journal names the project file by its absolute path where the
    // system gives one: a later writer may run in another folder.
    if (DosQueryFilePath(dataFiles.projectFile, &image.projectPath) != NO_ERROR)
        image.projectPath = ProjectFilePath();
    ULONG logSize = 0, proSize = 0;
    if (logPath.empty() || image.projectPath.empty() ||
        DosQueryFileSize(dataFiles.timeLog, &logSize) != NO_ERROR ||
        DosQueryFileSize(dataFiles.projectFile, &proSize) != NO_ERROR)
        return 1;
    image.logLength = logSize;
    image.projectLength = proSize;
    if (!icCorrectionsBefore(logPath, image)) return 1;
    if (proSize > 0) {
        bool failed = false;
        DosBuffer old = ReadWholeFile(dataFiles.projectFile, &failed);
        if (failed || old.size != proSize) return 1;
        image.projectBytes.assign(old.get(), old.get() + old.size);
    }
    const std::string journal = JournalPathOf(logPath);
    if (WriteJournal(journal, image) != 0) {
        // The files are untouched; what reached the journal is discarded.
        RemoveJournal(journal);
        return 1;
    }
    // AppendTimeLog and AppendProjectRecords undo themselves when they fail;
    // the journal covers a process that ends between or inside them.
    // The notes go before the project file: the undo of an append to the
    // log or to client.prc is a cut, which a full disk still allows, while
    // the project file's is a rewrite of its old tail.
    bool done = (events.empty() || AppendTimeLog(events.data(), uint32_t(events.size())) == 0) &&
                (notes.empty() || AppendCorrectionRecord(notes) == 0) &&
                (records.empty() ||
                 AppendProjectRecords(records.data(), uint32_t(records.size() / RECORD_SIZE)) == 0);
    if (done && RemoveJournal(journal) == 0) {
        RefreshProjectFileSize();
        return 0;
    }
    // Put all three back; the journal goes only once they are (a second try at
    // its removal, which may have been what failed). When the undo fails the
    // journal stays, and the next writer rolls back.
    if (RestoreJournalImage(image) == 0 && RemoveJournal(journal) != 0) RemoveJournal(journal);
    RefreshProjectFileSize();
    return 1;
}
