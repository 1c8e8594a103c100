// vellmora's client of the running window, over the session bus with
// Debian's libdbus-1: one private connection per call, the call sent without
// auto-start (no window is ever started for it), and the reply or the named
// error handed back. Only "nobody has the name" and "no bus" count as
// unreachable: a call that was sent and got no answer may have been done, so
// it is an error the caller reports, never a reason to do the change again.
// A window that holds other files than the command found is never asked.
#include "cli/common/window_bus.h"
#include <dbus/dbus.h>
#include <climits>
#include <cstring>
#include <functional>
#include <memory>
#include "bus_names.h"
#include "dos.h"

namespace {

// Long enough for the window to write and sync both files on a slow disk.
constexpr int wbTimeoutMs = 20000;

// Fills in the reply's values; false when they are not what the method gives.
using wbParse = std::function<bool(DBusMessage*, BusReply*)>;
using wbAppend = std::function<bool(DBusMessageIter*)>;

bool wbAppendIds(DBusMessageIter* it, const std::vector<uint32_t>& ids) {
    DBusMessageIter array;
    if (!dbus_message_iter_open_container(it, DBUS_TYPE_ARRAY, DBUS_TYPE_UINT32_AS_STRING, &array))
        return false;
    for (uint32_t id : ids) {
        dbus_uint32_t v = id;
        if (!dbus_message_iter_append_basic(&array, DBUS_TYPE_UINT32, &v)) {
            dbus_message_iter_abandon_container(it, &array);
            return false;
        }
    }
    return dbus_message_iter_close_container(it, &array);
}

bool wbAppendAt(DBusMessageIter* it, int64_t at) {
    dbus_int64_t v = at;
    return dbus_message_iter_append_basic(it, DBUS_TYPE_INT64, &v);
}

bool wbNoValues(DBusMessage*, BusReply*) { return true; }

bool wbAppendU(DBusMessageIter* it, uint32_t u) {
    dbus_uint32_t v = u;
    return dbus_message_iter_append_basic(it, DBUS_TYPE_UINT32, &v);
}

// The bus takes only valid UTF-8 without NUL (libdbus would abort on other text).
bool wbAppendText(DBusMessageIter* it, const std::string& utf8) {
    if (!dbus_validate_utf8(utf8.c_str(), nullptr) || std::strlen(utf8.c_str()) != utf8.size()) return false;
    const char* s = utf8.c_str();
    return dbus_message_iter_append_basic(it, DBUS_TYPE_STRING, &s);
}

// An interval's name as the struct (uuux).
bool wbAppendInterval(DBusMessageIter* it, const IntervalName& n) {
    DBusMessageIter st;
    if (!dbus_message_iter_open_container(it, DBUS_TYPE_STRUCT, nullptr, &st)) return false;
    dbus_int64_t start = n.start;
    if (!wbAppendU(&st, n.by) || !wbAppendU(&st, n.ref) || !wbAppendU(&st, n.project) ||
        !dbus_message_iter_append_basic(&st, DBUS_TYPE_INT64, &start)) {
        dbus_message_iter_abandon_container(it, &st);
        return false;
    }
    return dbus_message_iter_close_container(it, &st);
}

// A correction's answer: its serial ("u").
bool wbSerial(DBusMessage* reply, BusReply* r) {
    dbus_uint32_t serial = 0;
    if (!dbus_message_get_args(reply, nullptr, DBUS_TYPE_UINT32, &serial, DBUS_TYPE_INVALID)) return false;
    r->serial = serial;
    return true;
}

// Reads the array of uint32 at it into ids and moves past it.
void wbReadIds(DBusMessageIter* it, std::vector<uint32_t>& ids) {
    DBusMessageIter array;
    dbus_message_iter_recurse(it, &array);
    while (dbus_message_iter_get_arg_type(&array) == DBUS_TYPE_UINT32) {
        dbus_uint32_t v = 0;
        dbus_message_iter_get_basic(&array, &v);
        ids.push_back(v);
        dbus_message_iter_next(&array);
    }
    dbus_message_iter_next(it);
}

BusReply wbError(const char* name, const char* message) {
    BusReply r;
    r.outcome = BUS_ERROR;
    r.errorName = name ? name : "";
    r.message = message ? message : "";
    return r;
}

// A private connection, closed and let go of on every path.
struct wbConnection {
    DBusConnection* c = nullptr;
    wbConnection() = default;
    wbConnection(const wbConnection&) = delete;
    wbConnection& operator=(const wbConnection&) = delete;
    ~wbConnection() {
        if (!c) return;
        dbus_connection_close(c);
        dbus_connection_unref(c);
    }
};

// A message, let go of on every path.
struct wbUnref {
    void operator()(DBusMessage* m) const { dbus_message_unref(m); }
};
using wbMessage = std::unique_ptr<DBusMessage, wbUnref>;

// Connects to the session bus and registers; con.c stays null when there is none.
void wbConnect(wbConnection& con) {
    std::string address = BusSessionAddress();
    if (address.empty()) return;
    DBusError e;
    dbus_error_init(&e);
    wbConnection opened;
    opened.c = dbus_connection_open_private(address.c_str(), &e);
    if (!opened.c) {
        dbus_error_free(&e);
        return;
    }
    // A program that ends without closing must not end the process for libdbus.
    dbus_connection_set_exit_on_disconnect(opened.c, FALSE);
    if (!dbus_bus_register(opened.c, &e)) {
        dbus_error_free(&e);
        return;
    }
    std::swap(con.c, opened.c);
}

// Sends one call and waits for its answer, in reply on success.
BusReply wbSend(DBusConnection* c, DBusMessage* call, wbMessage& reply) {
    dbus_message_set_auto_start(call, FALSE);
    DBusError e;
    dbus_error_init(&e);
    reply.reset(dbus_connection_send_with_reply_and_block(c, call, wbTimeoutMs, &e));
    BusReply r;
    if (reply) {
        r.outcome = BUS_DONE;
    } else if (dbus_error_has_name(&e, DBUS_ERROR_SERVICE_UNKNOWN) ||
               dbus_error_has_name(&e, DBUS_ERROR_NAME_HAS_NO_OWNER)) {
        r = BusReply{};  // nobody owns the name: no window serves the bus
    } else {
        r = wbError(e.name, e.message);
        r.mayBeDone =
            dbus_error_has_name(&e, DBUS_ERROR_NO_REPLY) || dbus_error_has_name(&e, DBUS_ERROR_TIMEOUT) ||
            dbus_error_has_name(&e, DBUS_ERROR_TIMED_OUT) || dbus_error_has_name(&e, DBUS_ERROR_DISCONNECTED);
    }
    dbus_error_free(&e);
    return r;
}

// Whether the window holds the files the command found: BUS_DONE when it
// does (or when the command named none), else the reply to give. *owner is
// then the unique name of the window that answered, so that the change goes
// to that very window, even should another take the name meanwhile.
BusReply wbSameFiles(DBusConnection* c, const BusDataFiles& files, std::string* owner) {
    BusReply same;
    same.outcome = BUS_DONE;
    wbMessage call(dbus_message_new_method_call(BUS_NAME, BUS_PATH, BUS_INTERFACE, "DataFiles"));
    if (!call) return wbError(DBUS_ERROR_NO_MEMORY, "the call could not be made");
    wbMessage reply;
    BusReply r = wbSend(c, call.get(), reply);
    r.mayBeDone = false;  // the question changes nothing
    if (r.outcome != BUS_DONE) return r;
    const char* sender = dbus_message_get_sender(reply.get());
    if (sender) *owner = sender;
    dbus_uint64_t ids[4] = {0, 0, 0, 0};
    bool read =
        dbus_message_get_args(reply.get(), nullptr, DBUS_TYPE_UINT64, &ids[0], DBUS_TYPE_UINT64, &ids[1],
                              DBUS_TYPE_UINT64, &ids[2], DBUS_TYPE_UINT64, &ids[3], DBUS_TYPE_INVALID);
    FILEID pro, prd;
    bool ours = read && DosQueryPathId(files.projectFile.c_str(), &pro) == NO_ERROR &&
                DosQueryPathId(files.timeLog.c_str(), &prd) == NO_ERROR && pro == FILEID{ids[0], ids[1]} &&
                prd == FILEID{ids[2], ids[3]};
    if (ours) return same;
    return wbError(BUSERR_OTHERFILES, ("the running window keeps other data files than " + files.projectFile +
                                       ": it was not asked (close it, or give --dir the folder of its files)")
                                          .c_str());
}

BusReply wbCall(const BusDataFiles& files, const char* member, const wbAppend& append, const wbParse& parse) {
    wbConnection con;
    wbConnect(con);
    if (!con.c) return BusReply{};
    std::string owner = BUS_NAME;
    BusReply r = wbSameFiles(con.c, files, &owner);
    if (r.outcome != BUS_DONE) return r;
    wbMessage call(dbus_message_new_method_call(owner.c_str(), BUS_PATH, BUS_INTERFACE, member));
    DBusMessageIter it;
    if (call) dbus_message_iter_init_append(call.get(), &it);
    if (!call || !append(&it)) return wbError(DBUS_ERROR_NO_MEMORY, "the call could not be made");
    wbMessage reply;
    r = wbSend(con.c, call.get(), reply);
    if (reply && !parse(reply.get(), &r)) {
        r = wbError(DBUS_ERROR_INVALID_SIGNATURE, "the window's answer was not understood");
        r.mayBeDone = true;
    }
    return r;
}

}  // namespace

