// The window program killed (SIGKILL) during a stream of corrections over
// the session bus loses no correction it answered as done: each answered
// serial's record is in client.prc, whole, in order, with at most one more
// (sent, not answered) behind them, and the file ends with a whole record.
#include <gtest/gtest.h>
#include <dbus/dbus.h>
#include <atomic>
#include <string>
#include <thread>
#include <vector>
#include "core/corrections.h"
#include "tests/support/private_bus.h"
#include "tests/support/temp_dir.h"
#include "tests/support/wait.h"
#include "tests/window_bus/window_process.h"

namespace {

// A private connection to the test's bus, for blocking calls of Add.
class AddCaller {
public:
    explicit AddCaller(const std::string& address) {
        DBusError err;
        dbus_error_init(&err);
        conn_ = dbus_connection_open_private(address.c_str(), &err);
        if (conn_ && !dbus_bus_register(conn_, &err)) close();
        dbus_error_free(&err);
    }
    ~AddCaller() { close(); }
    bool connected() const { return conn_ != nullptr; }
    // Add(project, from, to, note): the serial answered, 0 for an error.
    uint32_t Add(uint32_t project, int64_t from, int64_t to, const std::string& note) {
        DBusMessage* m = dbus_message_new_method_call("org.vellmora.Vellmora", "/org/vellmora/Vellmora",
                                                      "org.vellmora.Vellmora1", "Add");
        dbus_uint32_t p = project;
        dbus_int64_t f = from, t = to;
        const char* text = note.c_str();
        dbus_message_append_args(m, DBUS_TYPE_UINT32, &p, DBUS_TYPE_INT64, &f, DBUS_TYPE_INT64, &t,
                                 DBUS_TYPE_STRING, &text, DBUS_TYPE_INVALID);
        DBusError err;
        dbus_error_init(&err);
        DBusMessage* reply = dbus_connection_send_with_reply_and_block(conn_, m, 10000, &err);
        dbus_message_unref(m);
        dbus_error_free(&err);
        uint32_t serial = 0;
        DBusMessageIter it;
        if (reply && dbus_message_iter_init(reply, &it) &&
            dbus_message_iter_get_arg_type(&it) == DBUS_TYPE_UINT32)
            dbus_message_iter_get_basic(&it, &serial);
        if (reply) dbus_message_unref(reply);
        return serial;
    }

private:
    void close() {
        if (!conn_) return;
        dbus_connection_close(conn_);
        dbus_connection_unref(conn_);
        conn_ = nullptr;
    }
    DBusConnection* conn_ = nullptr;
};

}  // namespace

TEST(WindowCorrections, KilledDuringAStreamOfAddsLosesNoAnsweredOne) {
    TempDir dir;
    PrivateBus bus;
    ASSERT_FALSE(bus.address().empty()) << "dbus-daemon did not start";
    ASSERT_TRUE(WriteFileBytes(dir.file("client.pro"), ProjectBytes("P1", 0, 1)));
    ASSERT_TRUE(WriteFileBytes(dir.file("client.prd"), {}));
    WindowProcess window(dir.path(), bus.address());
    ASSERT_TRUE(window.running()) << ReadTextFile(dir.file("window.err"));
    AddCaller caller(bus.address());
    ASSERT_TRUE(caller.connected());

    // Call k adds 1000 + 100 k .. + 50 with the note "call k": no two overlap.
    std::atomic<bool> stop{false};
    std::atomic<int> done{0};
    std::vector<std::pair<uint32_t, int32_t>> answered;  // serial, from
    std::thread stream([&] {
        for (int32_t k = 0; !stop; k++) {
            const int32_t from = 1000 + 100 * k;
            uint32_t serial = caller.Add(1, from, from + 50, "call " + std::to_string(k));
            if (serial == 0) continue;  // the window is gone
            answered.push_back({serial, from});
            done++;
        }
    });
    EXPECT_TRUE(WaitUntil([&] { return done >= 30; }, 30));
    window.Kill();
    stop = true;
    stream.join();

    const Bytes prc = ReadFileBytes(dir.file("client.prc"));
    CorrectionFile file = DecodeCorrections(prc.data(), uint32_t(prc.size()));
    EXPECT_EQ(file.end, CF_END) << "client.prc ends in a record cut short at " << file.endOffset;
    EXPECT_EQ(file.malformed + file.unknown, 0u);
    ASSERT_GE(answered.size(), 30u);
    EXPECT_LE(file.records.size(), answered.size() + 1);
    for (size_t i = 0; i < answered.size(); i++) {
        const auto [serial, from] = answered[i];
        EXPECT_EQ(serial, i + 1) << "answers in order";
        ASSERT_LE(serial, file.records.size()) << "answered add " << serial << " is not in client.prc";
        const Correction& c = file.records[serial - 1];
        EXPECT_EQ(c.kind, uint32_t(CK_ADD));
        EXPECT_EQ(c.from, from);
        EXPECT_EQ(c.to, from + 50);
        EXPECT_EQ(c.note, "call " + std::to_string((from - 1000) / 100));
    }
    EXPECT_EQ(ReadFileBytes(dir.file("client.prd")), Bytes{}) << "the log is never written by a correction";
}
