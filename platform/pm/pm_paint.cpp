// Painting of client windows and of the program's own child windows: a Qt
// paint event becomes WM_ERASEBACKGROUND and WM_PAINT to the window;
// WinBeginPaint, WinFillRect, the Gpi drawing calls and WinEndPaint paint on
// the widget with a QPainter that lives only inside that paint event. PM
// coordinates (origin at the bottom left) become Qt's here and nowhere else.
#include <QPainter>
#include <algorithm>
#include <map>
#include <string>
#include "pm_internal.h"

namespace {

// Carries a PM paint sequence out on a Qt widget. PmPaintClient notes which widget is inside its
// paint event and sends the two messages; WinBeginPaint, called while WM_PAINT is handled, opens a
// painter and returns a handle into the shared map. The drawing calls look that handle up, convert
// coordinates and colours, and draw, until WinEndPaint removes the entry. A handle begun outside
// the paint event has no painter: it can keep a colour and position and measure text, but drawing
// calls on it fail.
struct PmPaint {
    QWidget* widget = nullptr;
    // Owned by the map entry and deleted by WinEndPaint or at the end of PmPaintClient.
    QPainter* painter = nullptr;
    // In Qt coordinates; WinBeginPaint converts it for the caller.
    QRect update;
    LONG color = SYSCLR_WINDOWTEXT; // GpiSetColor
    POINTL current{0, 0};           // GpiMove
};

std::map<HPS, PmPaint> paints;
HPS nextHps = 0x100;
QWidget* paintingWidget = nullptr; // the widget inside its paint event
QRect paintingRect;

RECTL pmToRectl(const QRect& r, int height)
{
    // The right and top edges lie outside the rectangle. With height 100, a QRect at 10,20 sized
    // 30 by 40 gives xLeft 10, yBottom 40, xRight 40, yTop 80.
    return RECTL{r.x(), height - (r.y() + r.height()), r.x() + r.width(), height - r.y()};
}

QRect pmFromRectl(const RECTL& r, int height)
{
    // QRect's second corner is inside the rectangle, hence the two - 1 terms; this exactly undoes
    // pmToRectl.
    return QRect(QPoint(r.xLeft, height - r.yTop), QPoint(r.xRight - 1, height - r.yBottom - 1));
}

QColor pmColor(QWidget* w, LONG color)
{
    // Values from 0 up are plain RGB; negative ones name a palette colour, and an unlisted
    // negative one gets the window background.
    if (color >= 0)
        return QColor(QRgb(ULONG(color) & 0xFFFFFF));
    if (color == SYSCLR_WINDOW)
        return w->palette().color(QPalette::Base);
    if (color == SYSCLR_WINDOWTEXT)
        return w->palette().color(QPalette::WindowText);
    if (color == SYSCLR_HILITEBACKGROUND)
        return w->palette().color(QPalette::Highlight);
    return w->palette().color(QPalette::Window);
}

// The paint of hps while its painter is open, or nullptr.
PmPaint* pmOpenPaint(HPS hps)
{
    auto it = paints.find(hps);
    return it == paints.end() || !it->second.painter ? nullptr : &it->second;
}

} // namespace

