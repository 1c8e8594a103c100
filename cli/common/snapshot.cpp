// Finding and reading the data files for vellmora: opened read-only with
// OPEN_SHARE_DENYNONE, which takes and probes no lock, so a window or a stop
// mode running at the same moment is never refused because of us.
#include "cli/common/snapshot.h"
#include <algorithm>
#include <climits>
#include <unordered_set>
#include "cli/common/exit_codes.h"
#include "core/bytes.h"
#include "core/correction_file.h"
#include "core/data_files.h"
#include "core/journal.h"
#include "core/project_file.h"
#include "core/time_log.h"

// How long a commit in flight is waited for: polls of the project file's stamp.
static constexpr int snapshotPolls = 100;
static constexpr ULONG snapshotPollMilliseconds = 10;

// path when it names something that exists, else "".
static std::string snExisting(const std::string& path) {
    return DosQueryPathExists(path.c_str()) == NO_ERROR ? path : "";
}

DataFilePaths FindDataFilesFor(const std::string& dir) {
    if (!dir.empty())
        return {snExisting(DosJoinPath(dir, PROJECT_FILE_NAME)), snExisting(DosJoinPath(dir, TIME_LOG_NAME))};
    DataFilePaths found = FindDataFiles();
    if (!found.projectFile.empty() && !found.timeLog.empty()) return found;
    std::string folder = DosQueryProgramFolder();  // links followed
    if (folder.empty()) return found;
    if (found.projectFile.empty()) found.projectFile = snExisting(folder + PROJECT_FILE_NAME);
    if (found.timeLog.empty()) found.timeLog = snExisting(folder + TIME_LOG_NAME);
    return found;
}

static const char* snReason(APIRET rc) {
    switch (rc) {
    case ERROR_FILE_NOT_FOUND:
    case ERROR_PATH_NOT_FOUND:
        return "not found";
    case ERROR_ACCESS_DENIED:
        return "permission denied";
    case ERROR_IS_DIRECTORY:
        return "is a directory";
    case ERROR_NOT_REGULAR_FILE:
        return "not a regular file";
    case ERROR_NOT_ENOUGH_MEMORY:
        return "not enough memory";
    case ERROR_FILENAME_EXCED_RANGE:
        return "name too long or too many links";
    default:
        return "cannot be read";
    }
}

std::string DataFileNotFoundText(const char* name, const std::string& dir) {
    return std::string(name) + ": not found (" +
           (dir.empty() ? std::string("looked in the current directory, along PATH and beside vellmora")
                        : "looked in " + dir) +
           ")";
}

std::string NoDataFilesYetText(const std::string& dir) {
    if (!dir.empty())
        return "no data files yet in " + dir + ": begin with vellmora --dir " + dir + " new NAME";
    return "no data files yet (looked in the current directory, along PATH and beside vellmora): "
           "begin with vellmora new NAME, or start Vellmora from the menu";
}

// Opens the data file found at path (the file's name shown when none was
// found): CLI_OK, or CLI_FAILED with error set.
static int snOpen(const char* name, const std::string& dir, const std::string& path, HFILE& hf,
                  std::string& error) {
    if (path.empty()) {
        error = DataFileNotFoundText(name, dir);
        return CLI_FAILED;
    }
    ULONG action = 0;
    APIRET rc = DosOpen(path.c_str(), &hf, &action, 0, FILE_NORMAL,
                        OPEN_ACTION_OPEN_IF_EXISTS | OPEN_ACTION_FAIL_IF_NEW,
                        OPEN_ACCESS_READONLY | OPEN_SHARE_DENYNONE, nullptr);
    if (rc != NO_ERROR) {
        error = path + ": " + snReason(rc);
        hf = 0;
        return CLI_FAILED;
    }
    return CLI_OK;
}

