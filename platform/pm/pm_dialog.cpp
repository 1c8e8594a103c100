// Modal dialogs from templates: the dialog window and its controls laid out
// in dialog units (horizontal: a quarter of the font's average character
// width, vertical: an eighth of its height; from the bottom left), WM_INITDLG
// with the creation parameter, the modal loop, and the default procedure.
#include <QCloseEvent>
#include <QKeyEvent>
#include <QLabel>
#include <QLineEdit>
#include <QPushButton>
#include <QWindow>
#include "pm_internal.h"
#include "pm_qt.h"

namespace {

void pmMoveDialog(QWidget* d, QPoint pmBottomLeft);

class PmDialogWidget : public QWidget {
public:
    PmDialogWidget(HWND h, Qt::WindowFlags f) : QWidget(nullptr, f), hwnd(h) {}
    HWND hwnd;
    QPoint pmOrigin;     // where the frame's bottom left belongs (PM coordinates)
    bool framed = false; // placed again once the decorations were known

protected:
    // The window manager adds its decorations after the dialog is shown; the
    // first move that shows them places the whole frame again, so that its
    // bottom left, not the client's, sits at the template position.
    void moveEvent(QMoveEvent* e) override
    {
        QWidget::moveEvent(e);
        if (!framed && isVisible() && frameGeometry().size() != geometry().size()) {
            framed = true;
            pmMoveDialog(this, pmOrigin);
        }
    }
    void closeEvent(QCloseEvent* e) override
    {
        e->ignore();
        if (isEnabled())
            WinPostMsg(hwnd, WM_CLOSE, 0, 0);
    }
    void keyPressEvent(QKeyEvent* e) override
    {
        Qt::KeyboardModifiers m = e->modifiers() & ~Qt::KeypadModifier;
        if (e->key() == Qt::Key_Escape && m == Qt::NoModifier) {
            WinPostMsg(hwnd, WM_COMMAND, MPFROMSHORT(DID_CANCEL), MPFROM2SHORT(CMDSRC_OTHER, FALSE));
            return;
        }
        if ((e->key() == Qt::Key_Return || e->key() == Qt::Key_Enter) && m == Qt::NoModifier) {
            // Enter anywhere else presses the default push button, if any.
            for (PmWindow* c : PmChildren(hwnd))
                if (c->controlClass == WC_BUTTON && (c->style & 0x000F) == BS_PUSHBUTTON &&
                    (c->style & BS_DEFAULT) && c->widget && c->widget->isEnabled()) {
                    static_cast<QPushButton*>(c->widget.data())->click();
                    return;
                }
        }
        QWidget::keyPressEvent(e);
    }
};

// The dialog font. Dialog units follow the font's whole-pixel average
// character width, so how much room a text gets depends on the family and the
// size: DejaVu Sans at 10 points leaves every text of the templates at least
// a tenth to spare (at 9 points the rounding leaves "want to time." almost
// none). The size is in points, so it follows the screen's resolution.
QFont pmDialogFont()
{
    QFont f;
    f.setFamilies(
        {QStringLiteral("DejaVu Sans"), QStringLiteral("Nimbus Sans"), QStringLiteral("Liberation Sans")});
    f.setStyleHint(QFont::SansSerif);
    f.setPointSize(10);
    return f;
}

struct PmUnits {
    int cw, ch; // average character width and height of the dialog font
    int x(int du) const { return (du * cw + 2) / 4; }
    int y(int du) const { return (du * ch + 4) / 8; }
};

PmUnits pmUnits(const QWidget* w)
{
    PmUnits u{1, 1};
    PmDialogCharBox(w, &u.cw, &u.ch);
    return u;
}

// A control's rectangle in Qt coordinates of a client area of height h.
QRect pmItemRect(const PmUnits& u, const DLGITEMDEF& it, int h)
{
    int left = u.x(it.x), right = u.x(it.x + it.cx);
    int bottom = h - u.y(it.y), top = h - u.y(it.y + it.cy);
    QRect r(QPoint(left, top), QPoint(right - 1, bottom - 1));
    if (it.controlClass == WC_ENTRYFIELD && (it.style & ES_MARGIN)) {
        // The margin lies outside the given rectangle, as on PM; keep the text readable.
        int need = u.ch + 8;
        int grow = std::max(2, (need - r.height() + 1) / 2);
        r.adjust(-2, -grow, 2, grow);
    }
    return r;
}

// Where a dialog's bottom left goes: its template position from the screen's
// bottom left (FS_SCREENALIGN) or from the owner's.
QPoint pmDialogOrigin(const DLGTEMPLATEDEF* t, const PmUnits& u, HWND owner)
{
    QPoint origin(0, 0);
    if (!(t->frameStyle & FS_SCREENALIGN)) {
        HWND ownerFrame = WinQueryWindow(owner, QW_FRAMEHWND);
        SWP swp;
        if (ownerFrame && WinQueryWindowPos(ownerFrame, &swp))
            origin = QPoint(swp.x, swp.y);
    }
    return origin + QPoint(u.x(t->x), u.y(t->y));
}

// Moves a dialog's frame, decorations included as far as known, to its place
// and keeps it on the screen.
void pmMoveDialog(QWidget* d, QPoint pmBottomLeft)
{
    static_cast<PmDialogWidget*>(d)->pmOrigin = pmBottomLeft;
    QRect fg = d->frameGeometry(), g = d->geometry();
    QSize frame(d->width() + fg.width() - g.width(), d->height() + fg.height() - g.height());
    QRect pm = PmKeepOnScreen(QRect(pmBottomLeft, frame));
    d->move(PmToQt(pm).topLeft());
}

// A label with a mnemonic (DT_MNEMONIC) leads to the next control that
// takes the focus, as a static text's mnemonic does on PM.
void pmSetBuddies(HWND dlg)
{
    QLabel* waiting = nullptr;
    for (PmWindow* c : PmChildren(dlg)) {
        if (!c->widget)
            continue;
        if (c->controlClass == WC_STATIC && (c->style & DT_MNEMONIC)) {
            waiting = qobject_cast<QLabel*>(c->widget.data());
        } else if (waiting && c->widget->focusPolicy() != Qt::NoFocus) {
            waiting->setBuddy(c->widget);
            waiting = nullptr;
        }
    }
}

HWND pmCreateDialog(HWND parent, HWND owner, PFNWP proc, const DLGTEMPLATEDEF* t)
{
    HWND dlg = PmCreateWindow(PmKind::Dialog, parent ? parent : HWND_DESKTOP, owner, t->id, proc);
    PmWindow* w = PmFind(dlg);
    w->style = t->frameStyle;
    w->text = t->title ? t->title : "";
    auto* d = new PmDialogWidget(dlg, PmFrameFlags(t->frameFlags, Qt::Dialog));
    w->widget = d;
    d->setWindowTitle(PmTitleText(w->text.c_str()));
    d->setFont(pmDialogFont());
    d->setFocusPolicy(Qt::ClickFocus); // may hold the focus, but Tab walks only the controls
    PmApplyColors(d, t->foreground, t->background);
    PmUnits u = pmUnits(d);
    QSize client(std::max(1, u.x(t->cx)), std::max(1, u.y(t->cy)));
    d->setFixedSize(client);
    int group = 0;
    for (USHORT i = 0; t->items && i < t->count; ++i) {
        const DLGITEMDEF& it = t->items[i];
        if (it.style & WS_GROUP)
            ++group;
        HWND c = PmCreateControl(dlg, it, d, group);
        if (QWidget* cw = PmWidget(c))
            cw->setGeometry(pmItemRect(u, it, client.height()));
    }
    pmSetBuddies(dlg);
    pmMoveDialog(d, pmDialogOrigin(t, u, owner));
    PmSetTransient(d, owner);
    return dlg;
}

// The first enabled control that is a tab stop: where the focus starts.
HWND pmFirstTabStop(HWND dlg)
{
    for (PmWindow* c : PmChildren(dlg))
        if ((c->style & WS_TABSTOP) && !(c->style & WS_DISABLED))
            return c->hwnd;
    return 0;
}

} // namespace

