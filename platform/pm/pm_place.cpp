// Window placement in PM coordinates (origin at the desktop's bottom left,
// y the bottom edge) both ways, so that a placement read and set again lands
// in the same place; the restore words of frames; keeping frames on a screen.
#include <QApplication>
#include <QGuiApplication>
#include <QScreen>
#include <QWindow>
#include "pm_internal.h"
#include "pm_qt.h"

QRect PmDesktop()
{
    QScreen* s = QGuiApplication::primaryScreen();
    return s ? s->geometry() : QRect(0, 0, 1024, 768);
}

QRect PmToPm(const QRect& f)
{
    QRect d = PmDesktop();
    return QRect(f.x() - d.x(), (d.y() + d.height()) - (f.y() + f.height()), f.width(), f.height());
}

QRect PmToQt(const QRect& p)
{
    QRect d = PmDesktop();
    return QRect(p.x() + d.x(), (d.y() + d.height()) - (p.y() + p.height()), p.width(), p.height());
}

QRect PmKeepOnScreen(const QRect& pmFrame)
{
    QRect r = PmToQt(pmFrame);
    QScreen* best = QGuiApplication::primaryScreen();
    long bestArea = 0;
    for (QScreen* s : QGuiApplication::screens()) {
        QRect i = s->availableGeometry().intersected(r);
        long area = long(i.width()) * long(i.height());
        if (!i.isEmpty() && area > bestArea) {
            best = s;
            bestArea = area;
        }
    }
    if (!best)
        return pmFrame;
    QRect a = best->availableGeometry();
    r.setWidth(std::clamp(r.width(), 1, std::max(1, a.width())));
    r.setHeight(std::clamp(r.height(), 1, std::max(1, a.height())));
    r.moveLeft(std::clamp(r.x(), a.left(), a.left() + a.width() - r.width()));
    r.moveTop(std::clamp(r.y(), a.top(), a.top() + a.height() - r.height()));
    return PmToPm(r);
}

// The frame rectangle of a top-level widget, decorations included once known.
static QRect pmFrameOf(const QWidget* w) { return w->isVisible() ? w->frameGeometry() : w->geometry(); }

void PmPlaceTopLevel(QWidget* w, const QRect& pmFrame)
{
    QRect q = PmToQt(pmFrame);
    QRect fg = w->frameGeometry(), g = w->geometry();
    int dx = fg.width() - g.width(), dy = fg.height() - g.height();
    w->move(q.topLeft());
    w->resize(std::max(1, q.width() - dx), std::max(1, q.height() - dy));
}

void PmRaise(QWidget* w)
{
    // The headless platform has no stacking and warns on every raise.
    if (QGuiApplication::platformName() != QLatin1String("offscreen"))
        w->raise();
}

BOOL WinFlashWindow(HWND hwnd, BOOL fFlash)
{
    QWidget* wd = PmWidget(hwnd);
    PmWindow* top = wd ? PmFromWidget(wd->window()) : nullptr;
    if (!top || !top->widget)
        return FALSE;
    if (!fFlash || top->flashing || top->widget->isActiveWindow())
        return TRUE;
    top->flashing = true;
    // Qt's alert (X11: _NET_WM_STATE_DEMANDS_ATTENTION) ends by itself when
    // the window becomes active; the urgency hint and the flag end with it.
    QApplication::alert(top->widget, 0);
    PmSetUrgencyHint(top->widget, true);
    if (QWindow* window = top->widget->windowHandle()) {
        HWND h = top->hwnd;
        auto* once = new QObject(window);
        QObject::connect(window, &QWindow::activeChanged, once, [h, window, once] {
            if (!window->isActive())
                return;
            if (PmWindow* w = PmFind(h)) {
                w->flashing = false;
                if (w->widget)
                    PmSetUrgencyHint(w->widget, false);
            }
            once->deleteLater();
        });
    }
    return TRUE;
}

void PmSetTransient(QWidget* w, HWND owner)
{
    w->winId(); // makes the window handle
    // A fixed size reaches the window manager before the window is mapped,
    // so that it offers no maximise button (it decides that at map time).
    if (w->minimumSize() == w->maximumSize()) {
        w->windowHandle()->setMinimumSize(w->minimumSize());
        w->windowHandle()->setMaximumSize(w->maximumSize());
    }
    PmTypeModalWindow(w);
    QWidget* ow = PmWidget(owner);
    if (!ow || !ow->window()->windowHandle())
        return;
    w->windowHandle()->setTransientParent(ow->window()->windowHandle());
}

void PmFrameGeometryChanged(PmWindow* w)
{
    if (!w || !w->widget || w->kind != PmKind::Frame)
        return;
    if (w->widget->windowState() & (Qt::WindowMaximized | Qt::WindowMinimized | Qt::WindowFullScreen))
        return;
    if (!w->widget->isVisible())
        return;
    QWidget* wd = w->widget;
    if (w->hasPendingPlace && wd->frameGeometry().size() != wd->geometry().size()) {
        // The frame was sized before its decorations existed; size it again.
        w->hasPendingPlace = false;
        PmPlaceTopLevel(wd, w->pendingPlace);
    }
    w->restore = PmToPm(w->widget->frameGeometry());
    w->hasRestore = true;
}

