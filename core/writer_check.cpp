// The journal's rollback and the torn tail's cut, before any write.
#include "core/writer_check.h"
#include "core/data_files.h"
#include "core/journal.h"

WriterCheck CheckFilesBeforeWriting(const std::string& timeLogPath) {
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
    c.log = ExamineTimeLog(dataFiles.timeLog);
    switch (c.log.shape) {
    case LOG_SOUND:
        break;
    case LOG_TORN_TAIL:
        if (CutLogKeepingBytes(dataFiles.timeLog, c.logPath, c.log.at, ".torn-", &c.tornKept) != 0) {
            c.failure =
                c.logPath + ": the torn record at byte " + std::to_string(c.log.at) + " cannot be cut back";
            return c;
        }
        c.cutTornTail = true;
        break;
    case LOG_DAMAGED:
        return c;
    case LOG_UNREAD:
        c.failure = c.logPath + ": cannot be read";
        return c;
    }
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
    if (!c.mayWrite && c.log.shape == LOG_DAMAGED)
        line(c.logPath + ": the time log is damaged at byte " + std::to_string(c.log.at) + " (" +
             LogDamageText(c.log) + "): nothing was written; see vellmora check --repair");
    else if (!c.mayWrite)
        line(c.failure + ": nothing was written");
    return text;
}
