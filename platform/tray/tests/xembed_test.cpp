// The tray icon on a real X tray: the whole program under Xvfb beside
// trayer (an XEmbed tray from Debian), with no session bus, so that Qt embeds
// the icon as an X window into the tray's own, and its tooltip shown by Qt
// under the pointer. Skipped where trayer is missing.
#include <unistd.h>
#include <xcb/xcb.h>
#include <cstdlib>
#include <cstring>
#include <gtest/gtest.h>
#include "test_desktop.h"
#include "tests/support/fifo_guard.h"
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

// The embedded icon of the program: a window of its class that sits inside
// another client's window, not at the top level as its frame does; 0 if none.
xcb_window_t embeddedIconOf(xcb_connection_t* c, xcb_window_t w, int depth, const std::string& cls)
{
    xcb_query_tree_reply_t* t = xcb_query_tree_reply(c, xcb_query_tree(c, w), nullptr);
    if (!t)
        return 0;
    xcb_window_t found = 0;
    xcb_window_t* kids = xcb_query_tree_children(t);
    for (int i = 0; i < xcb_query_tree_children_length(t) && !found; ++i) {
        if (depth > 0 && wmClass(c, kids[i]).find(cls) != std::string::npos)
            found = kids[i];
        else if (depth < 6)
            found = embeddedIconOf(c, kids[i], depth + 1, cls);
    }
    free(t);
    return found;
}

// A tooltip of the program on the screen: a mapped override-redirect window
// of its class at the top level.
bool tooltipShown(xcb_connection_t* c, xcb_window_t root, const std::string& cls)
{
    xcb_query_tree_reply_t* t = xcb_query_tree_reply(c, xcb_query_tree(c, root), nullptr);
    if (!t)
        return false;
    bool shown = false;
    xcb_window_t* kids = xcb_query_tree_children(t);
    for (int i = 0; i < xcb_query_tree_children_length(t) && !shown; ++i) {
        xcb_get_window_attributes_reply_t* a =
            xcb_get_window_attributes_reply(c, xcb_get_window_attributes(c, kids[i]), nullptr);
        shown = a && a->override_redirect && a->map_state == XCB_MAP_STATE_VIEWABLE &&
                wmClass(c, kids[i]).find(cls) != std::string::npos;
        free(a);
    }
    free(t);
    return shown;
}

// The whole program under Xvfb beside trayer, with no session bus, so that Qt
// embeds the icon as an X window into the tray's own. The project file holds
// one running project of the given description.
class XEmbedTray : public ::testing::Test {
protected:
    void SetUp() override
    {
        if (access("/usr/bin/trayer", X_OK) != 0)
            GTEST_SKIP() << "trayer is not installed (apt-get install trayer)";
        ASSERT_TRUE(StartXvfb(scratch.path(), &xvfb, &display)) << "Xvfb did not start";
        env = SanitizerEnv();
        for (std::string& e : env)
            if (e.rfind("ASAN_OPTIONS=", 0) == 0)
                e += ":strict_string_checks=0"; // libxkbcommon-x11, see install_test
        env.push_back("DISPLAY=" + display);
        env.push_back("XDG_RUNTIME_DIR=" + scratch.path());
        // A bus that is not there: no watcher (so Qt takes the XEmbed tray), and
        // nothing that dbus-launch could start for the display.
        env.push_back("DBUS_SESSION_BUS_ADDRESS=unix:path=" + scratch.file("no-bus"));
        env.push_back("PATH=" + std::string(VM_BUILD_DIR) + ":/usr/bin:/bin");
        tray = StartProcess({{"/usr/bin/trayer", "--edge", "bottom"}, scratch.path(), env},
                            scratch.file("trayer.out"), scratch.file("trayer.err"));
        c = xcb_connect(display.c_str(), nullptr);
        ASSERT_FALSE(xcb_connection_has_error(c));
        root = xcb_setup_roots_iterator(xcb_get_setup(c)).data->root;
    }
    void TearDown() override
    {
        if (program > 0 && WaitProcess(program, 0) == -2)
            EndProcess(program);
        if (tray > 0)
            EndProcess(tray);
        if (c)
            xcb_disconnect(c);
        if (xvfb > 0)
            EndProcess(xvfb);
    }
    bool TrayUp()
    {
        xcb_intern_atom_reply_t* a =
            xcb_intern_atom_reply(c, xcb_intern_atom(c, 0, 19, "_NET_SYSTEM_TRAY_S0"), nullptr);
        xcb_atom_t selection = a ? a->atom : 0;
        free(a);
        return WaitUntil(
            [&] {
                xcb_get_selection_owner_reply_t* o =
                    xcb_get_selection_owner_reply(c, xcb_get_selection_owner(c, selection), nullptr);
                bool owned = o && o->owner != 0;
                free(o);
                return owned;
            },
            20);
    }
    // Starts the program; its icon in the tray, or 0 after 30 s.
    xcb_window_t StartProgram(const std::string& description)
    {
        WriteFileBytes(scratch.file("client.pro"), ProjectBytes(description, 1, 7));
        WriteFileBytes(scratch.file("client.prd"), StartEventBytes(1000, 7));
        WriteFileBytes(scratch.file("client.hlp"), {}); // no help library: the start-up box, which is fine
        program = StartProcess({{std::string(VM_BUILD_DIR) + "/client.exe"}, scratch.path(), env},
                               scratch.file("out"), scratch.file("err"));
        xcb_window_t icon = 0;
        WaitUntil([&] { return (icon = embeddedIconOf(c, root, 0, VELLMORA_APP_ID)) != 0; }, 30);
        return icon;
    }
    std::string Err() { return ReadTextFile(scratch.file("err")); }

