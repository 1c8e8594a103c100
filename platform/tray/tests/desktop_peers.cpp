// The desktop's peers of the window program on the session bus. Their objects
// live on a thread of their own, so that they answer while the main thread
// runs the program; the test's calls are made on that thread too, and the
// main thread pumps the program until each is done.
#include "desktop_peers.h"
#include <QCoreApplication>
#include <QDBusArgument>
#include <QDBusConnection>
#include <QDBusConnectionInterface>
#include <QDBusMessage>
#include <QDBusMetaType>
#include <QDBusObjectPath>
#include <QDBusVariant>
#include <QMutex>
#include <QMutexLocker>
#include <QThread>
#include <QVariantMap>
#include <atomic>
#include <chrono>
#include <memory>

namespace {

// Plays the panel, the notification server and a client against the program under test. Slots on
// the peers' thread record what the program sends, and the test reads copies of those records
// under one lock. Calls to the program go through onPeers, which queues them to that thread and
// pumps the main thread until they are done, since the answers come from the main thread.
// PeersStart has to come before anything else, and PeersEnd takes the objects, the connection and
// the thread down in that order.
constexpr const char* PEERS_CONNECTION = "vm-test-desktop";
constexpr const char* SNI_INTERFACE = "org.kde.StatusNotifierItem";
constexpr const char* SNI_PATH = "/StatusNotifierItem";
constexpr const char* NOTIFY_PATH = "/org/freedesktop/Notifications";
constexpr const char* NOTIFY_NAME = "org.freedesktop.Notifications";

// Guards the three lists below, which slots fill on the peers' thread while the test reads them
// from the main one. It does not cover pump.
QMutex seenLock;
QStringList registered;
std::vector<SeenNotification> notifications;
std::vector<uint32_t> closedNotifications;
std::function<void()> pump;

std::string utf8(const QString& s)
{
    QByteArray b = s.toUtf8();
    return std::string(b.constData(), size_t(b.size()));
}

} // namespace

class PeersWatcher : public QObject {
    Q_OBJECT
    Q_CLASSINFO("D-Bus Interface", "org.kde.StatusNotifierWatcher")
    Q_PROPERTY(bool IsStatusNotifierHostRegistered READ hostRegistered)
    Q_PROPERTY(int ProtocolVersion READ protocolVersion)
    Q_PROPERTY(QStringList RegisteredStatusNotifierItems READ items)
public:
    // Tells a client that asks before registering an item that a panel is there to show it.
    bool hostRegistered() const { return true; }
    int protocolVersion() const { return 0; }
    QStringList items() const
    {
        QMutexLocker hold(&seenLock);
        return registered;
    }
public Q_SLOTS:
    void RegisterStatusNotifierItem(const QString& service)
    {
        QMutexLocker hold(&seenLock);
        // Entries are never removed and repeats are kept, so the last one is the newest
        // registration, which lastItem relies on.
        registered << service;
    }
    void RegisterStatusNotifierHost(const QString&) {}
};

// Records what it is sent and shows nothing. CloseNotification sends no NotificationClosed back;
// that signal goes out only from PeersInvokeAction.
class PeersNotifier : public QObject {
    Q_OBJECT
    Q_CLASSINFO("D-Bus Interface", "org.freedesktop.Notifications")
public:
    // Raised before use, so the first id is 1 and 0 is never given out. It runs on while the
    // service name is given up and taken again, so ids stay distinct until PeersEnd.
    uint lastId = 0;
public Q_SLOTS:
    // The replaces_id argument is ignored: each call makes a new entry with a new id. The actions
    // are kept flat as sent, key then label.
    uint Notify(const QString& app, uint, const QString&, const QString& summary, const QString& body,
                const QStringList& actions, const QVariantMap&, int)
    {
        SeenNotification n;
        n.id = ++lastId;
        n.appName = utf8(app);
        n.summary = utf8(summary);
        n.body = utf8(body);
        for (const QString& a : actions)
            n.actions.push_back(utf8(a));
        QMutexLocker hold(&seenLock);
        notifications.push_back(n);
        return n.id;
    }
    QStringList GetCapabilities() { return {QStringLiteral("actions")}; }
    void CloseNotification(uint id)
    {
        QMutexLocker hold(&seenLock);
        closedNotifications.push_back(id);
    }
};

