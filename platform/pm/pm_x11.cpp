// What X11 window managers need to hear from dialogs and message boxes that
// Qt cannot say. Openbox draws minimise and maximise buttons on every dialog
// window whatever its size hints and Motif hints ask; it leaves them off only
// windows typed as toolbars. So under Openbox a dialog names the toolbar type
// first and the dialog type after it; elsewhere Qt's own typing stands.
// Qt's alert sets only the EWMH attention state; the ICCCM urgency hint, which
// other window managers and task bars read, is set here.
#include <QGuiApplication>
#include <QWidget>
#include <algorithm>
#include <cstdint>
#include <cstring>
#include <string>
#include <xcb/xcb.h>
#include "pm_internal.h"

namespace {

xcb_atom_t pmAtom(xcb_connection_t* c, const char* name)
{
    xcb_intern_atom_reply_t* r =
        xcb_intern_atom_reply(c, xcb_intern_atom(c, 0, uint16_t(std::strlen(name)), name), nullptr);
    xcb_atom_t a = r ? r->atom : xcb_atom_t(XCB_ATOM_NONE);
    free(r);
    return a;
}

// A window property's value as bytes, or "" when it has none.
std::string pmProperty(xcb_connection_t* c, xcb_window_t w, xcb_atom_t property, xcb_atom_t type)
{
    xcb_get_property_reply_t* r =
        xcb_get_property_reply(c, xcb_get_property(c, 0, w, property, type, 0, 256), nullptr);
    std::string value;
    if (r && xcb_get_property_value_length(r) > 0)
        value.assign(static_cast<const char*>(xcb_get_property_value(r)),
                     size_t(xcb_get_property_value_length(r)));
    free(r);
    return value;
}

// The name the running window manager gives itself (_NET_SUPPORTING_WM_CHECK).
std::string pmWindowManagerName(xcb_connection_t* c)
{
    const xcb_setup_t* setup = xcb_get_setup(c);
    xcb_screen_t* screen = xcb_setup_roots_iterator(setup).data;
    if (!screen)
        return "";
    std::string check = pmProperty(c, screen->root, pmAtom(c, "_NET_SUPPORTING_WM_CHECK"), XCB_ATOM_WINDOW);
    if (check.size() < sizeof(xcb_window_t))
        return "";
    xcb_window_t wm;
    std::memcpy(&wm, check.data(), sizeof wm);
    return pmProperty(c, wm, pmAtom(c, "_NET_WM_NAME"), pmAtom(c, "UTF8_STRING"));
}

} // namespace

void PmSetUrgencyHint(QWidget* w, bool on)
{
    auto* x11 = qGuiApp ? qGuiApp->nativeInterface<QNativeInterface::QX11Application>() : nullptr;
    xcb_connection_t* c = x11 ? x11->connection() : nullptr;
    if (!c || !w->windowHandle())
        return;
    // WM_HINTS: nine 32-bit words, the first the flags; UrgencyHint is bit 8.
    constexpr uint32_t URGENCY_HINT = 1u << 8;
    xcb_window_t window = xcb_window_t(w->winId());
    std::string value = pmProperty(c, window, XCB_ATOM_WM_HINTS, XCB_ATOM_WM_HINTS);
    uint32_t hints[9] = {};
    std::memcpy(hints, value.data(), std::min(value.size(), sizeof hints));
    hints[0] = on ? hints[0] | URGENCY_HINT : hints[0] & ~URGENCY_HINT;
    xcb_change_property(c, XCB_PROP_MODE_REPLACE, window, XCB_ATOM_WM_HINTS, XCB_ATOM_WM_HINTS, 32, 9, hints);
    xcb_flush(c);
}

void PmTypeModalWindow(QWidget* w)
{
    auto* x11 = qGuiApp ? qGuiApp->nativeInterface<QNativeInterface::QX11Application>() : nullptr;
    xcb_connection_t* c = x11 ? x11->connection() : nullptr;
    if (!c)
        return;
    static const bool openbox = pmWindowManagerName(c) == "Openbox";
    if (!openbox)
        return;
    xcb_atom_t types[2] = {pmAtom(c, "_NET_WM_WINDOW_TYPE_TOOLBAR"), pmAtom(c, "_NET_WM_WINDOW_TYPE_DIALOG")};
    xcb_change_property(c, XCB_PROP_MODE_REPLACE, xcb_window_t(w->winId()), pmAtom(c, "_NET_WM_WINDOW_TYPE"),
                        XCB_ATOM_ATOM, 32, 2, types);
    xcb_flush(c);
}
