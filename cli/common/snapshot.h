// One consistent snapshot of the two data files, taken without any lock:
// the project file is read whole, the log's size is taken, and the project
// file is then checked unchanged (size and modification time); if it changed,
// all again, at most five times. The log only ever grows, so its first
// logSize bytes, fixed while the project file stood still, are read later
// in blocks (LogWalk) and are the log of that same moment.
// A commit in flight is changing too: the writers log first (synced) and then
// rewrite the project file, so between the two the log ends with a stop of a
// project the project file still marks running. Seen so, the snapshot waits
// (up to about a second) for the project file to change and takes the pair
// again; a state that stays is what a crash left, and is taken as it is.
// client.prc, where there is one beside the log, is read whole just before
// the log's size is taken: it is only appended to, and a correction names
// only intervals already in the log, so every correction read refers to the
// log as far as logSize.
// An import in flight, or one interrupted, leaves its journal beside the log:
// then only the old lengths it names are read, and the lock is looked at
// (never taken) to tell which of the two it is.
#pragma once
#include <cstdint>
#include <string>
#include <vector>
#include "core/corrected_intervals.h"
#include "core/corrections.h"
#include "core/data_file_search.h"
#include "dos.h"

struct Snapshot {
    std::string proPath, prdPath;
    HFILE pro = 0, prd = 0;         // open read-only, sharing allowed, no lock
    std::vector<uint8_t> projects;  // the whole project file
    uint32_t logSize = 0;           // the log is read up to here
    // A commit seemed in flight at every try, the project file changing each
    // time: what the pair says of running projects may be that moment's.
    bool unsettled = false;
    // An import's journal was found: the files are read as they were before
    // it (up to its old lengths), and this says so in one line.
    std::string journalNote;
    // client.prc beside the log: hasCorrections when the file is there (an
    // empty one too), corrections its bytes. Without it every reader gives
    // what it gave before corrections existed.
    std::string prcPath;
    bool hasCorrections = false;
    std::vector<uint8_t> corrections;
};
constexpr int SNAPSHOT_TRIES = 5;

// Where the data files are found: in dir when it is not empty; else each as
// the stop mode looks for it (the current directory, then PATH), then in the
// folder the running program lies in after following links. "" when nowhere.
DataFilePaths FindDataFilesFor(const std::string& dir);
// The line for a data file (name) that FindDataFilesFor(dir) did not find.
std::string DataFileNotFoundText(const char* name, const std::string& dir);
// The line for neither data file found (a first use): none yet, and how to
// begin.
std::string NoDataFilesYetText(const std::string& dir);

// Takes the snapshot. False, with a one-line reason in error ("client.pro:
// not found ...") and nothing left open, when it cannot be taken.
bool TakeSnapshot(const std::string& dir, Snapshot& s, std::string& error);
void CloseSnapshot(Snapshot& s);

// The intervals of the snapshot after its corrections: the log's first
// logSize bytes read whole and laid under client.prc's records
// (CorrectedIntervalsIn); file, where given, gets those records. False, with
// a one-line reason in error, when the log cannot be read.
// *walk, where given, gets where the walk of the log ended (as WalkLogEnd).
bool CorrectedOfSnapshot(const Snapshot& s, Corrected& out, CorrectionFile* file, std::string& error,
                         LogWalkResult* walk = nullptr);
