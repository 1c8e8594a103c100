// Real input for headless tests, through QTest: clicks, double-clicks, keys
// and typing on the widgets of the layer's windows, and what those widgets
// show (place, whole text, colour, decorations). Linked into tests only.
#include <cctype>
#include <QAbstractButton>
#include <QApplication>
#include <QCheckBox>
#include <QGroupBox>
#include <QLabel>
#include <QLineEdit>
#include <QListWidget>
#include <QPushButton>
#include <QRadioButton>
#include <QStyle>
#include <QStyleOptionButton>
#include <QTest>
#include <QTimer>
#include <QWindow>
#include "pm_internal.h"
#include "pm_qt.h"

namespace {

// Each entry point turns a window handle into its Qt widget and either drives that widget with
// synthetic QTest events or reads its state back. Keys first activate the newest enabled top-level
// window, so they reach a modal window when one is open; clicks go straight to the widget named.
// Handles that resolve to no widget make an action do nothing and a query return false or 0.
Qt::Key pmQtKey(PmKey key)
{
    switch (key) {
    case PMKEY_TAB:
        return Qt::Key_Tab;
    case PMKEY_BACKTAB:
        return Qt::Key_Backtab;
    case PMKEY_RETURN:
        return Qt::Key_Return;
    case PMKEY_ENTER:
        return Qt::Key_Enter;
    case PMKEY_ESCAPE:
        return Qt::Key_Escape;
    case PMKEY_SPACE:
        return Qt::Key_Space;
    case PMKEY_BACKSPACE:
        return Qt::Key_Backspace;
    case PMKEY_DOWN:
        return Qt::Key_Down;
    case PMKEY_UP:
        return Qt::Key_Up;
    case PMKEY_HOME:
        return Qt::Key_Home;
    case PMKEY_END:
        return Qt::Key_End;
    case PMKEY_F1:
        return Qt::Key_F1;
    }
    return Qt::Key_unknown;
}

QListWidget* pmList(HWND list) { return qobject_cast<QListWidget*>(PmWidget(list)); }

// Scrolling comes first because the item's rectangle is in viewport coordinates and moves with the
// scroll position. The index must be valid; the callers check it.
QPoint pmItemCenter(QListWidget* l, int index)
{
    l->scrollToItem(l->item(index));
    return l->visualItemRect(l->item(index)).center();
}

// Whether the whole of a control's text is shown in its widget.
bool pmTextFits(QWidget* w)
{
    QFontMetrics fm(w->font());
    if (auto* l = qobject_cast<QLabel*>(w)) {
        // The text is measured as one line against the area left inside the label's frame and
        // margins.
        QRect r = l->contentsRect();
        return fm.horizontalAdvance(l->text()) <= r.width() && fm.height() <= r.height();
    }
    if (auto* g = qobject_cast<QGroupBox*>(w)) {
        QStyleOptionGroupBox opt;
        opt.initFrom(g);
        opt.text = g->title();
        opt.subControls = QStyle::SC_GroupBoxLabel | QStyle::SC_GroupBoxFrame;
        // The style decides where the title goes, so its label rectangle must both end inside the
        // box and be wide enough for the title.
        QRect label = g->style()->subControlRect(QStyle::CC_GroupBox, &opt, QStyle::SC_GroupBoxLabel, g);
        return label.right() < g->width() && fm.horizontalAdvance(g->title()) <= label.width();
    }
    if (auto* b = qobject_cast<QPushButton*>(w)) {
        int margin = b->style()->pixelMetric(QStyle::PM_ButtonMargin, nullptr, b);
        // text() returns a copy, so stripping the mnemonic mark leaves the button alone: "&Yes" is
        // measured as "Yes".
        return fm.horizontalAdvance(b->text().remove(QLatin1Char('&'))) + margin <= b->width() &&
               fm.height() <= b->height();
    }
    // Push buttons are abstract buttons too, so they have to be handled before this test.
    if (auto* b = qobject_cast<QAbstractButton*>(w)) {
        // Check box and radio button: the indicator, its spacing, the text.
        bool radio = qobject_cast<QRadioButton*>(w) != nullptr;
        QStyle* st = b->style();
        int indicator = st->pixelMetric(
            radio ? QStyle::PM_ExclusiveIndicatorWidth : QStyle::PM_IndicatorWidth, nullptr, b);
        int spacing = st->pixelMetric(
            radio ? QStyle::PM_RadioButtonLabelSpacing : QStyle::PM_CheckBoxLabelSpacing, nullptr, b);
        return indicator + spacing + fm.horizontalAdvance(b->text().remove(QLatin1Char('&'))) <= b->width() &&
               fm.height() <= b->height();
    }
    // Other kinds of widget are not measured and count as fitting.
    return true;
}

// The top-level window that takes input now (the newest enabled one shown),
// made active first, as the window manager does when a modal window opens.
QWidget* pmInputTop()
{
    QWidget* top = nullptr;
    // The last match wins. A modal loop disables the other top-level windows, which leaves its own
    // window as the one found.
    for (PmWindow* t : PmTopLevels())
        if (t->widget && t->widget->isVisible() && t->widget->isEnabled())
            top = t->widget;
    if (top && !top->isActiveWindow()) {
        top->activateWindow();
        (void)QTest::qWaitForWindowActive(top, 1000); // the caller checks what it needs
    }
    return top;
}

// Where a key typed now goes.
QWidget* pmFocusWidget()
{
    QWidget* top = pmInputTop();
    // Qt reports no focus widget while none of its windows is active; the window's remembered
    // focus child then stands in, or the window itself.
    QWidget* f = QApplication::focusWidget();
    if (!f && top)
        f = top->focusWidget() ? top->focusWidget() : top;
    return f;
}

} // namespace

