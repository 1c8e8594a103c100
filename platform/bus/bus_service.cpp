// The window's service on the session bus (Qt D-Bus), with no moc: one
// virtual object at /org/vellmora/Vellmora that checks each call's
// signature, makes a BusRequest of it, sends it to the window and replies
// with what the window's procedure filled in. Calls reach the object through
// Qt's event loop on the program's one thread, so they are served between two
// messages of the window, never inside one.
#include <QDBusArgument>
#include <QDBusConnection>
#include <QDBusConnectionInterface>
#include <QDBusMessage>
#include <QDBusMetaType>
#include <QDBusVirtualObject>
#include "bus.h"
#include "codepage.h"
#include "bus_introspection.h"

namespace {

// One row of Status, a(usbbx) on the bus.
struct BusRow {
    uint id = 0;
    QString description;
    bool running = false;
    bool marked = false;
    qlonglong openStart = 0;
};

// An interval's stable name, (uuux) on the bus.
struct BusIntervalRow {
    uint by = 0, ref = 0, project = 0;
    qlonglong start = 0;
};

}  // namespace

// The macro specialises a Qt template and so must stand at global scope, which is why the unnamed
// namespace is closed and opened again around it. QVariant::fromValue and qdbus_cast need these
// declarations.
Q_DECLARE_METATYPE(BusRow)
Q_DECLARE_METATYPE(BusIntervalRow)

