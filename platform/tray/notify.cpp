// Desktop notifications over the session bus (org.freedesktop.Notifications),
// on a connection of their own. The Notify call is never waited for: its
// reply gives the notification's id, and only an ActionInvoked signal from
// the server's own name for an id of ours is posted to the window, once.
// A notification withdrawn before its id came is withdrawn when it comes.
// No session bus, or no server answering: nothing is shown, nothing posted.
#include <QDBusConnection>
#include <QDBusMessage>
#include <QDBusPendingCallWatcher>
#include <QDBusPendingReply>
#include <QObject>
#include <QStringList>
#include <QVariantMap>
#include <algorithm>
#include <deque>
#include <iterator>
#include <map>
#include <set>
#include <utility>
#include <vector>
#include "bus.h"
#include "codepage.h"
#include "tray.h"

namespace {

constexpr const char* NT_SERVICE = "org.freedesktop.Notifications";
constexpr const char* NT_PATH = "/org/freedesktop/Notifications";
constexpr const char* NT_INTERFACE = "org.freedesktop.Notifications";
constexpr const char* NT_CONNECTION = "vellmora-notifications";

struct NtShown {
    HWND hwnd;
    ULONG tag;
    bool operator==(const NtShown&) const = default;
};

void ntCloseCall(uint id, QDBus::CallMode mode)
{
    QDBusMessage call = QDBusMessage::createMethodCall(NT_SERVICE, NT_PATH, NT_INTERFACE, "CloseNotification");
    call << id;
    QDBusConnection c(NT_CONNECTION);
    if (mode == QDBus::NoBlock)
        c.send(call);
    else
        c.call(call, mode, 1000); // the last at the end: the calls before it are taken then too
}

// Receives the server's signals (QtDBus delivers them to slots only).
class NtListener : public QObject {
    Q_OBJECT
public:
    std::map<uint, NtShown> shown; // by the server's notification id, until closed
    std::set<uint> answered;       // their action came (and was posted) already
    // Actions on ids not yet known: the signal can overtake the reply of our
    // Notify call on its way through Qt. The newest few are kept.
    std::deque<std::pair<uint, QString>> early;
    // Notify sent, no reply yet; and those of them withdrawn meanwhile.
    std::vector<NtShown> pending, closeAsked;

    // The reply to Notify came: the id is ours.
    void known(uint id, NtShown s)
    {
        auto asked = std::find(closeAsked.begin(), closeAsked.end(), s);
        if (asked != closeAsked.end()) {
            closeAsked.erase(asked);
            ntCloseCall(id, QDBus::NoBlock);
            return;
        }
        shown[id] = s;
        for (auto it = early.begin(); it != early.end(); ++it)
            if (it->first == id) {
                QString key = it->second;
                early.erase(it);
                answered.insert(id);
                post(s, key);
                return;
            }
    }
    static void post(const NtShown& s, const QString& key)
    {
        bool ok = false;
        ULONG index = key.toULong(&ok);
        if (ok)
            WinPostMsg(s.hwnd, WM_NOTIFYACTION, MPFROMLONG(s.tag), MPFROMLONG(index));
    }
public Q_SLOTS:
    void actionInvoked(uint id, const QString& key)
    {
        auto it = shown.find(id);
        if (it == shown.end()) {
            early.emplace_back(id, key);
            if (early.size() > 8)
                early.pop_front();
            return;
        }
        if (answered.insert(id).second)
            post(it->second, key);
    }
    void closed(uint id, uint)
    {
        shown.erase(id);
        answered.erase(id);
    }
};

NtListener* listener = nullptr;
bool connected = false;

// The connection, made at the first notification; false when there is no
// session bus.
bool ntConnect()
{
    if (connected)
        return QDBusConnection(NT_CONNECTION).isConnected();
    connected = true;
    std::string address = BusSessionAddress();
    if (address.empty())
        return false;
    QDBusConnection c = QDBusConnection::connectToBus(QString::fromStdString(address), NT_CONNECTION);
    if (!c.isConnected())
        return false;
    listener = new NtListener;
    c.connect(NT_SERVICE, NT_PATH, NT_INTERFACE, "ActionInvoked", listener,
              SLOT(actionInvoked(uint, QString)));
    c.connect(NT_SERVICE, NT_PATH, NT_INTERFACE, "NotificationClosed", listener, SLOT(closed(uint, uint)));
    return true;
}

} // namespace

void NotifyShow(HWND hwnd, ULONG tag, const std::string& summary, const std::vector<std::string>& actions)
{
    if (!ntConnect())
        return;
    QStringList keyed; // key, label, key, label ...: the key is the index
    for (size_t i = 0; i < actions.size(); ++i)
        keyed << QString::number(i) << QString::fromStdString(Cp1252ToUtf8(actions[i]));
    QVariantMap hints;
    hints.insert(QStringLiteral("desktop-entry"), QStringLiteral(VELLMORA_APP_ID));
    QDBusMessage call = QDBusMessage::createMethodCall(NT_SERVICE, NT_PATH, NT_INTERFACE, "Notify");
    // app_name, replaces_id, app_icon, summary, body, actions, hints, expire_timeout (0: until answered)
    call << QStringLiteral("Vellmora") << uint(0) << QStringLiteral(VELLMORA_APP_ID)
         << QString::fromStdString(Cp1252ToUtf8(summary)) << QString() << keyed << hints << int(0);
    QDBusConnection c(NT_CONNECTION);
    listener->pending.push_back({hwnd, tag});
    auto* watcher = new QDBusPendingCallWatcher(c.asyncCall(call), listener);
    QObject::connect(watcher, &QDBusPendingCallWatcher::finished, [hwnd, tag](QDBusPendingCallWatcher* w) {
        QDBusPendingReply<uint> reply = *w;
        if (listener) {
            std::erase(listener->pending, NtShown{hwnd, tag});
            if (!reply.isError())
                listener->known(reply.value(), NtShown{hwnd, tag});
            else
                std::erase(listener->closeAsked, NtShown{hwnd, tag});
        }
        w->deleteLater();
    });
}

void NotifyClose(HWND hwnd, ULONG tag)
{
    if (!listener)
        return;
    for (auto it = listener->shown.begin(); it != listener->shown.end(); ++it)
        if (it->second == NtShown{hwnd, tag}) {
            uint id = it->first;
            listener->shown.erase(it);
            listener->answered.erase(id);
            ntCloseCall(id, QDBus::NoBlock);
            return;
        }
    if (std::find(listener->pending.begin(), listener->pending.end(), NtShown{hwnd, tag}) !=
        listener->pending.end())
        listener->closeAsked.push_back({hwnd, tag});
}

void NotifyEnd()
{
    if (listener && !listener->shown.empty()) {
        auto last = std::prev(listener->shown.end());
        for (auto it = listener->shown.begin(); it != last; ++it)
            ntCloseCall(it->first, QDBus::NoBlock);
        ntCloseCall(last->first, QDBus::Block);
    }
    delete listener;
    listener = nullptr;
    if (connected)
        QDBusConnection::disconnectFromBus(NT_CONNECTION);
    connected = false;
}

#include "notify.moc"
