// Frame windows made by WinCreateStdWindow: title bar, menu bar from the menu
// resource, accelerator table, icon and the client window, whose WM_CREATE
// runs inside the call. Closing a frame from its title bar only posts
// WM_CLOSE to the client; the Qt window is never destroyed by Qt.
#include <QCloseEvent>
#include <QImage>
#include <QMainWindow>
#include <QMenuBar>
#include <QPixmap>
#include <QScreen>
#include "pm_internal.h"

namespace {

// WinCreateStdWindow registers a frame, gives it a QMainWindow, adds the resources asked for and
// makes the client its central widget. Menu choices are posted to the frame, and PmFrameProc
// passes them on to the client together with control, help and close messages. The Qt widgets keep
// their window's handle and look the window up when an event arrives. The client is created before
// the frame's size is fixed and before it is shown, so WM_CREATE runs while the frame is still
// hidden.
class PmFrameWidget : public QMainWindow {
public:
    explicit PmFrameWidget(HWND h) : hwnd(h) {}
    HWND hwnd;
    QMenuBar* bar = nullptr;

protected:
    void closeEvent(QCloseEvent* e) override
    {
        e->ignore();
        PmWindow* w = PmFind(hwnd);
        if (!w || (w->style & WS_DISABLED) || !isEnabled())
            return; // a dialog or message box is up
        // A frame without a client gets the message itself, and PmFrameProc gives it to the
        // default procedure.
        WinPostMsg(w->client ? w->client : hwnd, WM_CLOSE, 0, 0);
    }
    void moveEvent(QMoveEvent* e) override
    {
        QMainWindow::moveEvent(e);
        PmFrameGeometryChanged(PmFind(hwnd));
    }
    void resizeEvent(QResizeEvent* e) override
    {
        QMainWindow::resizeEvent(e);
        PmFrameGeometryChanged(PmFind(hwnd));
    }
};

class PmClientWidget : public QWidget {
public:
    // A plain QWidget takes no focus by default; this lets the client receive keys after a click
    // or Tab.
    explicit PmClientWidget(HWND h) : hwnd(h) { setFocusPolicy(Qt::StrongFocus); }
    HWND hwnd;

protected:
    void paintEvent(QPaintEvent* e) override { PmPaintClient(hwnd, this, e->rect()); }
};

// The menu bar is depth 0, so levels 0 to 8 are filled and deeper ones stay empty. This also ends
// the recursion for a submenu table that leads back to itself.
constexpr int pmMenuDepthMax = 8;

// A template because QMenuBar and QMenu offer the same add functions without sharing a base class
// that declares them.
template <class Menu>
void pmAddMenuItems(Menu* menu, HWND frame, const MENUITEMDEF* items, USHORT count, int depth)
{
    if (!items || depth > pmMenuDepthMax)
        return;
    for (USHORT i = 0; i < count; ++i) {
        const MENUITEMDEF& it = items[i];
        if (it.style & MIS_SEPARATOR) {
            menu->addSeparator();
        } else if (it.style & MIS_SUBMENU) {
            QMenu* sub = menu->addMenu(PmMnemonic(it.text));
            // PmOpenSubmenu finds a submenu of the bar by this id.
            sub->menuAction()->setData(uint(it.id));
            pmAddMenuItems(sub, frame, it.submenu, it.submenuCount, depth + 1);
        } else {
            QAction* a = menu->addAction(PmMnemonic(it.text));
            a->setData(uint(it.id));
            USHORT id = it.id;
            QObject::connect(a, &QAction::triggered, [frame, id] {
                WinPostMsg(frame, WM_COMMAND, MPFROMSHORT(id), MPFROM2SHORT(CMDSRC_MENU, FALSE));
            });
        }
    }
}

QIcon pmIcon(const ICONDEF* def)
{
    // A missing, empty or oversized definition gives a null icon, not an error.
    if (!def || !def->pixels || def->width == 0 || def->height == 0 || def->width > 512 || def->height > 512)
        return QIcon();
    QImage img(def->width, def->height, QImage::Format_ARGB32);
    // The pixels lie row by row from the top, one ARGB value each: at width 32, x = 3 and y = 2 is
    // element 2 * 32 + 3 = 67.
    for (int y = 0; y < def->height; ++y)
        for (int x = 0; x < def->width; ++x)
            img.setPixel(x, y, def->pixels[size_t(y) * def->width + x]);
    return QIcon(QPixmap::fromImage(img));
}

} // namespace

bool PmOpenSubmenu(HWND frame, USHORT id)
{
    PmWindow* w = PmFind(frame);
    // PmFrameWidget has no Q_OBJECT of its own, so qobject_cast cannot tell it from another
    // QMainWindow.
    auto* f = w ? dynamic_cast<PmFrameWidget*>(w->widget.data()) : nullptr;
    if (!f || !f->bar)
        return false;
    // Only the bar's own entries are searched, not submenus nested inside them.
    for (QAction* a : f->bar->actions())
        if (a->menu() && a->data().toUInt() == id) {
            f->bar->setActiveAction(a);
            return true;
        }
    return false;
}

MRESULT PmFrameProc(HWND hwnd, ULONG msg, MPARAM mp1, MPARAM mp2)
{
    PmWindow* w = PmFind(hwnd);
    HWND client = w ? w->client : 0;
    switch (msg) {
    case WM_COMMAND:
    case WM_CONTROL:
    case WM_HELP:
    case WM_CLOSE:
        // The stored handle may outlive the client, so it is looked up before it is used. The
        // client's answer becomes the frame's.
        if (client && PmFind(client))
            return WinSendMsg(client, msg, mp1, mp2);
        return WinDefWindowProc(hwnd, msg, mp1, mp2);
    default:
        return WinDefWindowProc(hwnd, msg, mp1, mp2);
    }
}