namespace {

// Qt derives the bus signature from what is streamed here, so the order and types of the fields
// are the protocol: uint, QString, bool, bool and qlonglong inside a structure give (usbbx). A
// field moved or retyped changes what callers receive.
QDBusArgument& operator<<(QDBusArgument& arg, const BusRow& row) {
    arg.beginStructure();
    arg << row.id << row.description << row.running << row.marked << row.openStart;
    arg.endStructure();
    return arg;
}

// The service only sends rows, but qDBusRegisterMetaType needs both operators. The fields must be
// read in the order they are written.
const QDBusArgument& operator>>(const QDBusArgument& arg, BusRow& row) {
    arg.beginStructure();
    arg >> row.id >> row.description >> row.running >> row.marked >> row.openStart;
    arg.endStructure();
    return arg;
}

QDBusArgument& operator<<(QDBusArgument& arg, const BusIntervalRow& row) {
    arg.beginStructure();
    arg << row.by << row.ref << row.project << row.start;
    arg.endStructure();
    return arg;
}

const QDBusArgument& operator>>(const QDBusArgument& arg, BusIntervalRow& row) {
    arg.beginStructure();
    arg >> row.by >> row.ref >> row.project >> row.start;
    arg.endStructure();
    return arg;
}

// Qt delivers a structure argument as an undecoded QDBusArgument inside the variant; the cast runs
// the operator>> above on it.
BusInterval busInterval(const QVariant& v) {
    BusIntervalRow row = qdbus_cast<BusIntervalRow>(v);
    return {row.by, row.ref, row.project, row.start};
}

// Qt keeps connections by name: opening, closing and signalling all find the same connection
// through this one.
constexpr const char* busConnectionName = "vellmora-window";
// Where handleMessage sends each request, and with which message. Both are set by BusOpenService
// before the object is registered.
HWND busWindow = 0;
ULONG busMessage = 0;
bool busOpen = false;

struct BusSignature {
    const char* member;
    const char* signature;
    BusMethod method;
};
// The signature is the whole argument list, compared as exact text before busRequest runs; that is
// what lets busRequest index the arguments without counting them. "aux" is an array of uint32 and
// then one int64, so a[0] is the id list and a[1] the moment. A new row needs a case in
// busRequest, and one in busReply if it returns values.
constexpr BusSignature busMethods[] = {
    {"Status", "", BUSM_STATUS},       {"Start", "aux", BUSM_START},
    {"Stop", "aux", BUSM_STOP},        {"StopAll", "x", BUSM_STOPALL},
    {"Switch", "ux", BUSM_SWITCH},     {"NewProject", "sb", BUSM_NEWPROJECT},
    {"DataFiles", "", BUSM_DATAFILES}, {"Note", "(uuux)s", BUSM_NOTE},
    {"Add", "uxxs", BUSM_ADD},         {"Change", "(uuux)uxxu", BUSM_CHANGE},
    {"Remove", "(uuux)", BUSM_REMOVE}, {"Undo", "", BUSM_UNDO},
};

// The program's text is single bytes of its one code page; the bus's is UTF-8.
bool busToCodePage(const QString& s, std::string* out) { return Utf8ToCp1252(s.toStdString(), out); }

QString busFromCodePage(const std::string& bytes) { return QString::fromStdString(Cp1252ToUtf8(bytes)); }

// An array also arrives as a QDBusArgument and needs the cast. An empty array gives an empty
// vector, which is passed on as it is.
std::vector<uint32_t> busIds(const QVariant& v) {
    QList<uint> list = qdbus_cast<QList<uint>>(v);
    return std::vector<uint32_t>(list.begin(), list.end());
}

QDBusMessage busInvalid(const QDBusMessage& call, const QString& text) {
    return call.createErrorReply(QLatin1String(BUSERR_INVALIDARGS), text);
}

// Makes the request of a call whose signature matched; false with *error
// made when an argument cannot be taken.
bool busRequest(const QDBusMessage& call, BusMethod method, BusRequest* r, QDBusMessage* error) {
    const QList<QVariant> a = call.arguments();
    r->method = method;
    switch (method) {
    case BUSM_STATUS:
    case BUSM_DATAFILES:
    case BUSM_UNDO:
        return true;
    case BUSM_NOTE:
        r->target = busInterval(a[0]);
        // Notes stay in UTF-8 as the bus sent them, unlike a project's description, which is
        // converted to the code page below.
        r->note = a[1].toString().toStdString();
        return true;
    case BUSM_ADD:
        r->projectId = a[0].toUInt();
        r->from = a[1].toLongLong();
        r->to = a[2].toLongLong();
        r->note = a[3].toString().toStdString();
        return true;
    case BUSM_CHANGE:
        r->target = busInterval(a[0]);
        r->fields = a[1].toUInt();
        r->from = a[2].toLongLong();
        r->to = a[3].toLongLong();
        r->projectId = a[4].toUInt();
        return true;
    case BUSM_REMOVE:
        r->target = busInterval(a[0]);
        return true;
    case BUSM_START:
    case BUSM_STOP:
        r->ids = busIds(a[0]);
        r->at = a[1].toLongLong();
        return true;
    case BUSM_STOPALL:
        r->at = a[0].toLongLong();
        return true;
    case BUSM_SWITCH:
        // Switch takes one id, but it travels in the same ids field that Start and Stop fill.
        r->ids = {a[0].toUInt()};
        r->at = a[1].toLongLong();
        return true;
    case BUSM_NEWPROJECT:
        r->start = a[1].toBool();
        // A character outside the code page ends the call here with an error reply, so the window
        // is never asked and nothing is written.
        if (!busToCodePage(a[0].toString(), &r->description)) {
            *error =
                call.createErrorReply(QLatin1String(BUSERR_BADDESCRIPTION),
                                      QStringLiteral("the description holds a character Windows-1252 lacks, "
                                                     "which the project file cannot keep"));
            return false;
        }
        return true;
    }
    return false;
}

QDBusMessage busReply(const QDBusMessage& call, const BusRequest& r) {
    // An error name filled in by the window wins over any results in the request. The message's
    // encoding varies, and messageUtf8 says whether it must be converted from the code page first.
    if (!r.error.empty())
        return call.createErrorReply(
            QString::fromLatin1(r.error.c_str()),
            r.messageUtf8 ? QString::fromStdString(r.message) : busFromCodePage(r.message));
    switch (r.method) {
    case BUSM_STATUS: {
        QList<BusRow> rows;
        for (const BusProject& p : r.projects)
            rows.push_back(
                {p.id, busFromCodePage(p.description), p.running, p.marked, qlonglong(p.openStart)});
        // The whole list is one argument, a(usbbx). With no projects it is still an empty array of
        // that type, because the list type was registered when the service opened.
        return call.createReply(QVariant::fromValue(rows));
    }
    case BUSM_STOPALL:
        return call.createReply(QVariant::fromValue(QList<uint>(r.stopped.begin(), r.stopped.end())));
    case BUSM_SWITCH:
        // Two separate arguments, au and au: first the ids stopped, then those started.
        return call.createReply(
            QList<QVariant>{QVariant::fromValue(QList<uint>(r.stopped.begin(), r.stopped.end())),
                            QVariant::fromValue(QList<uint>(r.started.begin(), r.started.end()))});
    case BUSM_NEWPROJECT:
        return call.createReply(QVariant::fromValue(uint(r.newId)));
    case BUSM_NOTE:
    case BUSM_CHANGE:
    case BUSM_REMOVE:
        return call.createReply(QVariant::fromValue(uint(r.serial)));
    case BUSM_ADD:
        // The new interval's name goes back in the same (uuux) form that Note, Change and Remove
        // take, so a caller can pass it on unchanged.
        return call.createReply(
            QList<QVariant>{QVariant::fromValue(uint(r.serial)),
                            QVariant::fromValue(BusIntervalRow{r.target.by, r.target.ref, r.target.project,
                                                               r.target.start})});
    case BUSM_UNDO:
        return call.createReply(
            QList<QVariant>{QVariant::fromValue(uint(r.serial)), QVariant::fromValue(uint(r.undone))});
    case BUSM_DATAFILES: {
        QList<QVariant> ids;
        // Each number becomes an argument of its own, not an element of one array.
        for (uint64_t v : r.files) ids.push_back(QVariant::fromValue(qulonglong(v)));
        return call.createReply(ids);
    }
    // Start and Stop come here: their success is an empty reply.
    default:
        return call.createReply();
    }
}

class BusObject : public QDBusVirtualObject {
public:
    QString introspect(const QString&) const override {
        // The <interface> element of the installed file; Qt adds the standard ones.
        QString xml = QString::fromUtf8(BUS_INTROSPECTION);
        // A missing opening tag gives from = -1, and a missing closing tag gives to = -1, which is
        // below from; either way the description is empty.
        qsizetype from = xml.indexOf(QLatin1String("<interface"));
        qsizetype to = xml.lastIndexOf(QLatin1String("</interface>"));
        if (from < 0 || to < from) return QString();
        // sizeof counts the closing NUL, hence the - 1: the tag is 12 characters. With from at 100
        // and to at 500, 412 characters are taken, the closing tag included.
        return xml.mid(from, to + qsizetype(sizeof("</interface>") - 1) - from);
    }

