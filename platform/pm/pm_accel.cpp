// Accelerator keys: a key pressed in an enabled frame that matches an entry of
// its accelerator table becomes a posted WM_COMMAND before any widget sees it.
// Letters match with or without Shift. A command that names a submenu of the
// menu bar (Alt+C for "Controls") also opens that submenu.
#include <QApplication>
#include <QKeyEvent>
#include <cctype>
#include "pm_internal.h"

namespace {

// The letter or digit of a key, upper case, or 0.
char pmKeyChar(int key)
{
    if (key >= Qt::Key_A && key <= Qt::Key_Z)
        return char('A' + (key - Qt::Key_A));
    if (key >= Qt::Key_0 && key <= Qt::Key_9)
        return char('0' + (key - Qt::Key_0));
    return 0;
}

bool pmAccelMatches(const ACCELDEF& a, const QKeyEvent* e)
{
    Qt::KeyboardModifiers m = e->modifiers();
    if (bool(a.fs & AF_ALT) != bool(m & Qt::AltModifier))
        return false;
    if (bool(a.fs & AF_CONTROL) != bool(m & Qt::ControlModifier))
        return false;
    if ((a.fs & AF_SHIFT) && !(m & Qt::ShiftModifier))
        return false;
    if (!(a.fs & AF_CHAR))
        return false;
    char k = pmKeyChar(e->key());
    return k != 0 && a.key < 128 && std::toupper(a.key) == k;
}

// The enabled frame whose accelerator table holds this key, and the entry.
const ACCELDEF* pmFindAccel(QObject* target, const QKeyEvent* e, HWND* frame)
{
    auto* wd = qobject_cast<QWidget*>(target);
    if (!wd || e->isAutoRepeat())
        return nullptr;
    PmWindow* w = PmFromWidget(wd->window());
    if (!w || w->kind != PmKind::Frame || !w->accel || !w->accel->entries)
        return nullptr;
    if ((w->style & WS_DISABLED) || !w->widget->isEnabled())
        return nullptr;
    for (USHORT i = 0; i < w->accel->count; ++i)
        if (pmAccelMatches(w->accel->entries[i], e)) {
            *frame = w->hwnd;
            return &w->accel->entries[i];
        }
    return nullptr;
}

class PmAccelFilter : public QObject {
protected:
    bool eventFilter(QObject* obj, QEvent* ev) override
    {
        if (ev->type() != QEvent::KeyPress && ev->type() != QEvent::ShortcutOverride)
            return false;
        auto* e = static_cast<QKeyEvent*>(ev);
        HWND frame = 0;
        const ACCELDEF* a = pmFindAccel(obj, e, &frame);
        if (!a)
            return false;
        e->accept();
        if (ev->type() == QEvent::ShortcutOverride)
            return true; // the key press follows; keep Qt's shortcuts out
        WinPostMsg(frame, WM_COMMAND, MPFROMSHORT(a->cmd), MPFROM2SHORT(CMDSRC_ACCELERATOR, FALSE));
        PmOpenSubmenu(frame, a->cmd);
        return true;
    }
};

} // namespace

void PmAccelInstall()
{
    static PmAccelFilter* filter = nullptr;
    if (!filter && qApp) {
        filter = new PmAccelFilter;
        qApp->installEventFilter(filter);
    }
}
