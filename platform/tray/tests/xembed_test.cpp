// The tray icon on a real X tray: the whole program under Xvfb beside
// trayer (an XEmbed tray from Debian), with no session bus, so that Qt embeds
// the icon as an X window into the tray's own. Skipped where trayer is missing.
#include <unistd.h>
#include <xcb/xcb.h>
#include <cstdlib>
#include <cstring>
#include <gtest/gtest.h>
#include "test_desktop.h"
#include "tests/support/fixture_bytes.h"
#include "tests/support/process.h"
#include "tests/support/temp_dir.h"
#include "tests/support/wait.h"

namespace {

// The WM_CLASS of w, both strings joined by a NUL.
std::string wmClass(xcb_connection_t* c, xcb_window_t w)
{
    xcb_get_property_reply_t* r = xcb_get_property_reply(
        c, xcb_get_property(c, 0, w, XCB_ATOM_WM_CLASS, XCB_ATOM_STRING, 0, 64), nullptr);
    std::string value;
    if (r && xcb_get_property_value_length(r) > 0)
        value.assign(static_cast<const char*>(xcb_get_property_value(r)),
                     size_t(xcb_get_property_value_length(r)));
    free(r);
    return value;
}

// True when a window of the program's class sits inside another client's
// window (an embedded tray icon), not at the top level as its frame does.
bool embeddedIconOf(xcb_connection_t* c, xcb_window_t w, int depth, const std::string& cls)
{
    xcb_query_tree_reply_t* t = xcb_query_tree_reply(c, xcb_query_tree(c, w), nullptr);
    if (!t)
        return false;
    bool found = false;
    xcb_window_t* kids = xcb_query_tree_children(t);
    for (int i = 0; i < xcb_query_tree_children_length(t) && !found; ++i) {
        if (depth > 0 && wmClass(c, kids[i]).find(cls) != std::string::npos)
            found = true;
        else if (depth < 6)
            found = embeddedIconOf(c, kids[i], depth + 1, cls);
    }
    free(t);
    return found;
}

TEST(XEmbedTray, TheIconAppearsInARealTray)
{
    if (access("/usr/bin/trayer", X_OK) != 0)
        GTEST_SKIP() << "trayer is not installed (apt-get install trayer)";
    TempDir scratch;
    pid_t xvfb = 0;
    std::string display;
    ASSERT_TRUE(StartXvfb(scratch.path(), &xvfb, &display)) << "Xvfb did not start";
    std::vector<std::string> env = SanitizerEnv();
    for (std::string& e : env)
        if (e.rfind("ASAN_OPTIONS=", 0) == 0)
            e += ":strict_string_checks=0"; // libxkbcommon-x11, see install_test
    env.push_back("DISPLAY=" + display);
    env.push_back("XDG_RUNTIME_DIR=" + scratch.path());
    // A bus that is not there: no watcher (so Qt takes the XEmbed tray), and
    // nothing that dbus-launch could start for the display.
    env.push_back("DBUS_SESSION_BUS_ADDRESS=unix:path=" + scratch.file("no-bus"));
    env.push_back("PATH=" + std::string(VM_BUILD_DIR) + ":/usr/bin:/bin");
    pid_t tray = StartProcess({{"/usr/bin/trayer", "--edge", "bottom"}, scratch.path(), env},
                              scratch.file("trayer.out"), scratch.file("trayer.err"));
    xcb_connection_t* c = xcb_connect(display.c_str(), nullptr);
    ASSERT_FALSE(xcb_connection_has_error(c));
    xcb_intern_atom_reply_t* a =
        xcb_intern_atom_reply(c, xcb_intern_atom(c, 0, 19, "_NET_SYSTEM_TRAY_S0"), nullptr);
    xcb_atom_t selection = a ? a->atom : 0;
    free(a);
    bool trayUp = WaitUntil(
        [&] {
            xcb_get_selection_owner_reply_t* o =
                xcb_get_selection_owner_reply(c, xcb_get_selection_owner(c, selection), nullptr);
            bool owned = o && o->owner != 0;
            free(o);
            return owned;
        },
        20);

    WriteFileBytes(scratch.file("client.pro"), ProjectBytes("Audit", 1, 7));
    WriteFileBytes(scratch.file("client.prd"), StartEventBytes(1000, 7));
    WriteFileBytes(scratch.file("client.hlp"), {}); // no help library: the start-up box, which is fine
    pid_t program = StartProcess({{std::string(VM_BUILD_DIR) + "/client.exe"}, scratch.path(), env},
                                 scratch.file("out"), scratch.file("err"));
    xcb_window_t root = xcb_setup_roots_iterator(xcb_get_setup(c)).data->root;
    bool shown = trayUp && WaitUntil([&] { return embeddedIconOf(c, root, 0, VELLMORA_APP_ID); }, 30);
    int early = WaitProcess(program, 0);
    if (early == -2)
        EndProcess(program);
    EndProcess(tray);
    xcb_disconnect(c);
    EndProcess(xvfb);
    EXPECT_TRUE(trayUp) << "trayer took no tray selection: " << ReadTextFile(scratch.file("trayer.err"));
    EXPECT_TRUE(shown) << "no icon of the program in the tray: " << ReadTextFile(scratch.file("err"));
    EXPECT_EQ(early, -2) << "the program ended by itself: " << ReadTextFile(scratch.file("err"));
}

} // namespace
