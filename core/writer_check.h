// What every writer does first, once it holds both data files (dataFiles):
// an interrupted commit's journal is rolled back, then a torn tail of the
// log is cut back (its bytes kept beside the log). Damage before the tail
// stops the writer: nothing may be appended where no reader can see it. The
// stop mode, the window at start-up, vellmora's write commands and the
// import all call this one function, and each says what it did its own way.
#pragma once
#include <cstdint>
#include <string>
#include <vector>
#include "core/corrections.h"
#include "core/log_tail.h"

struct WriterCheck {
    bool mayWrite = false;        // the files are fit to be written
    bool rolledBack = false;      // an interrupted import was undone
    bool droppedJournal = false;  // a journal that was never completed was removed
    bool cutTornTail = false;     // a torn tail was cut back
    std::string tornKept;         // cutTornTail: the file that keeps its bytes
    LogExamination log;           // the log's shape as found (torn tail: where it was cut)
    std::string logPath;          // the time log's path
    std::string failure;          // !mayWrite and the log not damaged: what failed, for a message
    // client.prc, where there is one: opened (dataFiles.corrections) and the
    // end of its records. A torn or damaged end stops only the corrections,
    // which refuse to append behind it; the log may still be written.
    CorrectionFileEnd correctionsEnd = CF_END;
    uint32_t correctionsAt = 0;
};

// timeLogPath: the open log's path as found; "" takes TimeLogPath().
// withCorrections: open client.prc too (where there is one) and look at its
// end; the stop mode, which never writes a correction, leaves it alone.
WriterCheck CheckFilesBeforeWriting(const std::string& timeLogPath, bool withCorrections = true);

// The lines to say, one per finding (none when there was nothing): the
// rollback, the torn tail's cut, the damage or failure that stops the writer,
// and a client.prc whose records end torn or damaged.
std::vector<std::string> WriterCheckLines(const WriterCheck& c);