    bool handleMessage(const QDBusMessage& call, const QDBusConnection& connection) override {
        // Returning false hands the message back to Qt; true means that a reply has been sent
        // here.
        if (call.type() != QDBusMessage::MethodCallMessage) return false;
        // D-Bus lets a caller leave the interface out, so an empty one is matched by member name
        // alone. Calls to other interfaces, such as the standard ones, are left to Qt.
        if (!call.interface().isEmpty() && call.interface() != QLatin1String(BUS_INTERFACE)) return false;
        for (const BusSignature& m : busMethods) {
            if (call.member() != QLatin1String(m.member)) continue;
            if (call.signature() != QLatin1String(m.signature)) {
                connection.send(
                    busInvalid(call, QStringLiteral("%1 takes (%2)")
                                         .arg(QLatin1String(m.member), QLatin1String(m.signature))));
                return true;
            }
            // WinSendMsg returns only when the window's procedure has finished, so a request on
            // this stack is enough: the window writes its results through the pointer, and
            // busReply reads them afterwards. The window must not keep the pointer.
            BusRequest request;
            QDBusMessage error;
            if (!busRequest(call, m.method, &request, &error)) {
                connection.send(error);
                return true;
            }
            // The window does the work (the files synced) before anything is answered.
            WinSendMsg(busWindow, busMessage, MPFROMP(&request), MPVOID);
            connection.send(busReply(call, request));
            return true;
        }
        // Not a method of ours: named so (Qt's own answer would call the
        // interface unknown). Without an interface, the standard methods
        // (Introspect, Ping, Get...) are Qt's.
        if (call.interface().isEmpty()) return false;
        connection.send(call.createErrorReply(QLatin1String(BUSERR_UNKNOWNMETHOD),
                                              QStringLiteral("%1 has no method %2")
                                                  .arg(QLatin1String(BUS_INTERFACE), call.member())));
        return true;
    }
};

// Made at the first open and kept after a close, so a later BusOpenService registers the same
// object again.
BusObject* busObject = nullptr;

}  // namespace

