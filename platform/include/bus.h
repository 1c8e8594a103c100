// The window program's service on the session bus: bus name
// org.vellmora.Vellmora (the desktop id), object /org/vellmora/Vellmora,
// interface org.vellmora.Vellmora1. Implemented in platform/bus/ on Qt's
// D-Bus module; this header is standard C++ and includes no Qt.
//
// Every method call becomes one BusRequest sent (WinSendMsg) to the window
// named at BusOpenService; its procedure does the work and fills in the
// answer, which is sent back as the reply or as a named error. Nothing is
// answered before that procedure returns.
#pragma once
#include <cstdint>
#include <string>
#include <vector>
#include "bus_names.h"
#include "pm.h"

enum BusMethod {
    BUSM_STATUS,
    BUSM_START,
    BUSM_STOP,
    BUSM_STOPALL,
    BUSM_SWITCH,
    BUSM_NEWPROJECT,
    BUSM_DATAFILES,
    BUSM_NOTE,
    BUSM_ADD,
    BUSM_CHANGE,
    BUSM_REMOVE,
    BUSM_UNDO,
};

// An interval's stable name, (uuux) on the bus: by (1 an interval of the
// log, 2 one an add made), ref (the start event's offset in the log, or the
// add's serial), the project id and the start time of that start event (0
// and 0 for an added one).
struct BusInterval {
    uint32_t by = 0;
    uint32_t ref = 0;
    uint32_t project = 0;
    int64_t start = 0;
};

// One project of Status: id, description, running, marked, and the
// moment of its open start (0 when it is not running).
struct BusProject {
    uint32_t id = 0;
    std::string description;
    bool running = false;
    bool marked = false;
    int64_t openStart = 0;
};

// mp1 of the message sent to the window: the call's arguments, and the
// answer the procedure fills in. Texts are the program's single bytes
// (Windows-1252), as the project file holds them; the service converts them
// from and to the bus's UTF-8.
struct BusRequest {
    BusMethod method = BUSM_STATUS;
    std::vector<uint32_t> ids;  // Start, Stop; Switch: the one id
    int64_t at = 0;             // <= 0: now
    std::string description;    // NewProject
    bool start = false;         // NewProject: start its timer too
    // The corrections: the interval (Note, Change, Remove), the note (UTF-8,
    // as the bus and client.prc hold it: Note, Add), the project (Add; Change
    // with bit 4), the moments (Add; Change with bits 1 and 2) and the
    // fields bits of a change.
    BusInterval target;
    std::string note;
    uint32_t projectId = 0;
    int64_t from = 0, to = 0;
    uint32_t fields = 0;
    // The answer: error empty when done, else a BUSERR_ name and a one-line message.
    std::string error;
    std::string message;
    bool messageUtf8 = false;          // message is UTF-8 already (the corrections' texts)
    std::vector<uint32_t> stopped;     // StopAll, Switch: in project-file order
    std::vector<uint32_t> started;     // Switch: the id, or none when it ran already
    uint32_t newId = 0;                // NewProject
    uint32_t serial = 0;               // the corrections: the serial of the record written
    uint32_t undone = 0;               // Undo: the serial it reverted
    std::vector<BusProject> projects;  // Status
    // DataFiles: the device and inode of the project file, then of the log.
    uint64_t files[4] = {0, 0, 0, 0};
};

// Connects to the session bus, takes the name and serves the object; calls
// go to hwnd as message msg with a BusRequest* in mp1. FALSE when there is
// no session bus or another program holds the name: the window runs without.
BOOL BusOpenService(HWND hwnd, ULONG msg);
// Gives up the name and the object (before the data files are closed).
void BusCloseService();
// Sends the Changed signal; nothing while the service is not open.
void BusSignalChanged();