// Limits the snapshot to the lengths an import's journal names (client.prc's
// too, where the journal speaks of it), with the
// note that says so. SN_AGAIN when a journal that was there when the read
// began is gone (the import ended meanwhile): the read is taken again.
enum SnJournal { SN_TAKEN, SN_AGAIN, SN_UNREADABLE };
static SnJournal snApplyJournal(Snapshot& s, bool journalBefore) {
    const std::string journal = JournalPathOf(s.prdPath);
    JournalImage image;
    s.journalNote.clear();
    switch (ReadJournal(journal, &image)) {
    case JOURNAL_NONE:
        return journalBefore ? SN_AGAIN : SN_TAKEN;
    case JOURNAL_INCOMPLETE:  // being written, or left part way: the files are as before it
        return SN_TAKEN;
    case JOURNAL_UNREADABLE:
        return SN_UNREADABLE;
    case JOURNAL_FOUND:
        break;
    }
    s.logSize = std::min<uint32_t>(s.logSize, image.logLength);
    if (s.projects.size() > image.projectLength) s.projects.resize(image.projectLength);
    // client.prc as the journal found it: one the import made is none yet.
    if (image.hasCorrections && !image.correctionsExisted) {
        s.hasCorrections = false;
        s.corrections.clear();
    } else if (image.hasCorrections && s.corrections.size() > image.correctionsLength) {
        s.corrections.resize(image.correctionsLength);
    }
    BOOL held = FALSE;
    DosQueryFileLocked(s.prdPath.c_str(), &held);
    s.journalNote =
        journal +
        (held ? ": an import is under way" : ": an import was interrupted; the next writer rolls it back") +
        "; the files are read as they were before it";
    return SN_TAKEN;
}

// Reads client.prc beside the log whole, where there is one: false, with
// error set, when it is there and cannot be read.
static bool snReadCorrections(Snapshot& s, std::string& error) {
    s.hasCorrections = false;
    s.corrections.clear();
    ULONG action = 0;
    HFILE hf = 0;
    APIRET rc = DosOpen(s.prcPath.c_str(), &hf, &action, 0, FILE_NORMAL,
                        OPEN_ACTION_OPEN_IF_EXISTS | OPEN_ACTION_FAIL_IF_NEW,
                        OPEN_ACCESS_READONLY | OPEN_SHARE_DENYNONE, nullptr);
    if (rc == ERROR_FILE_NOT_FOUND || rc == ERROR_PATH_NOT_FOUND) return true;
    if (rc != NO_ERROR) {
        error = s.prcPath + ": " + snReason(rc);
        return false;
    }
    // Read straight into the snapshot's own buffer: a copy would hold the
    // file twice. A short read keeps what was read, as ReadWholeFile does.
    ULONG size = 0, got = 0;
    bool read = DosQueryFileSize(hf, &size) == NO_ERROR;
    if (read && size > 0) {
        s.corrections.resize(size);
        read = DosSetFilePtr(hf, 0, FILE_BEGIN, nullptr) == NO_ERROR &&
               DosRead(hf, s.corrections.data(), size, &got) == NO_ERROR && got != 0;
    }
    DosClose(hf);
    if (!read) {
        s.corrections.clear();
        error = s.prcPath + ": cannot be read";
        return false;
    }
    s.corrections.resize(got);
    s.hasCorrections = true;
    return true;
}

static bool sameStamp(const FILESTAMP& a, const FILESTAMP& b) {
    return a.size == b.size && a.mtimeSeconds == b.mtimeSeconds && a.mtimeNanoseconds == b.mtimeNanoseconds;
}

// inFlight: whether the log's last record may be the stop of a commit in
// flight, a stop whose length ends exactly at logSize and that names a
// project the project file marks running. Such a stop names only running
// projects, so at most as many ids as there are running records. A chance
// match of other bytes only costs a wait. False when the log's tail cannot
// be read.
static bool snCommitInFlight(const Snapshot& s, bool& inFlight) {
    inFlight = false;
    std::unordered_set<uint32_t> running;
    for (size_t at = 0; at + RECORD_SIZE <= s.projects.size(); at += RECORD_SIZE)
        if (RecordActive(s.projects.data() + at) != 0) running.insert(RecordId(s.projects.data() + at));
    if (running.empty() || s.logSize < EVENT_HEADER_SIZE + 4) return true;
    uint64_t want = EVENT_HEADER_SIZE + 4 * uint64_t(running.size());
    uint32_t tailSize = uint32_t(std::min<uint64_t>(want, s.logSize));
    if (s.logSize - tailSize > uint32_t(INT32_MAX)) return true;  // beyond what a seek reaches: not looked at
    std::vector<uint8_t> tail(tailSize);
    ULONG got = 0;
    if (DosSetFilePtr(s.prd, LONG(s.logSize - tailSize), FILE_BEGIN, nullptr) != NO_ERROR ||
        DosRead(s.prd, tail.data(), tailSize, &got) != NO_ERROR || got != tailSize)
        return false;
    for (uint32_t length = EVENT_HEADER_SIZE + 4; length <= tailSize; length += 4) {
        const uint8_t* rec = tail.data() + (tailSize - length);
        if (GetU32(rec) != length || GetU32(rec + 4) != EVENT_STOP) continue;
        for (uint32_t k = EVENT_HEADER_SIZE; k < length; k += 4)
            if (running.count(GetU32(rec + k))) return inFlight = true;
    }
    return true;
}