namespace {

// The watcher and notifier are created and deleted on the thread itself, because Qt runs their
// slots on the thread they belong to.
struct Peers {
    QThread thread;
    QObject* home = nullptr; // lives on the thread; the calls run in its context
    PeersWatcher* watcher = nullptr;
    PeersNotifier* notifier = nullptr;
};
std::unique_ptr<Peers> peers;

QDBusConnection peersBus() { return QDBusConnection(PEERS_CONNECTION); }

// Runs fn on the peers' thread and pumps the program until it is done.
bool onPeers(const std::function<void()>& fn)
{
    // Without peers fn does not run, so the callers return the values they started with, such as
    // false or "no reply".
    if (!peers)
        return false;
    auto done = std::make_shared<std::atomic<bool>>(false);
    // Queued, not blocking: the calls inside fn are answered by the program on this thread. If
    // this thread blocked here, each side would wait for the other until the bus call timed out.
    QMetaObject::invokeMethod(
        peers->home,
        [fn, done] {
            fn();
            *done = true;
        },
        Qt::QueuedConnection);
    return PeersWaitPumping([done] { return done->load(); }, 10);
}

// Blocks the calling thread for up to five seconds, so it is called only inside onPeers. Get wraps
// its result in a variant, which is unwrapped here; an error or an empty reply gives an invalid
// QVariant, which callers test for.
QVariant itemProperty(const QString& service, const char* name)
{
    QDBusMessage get =
        QDBusMessage::createMethodCall(service, SNI_PATH, "org.freedesktop.DBus.Properties", "Get");
    get << QString(SNI_INTERFACE) << QString(name);
    QDBusMessage reply = peersBus().call(get, QDBus::Block, 5000);
    if (reply.type() != QDBusMessage::ReplyMessage || reply.arguments().isEmpty())
        return {};
    return reply.arguments().first().value<QDBusVariant>().variant();
}

// a(iiay): the 16-pixel entry, as 0xAARRGGBB words (the bytes are big-endian).
std::vector<uint32_t> pixmap16(const QDBusArgument& arg)
{
    std::vector<uint32_t> out;
    arg.beginArray();
    while (!arg.atEnd()) {
        int w = 0, h = 0;
        QByteArray bytes;
        arg.beginStructure();
        arg >> w >> h >> bytes;
        arg.endStructure();
        // Only the first 16 x 16 entry with a full 1024 bytes is taken. Other sizes are still read
        // above, as that is what moves the argument on to the next entry.
        if (w == 16 && h == 16 && bytes.size() == 16 * 16 * 4 && out.empty())
            for (int i = 0; i < 256; ++i) {
                const auto* p = reinterpret_cast<const uchar*>(bytes.constData()) + 4 * i;
                // Built byte by byte, so the host's byte order does not matter: FF 20 40 60
                // becomes 0xFF204060.
                out.push_back(uint32_t(p[0]) << 24 | uint32_t(p[1]) << 16 | uint32_t(p[2]) << 8 | p[3]);
            }
    }
    arg.endArray();
    return out;
}

// A dbusmenu label as a panel shows it: "_" marks the next character as the
// mnemonic, "__" is one underscore.
std::string shownLabel(const QString& label)
{
    QString shown;
    for (int i = 0; i < label.size(); ++i) {
        // Skips the underscore and takes the next character as it is: "S_top" gives "Stop" and
        // "a__b" gives "a_b". An underscore at the very end has nothing to mark and stays.
        if (label[i] == QLatin1Char('_') && i + 1 < label.size())
            ++i;
        shown += label[i];
    }
    return utf8(shown);
}

std::vector<SniMenuItem> menuLayout(const QString& service, const QString& path)
{
    std::vector<SniMenuItem> items;
    QDBusMessage call = QDBusMessage::createMethodCall(service, path, "com.canonical.dbusmenu", "GetLayout");
    // Asks for the root (0), with no depth limit (-1) and, through the empty list, all properties.
    call << 0 << -1 << QStringList();
    QDBusMessage reply = peersBus().call(call, QDBus::Block, 5000);
    if (reply.type() != QDBusMessage::ReplyMessage || reply.arguments().size() < 2)
        return items;
    // Argument 0 is the layout's revision; argument 1 is the root: id, properties, then an array
    // of variants, each holding a child of the same shape.
    const QDBusArgument root = reply.arguments().at(1).value<QDBusArgument>();
    int rootId = 0;
    QVariantMap rootProps;
    root.beginStructure();
    root >> rootId >> rootProps;
    root.beginArray();
    while (!root.atEnd()) {
        QDBusVariant child;
        root >> child;
        const QDBusArgument c = child.variant().value<QDBusArgument>();
        SniMenuItem item;
        QVariantMap props;
        c.beginStructure();
        c >> item.id >> props;
        // Read only to reach the end of the child's structure; submenus are not reported.
        QVariantList grandChildren;
        c >> grandChildren;
        c.endStructure();
        // A property may be left out when it has its default, so a missing "visible" or "enabled"
        // counts as true. Each child is an argument of its own, already read to its end, so
        // skipping it leaves the root's position intact.
        if (props.value("visible", true).toBool() == false)
            continue;
        item.label = shownLabel(props.value("label").toString());
        item.enabled = props.value("enabled", true).toBool();
        item.separator = props.value("type").toString() == QLatin1String("separator");
        items.push_back(item);
    }
    root.endArray();
    root.endStructure();
    return items;
}

QString lastItem()
{
    QMutexLocker hold(&seenLock);
    return registered.isEmpty() ? QString() : registered.last();
}

} // namespace

