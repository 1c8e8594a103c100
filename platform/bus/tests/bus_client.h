// A client of the window's service inside the test program: calls sent
// without blocking and answered while the window's own loop runs (the window
// serves the bus on this same thread), and a count of the Changed signals.
#pragma once
#include <QDBusConnection>
#include <QDBusMessage>
#include <QObject>
#include <QVariant>
#include <functional>
#include <memory>

struct BusAnswer {
    bool answered = false;
    QString error;    // the error's name; empty for a reply
    QString message;  // the error's text
    QList<QVariant> args;
};

class BusTestClient : public QObject {
    Q_OBJECT
public:
    BusTestClient();  // connects to the bus that DBUS_SESSION_BUS_ADDRESS names
    ~BusTestClient() override;
    bool connected() const { return bus_.isConnected(); }
    // Starts a call; its answer fills in the returned record when it comes,
    // then then() runs (inside whatever loop takes it).
    // The interface is the window's own unless given ("" for none).
    std::shared_ptr<BusAnswer> Send(const QString& member, const QList<QVariant>& args,
                                    std::function<void()> then = {}, const QString* interface = nullptr);
    // Calls and runs the window's loop until the answer came (fails after 10 s).
    BusAnswer Call(const QString& member, const QList<QVariant>& args = {}, const QString* interface = nullptr);
    int changed() const { return changed_; }
    // Whether someone owns the window's bus name.
    bool NameOwned();

public slots:
    void onChanged() { ++changed_; }

private:
    QDBusConnection bus_;
    int changed_ = 0;
};

// Runs the window's loop (its queued messages and Qt's events) until cond
// holds; false after timeoutSeconds.
bool PumpWindowUntil(const std::function<bool()>& cond, int timeoutSeconds = 10);
