// The rollback journal: its encoding, its file, and the restore it drives.
#include "core/journal.h"
#include "core/bytes.h"
#include "core/correction_file.h"
#include "core/data_files.h"

namespace {

constexpr uint8_t jnMagic[4] = {'V', 'M', 'J', '2'};
constexpr uint8_t jnMagicOld[4] = {'V', 'M', 'J', '1'};
constexpr size_t jnFixed = 28;     // magic, whole length, two old lengths, path length, client.prc's two
constexpr size_t jnFixedOld = 20;  // VMJ1: without client.prc's fields
constexpr size_t jnSum = 4;
// No journal is read beyond this: a project file is at most 2 GiB here.
constexpr size_t jnLargest = size_t(1) << 31;

uint32_t jnFnv(const uint8_t* p, size_t n) {
    uint32_t h = 2166136261u;
    for (size_t k = 0; k < n; k++) h = (h ^ p[k]) * 16777619u;
    return h;
}

// Puts the project file back through hf: old bytes from offset 0, old
// length, synced. A file that holds them already is only synced (a failed
// append has undone itself, and a full disk may refuse even a rewrite).
int jnRestoreProject(HFILE hf, const JournalImage& image) {
    bool failed = false;
    DosBuffer now = ReadWholeFile(hf, &failed);
    if (!failed && now.size == image.projectLength &&
        (now.size == 0 || std::memcmp(now.get(), image.projectBytes.data(), now.size) == 0))
        return DosResetBuffer(hf) == NO_ERROR ? 0 : 1;
    if (!image.projectBytes.empty() &&
        WriteAtStart(hf, image.projectBytes.data(), ULONG(image.projectBytes.size())) != 0)
        return 1;
    if (DosSetFileSize(hf, image.projectLength) != NO_ERROR) return 1;
    return DosResetBuffer(hf) == NO_ERROR ? 0 : 1;
}

// Puts client.prc beside the log back: cut to its old length, or removed
// when the commit made it. The open handle is used where there is one (the
// commit's own rollback); else the file is opened, locked, by its path (the
// next writer's, before it opens client.prc itself).
int jnRestoreCorrections(const JournalImage& image) {
    const std::string log = TimeLogPath();
    if (log.empty()) return 1;
    const std::string path = dataFiles.corrections ? dataFiles.correctionsPath : CorrectionsPathBeside(log);
    if (!image.correctionsExisted) {
        if (dataFiles.corrections) {
            DosClose(dataFiles.corrections);
            dataFiles.corrections = 0;
            dataFiles.correctionsPath.clear();
            dataFiles.prcCutPending = false;
        }
        APIRET rc = DosDelete(path.c_str());
        if (rc != NO_ERROR && rc != ERROR_FILE_NOT_FOUND && rc != ERROR_PATH_NOT_FOUND) return 1;
        return DosSyncFolderOf(path.c_str()) == NO_ERROR ? 0 : 1;
    }
    HFILE hf = dataFiles.corrections;
    if (!hf && DosQueryPathExists(path.c_str()) == ERROR_FILE_NOT_FOUND) return 0;  // nothing to cut
    if (!hf && !(hf = OpenDataFile(path, OPEN_ACTION_OPEN_IF_EXISTS))) return 1;
    bool ok = true;
    ULONG size = 0;
    if (DosQueryFileSize(hf, &size) != NO_ERROR) ok = false;
    // As the log: a file shorter than its old length was never grown by the commit.
    else if (size > image.correctionsLength && DosSetFileSize(hf, image.correctionsLength) != NO_ERROR)
        ok = false;
    if (DosResetBuffer(hf) != NO_ERROR) ok = false;
    if (hf == dataFiles.corrections)
        dataFiles.prcCutPending = false;
    else
        DosClose(hf);
    return ok ? 0 : 1;
}

}  // namespace

std::string JournalPathOf(const std::string& logPath) { return logPath + "-journal"; }

std::vector<uint8_t> EncodeJournal(const JournalImage& image) {
    // An image that says nothing of client.prc is a VMJ1 journal, whose
    // rollback leaves client.prc be.
    const size_t fixed = image.hasCorrections ? jnFixed : jnFixedOld;
    const size_t total = fixed + image.projectPath.size() + image.projectBytes.size() + jnSum;
    std::vector<uint8_t> out(total);
    uint8_t* p = out.data();
    std::memcpy(p, image.hasCorrections ? jnMagic : jnMagicOld, 4);
    PutU32(p + 4, uint32_t(total));
    PutU32(p + 8, image.logLength);
    PutU32(p + 12, image.projectLength);
    PutU32(p + 16, uint32_t(image.projectPath.size()));
    if (image.hasCorrections) {
        PutU32(p + 20, image.correctionsExisted ? 1u : 0u);
        PutU32(p + 24, image.correctionsExisted ? image.correctionsLength : 0u);
    }
    size_t at = fixed;
    std::memcpy(p + at, image.projectPath.data(), image.projectPath.size());
    at += image.projectPath.size();
    if (!image.projectBytes.empty())
        std::memcpy(p + at, image.projectBytes.data(), image.projectBytes.size());
    at += image.projectBytes.size();
    PutU32(p + at, jnFnv(p, at));
    return out;
}

