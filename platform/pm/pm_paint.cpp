// Painting of client windows: a Qt paint event becomes WM_ERASEBACKGROUND and
// WM_PAINT to the client; WinBeginPaint, WinFillRect and WinEndPaint paint on
// the widget with a QPainter that lives only inside that paint event.
#include <QPainter>
#include <map>
#include "pm_internal.h"

namespace {

struct PmPaint {
    QWidget* widget = nullptr;
    QPainter* painter = nullptr;
    QRect update;
};

std::map<HPS, PmPaint> paints;
HPS nextHps = 0x100;
QWidget* paintingWidget = nullptr; // the widget inside its paint event
QRect paintingRect;

RECTL pmToRectl(const QRect& r, int height)
{
    return RECTL{r.x(), height - (r.y() + r.height()), r.x() + r.width(), height - r.y()};
}

QRect pmFromRectl(const RECTL& r, int height)
{
    return QRect(QPoint(r.xLeft, height - r.yTop), QPoint(r.xRight - 1, height - r.yBottom - 1));
}

QColor pmColor(QWidget* w, LONG color)
{
    if (color >= 0)
        return QColor(QRgb(ULONG(color) & 0xFFFFFF));
    if (color == SYSCLR_WINDOW)
        return w->palette().color(QPalette::Base);
    return w->palette().color(QPalette::Window);
}

} // namespace

void PmPaintClient(HWND hwnd, QWidget* widget, const QRect& update)
{
    PmQtHandlerScope scope;
    QWidget* outerWidget = paintingWidget;
    QRect outerRect = paintingRect;
    paintingWidget = widget;
    paintingRect = update;
    if (WinSendMsg(hwnd, WM_ERASEBACKGROUND, 0, 0) != 0) {
        QPainter p(widget);
        p.fillRect(update, pmColor(widget, SYSCLR_WINDOW));
    }
    WinSendMsg(hwnd, WM_PAINT, 0, 0);
    // A painter left open by a procedure ends with its paint event.
    for (auto it = paints.begin(); it != paints.end();) {
        if (it->second.widget == widget) {
            delete it->second.painter;
            it = paints.erase(it);
        } else {
            ++it;
        }
    }
    paintingWidget = outerWidget;
    paintingRect = outerRect;
}

HPS WinBeginPaint(HWND hwnd, HPS, RECTL* prclUpdate)
{
    PmWindow* w = PmFind(hwnd);
    if (!w || !w->widget)
        return 0;
    PmPaint p;
    p.widget = w->widget;
    p.update = w->widget == paintingWidget ? paintingRect : w->widget->rect();
    bool alreadyOpen = false;
    for (auto& [h, other] : paints)
        alreadyOpen = alreadyOpen || (other.widget == p.widget && other.painter);
    // Qt paints a widget only inside its paint event, and with one painter.
    if (w->widget == paintingWidget && !alreadyOpen)
        p.painter = new QPainter(w->widget);
    if (prclUpdate)
        *prclUpdate = pmToRectl(p.update, w->widget->height());
    if (!p.painter)
        w->widget->update();
    HPS h = nextHps++;
    paints[h] = p;
    return h;
}

BOOL WinFillRect(HPS hps, const RECTL* prcl, LONG color)
{
    auto it = paints.find(hps);
    if (it == paints.end() || !prcl || !it->second.painter)
        return FALSE;
    PmPaint& p = it->second;
    p.painter->fillRect(pmFromRectl(*prcl, p.widget->height()), pmColor(p.widget, color));
    return TRUE;
}

BOOL WinEndPaint(HPS hps)
{
    auto it = paints.find(hps);
    if (it == paints.end())
        return FALSE;
    delete it->second.painter;
    paints.erase(it);
    return TRUE;
}
