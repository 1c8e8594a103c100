// The rollback journal of a commit that writes much or writes both files (the
// import): client.prd-journal beside the log holds what the files were
// before it, so that no signal, kill or power cut leaves half of it. It is
// written and synced (its folder too) before the commit's first write and
// removed after its last sync; whoever opens the files to write and finds one
// puts the files back as it says first.
//
// Layout, little-endian: "VMJ2", the journal's whole length, the log's old
// length, the project file's old length, the project file's path length,
// whether client.prc was there (0 or 1) and its old length, the project
// file's path, the project file's old bytes, then a 32-bit FNV-1a sum of
// everything before it. A "VMJ1" journal (one written before client.prc
// existed, or of an image without hasCorrections) has no client.prc fields,
// and its rollback leaves client.prc be. A journal whose length or sum does not hold was cut short while
// it was written, before the data files were touched: it is discarded.
#pragma once
#include <cstdint>
#include <string>
#include <vector>

struct JournalImage {
    uint32_t logLength = 0;             // the time log's length before the commit
    uint32_t projectLength = 0;         // the project file's length before the commit
    std::string projectPath;            // the project file the commit wrote
    std::vector<uint8_t> projectBytes;  // its bytes before the commit (projectLength of them)
    // client.prc beside the log: whether the journal speaks of it (a VMJ1
    // one does not), whether it was there before the commit, and its length.
    bool hasCorrections = false;
    bool correctionsExisted = false;
    uint32_t correctionsLength = 0;
};

// The journal's name for the time log at logPath.
std::string JournalPathOf(const std::string& logPath);

std::vector<uint8_t> EncodeJournal(const JournalImage& image);
// False when the bytes are not one whole journal.
bool DecodeJournal(const uint8_t* bytes, size_t size, JournalImage* image);

enum JournalState {
    JOURNAL_NONE,        // no journal at that path
    JOURNAL_INCOMPLETE,  // a journal that was never completed: the files were not touched
    JOURNAL_FOUND,       // a whole journal, in *image
    JOURNAL_UNREADABLE,  // a journal is there but could not be read
};
JournalState ReadJournal(const std::string& journalPath, JournalImage* image);

// Creates (or replaces) the journal, writes it whole, syncs it and its
// folder. 0 on success; 1 on failure, when a journal may be left that
// holds less than a whole one.
int WriteJournal(const std::string& journalPath, const JournalImage& image);
// Removes the journal (none there is no failure) and syncs its folder. 0 or 1.
int RemoveJournal(const std::string& journalPath);

// Puts the open data files (dataFiles) back as the image says: the log cut
// back to its old length, the project file's old bytes written over it and
// its old length set, client.prc beside the log cut back to its old length
// (or removed, when the commit made it), all synced. A project path that names another file
// than the open one, and that is there, is opened, locked, for it (one no
// longer there means the open one: the files were moved together). 0 on
// success, 1 on failure.
int RestoreJournalImage(const JournalImage& image);