bool DecodeJournal(const uint8_t* bytes, size_t size, JournalImage* image) {
    if (size < jnFixedOld + jnSum || GetU32(bytes + 4) != size) return false;
    const bool old = std::memcmp(bytes, jnMagicOld, 4) == 0;
    if (!old && std::memcmp(bytes, jnMagic, 4) != 0) return false;
    const size_t fixed = old ? jnFixedOld : jnFixed;
    if (size < fixed + jnSum) return false;
    const uint32_t pathLength = GetU32(bytes + 16), projectLength = GetU32(bytes + 12);
    if (uint64_t(fixed) + pathLength + projectLength + jnSum != size) return false;
    if (GetU32(bytes + size - jnSum) != jnFnv(bytes, size - jnSum)) return false;
    if (!old && GetU32(bytes + 20) > 1) return false;
    image->logLength = GetU32(bytes + 8);
    image->projectLength = projectLength;
    image->hasCorrections = !old;
    image->correctionsExisted = !old && GetU32(bytes + 20) == 1;
    image->correctionsLength = image->correctionsExisted ? GetU32(bytes + 24) : 0;
    image->projectPath.assign(reinterpret_cast<const char*>(bytes + fixed), pathLength);
    const uint8_t* was = bytes + fixed + pathLength;
    image->projectBytes.assign(was, was + projectLength);
    return true;
}

JournalState ReadJournal(const std::string& journalPath, JournalImage* image) {
    HFILE hf = 0;
    ULONG action = 0;
    APIRET rc = DosOpen(journalPath.c_str(), &hf, &action, 0, FILE_NORMAL, OPEN_ACTION_OPEN_IF_EXISTS,
                        OPEN_ACCESS_READONLY | OPEN_SHARE_DENYNONE, nullptr);
    if (rc == ERROR_FILE_NOT_FOUND || rc == ERROR_OPEN_FAILED) return JOURNAL_NONE;
    if (rc != NO_ERROR) return JOURNAL_UNREADABLE;
    ULONG size = 0;
    JournalState state = JOURNAL_UNREADABLE;
    if (DosQueryFileSize(hf, &size) == NO_ERROR) {
        if (size < jnFixedOld + jnSum || size > jnLargest) {
            state = JOURNAL_INCOMPLETE;
        } else {
            std::vector<uint8_t> bytes(size);
            ULONG got = 0;
            if (DosRead(hf, bytes.data(), size, &got) == NO_ERROR)
                state = got == size && DecodeJournal(bytes.data(), size, image) ? JOURNAL_FOUND
                                                                                : JOURNAL_INCOMPLETE;
        }
    }
    DosClose(hf);
    return state;
}

int WriteJournal(const std::string& journalPath, const JournalImage& image) {
    const std::vector<uint8_t> bytes = EncodeJournal(image);
    HFILE hf = 0;
    ULONG action = 0, written = 0;
    if (DosOpen(journalPath.c_str(), &hf, &action, 0, FILE_NORMAL,
                OPEN_ACTION_REPLACE_IF_EXISTS | OPEN_ACTION_CREATE_IF_NEW,
                OPEN_ACCESS_READWRITE | OPEN_SHARE_DENYNONE, nullptr) != NO_ERROR)
        return 1;
    bool ok = DosWrite(hf, bytes.data(), ULONG(bytes.size()), &written) == NO_ERROR &&
              written == bytes.size() && DosResetBuffer(hf) == NO_ERROR;
    ok = DosClose(hf) == NO_ERROR && ok;
    // The journal's name must be on the disk before the data files change.
    return ok && DosSyncFolderOf(journalPath.c_str()) == NO_ERROR ? 0 : 1;
}

int RemoveJournal(const std::string& journalPath) {
    APIRET rc = DosDelete(journalPath.c_str());
    if (rc != NO_ERROR && rc != ERROR_FILE_NOT_FOUND) return 1;
    return DosSyncFolderOf(journalPath.c_str()) == NO_ERROR ? 0 : 1;
}

int RestoreJournalImage(const JournalImage& image) {
    // Every step is tried even when one fails, so that the bytes are put
    // back wherever they can be; success needs all of them, syncs included.
    bool ok = true;
    ULONG logSize = 0;
    if (DosQueryFileSize(dataFiles.timeLog, &logSize) != NO_ERROR) ok = false;
    // A log shorter than its old length was never grown by this commit:
    // it is not lengthened with zeros.
    else if (logSize > image.logLength && DosSetFileSize(dataFiles.timeLog, image.logLength) != NO_ERROR)
        ok = false;
    // The open project file, unless the journal names another that is there
    // (files moved together keep their journal's meaning).
    if (image.projectPath.empty() || DosIsSameFile(dataFiles.projectFile, image.projectPath.c_str()) ||
        DosQueryPathExists(image.projectPath.c_str()) == ERROR_FILE_NOT_FOUND) {
        if (jnRestoreProject(dataFiles.projectFile, image) != 0) ok = false;
        RefreshProjectFileSize();
    } else if (HFILE other = OpenDataFile(image.projectPath, OPEN_ACTION_OPEN_IF_EXISTS)) {
        if (jnRestoreProject(other, image) != 0) ok = false;
        DosClose(other);
    } else {
        ok = false;
    }
    if (DosResetBuffer(dataFiles.timeLog) != NO_ERROR) ok = false;
    if (image.hasCorrections && jnRestoreCorrections(image) != 0) ok = false;
    return ok ? 0 : 1;
}
