// vellmora's write commands when the window that holds the files takes the
// call and no answer comes back that vellmora understands: a stand-in window
// (a child process on the test's own bus, holding the files) that leaves the
// bus without answering, or answers Switch without its values. The change
// may have been made, so the line says so and how to see.
#include <gtest/gtest.h>
#include <dbus/dbus.h>
#include <signal.h>
#include <sys/wait.h>
#include <unistd.h>
#include "bus_names.h"
#include "core/data_files.h"
#include "tests/support/cli_support.h"
#include "tests/support/fixture_bytes.h"
#include "tests/support/private_bus.h"

namespace {

constexpr int64_t NOW = 1774864800;

enum StandIn { LEAVES_WITHOUT_ANSWER, ANSWERS_WITHOUT_VALUES };

// The stand-in window, in a forked child: holds the files as the window does,
// takes the bus name, answers DataFiles, and treats the first other call as
// `how` says, then ends. Writes 'y' to ready once it serves.
[[noreturn]] void standInWindow(const std::string& dir, StandIn how, int ready) {
    dataFiles.projectFile = OpenDataFile(dir + "/client.pro", OPEN_ACTION_OPEN_IF_EXISTS);
    dataFiles.timeLog = OpenDataFile(dir + "/client.prd", OPEN_ACTION_OPEN_IF_EXISTS);
    DBusError e;
    dbus_error_init(&e);
    DBusConnection* c = dbus_bus_get_private(DBUS_BUS_SESSION, &e);
    FILEID pro, prd;
    if (!dataFiles.projectFile || !dataFiles.timeLog || !c ||
        dbus_bus_request_name(c, BUS_NAME, DBUS_NAME_FLAG_DO_NOT_QUEUE, &e) !=
            DBUS_REQUEST_NAME_REPLY_PRIMARY_OWNER ||
        DosQueryFileId(dataFiles.projectFile, &pro) != NO_ERROR ||
        DosQueryFileId(dataFiles.timeLog, &prd) != NO_ERROR)
        _exit(1);
    (void)!write(ready, "y", 1);
    while (dbus_connection_read_write(c, 30000)) {
        while (DBusMessage* m = dbus_connection_pop_message(c)) {
            if (dbus_message_is_method_call(m, BUS_INTERFACE, "DataFiles")) {
                DBusMessage* r = dbus_message_new_method_return(m);
                dbus_uint64_t ids[4] = {pro.device, pro.inode, prd.device, prd.inode};
                dbus_message_append_args(r, DBUS_TYPE_UINT64, &ids[0], DBUS_TYPE_UINT64, &ids[1],
                                         DBUS_TYPE_UINT64, &ids[2], DBUS_TYPE_UINT64, &ids[3],
                                         DBUS_TYPE_INVALID);
                dbus_connection_send(c, r, nullptr);
                dbus_message_unref(r);
            } else if (dbus_message_get_type(m) == DBUS_MESSAGE_TYPE_METHOD_CALL) {
                if (how == ANSWERS_WITHOUT_VALUES) {
                    DBusMessage* r = dbus_message_new_method_return(m);
                    dbus_connection_send(c, r, nullptr);
                    dbus_message_unref(r);
                }
                dbus_connection_flush(c);
                _exit(0);
            }
            dbus_message_unref(m);
        }
    }
    _exit(1);
}

}  // namespace

TEST(CliWriteThroughWindow, ACallWithNoAnswerUnderstoodMayHaveBeenMade) {
    PrivateBus bus;
    ASSERT_FALSE(bus.address().empty()) << "dbus-daemon did not start";
    const struct {
        const char* name;
        StandIn how;
        std::vector<std::string> args;
        std::string detail;  // what the line quotes of the failure
    } cases[] = {
        {"the window leaves the bus",
         LEAVES_WITHOUT_ANSWER,
         {"stop", "Audit"},
         "no answer from the window ("},
        {"Switch answered without its values",
         ANSWERS_WITHOUT_VALUES,
         {"switch", "Billing"},
         "no answer from the window (the window's answer was not understood)"},
    };
    const Bytes pro = Concat({ProjectBytes("Audit", 1, 7), ProjectBytes("Billing", 0, 8)});
    const Bytes prd = StartEventBytes(int32_t(NOW - 600), 7);
    for (const auto& c : cases) {
        SCOPED_TRACE(c.name);
        TempDir dir;
        ASSERT_TRUE(WriteFileBytes(dir.file("client.pro"), pro) &&
                    WriteFileBytes(dir.file("client.prd"), prd));
        int ready[2];
        ASSERT_EQ(pipe(ready), 0);
        pid_t window = fork();
        if (window == 0) standInWindow(dir.path(), c.how, ready[1]);
        char y = 0;
        ASSERT_EQ(read(ready[0], &y, 1), 1);
        std::vector<std::string> args = c.args;
        args.insert(args.end(), {"--dir", dir.path()});
        CliRun r = RunCli(args, NOW);
        kill(window, SIGKILL);
        waitpid(window, nullptr, 0);
        close(ready[0]);
        close(ready[1]);
        EXPECT_EQ(r.code, 1);
        EXPECT_EQ(r.out, "");
        EXPECT_EQ(r.err.find("vellmora: " + c.detail), 0u) << r.err;
        const std::string tail = "): the change may have been made; vellmora status shows whether it was\n";
        EXPECT_EQ(
            r.err.size() >= tail.size() && r.err.compare(r.err.size() - tail.size(), tail.size(), tail) == 0,
            true)
            << r.err;
        EXPECT_EQ(std::count(r.err.begin(), r.err.end(), '\n'), 1) << r.err;
    }
}
