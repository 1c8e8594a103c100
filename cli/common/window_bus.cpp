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
#include "bus.h"
#include "dos.h"

namespace {

// Long enough for the window to write and sync both files on a slow disk.
constexpr int wbTimeoutMs = 20000;

// The files the command found ("" until it says).
std::string wbProjectFile, wbTimeLog;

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

// A connection to the session bus, registered; null when there is none.
DBusConnection* wbConnect() {
    std::string address = BusSessionAddress();
    if (address.empty()) return nullptr;
    DBusError e;
    dbus_error_init(&e);
    DBusConnection* c = dbus_connection_open_private(address.c_str(), &e);
    if (!c) {
        dbus_error_free(&e);
        return nullptr;
    }
    // A program that ends without closing must not end the process for libdbus.
    dbus_connection_set_exit_on_disconnect(c, FALSE);
    if (!dbus_bus_register(c, &e)) {
        dbus_error_free(&e);
        dbus_connection_close(c);
        dbus_connection_unref(c);
        return nullptr;
    }
    return c;
}

// Sends one call and waits for its answer; *reply (to unref) on success.
BusReply wbSend(DBusConnection* c, DBusMessage* call, DBusMessage** reply) {
    dbus_message_set_auto_start(call, FALSE);
    DBusError e;
    dbus_error_init(&e);
    *reply = dbus_connection_send_with_reply_and_block(c, call, wbTimeoutMs, &e);
    BusReply r;
    if (*reply) {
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
BusReply wbSameFiles(DBusConnection* c, std::string* owner) {
    BusReply same;
    same.outcome = BUS_DONE;
    if (wbProjectFile.empty()) return same;
    DBusMessage* call = dbus_message_new_method_call(BUS_NAME, BUS_PATH, BUS_INTERFACE, "DataFiles");
    if (!call) return wbError(DBUS_ERROR_NO_MEMORY, "the call could not be made");
    DBusMessage* reply = nullptr;
    BusReply r = wbSend(c, call, &reply);
    dbus_message_unref(call);
    r.mayBeDone = false;  // the question changes nothing
    if (r.outcome != BUS_DONE) return r;
    const char* sender = dbus_message_get_sender(reply);
    if (sender) *owner = sender;
    dbus_uint64_t ids[4] = {0, 0, 0, 0};
    bool read =
        dbus_message_get_args(reply, nullptr, DBUS_TYPE_UINT64, &ids[0], DBUS_TYPE_UINT64, &ids[1],
                              DBUS_TYPE_UINT64, &ids[2], DBUS_TYPE_UINT64, &ids[3], DBUS_TYPE_INVALID);
    dbus_message_unref(reply);
    FILEID pro, prd;
    bool ours = read && DosQueryPathId(wbProjectFile.c_str(), &pro) == NO_ERROR &&
                DosQueryPathId(wbTimeLog.c_str(), &prd) == NO_ERROR && pro == FILEID{ids[0], ids[1]} &&
                prd == FILEID{ids[2], ids[3]};
    if (ours) return same;
    return wbError(BUS_OTHER_FILES, ("the running window keeps other data files than " + wbProjectFile +
                                     ": it was not asked (close it, or give --dir the folder of its files)")
                                        .c_str());
}

BusReply wbCall(const char* member, const wbAppend& append, const wbParse& parse) {
    DBusConnection* c = wbConnect();
    if (!c) return BusReply{};
    std::string owner = BUS_NAME;
    BusReply r = wbSameFiles(c, &owner);
    if (r.outcome != BUS_DONE) {
        dbus_connection_close(c);
        dbus_connection_unref(c);
        return r;
    }
    DBusMessage* call = dbus_message_new_method_call(owner.c_str(), BUS_PATH, BUS_INTERFACE, member);
    DBusMessageIter it;
    if (call) dbus_message_iter_init_append(call, &it);
    if (!call || !append(&it)) {
        r = wbError(DBUS_ERROR_NO_MEMORY, "the call could not be made");
    } else {
        DBusMessage* reply = nullptr;
        r = wbSend(c, call, &reply);
        if (reply) {
            if (!parse(reply, &r)) {
                r = wbError(DBUS_ERROR_INVALID_SIGNATURE, "the window's answer was not understood");
                r.mayBeDone = true;
            }
            dbus_message_unref(reply);
        }
    }
    if (call) dbus_message_unref(call);
    dbus_connection_close(c);
    dbus_connection_unref(c);
    return r;
}

}  // namespace

void BusExpectDataFiles(const std::string& projectFile, const std::string& timeLog) {
    wbProjectFile = projectFile;
    wbTimeLog = timeLog;
}

bool BusWindowHoldsTheFiles() {
    if (wbProjectFile.empty()) return false;
    DBusConnection* c = wbConnect();
    if (!c) return false;
    std::string owner;
    bool holds = wbSameFiles(c, &owner).outcome == BUS_DONE;
    dbus_connection_close(c);
    dbus_connection_unref(c);
    return holds;
}

BusReply BusStart(const std::vector<uint32_t>& ids, int64_t at) {
    return wbCall(
        "Start", [&](DBusMessageIter* it) { return wbAppendIds(it, ids) && wbAppendAt(it, at); }, wbNoValues);
}

BusReply BusStop(const std::vector<uint32_t>& ids, int64_t at) {
    return wbCall(
        "Stop", [&](DBusMessageIter* it) { return wbAppendIds(it, ids) && wbAppendAt(it, at); }, wbNoValues);
}

BusReply BusStopAll(int64_t at) {
    return wbCall(
        "StopAll", [&](DBusMessageIter* it) { return wbAppendAt(it, at); },
        [](DBusMessage* reply, BusReply* r) {
            if (std::strcmp(dbus_message_get_signature(reply), "au") != 0) return false;
            DBusMessageIter it;
            dbus_message_iter_init(reply, &it);
            wbReadIds(&it, r->ids);
            return true;
        });
}

BusReply BusSwitch(uint32_t id, int64_t at) {
    return wbCall(
        "Switch",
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

BusReply BusNewProject(const std::string& utf8Description, bool start) {
    return wbCall(
        "NewProject",
        [&](DBusMessageIter* it) {
            // The bus takes only valid UTF-8 without NUL (libdbus would abort on other text).
            if (!dbus_validate_utf8(utf8Description.c_str(), nullptr) ||
                std::strlen(utf8Description.c_str()) != utf8Description.size())
                return false;
            const char* s = utf8Description.c_str();
            dbus_bool_t b = start ? TRUE : FALSE;
            return dbus_message_iter_append_basic(it, DBUS_TYPE_STRING, &s) &&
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