bool BusWindowHoldsTheFiles(const BusDataFiles& files) {
    wbConnection con;
    wbConnect(con);
    if (!con.c) return false;
    std::string owner;
    return wbSameFiles(con.c, files, &owner).outcome == BUS_DONE;
}

BusReply BusStart(const BusDataFiles& files, const std::vector<uint32_t>& ids, int64_t at) {
    return wbCall(
        files, "Start", [&](DBusMessageIter* it) { return wbAppendIds(it, ids) && wbAppendAt(it, at); },
        wbNoValues);
}

BusReply BusStop(const BusDataFiles& files, const std::vector<uint32_t>& ids, int64_t at) {
    return wbCall(
        files, "Stop", [&](DBusMessageIter* it) { return wbAppendIds(it, ids) && wbAppendAt(it, at); },
        wbNoValues);
}

BusReply BusStopAll(const BusDataFiles& files, int64_t at) {
    return wbCall(
        files, "StopAll", [&](DBusMessageIter* it) { return wbAppendAt(it, at); },
        [](DBusMessage* reply, BusReply* r) {
            if (std::strcmp(dbus_message_get_signature(reply), "au") != 0) return false;
            DBusMessageIter it;
            dbus_message_iter_init(reply, &it);
            wbReadIds(&it, r->ids);
            return true;
        });
}