void PmPaintClient(HWND hwnd, QWidget* widget, const QRect& update)
{
    // Holds back PmFlushDeletes, so a procedure that runs a message loop here cannot have widgets
    // deleted under this paint event.
    PmQtHandlerScope scope;
    // Saved and put back at the end, so that a paint event nested in this one leaves the outer
    // one's state intact.
    QWidget* outerWidget = paintingWidget;
    QRect outerRect = paintingRect;
    paintingWidget = widget;
    paintingRect = update;
    // A nonzero answer asks for the default fill. Its painter closes with the block, before
    // WM_PAINT lets WinBeginPaint open another on the same widget.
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
    // Outside the paint event there is no update area, so the whole widget is reported.
    p.update = w->widget == paintingWidget ? paintingRect : w->widget->rect();
    bool alreadyOpen = false;
    for (auto& [h, other] : paints)
        alreadyOpen = alreadyOpen || (other.widget == p.widget && other.painter);
    // Qt paints a widget only inside its paint event, and with one painter.
    if (w->widget == paintingWidget && !alreadyOpen)
        p.painter = new QPainter(w->widget);
    if (prclUpdate)
        *prclUpdate = pmToRectl(p.update, w->widget->height());
    // Nothing can be drawn now; this asks Qt for a paint event, which brings a new WM_PAINT.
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

BOOL GpiSetColor(HPS hps, LONG lColor)
{
    auto it = paints.find(hps);
    if (it == paints.end())
        return FALSE;
    it->second.color = lColor;
    return TRUE;
}

BOOL GpiMove(HPS hps, const POINTL* pptlPoint)
{
    auto it = paints.find(hps);
    if (it == paints.end() || !pptlPoint)
        return FALSE;
    it->second.current = *pptlPoint;
    return TRUE;
}

LONG GpiBox(HPS hps, LONG lControl, const POINTL* pptlPoint, LONG, LONG)
{
    PmPaint* p = pmOpenPaint(hps);
    if (!p || !pptlPoint || lControl < DRO_FILL || lControl > DRO_OUTLINEFILL)
        return GPI_ERROR;
    // The box runs from the current position to the given point, in either direction. With height
    // 100, from 10,20 to 30,50 covers Qt columns 10 to 30 and rows 49 to 79.
    int h = p->widget->height();
    LONG left = std::min(p->current.x, pptlPoint->x), right = std::max(p->current.x, pptlPoint->x);
    LONG bottom = std::min(p->current.y, pptlPoint->y), top = std::max(p->current.y, pptlPoint->y);
    // Both corners are inside the box, as on PM.
    QRect r(QPoint(left, h - 1 - top), QPoint(right, h - 1 - bottom));
    QColor c = pmColor(p->widget, p->color);
    if (lControl & DRO_FILL)
        p->painter->fillRect(r, c);
    if (lControl & DRO_OUTLINE) {
        p->painter->setPen(c);
        p->painter->setBrush(Qt::NoBrush);
        // With a one-pixel pen drawRect covers one column and row more than the rectangle's size,
        // so it is shrunk to match the fill.
        p->painter->drawRect(r.adjusted(0, 0, -1, -1));
    }
    p->current = *pptlPoint;
    return GPI_OK;
}

LONG GpiCharStringAt(HPS hps, const POINTL* pptlPoint, LONG lCount, const char* pchString)
{
    PmPaint* p = pmOpenPaint(hps);
    if (!p || !pptlPoint || lCount < 0 || (lCount > 0 && !pchString))
        return GPI_ERROR;
    // The text need not end in a zero byte; lCount bounds the copy.
    QString text = PmQText(std::string(pchString ? pchString : "", size_t(lCount)).c_str());
    p->painter->setPen(pmColor(p->widget, p->color));
    p->painter->setFont(p->widget->font());
    // The baseline of PM row y is Qt row height - y.
    p->painter->drawText(QPoint(pptlPoint->x, p->widget->height() - pptlPoint->y), text);
    // The position moves to the end of the text, so a following call can continue from there.
    p->current = POINTL{pptlPoint->x + p->painter->fontMetrics().horizontalAdvance(text), pptlPoint->y};
    return GPI_OK;
}

BOOL GpiQueryTextBox(HPS hps, LONG lCount1, const char* pchString, LONG lCount2, POINTL* aptlPoints)
{
    auto it = paints.find(hps);
    if (it == paints.end() || lCount1 < 0 || (lCount1 > 0 && !pchString) || !aptlPoints || lCount2 < 0)
        return FALSE;
    QFontMetrics fm(it->second.widget->font());
    int width = fm.horizontalAdvance(PmQText(std::string(pchString ? pchString : "", size_t(lCount1)).c_str()));
    // Offsets from the start of the baseline: top left, bottom left, top right, bottom right, then
    // where the next text starts. Width 50, ascent 12 and descent 3 give 0,12; 0,-3; 50,12; 50,-3;
    // 50,0.
    const POINTL box[TXTBOX_COUNT] = {
        {0, fm.ascent()}, {0, -fm.descent()}, {width, fm.ascent()}, {width, -fm.descent()}, {width, 0}};
    for (LONG i = 0; i < lCount2 && i < TXTBOX_COUNT; ++i)
        aptlPoints[i] = box[i];
    return TRUE;
}

BOOL GpiQueryFontMetrics(HPS hps, LONG lMetricsLength, FONTMETRICS* pfmMetrics)
{
    auto it = paints.find(hps);
    if (it == paints.end() || !pfmMetrics || lMetricsLength < LONG(sizeof(FONTMETRICS)))
        return FALSE;
    QFontMetrics fm(it->second.widget->font());
    // Width and height are at least 1, so a caller may divide by them.
    pfmMetrics->lAveCharWidth = std::max(1, fm.averageCharWidth());
    pfmMetrics->lMaxBaselineExt = std::max(1, fm.height());
    pfmMetrics->lMaxAscender = fm.ascent();
    pfmMetrics->lMaxDescender = fm.descent();
    return TRUE;
}