void PmDialogCharBox(const QWidget* w, int* charWidth, int* charHeight)
{
    QFontMetrics fm(w->font());
    *charWidth = std::max(1, fm.averageCharWidth());
    *charHeight = std::max(1, fm.height());
}

BOOL WinMapDlgPoints(HWND hwndDlg, POINTL* prgwptl, ULONG cwpt, BOOL fCalcWindowCoords)
{
    QWidget* d = PmWidget(hwndDlg);
    if (!d || (!prgwptl && cwpt))
        return FALSE;
    PmUnits u = pmUnits(d);
    for (ULONG i = 0; i < cwpt; ++i) {
        POINTL& p = prgwptl[i];
        if (fCalcWindowCoords)
            p = POINTL{u.x(p.x), u.y(p.y)};
        else
            p = POINTL{(p.x * 4 + u.cw / 2) / u.cw, (p.y * 8 + u.ch / 2) / u.ch};
    }
    return TRUE;
}

ULONG WinDlgBox(HWND parent, HWND owner, PFNWP dlgProc, HMODULE, ULONG dlgId, PVOID createParams)
{
    const DLGTEMPLATEDEF* t = PmFindDialog(dlgId);
    if (!PmAppReady() || !t || !dlgProc)
        return DID_ERROR;
    HWND dlg = pmCreateDialog(parent, owner, dlgProc, t);
    HWND focus = pmFirstTabStop(dlg);
    MRESULT r = WinSendMsg(dlg, WM_INITDLG, MPFROMHWND(focus), createParams);
    PmWindow* w = PmFind(dlg);
    if (w && !w->dismissed) {
        // FALSE from WM_INITDLG: the focus goes to the first tab stop.
        if (!r && focus)
            WinSetFocus(HWND_DESKTOP, focus);
        w->widget->show();
        // Decorations are known now: place the frame again.
        pmMoveDialog(w->widget, pmDialogOrigin(t, pmUnits(w->widget), owner));
        PmRaise(w->widget);
        w->widget->activateWindow();
        PmRunModal(dlg, [dlg, t] {
            PmModalStart s;
            s.hwnd = dlg;
            s.id = t->id;
            s.caption = t->title ? t->title : "";
            PmCallModalHook(s);
        });
    }
    return PmEndModal(dlg, owner, DID_ERROR);
}

