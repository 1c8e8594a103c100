// Timer operations on the open data files, for every caller outside the
// timer control dialog: vellmora's write commands, the window's session-bus
// service and the tray. Each change is the batch's: start events and one stop
// event appended to the log as one write and synced, then the project file
// rewritten from memory and synced. Checks come first; when any check fails
// nothing is written. A failed log write leaves the project file untouched.
//
// A project is named by its id; the first record of that id in file order is
// the one acted on (as every lookup by id does). A moment `at` <= 0 means now,
// which is always taken, as the dialogs take it. A given moment must not lie
// in the future, nor before the last event of the log that names the project
// (for a running project that is its open start): then TOP_BAD_TIME with the
// allowed range, so that no project's own events ever go backwards. Where
// client.prc holds corrections, the bound is the latest edge of the
// project's corrected intervals instead (an added interval counts, a removed
// one does not), and a running project's open start is the corrected one.
#pragma once
#include <cstdint>
#include <string>
#include <vector>
#include "dos.h"

enum TimerOpError {
    TOP_OK = 0,
    TOP_NO_SUCH_PROJECT,  // no record has the id
    TOP_MARKED,           // a marked project cannot be started
    TOP_ALREADY_RUNNING,  // a running project cannot be started again
    TOP_NOT_RUNNING,      // a project that does not run cannot be stopped
    TOP_BAD_TIME,         // the moment lies outside [earliest, latest]
    TOP_DESCRIPTION,      // AddProject: empty, longer than 50 bytes, or holding a NUL
    TOP_READ_FAILED,      // a data file could not be read
    TOP_WRITE_FAILED,     // a write or sync failed (the log's failure left the project file as it was)
};

struct TimerOpResult {
    TimerOpError error = TOP_OK;
    uint32_t projectId = 0;            // the project an error names
    int32_t earliest = 0, latest = 0;  // TOP_BAD_TIME: the allowed range
    int32_t at = 0;                    // the moment written (or that would have been)
    std::vector<uint32_t> stopped;     // ids stopped, in project-file order
    std::vector<uint32_t> started;     // ids started, in the order asked (a repeated id once)
    uint32_t newId = 0;                // AddProject: the new project's id
};

// Starts each project: a 16-byte start event each, active 1. Refused when a
// project is unknown, marked or already running. An empty list does nothing.
TimerOpResult StartTimers(const std::vector<uint32_t>& ids, int32_t at);
// Stops each project: one stop event naming them in project-file order,
// active 0. Refused when a project is unknown or does not run.
TimerOpResult StopTimers(const std::vector<uint32_t>& ids, int32_t at);
// Stops every running project with one stop event, as the stop mode does;
// nothing running (an empty project file included) is success with nothing written.
TimerOpResult StopAllTimersAt(int32_t at);
// Stops every other running project and starts id, at one moment, as one
// append (the stop event, then the start event). When id runs already, only
// the others are stopped (started stays empty): pressing a switch key twice
// is no error. Refused when id is unknown or marked.
TimerOpResult SwitchTimer(uint32_t id, int32_t at);
// Appends a new project record as the new project dialog makes it: the
// description (on-disk single-byte code page, 1 to 50 bytes) with its NUL and
// zeros, a fresh id from NewProjectId, everything else 0. With start, its
// start event is logged first and the record appended running (a failed
// append then leaves that start naming no project, which no later id takes).
// TOP_READ_FAILED when a file cannot be read for the draw of the id.
TimerOpResult AddProject(const std::string& description, bool start);

// What each project is now, read from the files: every whole record in file
// order; openStart is the start the log leaves open for its id (0 when none;
// the corrected one where client.prc changed it),
// latestMoment the latest moment of the events naming the id (0 when none; the
// latest, not the last in log order, which an imported history may precede).
struct TimerProject {
    uint32_t id = 0;
    std::string description;  // on-disk bytes, up to the NUL (cut at 50)
    bool running = false;     // active is not 0
    bool marked = false;
    int32_t openStart = 0;
    int32_t latestMoment = 0;
};
// False when either file cannot be read (an empty file is no failure).
bool ReadTimerProjects(std::vector<TimerProject>* out);

// The one commit of a change: appends events (whole events, may be empty) to
// the log and syncs, then rewrites the project file from projects and syncs.
// 0 on success; 1 on any failure, the project file untouched when the log
// append failed. The batch, the stop-all and the operations above all end here.
int CommitTimerChange(const std::vector<uint8_t>& events, const DosBuffer& projects);
// Clears active of every running record of projects, appending their ids in
// file order to *stopped, and commits one stop event at time naming them.
// Nothing running: nothing written, 0. Else CommitTimerChange's result.
int StopRunningIn(DosBuffer& projects, int32_t time, std::vector<uint32_t>* stopped);
