// Child windows of the program's own registered classes (WinCreateWindow),
// and the calls that work on any window of the layer: its rectangle, a
// repaint, the focus, the program's pointer per window. Such a child paints
// through its class procedure's WM_PAINT, as a client does; its window text
// is its accessible name.
#include <QApplication>
#include <QPaintEvent>
#include "pm_internal.h"

namespace {

class PmChildWidget : public QWidget {
public:
    PmChildWidget(HWND h, QWidget* parent) : QWidget(parent), hwnd(h) {}
    HWND hwnd;

protected:
    void paintEvent(QPaintEvent* e) override { PmPaintClient(hwnd, this, e->rect()); }
    // A window that shows the focus draws it: paint again when it comes or goes.
    void focusInEvent(QFocusEvent* e) override
    {
        QWidget::focusInEvent(e);
        update();
    }
    void focusOutEvent(QFocusEvent* e) override
    {
        QWidget::focusOutEvent(e);
        update();
    }
};

// The first widget of parent's children in the Tab order, other than skip.
QWidget* pmFirstFocusable(HWND parent, const QWidget* skip)
{
    for (PmWindow* c : PmChildren(parent))
        if (c->widget && c->widget != skip && c->widget->focusPolicy() != Qt::NoFocus)
            return c->widget;
    return nullptr;
}

} // namespace

HWND WinCreateWindow(HWND hwndParent, const char* pszClass, const char* pszName, ULONG flStyle, LONG x, LONG y,
                     LONG cx, LONG cy, HWND hwndOwner, HWND hwndInsertBehind, ULONG id, PVOID pCtlData, PVOID)
{
    PFNWP proc = PmClassProc(pszClass);
    QWidget* parentWidget = PmWidget(hwndParent);
    if (!proc || !parentWidget)
        return 0;
    HWND hwnd = PmCreateWindow(PmKind::Control, hwndParent, hwndOwner ? hwndOwner : hwndParent, id, proc);
    PmWindow* w = PmFind(hwnd);
    w->style = flStyle;
    w->text = pszName ? pszName : "";
    auto* widget = new PmChildWidget(hwnd, parentWidget);
    w->widget = widget;
    widget->setGeometry(QRect(int(x), parentWidget->height() - int(y + cy), std::max(0, int(cx)),
                              std::max(0, int(cy))));
    widget->setFocusPolicy((flStyle & WS_TABSTOP) ? Qt::StrongFocus : Qt::NoFocus);
    widget->setAccessibleName(PmQText(w->text.c_str()));
    if (flStyle & WS_DISABLED)
        widget->setEnabled(false);
    if (flStyle & WS_TABSTOP) {
        PmWindow* behind = PmFind(hwndInsertBehind);
        if (hwndInsertBehind == HWND_TOP) {
            if (QWidget* first = pmFirstFocusable(hwndParent, widget))
                QWidget::setTabOrder(widget, first); // the Tab chain is a ring: this comes first
        } else if (behind && behind->parent == hwndParent && behind->widget) {
            QWidget::setTabOrder(behind->widget, widget);
        }
    }
    widget->setVisible((flStyle & WS_VISIBLE) != 0);
    WinSendMsg(hwnd, WM_CREATE, pCtlData, MPVOID);
    return PmFind(hwnd) ? hwnd : 0;
}

BOOL WinQueryWindowRect(HWND hwnd, RECTL* prcl)
{
    PmWindow* w = PmFind(hwnd);
    if (!w || !w->widget || !prcl)
        return FALSE;
    *prcl = RECTL{0, 0, w->widget->width(), w->widget->height()};
    return TRUE;
}

BOOL WinInvalidateRect(HWND hwnd, const RECTL*, BOOL)
{
    PmWindow* w = PmFind(hwnd);
    if (!w || !w->widget)
        return FALSE;
    w->widget->update();
    return TRUE;
}

HWND WinQueryFocus(HWND)
{
    QWidget* f = QApplication::focusWidget();
    return f ? PmHandleOf(f) : 0;
}

BOOL WinSetWindowPtr(HWND hwnd, LONG index, PVOID p)
{
    PmWindow* w = PmFind(hwnd);
    if (!w || index != QWL_USER)
        return FALSE;
    w->userPtr = p;
    return TRUE;
}

PVOID WinQueryWindowPtr(HWND hwnd, LONG index)
{
    PmWindow* w = PmFind(hwnd);
    return w && index == QWL_USER ? w->userPtr : nullptr;
}