bool PeersStart()
{
    if (peers)
        return true;
    peers = std::make_unique<Peers>();
    peers->home = new QObject;
    peers->home->moveToThread(&peers->thread);
    peers->thread.start();
    bool ok = false;
    std::atomic<bool> done{false};
    QMetaObject::invokeMethod(
        peers->home,
        [&] {
            QDBusConnection c = QDBusConnection::connectToBus(QDBusConnection::SessionBus, PEERS_CONNECTION);
            peers->watcher = new PeersWatcher;
            peers->notifier = new PeersNotifier;
            // The objects are registered before the watcher's name is taken, so whoever sees the
            // name finds the object behind it. The notification server's name is left for
            // PeersSetNotificationServer. The chain stops at the first failure.
            ok = c.isConnected() &&
                 c.registerObject("/StatusNotifierWatcher", peers->watcher,
                                  QDBusConnection::ExportAllSlots | QDBusConnection::ExportAllProperties) &&
                 c.registerObject(NOTIFY_PATH, peers->notifier, QDBusConnection::ExportAllSlots) &&
                 c.registerService("org.kde.StatusNotifierWatcher");
            done = true;
        },
        Qt::QueuedConnection);
    auto end = std::chrono::steady_clock::now() + std::chrono::seconds(10);
    while (!done && std::chrono::steady_clock::now() < end)
        QThread::msleep(5);
    return done && ok;
}

void PeersEnd()
{
    if (!peers)
        return;
    // Blocks until the objects are deleted on their own thread, which needs that thread's event
    // loop still running; hence quit and wait come after. The thread must have finished before
    // reset destroys its QThread.
    QMetaObject::invokeMethod(
        peers->home,
        [] {
            delete peers->watcher;
            delete peers->notifier;
            QDBusConnection::disconnectFromBus(PEERS_CONNECTION);
            delete peers->home;
        },
        Qt::BlockingQueuedConnection);
    peers->thread.quit();
    peers->thread.wait();
    peers.reset();
}

void PeersSetPump(std::function<void()> p) { pump = std::move(p); }

bool PeersWaitPumping(const std::function<bool()>& cond, int timeoutSeconds)
{
    // A steady clock, so a change of the system time does not alter the wait. The condition is
    // tested before the time, so one that already holds returns true without pumping; one that is
    // always false simply pumps for the whole period.
    auto end = std::chrono::steady_clock::now() + std::chrono::seconds(timeoutSeconds);
    while (!cond()) {
        if (std::chrono::steady_clock::now() > end)
            return false;
        // Qt's events and the program's own messages are served separately, so both are run on
        // each round. The short sleep keeps the loop from spinning.
        QCoreApplication::processEvents(QEventLoop::AllEvents, 10);
        if (pump)
            pump();
        QThread::msleep(2);
    }
    return true;
}

bool PeersSetNotificationServer(bool on)
{
    bool ok = false;
    onPeers([&] {
        // Only the name changes hands. The object stays registered and the recorded notifications
        // are kept, so a test has to count from where it began.
        ok = on ? peersBus().registerService(NOTIFY_NAME) : peersBus().unregisterService(NOTIFY_NAME);
    });
    return ok;
}

std::vector<std::string> PeersRegisteredItems()
{
    QMutexLocker hold(&seenLock);
    std::vector<std::string> out;
    for (const QString& s : registered)
        out.push_back(utf8(s));
    return out;
}