void PmInputClick(HWND hwnd)
{
    QWidget* w = PmWidget(hwnd);
    if (!w)
        return;
    // The click lands near the left edge, on the indicator, since the centre of a wide control may
    // lie past a short label, where a click does not toggle it.
    if (qobject_cast<QCheckBox*>(w) || qobject_cast<QRadioButton*>(w))
        QTest::mouseClick(w, Qt::LeftButton, {}, QPoint(6, w->height() / 2));
    else if (auto* l = qobject_cast<QListWidget*>(w))
        QTest::mouseClick(l->viewport(), Qt::LeftButton);
    else
        QTest::mouseClick(w, Qt::LeftButton);
}

void PmInputClickItem(HWND list, int index)
{
    QListWidget* l = pmList(list);
    if (!l || index < 0 || index >= l->count())
        return;
    QTest::mouseClick(l->viewport(), Qt::LeftButton, {}, pmItemCenter(l, index));
}

void PmInputDoubleClickItem(HWND list, int index)
{
    QListWidget* l = pmList(list);
    if (!l || index < 0 || index >= l->count())
        return;
    QPoint p = pmItemCenter(l, index);
    QTest::mouseClick(l->viewport(), Qt::LeftButton, {}, p);
    QTest::mouseDClick(l->viewport(), Qt::LeftButton, {}, p);
}

// Keys go where the focus is: a window given the focus gets it for real
// (its focus-in handled) before the key comes.
static void pmTakeFocus(QWidget* w)
{
    // The window is activated first, because setFocus() gives real keyboard focus only inside the
    // active window.
    pmInputTop();
    if (w && !w->hasFocus()) {
        w->setFocus(Qt::TabFocusReason);
        QCoreApplication::processEvents();
    }
}

// A handle of 0 sends the key to whatever has the focus now.
void PmInputKey(HWND hwnd, PmKey key)
{
    QWidget* w = hwnd ? PmWidget(hwnd) : pmFocusWidget();
    if (!w)
        return;
    pmTakeFocus(w);
    QTest::keyClick(w, pmQtKey(key));
}

void PmInputAltKey(char letter)
{
    // The cast to uchar matters: std::tolower is undefined for negative char values.
    if (QWidget* w = pmFocusWidget())
        QTest::keyClick(w, char(std::tolower(uchar(letter))), Qt::AltModifier);
}

void PmInputType(HWND hwnd, const char* text)
{
    if (QWidget* w = PmWidget(hwnd)) {
        pmTakeFocus(w);
        QTest::keyClicks(w, PmQText(text));
    }
}

HWND PmInputFocus()
{
    QWidget* w = pmFocusWidget();
    return w ? PmHandleOf(w) : 0;
}

