// The journal's rollback and the torn tail's cut, before any write.
#include "core/writer_check.h"
#include "core/correction_file.h"
#include "core/data_files.h"
#include "core/journal.h"

// Opens client.prc where there is one and finds where its records end.
// False when it is there and cannot be opened or read.
static bool wcCorrections(WriterCheck& c) {
    const std::string path = CorrectionsPathBeside(c.logPath);
    // A missing client.prc is no failure here: the open returns 0 and leaves dataFiles.corrections
    // zero, so the next test returns true with correctionsEnd still at CF_END.
    if (OpenCorrectionsFile(c.logPath) != 0) {
        c.failure = path + ": cannot be opened";
        return false;
    }
    if (!dataFiles.corrections) return true;
    bool failed = false;
    DosBuffer bytes = ReadWholeFile(dataFiles.corrections, &failed);
    if (failed) {
        c.failure = path + ": cannot be read";
        return false;
    }
    // A torn or damaged end still returns true. It is only recorded, so the log stays writable and
    // WriterCheckLines reports it.
    c.correctionsEnd = CorrectionsEndOf(bytes.get(), bytes.size, &c.correctionsAt);
    return true;
}

// mayWrite stays false until the last step, so each early return refuses the write. The order
// matters: the journal first, then the log, then the corrections, as each step judges files that
// the step before may have changed.
WriterCheck CheckFilesBeforeWriting(const std::string& timeLogPath, bool withCorrections) {
    WriterCheck c;
    c.logPath = timeLogPath.empty() ? TimeLogPath() : timeLogPath;
    if (c.logPath.empty()) {
        c.failure = "the time log's path cannot be found";
        return c;
    }
    const std::string journal = JournalPathOf(c.logPath);
    JournalImage image;
    switch (ReadJournal(journal, &image)) {
    case JOURNAL_NONE:
        break;
    case JOURNAL_INCOMPLETE:
        // Written only part way: the commit had not touched the files yet.
        if (RemoveJournal(journal) != 0) {
            c.failure = journal + ": cannot be removed";
            return c;
        }
        c.droppedJournal = true;
        break;
    case JOURNAL_FOUND:
        // The journal is removed only once the restore has succeeded. When the restore fails, the
        // || skips the removal, so the image is still there for a later attempt.
        if (RestoreJournalImage(image) != 0 || RemoveJournal(journal) != 0) {
            c.failure = journal + ": the interrupted import cannot be rolled back";
            return c;
        }
        c.rolledBack = true;
        break;
    case JOURNAL_UNREADABLE:
        c.failure = journal + ": cannot be read";
        return c;
    }
    // Examined only after the journal is dealt with, so the shape and offset describe the restored
    // log and not the half-done import.
    c.log = ExamineTimeLog(dataFiles.timeLog);
    switch (c.log.shape) {
    case LOG_SOUND:
        break;
    case LOG_TORN_TAIL:
        // c.log is not examined again after the cut: at and size stay as found, because
        // WriterCheckLines works out the kept bytes from them. A log of 1000 bytes cut at 990 is
        // reported with 10 bytes kept.
        if (CutLogKeepingBytes(dataFiles.timeLog, c.logPath, c.log.at, ".torn-", &c.tornKept) != 0) {
            c.failure =
                c.logPath + ": the torn record at byte " + std::to_string(c.log.at) + " cannot be cut back";
            return c;
        }
        c.cutTornTail = true;
        break;
    case LOG_DAMAGED:
        // No failure text is set: WriterCheckLines knows this case by the shape and words it from
        // c.log.
        return c;
    case LOG_UNREAD:
        c.failure = c.logPath + ": cannot be read";
        return c;
    }
    if (withCorrections && !wcCorrections(c)) return c;
    c.mayWrite = true;
    return c;
}

std::vector<std::string> WriterCheckLines(const WriterCheck& c) {
    std::vector<std::string> text;
    auto line = [&text](const std::string& s) { text.push_back(s); };
    if (c.rolledBack)
        line(c.logPath + ": an interrupted import was rolled back; both files are as they were before it");
    if (c.cutTornTail)
        line(c.logPath + ": the last record, cut short at byte " + std::to_string(c.log.at) +
             " by a write that never completed, was cut back (" + std::to_string(c.log.size - c.log.at) +
             " bytes kept in " + c.tornKept + ")");
    // This line can appear with mayWrite true. When the check stopped before looking at
    // client.prc, or was told to leave it alone, correctionsEnd is still CF_END and nothing is
    // said.
    if (c.correctionsEnd != CF_END)
        line(CorrectionsPathBeside(c.logPath) + ": the last correction, at byte " +
             std::to_string(c.correctionsAt) + ", is " +
             (c.correctionsEnd == CF_TORN ? "cut short by a write that never completed"
                                          : "damaged (its length is below 32)") +
             ": it is left as it is, and no correction can be written behind it");
    if (!c.mayWrite && c.log.shape == LOG_DAMAGED)
        line(c.logPath + ": the time log is damaged at byte " + std::to_string(c.log.at) + " (" +
             LogDamageText(c.log) + "): nothing was written; see vellmora check --repair");
    else if (!c.mayWrite)
        line(c.failure + ": nothing was written");
    return text;
}
