// Asks the running window, over the session bus, to do a change for vellmora.
// Each call is one method call of org.vellmora.Vellmora1 on the window's
// object; `at` <= 0 means now. BUS_UNREACHABLE: no session bus, or no window
// owns the name. BUS_ERROR: the window refused, errorName is the D-Bus error
// name (org.vellmora.Vellmora1.Error.Busy, ...) and message its text.
#pragma once
#include <cstdint>
#include <string>
#include <vector>
#include "core/corrections.h"

enum BusOutcome { BUS_UNREACHABLE, BUS_DONE, BUS_ERROR };

struct BusReply {
    BusOutcome outcome = BUS_UNREACHABLE;
    std::string errorName;
    std::string message;
    std::vector<uint32_t> ids;      // StopAll, Switch: the ids stopped
    std::vector<uint32_t> started;  // Switch: the ids started
    uint32_t newId = 0;             // NewProject: the new project's id
    uint32_t serial = 0;            // the corrections: the record the window wrote
    uint32_t undone = 0;            // Undo: the serial it reverted
    IntervalName interval;          // Add: the name of the interval added
    // BUS_ERROR after the call went out with no answer understood (none came
    // in time, the window left the bus, or its values were not the method's):
    // the window may have made the change all the same.
    bool mayBeDone = false;
};

// The data files the command found. Every call first asks the window which
// files it holds, and is not made when they are other files (a window of
// another folder owns the name): BUS_ERROR with errorName BUSERR_OTHERFILES
// (bus_names.h) and nothing changed.
struct BusDataFiles {
    std::string projectFile, timeLog;
};

// Whether a running window holds these files (a question of its DataFiles,
// nothing changed): for a command that the window cannot do, and that should
// say so at once instead of waiting for the files.
bool BusWindowHoldsTheFiles(const BusDataFiles& files);

BusReply BusStart(const BusDataFiles& files, const std::vector<uint32_t>& ids, int64_t at);
BusReply BusStop(const BusDataFiles& files, const std::vector<uint32_t>& ids, int64_t at);
BusReply BusStopAll(const BusDataFiles& files, int64_t at);
BusReply BusSwitch(const BusDataFiles& files, uint32_t id, int64_t at);
BusReply BusNewProject(const BusDataFiles& files, const std::string& utf8Description, bool start);

// The corrections (core/correction_ops.h), the interval named as client.prc
// names it.
BusReply BusNote(const BusDataFiles& files, const IntervalName& target, const std::string& utf8Note);
BusReply BusAdd(const BusDataFiles& files, uint32_t projectId, int64_t from, int64_t to,
                const std::string& utf8Note);
BusReply BusChange(const BusDataFiles& files, const IntervalName& target, uint32_t fields, int64_t from,
                   int64_t to, uint32_t projectId);
BusReply BusRemove(const BusDataFiles& files, const IntervalName& target);
BusReply BusUndo(const BusDataFiles& files);