SniItem PeersReadItem()
{
    SniItem item;
    QString service = lastItem();
    if (service.isEmpty())
        return item;
    onPeers([&] {
        QVariant tip = itemProperty(service, "ToolTip");
        // The tooltip decides whether the item counts as found; without it the result keeps its
        // defaults. A missing icon or menu further down only leaves that field empty.
        if (!tip.isValid())
            return;
        item.found = true;
        item.service = utf8(service);
        const QDBusArgument t = tip.value<QDBusArgument>();
        QString iconName, title, text;
        t.beginStructure();
        t >> iconName;
        // The result is dropped: the tooltip's own pictures lie between the icon name and the
        // title, and have to be read past to reach the text.
        pixmap16(t);
        t >> title >> text;
        t.endStructure();
        item.toolTip = utf8(title);
        if (!text.isEmpty())
            item.toolTip += "\n" + utf8(text);
        QVariant icon = itemProperty(service, "IconPixmap");
        if (icon.isValid())
            item.icon16 = pixmap16(icon.value<QDBusArgument>());
        QVariant menu = itemProperty(service, "Menu");
        if (menu.isValid())
            item.menu = menuLayout(service, menu.value<QDBusObjectPath>().path());
    });
    return item;
}

bool PeersActivate()
{
    QString service = lastItem();
    bool ok = false;
    onPeers([&] {
        QDBusMessage call = QDBusMessage::createMethodCall(service, SNI_PATH, SNI_INTERFACE, "Activate");
        call << 10 << 10;
        ok = peersBus().call(call, QDBus::Block, 5000).type() == QDBusMessage::ReplyMessage;
    });
    return ok;
}

bool PeersClickMenu(int id)
{
    QString service = lastItem();
    bool ok = false;
    onPeers([&] {
        QVariant menu = itemProperty(service, "Menu");
        QDBusMessage call = QDBusMessage::createMethodCall(service, menu.value<QDBusObjectPath>().path(),
                                                           "com.canonical.dbusmenu", "Event");
        // The QDBusVariant wrapper makes the data argument go out as a variant, not a plain
        // integer. The id is the one menuLayout reported.
        call << id << QString("clicked") << QVariant::fromValue(QDBusVariant(QVariant(0))) << uint(0);
        ok = peersBus().call(call, QDBus::Block, 5000).type() == QDBusMessage::ReplyMessage;
    });
    return ok;
}

std::vector<SeenNotification> PeersNotifications()
{
    QMutexLocker hold(&seenLock);
    return notifications;
}

std::vector<uint32_t> PeersClosedNotifications()
{
    QMutexLocker hold(&seenLock);
    return closedNotifications;
}

void PeersInvokeAction(uint32_t id, const std::string& key, bool closes)
{
    onPeers([&] {
        // The action goes out before the closing: the program's listener forgets the id on
        // NotificationClosed, and an action after that would no longer find its window. Returning
        // means the signals were sent, not that the program has handled them, so tests wait for
        // the effect.
        QDBusMessage signal = QDBusMessage::createSignal(NOTIFY_PATH, NOTIFY_NAME, "ActionInvoked");
        signal << uint(id) << QString::fromStdString(key);
        peersBus().send(signal);
        if (!closes)
            return;
        QDBusMessage closed = QDBusMessage::createSignal(NOTIFY_PATH, NOTIFY_NAME, "NotificationClosed");
        closed << uint(id) << uint(2);
        peersBus().send(closed);
    });
}

std::string PeersCallWindowStop(const std::vector<uint32_t>& ids, int64_t at)
{
    std::string error = "no reply";
    onPeers([&] {
        QDBusMessage call = QDBusMessage::createMethodCall("org.vellmora.Vellmora", "/org/vellmora/Vellmora",
                                                           "org.vellmora.Vellmora1", "Stop");
        QList<uint> list;
        for (uint32_t id : ids)
            list << id;
        // The types have to match the service's signature: a list of uint goes out as "au" and a
        // qlonglong as "x".
        call << QVariant::fromValue(list) << qlonglong(at);
        QDBusMessage reply = peersBus().call(call, QDBus::Block, 5000);
        error = reply.type() == QDBusMessage::ReplyMessage ? "" : utf8(reply.errorName());
    });
    return error;
}

#include "desktop_peers.moc"