BusReply BusSwitch(const BusDataFiles& files, uint32_t id, int64_t at) {
    return wbCall(
        files, "Switch",
        [&](DBusMessageIter* it) {
            dbus_uint32_t v = id;
            return dbus_message_iter_append_basic(it, DBUS_TYPE_UINT32, &v) && wbAppendAt(it, at);
        },
        [](DBusMessage* reply, BusReply* r) {
            if (std::strcmp(dbus_message_get_signature(reply), "auau") != 0) return false;
            DBusMessageIter it;
            dbus_message_iter_init(reply, &it);
            wbReadIds(&it, r->ids);
            wbReadIds(&it, r->started);
            return true;
        });
}

BusReply BusNewProject(const BusDataFiles& files, const std::string& utf8Description, bool start) {
    return wbCall(
        files, "NewProject",
        [&](DBusMessageIter* it) {
            dbus_bool_t b = start ? TRUE : FALSE;
            return wbAppendText(it, utf8Description) &&
                   dbus_message_iter_append_basic(it, DBUS_TYPE_BOOLEAN, &b);
        },
        [](DBusMessage* reply, BusReply* r) {
            dbus_uint32_t id = 0;
            if (!dbus_message_get_args(reply, nullptr, DBUS_TYPE_UINT32, &id, DBUS_TYPE_INVALID))
                return false;
            r->newId = id;
            return true;
        });
}

BusReply BusNote(const BusDataFiles& files, const IntervalName& target, const std::string& utf8Note) {
    return wbCall(
        files, "Note",
        [&](DBusMessageIter* it) { return wbAppendInterval(it, target) && wbAppendText(it, utf8Note); },
        wbSerial);
}

BusReply BusAdd(const BusDataFiles& files, uint32_t projectId, int64_t from, int64_t to,
                const std::string& utf8Note) {
    return wbCall(
        files, "Add",
        [&](DBusMessageIter* it) {
            return wbAppendU(it, projectId) && wbAppendAt(it, from) && wbAppendAt(it, to) &&
                   wbAppendText(it, utf8Note);
        },
        [](DBusMessage* reply, BusReply* r) {
            if (std::strcmp(dbus_message_get_signature(reply), "u(uuux)") != 0) return false;
            DBusMessageIter it, st;
            dbus_message_iter_init(reply, &it);
            dbus_uint32_t u[4] = {0, 0, 0, 0};
            dbus_int64_t start = 0;
            dbus_message_iter_get_basic(&it, &u[0]);
            dbus_message_iter_next(&it);
            dbus_message_iter_recurse(&it, &st);
            for (int k = 1; k <= 3; k++) {
                dbus_message_iter_get_basic(&st, &u[k]);
                dbus_message_iter_next(&st);
            }
            dbus_message_iter_get_basic(&st, &start);
            if (start < INT32_MIN || start > INT32_MAX) return false;
            r->serial = u[0];
            r->interval = {u[1], u[2], u[3], int32_t(start)};
            return true;
        });
}

BusReply BusChange(const BusDataFiles& files, const IntervalName& target, uint32_t fields, int64_t from,
                   int64_t to, uint32_t projectId) {
    return wbCall(
        files, "Change",
        [&](DBusMessageIter* it) {
            return wbAppendInterval(it, target) && wbAppendU(it, fields) && wbAppendAt(it, from) &&
                   wbAppendAt(it, to) && wbAppendU(it, projectId);
        },
        wbSerial);
}

BusReply BusRemove(const BusDataFiles& files, const IntervalName& target) {
    return wbCall(
        files, "Remove", [&](DBusMessageIter* it) { return wbAppendInterval(it, target); }, wbSerial);
}

BusReply BusUndo(const BusDataFiles& files) {
    return wbCall(
        files, "Undo", [](DBusMessageIter*) { return true; },
        [](DBusMessage* reply, BusReply* r) {
            dbus_uint32_t serial = 0, undone = 0;
            if (!dbus_message_get_args(reply, nullptr, DBUS_TYPE_UINT32, &serial, DBUS_TYPE_UINT32, &undone,
                                       DBUS_TYPE_INVALID))
                return false;
            r->serial = serial;
            r->undone = undone;
            return true;
        });
}