BOOL BusOpenService(HWND hwnd, ULONG msg) {
    if (busOpen || !hwnd) return FALSE;
    std::string address = BusSessionAddress();
    if (address.empty()) return FALSE;
    // The types must be registered before a message carrying them is built or read. Lists of uint
    // are known to Qt D-Bus already.
    qDBusRegisterMetaType<BusRow>();
    qDBusRegisterMetaType<QList<BusRow>>();
    qDBusRegisterMetaType<BusIntervalRow>();
    QDBusConnection bus =
        QDBusConnection::connectToBus(QString::fromStdString(address), QLatin1String(busConnectionName));
    if (!bus.isConnected()) {
        // connectToBus returns an existing connection of the same name, so the name is given up on
        // each failure path; otherwise a later attempt would get the dead connection back.
        QDBusConnection::disconnectFromBus(QLatin1String(busConnectionName));
        return FALSE;
    }
    busWindow = hwnd;
    busMessage = msg;
    if (!busObject) busObject = new BusObject;
    // The object first, then the name: a caller that sees the name finds the object.
    if (!bus.registerVirtualObject(QLatin1String(BUS_PATH), busObject, QDBusConnection::SingleNode)) {
        QDBusConnection::disconnectFromBus(QLatin1String(busConnectionName));
        return FALSE;
    }
    // Never queued for the name, never taking it from its holder: a second
    // window (another folder's files) runs without the service.
    QDBusReply<QDBusConnectionInterface::RegisterServiceReply> got =
        bus.interface()->registerService(QLatin1String(BUS_NAME), QDBusConnectionInterface::DontQueueService,
                                         QDBusConnectionInterface::DontAllowReplacement);
    // An invalid reply means that the request itself failed; another value means that the name has
    // a holder already. Both undo the object and the connection, in that order.
    if (!got.isValid() || got.value() != QDBusConnectionInterface::ServiceRegistered) {
        bus.unregisterObject(QLatin1String(BUS_PATH));
        QDBusConnection::disconnectFromBus(QLatin1String(busConnectionName));
        return FALSE;
    }
    // Set only when connection, object and name are all in place: BusCloseService and
    // BusSignalChanged rely on it and check nothing else.
    busOpen = true;
    return TRUE;
}

void BusCloseService() {
    if (!busOpen) return;
    QDBusConnection bus{QLatin1String(busConnectionName)};
    // The reverse of opening: the name goes first, so no caller finds the name without the object
    // behind it.
    bus.interface()->unregisterService(QLatin1String(BUS_NAME));
    bus.unregisterObject(QLatin1String(BUS_PATH));
    QDBusConnection::disconnectFromBus(QLatin1String(busConnectionName));
    busOpen = false;
    busWindow = 0;
}

void BusSignalChanged() {
    if (!busOpen) return;
    QDBusConnection bus{QLatin1String(busConnectionName)};
    // The signal carries no arguments, so a listener learns only that something changed and must
    // ask for the details. Without an open service the call does nothing, and callers need not
    // check first.
    bus.send(QDBusMessage::createSignal(QLatin1String(BUS_PATH), QLatin1String(BUS_INTERFACE),
                                        QStringLiteral("Changed")));
}