// Waits until the project file's stamp is no longer was (the commit's rewrite);
// false when it stays so for the whole wait.
static bool snWaitForChange(HFILE pro, const FILESTAMP& was) {
    for (int poll = 0; poll < snapshotPolls; poll++) {
        DosSleep(snapshotPollMilliseconds);
        FILESTAMP now;
        if (DosQueryFileStamp(pro, &now) != NO_ERROR || !sameStamp(now, was)) return true;
    }
    return false;
}

bool TakeSnapshot(const std::string& dir, Snapshot& s, std::string& error) {
    DataFilePaths found = FindDataFilesFor(dir);
    if (found.projectFile.empty() && found.timeLog.empty()) {
        error = NoDataFilesYetText(dir);
        return false;
    }
    s.proPath = found.projectFile;
    s.prdPath = found.timeLog;
    if (snOpen(PROJECT_FILE_NAME, dir, s.proPath, s.pro, error) != CLI_OK ||
        snOpen(TIME_LOG_NAME, dir, s.prdPath, s.prd, error) != CLI_OK) {
        CloseSnapshot(s);
        return false;
    }
    s.prcPath = CorrectionsPathBeside(s.prdPath);
    for (int attempt = 0; attempt < SNAPSHOT_TRIES; attempt++) {
        FILESTAMP before, after;
        const bool journalBefore = DosQueryPathExists(JournalPathOf(s.prdPath).c_str()) == NO_ERROR;
        APIRET rc = DosQueryFileStamp(s.pro, &before);
        if (rc != NO_ERROR) {
            error = s.proPath + ": " + snReason(rc);
            break;
        }
        s.projects.assign(before.size, 0);
        ULONG got = 0;
        if (before.size > 0 && ((rc = DosSetFilePtr(s.pro, 0, FILE_BEGIN, nullptr)) != NO_ERROR ||
                                (rc = DosRead(s.pro, s.projects.data(), before.size, &got)) != NO_ERROR)) {
            error = s.proPath + ": " + snReason(rc);
            break;
        }
        if (!snReadCorrections(s, error)) break;
        ULONG logSize = 0;
        if ((rc = DosQueryFileSize(s.prd, &logSize)) != NO_ERROR) {
            error = s.prdPath + ": " + snReason(rc);
            break;
        }
        if ((rc = DosQueryFileStamp(s.pro, &after)) != NO_ERROR) {
            error = s.proPath + ": " + snReason(rc);
            break;
        }
        if (got == before.size && sameStamp(before, after)) {
            s.logSize = logSize;
            SnJournal j = snApplyJournal(s, journalBefore);
            if (j == SN_UNREADABLE) {
                error = JournalPathOf(s.prdPath) + ": cannot be read";
                break;
            }
            if (j == SN_AGAIN) {
                error = s.proPath + ": the files kept changing while they were read (" +
                        std::to_string(SNAPSHOT_TRIES) + " tries)";
                continue;
            }
            bool inFlight = false;
            if (!snCommitInFlight(s, inFlight)) {
                error = s.prdPath + ": cannot be read";
                break;
            }
            if (!inFlight || !snWaitForChange(s.pro, after)) return true;
            if (attempt + 1 == SNAPSHOT_TRIES) {  // in flight at every try
                s.unsettled = true;
                return true;
            }
            continue;
        }
        error = s.proPath + ": the files kept changing while they were read (" +
                std::to_string(SNAPSHOT_TRIES) + " tries)";
    }
    CloseSnapshot(s);
    return false;
}

void CloseSnapshot(Snapshot& s) {
    if (s.prd) DosClose(s.prd);
    if (s.pro) DosClose(s.pro);
    s.prd = s.pro = 0;
}

bool CorrectedOfSnapshot(const Snapshot& s, Corrected& out, CorrectionFile* file, std::string& error,
                         LogWalkResult* walk) {
    const uint8_t* prc = s.corrections.data();
    const uint32_t prcSize = uint32_t(s.corrections.size());
    if (s.logSize == 0) {
        out = CorrectedIntervalsIn(nullptr, 0, prc, prcSize, file);
        if (walk) *walk = LogWalkResult();
        return true;
    }
    if (!CorrectedIntervalsOfFile(s.prd, s.logSize, prc, prcSize, out, file, walk)) {
        error = s.prdPath + ": cannot be read";
        return false;
    }
    return true;
}
