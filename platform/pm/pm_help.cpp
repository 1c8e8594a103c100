// F1: the key becomes a posted WM_HELP to the active frame, dialog or message
// box (mp1 the focused control's id, or the highlighted menu item's), and
// WinDefWindowProc hands WM_HELP to the help layer's handler. The layer knows
// nothing of help instances; the handler decides what to show.
#include <QApplication>
#include <QKeyEvent>
#include <QMenu>
#include <QMenuBar>
#include "pm_internal.h"

namespace {

// The frame, dialog or message box a window belongs to.
PmWindow* pmTopOf(HWND hwnd)
{
    PmWindow* w = PmFind(hwnd);
    for (int depth = 0; w && depth < 16; ++depth) {
        if (w->kind == PmKind::Frame || w->kind == PmKind::Dialog || w->kind == PmKind::MessageBox)
            return w;
        w = PmFind(w->parent);
    }
    return nullptr;
}

// The menu item id of an action made from the menu resource (0 for none).
ULONG pmActionId(const QAction* a) { return a && !a->isSeparator() ? a->data().toUInt() : 0; }

// F1 in an open menu or a highlighted menu bar: the frame and the item.
bool pmMenuTarget(QObject* obj, QMSG* m)
{
    ULONG item = 0;
    QWidget* menuWidget = nullptr;
    if (auto* popup = qobject_cast<QMenu*>(QApplication::activePopupWidget())) {
        item = pmActionId(popup->activeAction());
        if (!item)
            item = pmActionId(popup->menuAction()); // no item highlighted: the submenu's own
        menuWidget = popup;
    } else if (auto* bar = qobject_cast<QMenuBar*>(obj); bar && bar->activeAction()) {
        item = pmActionId(bar->activeAction());
        menuWidget = bar;
    } else {
        return false;
    }
    PmWindow* frame = pmTopOf(PmHandleOf(menuWidget));
    if (!frame || frame->kind != PmKind::Frame || !item)
        return false;
    // The menu closes, as it does when the help window takes the focus on PM.
    for (int i = 0; i < 8 && QApplication::activePopupWidget(); ++i)
        QApplication::activePopupWidget()->close();
    *m = QMSG{frame->hwnd, WM_HELP, MPFROMSHORT(item), MPFROM2SHORT(CMDSRC_MENU, FALSE), 0, {0, 0}};
    return true;
}

// F1 in a window of the layer: the active window and its focused control.
bool pmWindowTarget(QObject* obj, QMSG* m)
{
    auto* wd = qobject_cast<QWidget*>(obj);
    if (!wd)
        return false;
    PmWindow* top = pmTopOf(PmHandleOf(wd->window()));
    if (!top || !top->widget || top->widget != wd->window())
        return false;
    if ((top->style & WS_DISABLED) || !top->widget->isEnabled())
        return false; // behind a dialog: input does not reach it
    // The control the key went to (the focused one), else the window's own
    // focus widget, else the window itself.
    ULONG item = top->id;
    QWidget* focus = wd != top->widget ? wd : top->widget->focusWidget();
    if (focus && focus->window() == top->widget)
        if (PmWindow* f = PmFind(PmHandleOf(focus)); f && f != top)
            item = f->id;
    *m = QMSG{top->hwnd, WM_HELP, MPFROMSHORT(item), MPFROM2SHORT(CMDSRC_OTHER, FALSE), 0, {0, 0}};
    return true;
}

class PmHelpKeyFilter : public QObject {
protected:
    bool eventFilter(QObject* obj, QEvent* ev) override
    {
        if (ev->type() != QEvent::KeyPress && ev->type() != QEvent::ShortcutOverride)
            return false;
        auto* e = static_cast<QKeyEvent*>(ev);
        if (e->key() != Qt::Key_F1 || (e->modifiers() & ~Qt::KeypadModifier) != Qt::NoModifier)
            return false;
        QMSG m{};
        if (ev->type() == QEvent::ShortcutOverride) {
            // Claim the key only where the layer will act on it.
            bool ours = qobject_cast<QMenu*>(QApplication::activePopupWidget()) ||
                        PmHandleOf(qobject_cast<QWidget*>(obj)) != 0;
            if (ours)
                e->accept();
            return ours;
        }
        if (!pmMenuTarget(obj, &m) && !pmWindowTarget(obj, &m))
            return false;
        e->accept();
        if (!e->isAutoRepeat())
            PmQueueAppend(m);
        return true;
    }
};

} // namespace

void PmHelpKeyInstall()
{
    static PmHelpKeyFilter* filter = nullptr;
    if (!filter && qApp) {
        filter = new PmHelpKeyFilter;
        qApp->installEventFilter(filter);
    }
}

void PmDefHelp(HWND hwnd, MPARAM mp1, MPARAM mp2)
{
    PmHelpHandler handler = PmCurrentHelpHandler();
    PmWindow* top = pmTopOf(hwnd);
    if (!handler || !top)
        return;
    PmHelpRequest r{top->hwnd, top->id, SHORT1FROMMP(mp1), SHORT1FROMMP(mp2) == CMDSRC_MENU};
    handler(r);
}

HWND PmCreateObjectWindow(PFNWP proc) { return proc ? PmCreateWindow(PmKind::Other, 0, 0, 0, proc) : 0; }

ULONG PmWindowId(HWND hwnd)
{
    PmWindow* w = PmFind(hwnd);
    return w ? w->id : 0;
}
