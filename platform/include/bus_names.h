// The names of the window's service on the session bus, for the service,
// the window's procedure and vellmora's client alike: where the bus is, the
// bus name, object and interface, and the error names a call can end with.
// A leaf: no window layer, no data-file code. Which timer operation's refusal
// each of the interface's own names stands for is core/timer_op_text.h's
// table; the others are the bus's alone: the window is busy with a dialog,
// it holds other files than the caller's, and the standard names for a call
// whose arguments are not the method's and for a method the interface does
// not have.
#pragma once
#include <string>

constexpr const char* BUS_NAME = VELLMORA_APP_ID;
constexpr const char* BUS_PATH = "/org/vellmora/Vellmora";
constexpr const char* BUS_INTERFACE = "org.vellmora.Vellmora1";

// The session bus's address: DBUS_SESSION_BUS_ADDRESS, else the socket
// $XDG_RUNTIME_DIR/bus when there is one; "" when there is no session bus
// (nothing is then started to make one).
std::string BusSessionAddress();

constexpr const char* BUSERR_NOTRUNNING = "org.vellmora.Vellmora1.Error.NotRunning";
constexpr const char* BUSERR_ALREADYRUNNING = "org.vellmora.Vellmora1.Error.AlreadyRunning";
constexpr const char* BUSERR_MARKED = "org.vellmora.Vellmora1.Error.Marked";
constexpr const char* BUSERR_NOSUCHPROJECT = "org.vellmora.Vellmora1.Error.NoSuchProject";
constexpr const char* BUSERR_BADTIME = "org.vellmora.Vellmora1.Error.BadTime";
constexpr const char* BUSERR_WRITEFAILED = "org.vellmora.Vellmora1.Error.WriteFailed";
constexpr const char* BUSERR_BADDESCRIPTION = "org.vellmora.Vellmora1.Error.BadDescription";
constexpr const char* BUSERR_READFAILED = "org.vellmora.Vellmora1.Error.ReadFailed";

// The corrections' refusals (core/correction_text.h names them) and a
// client.prc whose last record is torn or damaged; an error's name is this
// prefix and the name core gives it.
constexpr const char* BUS_ERROR_PREFIX = "org.vellmora.Vellmora1.Error.";
constexpr const char* BUSERR_NOSUCHINTERVAL = "org.vellmora.Vellmora1.Error.NoSuchInterval";
constexpr const char* BUSERR_BADNOTE = "org.vellmora.Vellmora1.Error.BadNote";
constexpr const char* BUSERR_OVERLAP = "org.vellmora.Vellmora1.Error.Overlap";
constexpr const char* BUSERR_RUNNING = "org.vellmora.Vellmora1.Error.Running";
constexpr const char* BUSERR_NOCHANGE = "org.vellmora.Vellmora1.Error.NoChange";
constexpr const char* BUSERR_NOTHINGTOUNDO = "org.vellmora.Vellmora1.Error.NothingToUndo";
constexpr const char* BUSERR_DAMAGED = "org.vellmora.Vellmora1.Error.Damaged";

constexpr const char* BUSERR_BUSY = "org.vellmora.Vellmora1.Error.Busy";
constexpr const char* BUSERR_OTHERFILES = "org.vellmora.Vellmora1.Error.OtherFiles";
constexpr const char* BUSERR_INVALIDARGS = "org.freedesktop.DBus.Error.InvalidArgs";
constexpr const char* BUSERR_UNKNOWNMETHOD = "org.freedesktop.DBus.Error.UnknownMethod";
