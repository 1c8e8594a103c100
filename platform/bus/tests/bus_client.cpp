// The test's client of the window's service (bus_client.h).
#include "bus_client.h"
#include <QCoreApplication>
#include <QDBusConnectionInterface>
#include <QDBusPendingCallWatcher>
#include <QDBusReply>
#include <chrono>
#include <thread>
#include <gtest/gtest.h>
#include "bus.h"
#include "tests/support/ui_flow.h"

namespace {
// Must differ from the service's own connection name: both live in the test's process, and Qt
// would hand back one shared connection for equal names.
constexpr const char* clientName = "bus-test-client";
}

// The bus address is read from the environment at construction, so the variable must already point
// at the test's bus.
BusTestClient::BusTestClient()
    : bus_(QDBusConnection::connectToBus(QString::fromLocal8Bit(qgetenv("DBUS_SESSION_BUS_ADDRESS")),
                                         QLatin1String(clientName))) {
    bus_.connect(QLatin1String(BUS_NAME), QLatin1String(BUS_PATH), QLatin1String(BUS_INTERFACE),
                 QStringLiteral("Changed"), this, SLOT(onChanged()));
}

BusTestClient::~BusTestClient() { QDBusConnection::disconnectFromBus(QLatin1String(clientName)); }

// Returns before the answer is there. The window is served by this same thread, so a blocking call
// would wait for a reply that only its own event loop can produce. The answer is shared with the
// callback, so it outlives a caller that drops it.
std::shared_ptr<BusAnswer> BusTestClient::Send(const QString& member, const QList<QVariant>& args,
                                               std::function<void()> then, const QString* interface) {
    auto answer = std::make_shared<BusAnswer>();
    // A null interface pointer means the service's own interface; a pointer to an empty string
    // sends the call without one.
    QDBusMessage call = QDBusMessage::createMethodCall(QLatin1String(BUS_NAME), QLatin1String(BUS_PATH),
                                                       interface ? *interface : QLatin1String(BUS_INTERFACE),
                                                       member);
    call.setArguments(args);
    // After 20 seconds without a reply Qt finishes the call with an error, so answered still
    // becomes true and error holds the reason.
    auto* watcher = new QDBusPendingCallWatcher(bus_.asyncCall(call, 20000), this);
    QObject::connect(watcher, &QDBusPendingCallWatcher::finished, this,
                     [answer, then](QDBusPendingCallWatcher* w) {
                         QDBusMessage reply = w->reply();
                         answer->answered = true;
                         if (reply.type() == QDBusMessage::ErrorMessage) {
                             answer->error = reply.errorName();
                             answer->message = reply.errorMessage();
                         } else {
                             answer->args = reply.arguments();
                         }
                         // Deleted later, not now, because this runs inside the watcher's own
                         // signal.
                         w->deleteLater();
                         if (then) then();
                     });
    return answer;
}

BusAnswer BusTestClient::Call(const QString& member, const QList<QVariant>& args, const QString* interface) {
    auto answer = Send(member, args, {}, interface);
    EXPECT_TRUE(PumpWindowUntil([&] { return answer->answered; }))
        << member.toStdString() << " got no answer";
    return *answer;
}

bool BusTestClient::NameOwned() {
    // The bus daemon answers this, not the window, so it may block without pumping. A failed query
    // counts as not owned.
    QDBusReply<bool> r = bus_.interface()->isServiceRegistered(QLatin1String(BUS_NAME));
    return r.isValid() && r.value();
}

// Each round runs the window's messages and then Qt's events, as a call arrives through Qt and its
// work is done by the window. The condition is tested before the deadline, so even a timeout of 0
// gets one full round.
bool PumpWindowUntil(const std::function<bool()>& cond, int timeoutSeconds) {
    auto end = std::chrono::steady_clock::now() + std::chrono::seconds(timeoutSeconds);
    for (;;) {
        PumpUntilIdle();
        QCoreApplication::processEvents(QEventLoop::AllEvents);
        if (cond()) return true;
        if (std::chrono::steady_clock::now() >= end) return false;
        // A short sleep keeps the loop from spinning while another process or the bus daemon does
        // its part.
        std::this_thread::sleep_for(std::chrono::milliseconds(2));
    }
}