    TempDir scratch;
    pid_t xvfb = 0, tray = 0, program = 0;
    std::string display;
    std::vector<std::string> env;
    xcb_connection_t* c = nullptr;
    xcb_window_t root = 0;
};

TEST_F(XEmbedTray, TheIconAppearsInARealTray)
{
    bool trayUp = TrayUp();
    EXPECT_TRUE(trayUp) << "trayer took no tray selection: " << ReadTextFile(scratch.file("trayer.err"));
    bool shown = trayUp && StartProgram("Audit") != 0;
    EXPECT_TRUE(shown) << "no icon of the program in the tray: " << Err();
    EXPECT_EQ(WaitProcess(program, 0), -2) << "the program ended by itself: " << Err();
}

// The pointer rests on the icon and Qt shows the tooltip: a description that
// names a FIFO as an image is text, so the program opens nothing (the guard
// releases an open that waits on the FIFO, and notes it).
TEST_F(XEmbedTray, TheTooltipOfADescriptionWithMarkupOpensNoFile)
{
    ASSERT_TRUE(TrayUp()) << ReadTextFile(scratch.file("trayer.err"));
    xcb_window_t icon = StartProgram("<img src=fifo>");
    ASSERT_NE(icon, 0u) << Err();
    // The guard counts anything still under way when its time is up as a
    // wait on the FIFO, so its time is longer than the wait for the tooltip:
    // a slow tooltip on a loaded machine is then no wait, and a window held
    // by the FIFO shows no tooltip at all, which fails the test below.
    FifoGuard fifo(scratch.file("fifo"), 45);
    ASSERT_TRUE(fifo.made());
    xcb_translate_coordinates_reply_t* at =
        xcb_translate_coordinates_reply(c, xcb_translate_coordinates(c, icon, root, 0, 0), nullptr);
    ASSERT_NE(at, nullptr);
    int16_t x = int16_t(at->dst_x + 4), y = int16_t(at->dst_y + 4);
    free(at);
    bool tipShown = WaitUntil(
        [&] {
            xcb_warp_pointer(c, XCB_NONE, root, 0, 0, 0, 0, x, y);
            xcb_warp_pointer(c, XCB_NONE, root, 0, 0, 0, 0, int16_t(x + 1), int16_t(y + 1));
            xcb_flush(c);
            return tooltipShown(c, root, VELLMORA_APP_ID);
        },
        30);
    EXPECT_TRUE(tipShown) << "no tooltip came: " << Err();
    EXPECT_FALSE(fifo.blocked()) << "the tooltip opened the FIFO";
    EXPECT_EQ(WaitProcess(program, 0), -2) << "the program ended by itself: " << Err();
}

} // namespace