bool PmInputWaitShown(HWND hwnd)
{
    QWidget* w = PmWidget(hwnd);
    return w && QTest::qWaitForWindowExposed(w, 5000);
}

bool PmInputView(HWND control, PmControlView* view)
{
    QWidget* w = PmWidget(control);
    if (!w || !view)
        return false;
    // The position is Qt's, relative to the parent widget with y growing downwards, not PM's
    // bottom-left origin.
    view->x = w->x();
    view->y = w->y();
    view->cx = w->width();
    view->cy = w->height();
    view->textFits = pmTextFits(w);
    QPalette::ColorRole role =
        qobject_cast<QAbstractButton*>(w) ? QPalette::ButtonText : QPalette::WindowText;
    if (qobject_cast<QLineEdit*>(w) || qobject_cast<QListWidget*>(w))
        role = QPalette::Text;
    // The mask drops the alpha byte: opaque red, 0xFFFF0000, becomes 0xFF0000.
    view->textColor = long(w->palette().color(role).rgb() & 0xFFFFFF);
    return true;
}

bool PmInputDialogUnits(HWND dlg, int* charWidth, int* charHeight, int* cx, int* cy)
{
    QWidget* w = PmWidget(dlg);
    if (!w)
        return false;
    PmDialogCharBox(w, charWidth, charHeight);
    *cx = w->width();
    *cy = w->height();
    return true;
}

bool PmInputDecorations(HWND top, PmDecorations* d)
{
    QWidget* w = PmWidget(top);
    if (!w || !w->isWindow() || !d)
        return false;
    Qt::WindowFlags f = w->windowFlags();
    // Without the customize hint the window has default decorations, so every part counts as
    // present. With it, only the parts asked for do: title hint alone gives titleBar true and
    // closeButton false.
    bool custom = f & Qt::CustomizeWindowHint;
    d->titleBar = !custom || (f & Qt::WindowTitleHint);
    d->systemMenu = !custom || (f & Qt::WindowSystemMenuHint);
    d->closeButton = !custom || (f & Qt::WindowCloseButtonHint);
    d->minButton = !custom || (f & Qt::WindowMinimizeButtonHint);
    d->maxButton = !custom || (f & Qt::WindowMaximizeButtonHint);
    d->keptAbove = 0;
    // There is no native window handle until the widget has been created natively; keptAbove then
    // stays 0, as it does when the parent is not one of the layer's windows.
    if (QWindow* wh = w->windowHandle())
        if (QWindow* parent = wh->transientParent())
            for (PmWindow* t : PmTopLevels())
                if (t->widget && t->widget->windowHandle() == parent)
                    d->keptAbove = t->hwnd;
    return true;
}

bool PmInputFlashing(HWND top)
{
    PmWindow* w = PmFind(top);
    return w && w->flashing;
}

HWND PmInputMessageBox()
{
    HWND box = 0;
    // An answered box can stay in the table while a modal window above it still runs, so dismissed
    // ones are skipped. Of several open boxes the last is returned.
    for (PmWindow* t : PmTopLevels())
        if (t->kind == PmKind::MessageBox && !t->dismissed && t->widget && t->widget->isVisible())
            box = t->hwnd;
    return box;
}

bool PmInputPressBoxButton(HWND box, const char* text)
{
    QWidget* w = PmWidget(box);
    if (!w)
        return false;
    for (QPushButton* b : w->findChildren<QPushButton*>())
        if (b->text() == QLatin1String(text)) {
            // A box behind a newer modal window is disabled, and a user could not press its button
            // either.
            if (!b->isEnabled() || !b->window()->isEnabled())
                return false;
            // The click only posts WM_COMMAND; true means the button was pressed, and the box
            // closes once its loop handles the message.
            QTest::mouseClick(b, Qt::LeftButton);
            return true;
        }
    return false;
}

// A modal call blocks its caller, so steps meant for the window it opens are queued beforehand and
// run from the event loop.
void PmInputSoon(std::function<void()> steps)
{
    QTimer::singleShot(0, qApp, [steps] { steps(); });
}

void PmInputPaintNow(HWND top)
{
    // repaint() paints before it returns, whereas update() would wait for the event loop.
    if (QWidget* w = PmWidget(top))
        w->repaint();
}