BOOL WinDismissDlg(HWND hwnd, ULONG result)
{
    PmWindow* w = PmFind(hwnd);
    if (!w || w->kind != PmKind::Dialog)
        return FALSE;
    w->dismissed = true;
    w->result = result;
    if (w->widget)
        w->widget->hide();
    PmWake();
    return TRUE;
}

MRESULT WinDefDlgProc(HWND hwnd, ULONG msg, MPARAM mp1, MPARAM mp2)
{
    switch (msg) {
    case WM_INITDLG:
        return MRFROMLONG(FALSE);
    case WM_COMMAND:
        WinDismissDlg(hwnd, SHORT1FROMMP(mp1));
        return 0;
    case WM_CLOSE:
        // Closing a dialog cancels it; it never ends the program.
        WinPostMsg(hwnd, WM_COMMAND, MPFROMSHORT(DID_CANCEL), MPFROM2SHORT(CMDSRC_OTHER, FALSE));
        return 0;
    case WM_CONTROL:
        return 0;
    default:
        return WinDefWindowProc(hwnd, msg, mp1, mp2);
    }
}

MRESULT WinSendDlgItemMsg(HWND dlg, ULONG id, ULONG msg, MPARAM mp1, MPARAM mp2)
{
    return WinSendMsg(WinWindowFromID(dlg, id), msg, mp1, mp2);
}