BOOL WinQueryWindowPos(HWND hwnd, SWP* pswp)
{
    PmWindow* w = PmFind(hwnd);
    if (!pswp)
        return FALSE;
    *pswp = SWP{};
    if (!w || !w->widget)
        return FALSE;
    QWidget* wd = w->widget;
    QRect r;
    if (wd->isWindow()) {
        r = PmToPm(pmFrameOf(wd));
        if (wd->isMaximized())
            pswp->fl |= SWP_MAXIMIZE;
        if (wd->isMinimized())
            pswp->fl |= SWP_MINIMIZE;
    } else {
        QRect g = wd->geometry();
        int ph = wd->parentWidget() ? wd->parentWidget()->height() : 0;
        r = QRect(g.x(), ph - (g.y() + g.height()), g.width(), g.height());
    }
    pswp->fl |= wd->isVisible() ? SWP_SHOW : SWP_HIDE;
    pswp->x = r.x();
    pswp->y = r.y();
    pswp->cx = r.width();
    pswp->cy = r.height();
    pswp->hwnd = hwnd;
    pswp->hwndInsertBehind = HWND_TOP;
    return TRUE;
}

USHORT WinQueryWindowUShort(HWND hwnd, LONG index)
{
    PmWindow* w = PmFind(hwnd);
    if (!w || !w->widget || w->kind != PmKind::Frame)
        return 0;
    QRect r = w->hasRestore ? w->restore : PmToPm(pmFrameOf(w->widget));
    switch (index) {
    case QWS_XRESTORE:
        return USHORT(r.x());
    case QWS_YRESTORE:
        return USHORT(r.y());
    case QWS_CXRESTORE:
        return USHORT(r.width());
    case QWS_CYRESTORE:
        return USHORT(r.height());
    default:
        return 0;
    }
}

// A frame position read back through a 16-bit restore word: a frame that lay
// a little left of or below the screen comes back as 65531, not -5.
static LONG pmUnwrap16(LONG v) { return v >= 32768 && v <= 65535 ? v - 65536 : v; }

// Applies position, size, state and visibility to a top-level window.
static void pmSetTopLevelPos(PmWindow* w, HWND behind, LONG x, LONG y, LONG cx, LONG cy, ULONG fl)
{
    QWidget* wd = w->widget;
    bool wantMax = fl & SWP_MAXIMIZE, wantMin = fl & SWP_MINIMIZE;
    if (fl & (SWP_MOVE | SWP_SIZE)) {
        QRect r = w->hasRestore ? w->restore : PmToPm(pmFrameOf(wd));
        if (fl & SWP_MOVE)
            r.moveTo(w->kind == PmKind::Frame ? pmUnwrap16(x) : x,
                     w->kind == PmKind::Frame ? pmUnwrap16(y) : y);
        if (fl & SWP_SIZE)
            r.setSize(QSize(std::max<LONG>(1, cx), std::max<LONG>(1, cy)));
        if (w->kind == PmKind::Frame)
            r = PmKeepOnScreen(r);
        if (wd->windowState() & (Qt::WindowMaximized | Qt::WindowMinimized))
            wd->setWindowState(Qt::WindowNoState);
        PmPlaceTopLevel(wd, r);
        w->pendingPlace = r;
        w->hasPendingPlace = !wd->isVisible();
        w->restore = r;
        w->hasRestore = true;
        w->placed = true;
    }
    if (wantMax || wantMin) {
        Qt::WindowStates st = wantMin ? Qt::WindowMinimized : Qt::WindowMaximized;
        wd->setWindowState(st);
    } else if (fl & SWP_RESTORE) {
        wd->setWindowState(Qt::WindowNoState);
    }
    if (fl & SWP_SHOW) {
        wd->show();
        PmFrameGeometryChanged(w); // decorations may be known now
    }
    if (fl & SWP_HIDE)
        wd->hide();
    if ((fl & SWP_ZORDER) && behind == HWND_TOP)
        PmRaise(wd);
    if (fl & SWP_ACTIVATE) {
        PmRaise(wd);
        wd->activateWindow();
    }
}

BOOL WinSetWindowPos(HWND hwnd, HWND behind, LONG x, LONG y, LONG cx, LONG cy, ULONG fl)
{
    PmWindow* w = PmFind(hwnd);
    if (!w || !w->widget)
        return FALSE;
    QWidget* wd = w->widget;
    if (wd->isWindow()) {
        pmSetTopLevelPos(w, behind, x, y, cx, cy, fl);
        return TRUE;
    }
    QRect g = wd->geometry();
    int ph = wd->parentWidget() ? wd->parentWidget()->height() : 0;
    if (fl & SWP_SIZE)
        g.setSize(QSize(std::max<LONG>(0, cx), std::max<LONG>(0, cy)));
    if (fl & SWP_MOVE)
        g.moveTo(x, ph - (y + g.height()));
    else if (fl & SWP_SIZE)
        g.moveTop(g.y());
    wd->setGeometry(g);
    if (fl & SWP_SHOW)
        wd->show();
    if (fl & SWP_HIDE)
        wd->hide();
    return TRUE;
}

BOOL WinShowWindow(HWND hwnd, BOOL show)
{
    PmWindow* w = PmFind(hwnd);
    if (!w || !w->widget)
        return FALSE;
    if (show) {
        w->style |= WS_VISIBLE;
        w->widget->show();
        PmFrameGeometryChanged(w);
        if (w->widget->isWindow()) {
            PmRaise(w->widget);
            w->widget->activateWindow();
        }
    } else {
        w->style &= ~WS_VISIBLE;
        w->widget->hide();
    }
    return TRUE;
}