Qt::WindowFlags PmFrameFlags(ULONG fcf, Qt::WindowFlags base)
{
    // CustomizeWindowHint switches off Qt's default decorations, so the title bar and its buttons
    // depend on the flags below.
    Qt::WindowFlags flags = base | Qt::CustomizeWindowHint;
    if (fcf & FCF_TITLEBAR)
        flags |= Qt::WindowTitleHint;
    if (fcf & FCF_SYSMENU)
        flags |= Qt::WindowSystemMenuHint | Qt::WindowCloseButtonHint;
    if (fcf & FCF_MINBUTTON)
        flags |= Qt::WindowMinimizeButtonHint;
    if (fcf & FCF_MAXBUTTON)
        flags |= Qt::WindowMaximizeButtonHint;
    return flags;
}

namespace {

// The menu bar, accelerator table and icon of the frame's resource id, as
// the FCF_ flags ask for them, and the shell's first size.
void pmFrameResources(PmWindow* w, PmFrameWidget* f, HWND frame, ULONG fl, ULONG resId)
{
    if (fl & FCF_MENU) {
        if (const MENUDEF* m = PmFindMenu(resId)) {
            // QMainWindow creates its bar on the first menuBar() call. Without a menu resource bar
            // stays null, which PmOpenSubmenu checks.
            f->bar = f->menuBar();
            f->bar->setNativeMenuBar(false);
            pmAddMenuItems(f->bar, frame, m->items, m->count, 0);
        }
    }
    if (fl & FCF_ACCELTABLE)
        w->accel = PmFindAccel(resId);
    if (fl & FCF_ICON)
        f->setWindowIcon(pmIcon(PmFindIcon(resId)));
    if (fl & FCF_SHELLPOSITION) {
        // Half the desktop, but at least 320 by 200: 1920 by 1080 gives 960 by 540, while 600 by
        // 300 gives 320 by 200.
        QRect a = PmDesktop();
        f->resize(std::max(320, a.width() / 2), std::max(200, a.height() / 2));
    }
}

// Makes the client window and sends it WM_CREATE. False when the client
// refused (the frame is then destroyed) or the frame went meanwhile.
bool pmFrameClient(HWND frame, PmFrameWidget* f, PFNWP clientProc, ULONG clientStyle, HWND* phwndClient)
{
    PmWindow* w = PmFind(frame);
    HWND client = PmCreateWindow(PmKind::Client, frame, frame, FID_CLIENT, clientProc);
    PmWindow* c = PmFind(client);
    c->style = clientStyle;
    auto* cw = new PmClientWidget(client);
    cw->setAutoFillBackground(true);
    c->widget = cw;
    f->setCentralWidget(cw);
    // The handle is stored here and in the caller's variable before WM_CREATE is sent, so the
    // client procedure can already use both.
    w->client = client;
    if (phwndClient)
        *phwndClient = client;
    // A non-zero answer to WM_CREATE refuses the window.
    if (WinSendMsg(client, WM_CREATE, 0, 0) != 0) {
        WinDestroyWindow(frame);
        if (phwndClient)
            *phwndClient = 0;
        return false;
    }
    // The client procedure may have destroyed the frame while handling WM_CREATE, so only a new
    // lookup by handle tells whether it still exists.
    return PmFind(frame) != nullptr;
}

} // namespace

HWND WinCreateStdWindow(HWND parent, ULONG flStyle, ULONG* pflCreateFlags, const char* clientClass,
                        const char* title, ULONG clientStyle, HMODULE, ULONG resId, HWND* phwndClient)
{
    if (phwndClient)
        *phwndClient = 0;
    if (!PmAppReady())
        return 0;
    ULONG fl = pflCreateFlags ? *pflCreateFlags : 0;
    PFNWP clientProc = nullptr;
    if (clientClass && *clientClass) {
        // Checked before any window is made, so an unknown class name leaves nothing to undo.
        clientProc = PmClassProc(clientClass);
        if (!clientProc)
            return 0;
    }
    HWND frame = PmCreateWindow(PmKind::Frame, parent ? parent : HWND_DESKTOP, 0, resId, PmFrameProc);
    PmWindow* w = PmFind(frame);
    auto* f = new PmFrameWidget(frame);
    w->widget = f;
    // WS_VISIBLE is held back from the stored style, and WinShowWindow shows the frame as the last
    // step.
    w->style = flStyle & ~WS_VISIBLE;
    w->text = title ? title : "";
    f->setWindowFlags(PmFrameFlags(fl, Qt::Window));
    f->setWindowTitle(PmTitleText(w->text.c_str()));
    pmFrameResources(w, f, frame, fl, resId);
    // After a failure the frame may be gone, so w and f must not be touched again.
    if (clientProc && !pmFrameClient(frame, f, clientProc, clientStyle, phwndClient))
        return 0;
    // Fixes whatever size the frame has by now, including one set by FCF_SHELLPOSITION, so it must
    // follow the steps above.
    if (!(fl & FCF_SIZEBORDER))
        f->setFixedSize(f->size());
    if (flStyle & WS_VISIBLE)
        WinShowWindow(frame, TRUE);
    return frame;
}
