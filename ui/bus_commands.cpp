// The calls of the session bus, served by the main window. Each change goes
// through the timer operations (log record written and synced, then the
// project file), and FilesChanged follows every call that wrote.
#include "ui/bus_commands.h"
#include <climits>
#include <cstdio>
#include <ctime>
#include <string>
#include "core/data_files.h"
#include "core/timer_ops.h"
#include "res/client.h"
#include "ui/app_state.h"
#include "ui/files_changed.h"

namespace {

constexpr const char* BUSY_TEXT = "a dialog is open in the window: finish it first";

void bcFail(BusRequest* r, const char* name, const std::string& text) {
    r->error = name;
    r->message = text;
}

// "2026-12-25 09:12:00", local time.
std::string bcMoment(int32_t t) {
    time_t tt = t;
    struct tm tm {};
    char text[32] = "?";
    if (localtime_r(&tt, &tm)) std::strftime(text, sizeof text, "%Y-%m-%d %H:%M:%S", &tm);
    return text;
}

// The description of id, or "project N" when it has none.
std::string bcName(uint32_t id) {
    std::vector<TimerProject> projects;
    if (ReadTimerProjects(&projects))
        for (const TimerProject& p : projects)
            if (p.id == id && !p.description.empty()) return p.description;
    return "project " + std::to_string(id);
}

// The answer for a refused or failed operation.
void bcRefused(BusRequest* r, const TimerOpResult& res) {
    switch (res.error) {
    case TOP_NO_SUCH_PROJECT:
        bcFail(r, BUSERR_NOSUCHPROJECT, "no project has the id " + std::to_string(res.projectId));
        return;
    case TOP_MARKED:
        bcFail(r, BUSERR_MARKED, bcName(res.projectId) + " is marked for deletion and cannot be started");
        return;
    case TOP_ALREADY_RUNNING:
        bcFail(r, BUSERR_ALREADYRUNNING, bcName(res.projectId) + " is running already");
        return;
    case TOP_NOT_RUNNING:
        bcFail(r, BUSERR_NOTRUNNING, bcName(res.projectId) + " is not running");
        return;
    case TOP_BAD_TIME:
        bcFail(r, BUSERR_BADTIME,
               "the moment must lie between " + bcMoment(res.earliest) + " and " + bcMoment(res.latest));
        return;
    case TOP_DESCRIPTION:
        bcFail(r, BUSERR_INVALIDARGS, "a description is 1 to 50 characters");
        return;
    case TOP_READ_FAILED:
        bcFail(r, BUSERR_WRITEFAILED, "the data files could not be read; nothing was written");
        return;
    case TOP_WRITE_FAILED:
        bcFail(r, BUSERR_WRITEFAILED, "the data files could not be written");
        return;
    case TOP_OK:
        return;
    }
}

// A changing call's moment: <= 0 is now (0 to the operations); one beyond
// the time field's range lies in the future anyway.
bool bcMomentOf(BusRequest* r, int32_t* at) {
    if (r->at <= 0) {
        *at = 0;
        return true;
    }
    if (r->at > INT32_MAX) {
        bcFail(r, BUSERR_BADTIME, "the moment lies in the future");
        return false;
    }
    *at = int32_t(r->at);
    return true;
}

void bcStatus(BusRequest* r) {
    std::vector<TimerProject> projects;
    if (!ReadTimerProjects(&projects)) {
        bcFail(r, BUSERR_WRITEFAILED, "the data files could not be read");
        return;
    }
    for (const TimerProject& p : projects)
        r->projects.push_back({p.id, p.description, p.running, p.marked, p.running ? p.openStart : 0});
}

TimerOpResult bcChange(BusRequest* r, int32_t at) {
    switch (r->method) {
    case BUSM_START:
        return StartTimers(r->ids, at);
    case BUSM_STOP:
        return StopTimers(r->ids, at);
    case BUSM_STOPALL:
        return StopAllTimersAt(at);
    case BUSM_SWITCH:
        return SwitchTimer(r->ids.empty() ? 0 : r->ids[0], at);
    case BUSM_NEWPROJECT:
        return AddProject(r->description, r->start);
    case BUSM_STATUS:
        break;
    }
    return TimerOpResult{};
}

}  // namespace

void OpenBusService() {
    if (dataFiles.projectFile && dataFiles.timeLog) BusOpenService(hwndClient, WM_BUSREQUEST);
}

void CloseBusService() { BusCloseService(); }

void ServeBusRequest(BusRequest* r) {
    if (r->method == BUSM_STATUS) {
        bcStatus(r);
        return;
    }
    if (WinQueryModalActive()) {
        bcFail(r, BUSERR_BUSY, BUSY_TEXT);
        return;
    }
    int32_t at = 0;
    if (!bcMomentOf(r, &at)) return;
    TimerOpResult res = bcChange(r, at);
    bool changed = res.error == TOP_OK && (r->method == BUSM_NEWPROJECT || !res.stopped.empty() ||
                                           !res.started.empty());
    if (res.error != TOP_OK) {
        bcRefused(r, res);
    } else {
        r->stopped = res.stopped;
        r->newId = res.newId;
    }
    // A failed write may have left the log one record longer.
    if (changed || res.error == TOP_WRITE_FAILED) FilesChanged();
}
