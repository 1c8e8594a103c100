// The calls of the session bus, served by the main window. Each change goes
// through the timer operations (log record written and synced, then the
// project file) or the correction operations (one client.prc record written
// and synced), with their own refusal texts; FilesChanged follows every call
// that wrote, so the tray and the reminder take the corrected times at once.
#include "ui/bus_commands.h"
#include <algorithm>
#include <climits>
#include <string>
#include "codepage.h"
#include "core/correction_ops.h"
#include "core/data_files.h"
#include "core/timer_op_text.h"
#include "core/timer_ops.h"
#include "res/client.h"
#include "ui/app_state.h"
#include "ui/files_changed.h"

namespace {

constexpr const char* BUSY_TEXT = "a dialog is open in the window: finish it first";

// The description of id as the project file holds it, or "".
std::string bcName(uint32_t id) {
    std::vector<TimerProject> projects;
    if (ReadTimerProjects(&projects))
        for (const TimerProject& p : projects)
            if (p.id == id) return p.description;
    return "";
}

// The answer of a call whose files could not be read.
void bcReadFailed(BusRequest* r) {
    TimerOpResult failed;
    failed.error = TOP_READ_FAILED;
    r->error = BUSERR_READFAILED;
    r->message = TimerOpErrorText(failed, "");
}

void bcStatus(BusRequest* r) {
    std::vector<TimerProject> projects;
    if (!ReadTimerProjects(&projects)) {
        bcReadFailed(r);
        return;
    }
    for (const TimerProject& p : projects)
        r->projects.push_back({p.id, p.description, p.running, p.marked, p.running ? p.openStart : 0});
}

// A changing call: at <= 0 is now (0 to the operations); a moment beyond the
// log's time field is its last second, which lies in the future anyway.
TimerOpResult bcChange(const BusRequest* r) {
    int32_t at = r->at <= 0 ? 0 : r->at > INT32_MAX ? INT32_MAX : int32_t(r->at);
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
    default:
        break;
    }
    return TimerOpResult{};
}

// A moment of the bus (x) in the log's 32-bit seconds: one beyond them is
// their last or first second, which no check takes for an interval's edge
// that is not there already.
int32_t bcSeconds(int64_t t) { return t > INT32_MAX ? INT32_MAX : t < INT32_MIN ? INT32_MIN : int32_t(t); }

IntervalName bcInterval(const BusInterval& b) { return {b.by, b.ref, b.project, bcSeconds(b.start)}; }

CorrectionOpResult bcCorrect(const BusRequest* r) {
    switch (r->method) {
    case BUSM_NOTE:
        return NoteInterval(bcInterval(r->target), r->note);
    case BUSM_ADD:
        return AddInterval(r->projectId, bcSeconds(r->from), bcSeconds(r->to), r->note);
    case BUSM_CHANGE:
        return ChangeInterval(bcInterval(r->target), r->fields, bcSeconds(r->from), bcSeconds(r->to),
                              r->projectId);
    case BUSM_REMOVE:
        return RemoveInterval(bcInterval(r->target));
    default:
        return UndoCorrection();
    }
}

bool bcIsCorrection(BusMethod m) {
    return m == BUSM_NOTE || m == BUSM_ADD || m == BUSM_CHANGE || m == BUSM_REMOVE || m == BUSM_UNDO;
}

// A correction: its record written, or its refusal named and said in UTF-8.
void bcCorrection(BusRequest* r) {
    CorrectionOpResult res = bcCorrect(r);
    if (res.error != COP_OK) {
        r->error = std::string(BUS_ERROR_PREFIX) + CorrectionOpErrorName(res);
        r->message = CorrectionOpErrorText(res, Cp1252ToUtf8(bcName(res.check.projectId)));
        r->messageUtf8 = true;
    } else {
        r->serial = res.serial;
        r->undone = res.undone;
        r->target = {res.target.by, res.target.ref, res.target.project, res.target.start};
    }
    if (res.error == COP_OK || res.error == COP_WRITE_FAILED) FilesChanged();
}

// Refused while a dialog or message box is up: that window comes to the top
// and flashes, so that a caller with no terminal (a key bound to vellmora)
// sees why; the keyboard focus stays with whoever has it.
void bcBusy(BusRequest* r) {
    r->error = BUSERR_BUSY;
    r->message = BUSY_TEXT;
    HWND modal = WinQueryModalWindow();
    WinSetWindowPos(modal, HWND_TOP, 0, 0, 0, 0, SWP_ZORDER);
    WinFlashWindow(modal, TRUE);
}

// Which files the window holds, so that a caller can tell them from its own.
void bcDataFiles(BusRequest* r) {
    FILEID pro, prd;
    if (DosQueryFileId(dataFiles.projectFile, &pro) != NO_ERROR ||
        DosQueryFileId(dataFiles.timeLog, &prd) != NO_ERROR) {
        bcReadFailed(r);
        return;
    }
    uint64_t ids[4] = {pro.device, pro.inode, prd.device, prd.inode};
    std::copy(ids, ids + 4, r->files);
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
    if (r->method == BUSM_DATAFILES) {
        bcDataFiles(r);
        return;
    }
    if (WinQueryModalActive()) {
        bcBusy(r);
        return;
    }
    if (bcIsCorrection(r->method)) {
        bcCorrection(r);
        return;
    }
    TimerOpResult res = bcChange(r);
    bool changed =
        res.error == TOP_OK && (r->method == BUSM_NEWPROJECT || !res.stopped.empty() || !res.started.empty());
    if (res.error != TOP_OK) {
        r->error = TimerOpErrorName(res.error);
        r->message = TimerOpErrorText(res, bcName(res.projectId));
    } else {
        r->stopped = res.stopped;
        r->started = res.started;
        r->newId = res.newId;
    }
    // A failed write may have left the log one record longer.
    if (changed || res.error == TOP_WRITE_FAILED) FilesChanged();
}
