// The window table: handles, classes, parents, owners, ids and texts, and the
// calls that look windows up or destroy them. Handles are never reused, so a
// stale handle simply names no window.
#include <QApplication>
#include <cstring>
#include <map>
#include <memory>
#include "codepage.h"
#include "pm_internal.h"
#include "pm_qt.h"

namespace {

// Keeps every window of the layer in one table and routes messages to the procedures.
// PmCreateWindow only adds an entry; its widget is attached elsewhere. Destruction has stages:
// WinDestroyWindow marks the entry destroyed, which hides it from PmFind, pmFree erases it once no
// WinSendMsg is running on it, and the widget waits in a list until PmFlushDeletes runs outside
// any Qt handler. Code that sends a message should therefore look its window up again by handle
// afterwards.
struct PmClass {
    PFNWP proc;
    ULONG style;
};

std::map<HWND, std::unique_ptr<PmWindow>> windows; // ordered by creation
std::map<std::string, PmClass> classes;
// Each pointer turns null by itself if Qt deletes the widget first, for example along with its
// parent.
std::vector<QPointer<QWidget>> pendingDeletes;
HWND nextHandle = 0x1000;
// Number of PmQtHandlerScope objects alive; widgets are deleted only at 0.
int qtHandlerDepth = 0;

// Frees a destroyed window's entry once nothing handles its messages.
void pmFree(HWND hwnd)
{
    auto it = windows.find(hwnd);
    // While busy is above 0 a WinSendMsg further up the stack still uses the entry; the last one
    // to return calls here again.
    if (it == windows.end() || !it->second->destroyed || it->second->busy > 0)
        return;
    PmDeleteWidgetLater(it->second->widget);
    windows.erase(it);
}

} // namespace

// Held on the stack by code that runs inside a Qt event handler; scopes may nest.
PmQtHandlerScope::PmQtHandlerScope() { ++qtHandlerDepth; }
PmQtHandlerScope::~PmQtHandlerScope() { --qtHandlerDepth; }

PmWindow* PmFind(HWND hwnd)
{
    // A destroyed entry can still be in the table, but counts as no window.
    auto it = windows.find(hwnd);
    if (it == windows.end() || it->second->destroyed)
        return nullptr;
    return it->second.get();
}

HWND PmCreateWindow(PmKind kind, HWND parent, HWND owner, ULONG id, PFNWP proc)
{
    auto w = std::make_unique<PmWindow>();
    w->hwnd = nextHandle++;
    w->kind = kind;
    w->parent = parent;
    w->owner = owner;
    w->id = id;
    w->proc = proc;
    HWND h = w->hwnd;
    windows[h] = std::move(w);
    return h;
}

std::vector<PmWindow*> PmChildren(HWND parent)
{
    // Handles only grow, so the list runs from oldest to newest. The pointers belong to the table
    // and end when their window is freed.
    std::vector<PmWindow*> out;
    for (auto& [h, w] : windows)
        if (!w->destroyed && w->parent == parent)
            out.push_back(w.get());
    return out;
}

std::vector<PmWindow*> PmTopLevels()
{
    // Also in creation order, which the search for the newest modal window relies on.
    std::vector<PmWindow*> out;
    for (auto& [h, w] : windows)
        if (!w->destroyed &&
            (w->kind == PmKind::Frame || w->kind == PmKind::Dialog || w->kind == PmKind::MessageBox))
            out.push_back(w.get());
    return out;
}

PmWindow* PmFromWidget(const QWidget* widget)
{
    if (!widget)
        return nullptr;
    for (auto& [h, w] : windows)
        if (!w->destroyed && w->widget == widget)
            return w.get();
    return nullptr;
}

void PmDeleteWidgetLater(QWidget* widget)
{
    if (!widget)
        return;
    // Disappears at once, though the object lives on, since one of its own event handlers may be
    // running.
    widget->hide();
    pendingDeletes.push_back(widget);
}

void PmFlushDeletes()
{
    if (qtHandlerDepth > 0 || pendingDeletes.empty())
        return;
    std::vector<QPointer<QWidget>> now;
    // Deleting a widget can add to pendingDeletes; the swap keeps this loop's list fixed and
    // leaves additions for the next flush.
    now.swap(pendingDeletes);
    for (auto& p : now)
        delete p.data(); // a child deleted with its parent is null already
}

QWidget* PmWidget(HWND hwnd)
{
    PmWindow* w = PmFind(hwnd);
    return w ? w->widget.data() : nullptr;
}

HWND PmHandleOf(const QWidget* widget)
{
    for (const QWidget* w = widget; w; w = w->parentWidget())
        if (PmWindow* pw = PmFromWidget(w))
            return pw->hwnd;
    return 0;
}

QString PmQText(const char* s)
{
    QString out;
    // The cast to uchar keeps bytes above 127 from turning negative where char is signed.
    for (const char* p = s ? s : ""; *p; ++p)
        out += QChar(char16_t(Cp1252ToChar(uchar(*p))));
    return out;
}

std::string PmCText(const QString& s)
{
    std::string out;
    out.reserve(size_t(s.size()));
    for (QChar c : s) {
        // A character with no code page 1252 byte becomes a question mark, so the result has one
        // byte per QChar.
        int b = CharToCp1252(c.unicode());
        out += b < 0 ? '?' : char(b);
    }
    return out;
}

QString PmTitleText(const char* s)
{
    QString title = PmQText(s);
    // Qt takes [*] in a title as the place of its modified mark; doubled, it shows as plain text.
    title.replace(QLatin1String("[*]"), QLatin1String("[*][*]"));
    return title;
}

QString PmMnemonic(const char* s)
{
    QString out;
    for (const char* p = s ? s : ""; *p; ++p) {
        // PM marks the mnemonic with ~, Qt with &, so a real & must be doubled: "~Cut & Paste"
        // becomes "&Cut && Paste".
        if (*p == '~')
            out += QLatin1Char('&');
        else if (*p == '&')
            out += QLatin1String("&&");
        else
            out += QChar(char16_t(Cp1252ToChar(uchar(*p))));
    }
    return out;
}

BOOL WinRegisterClass(HAB, const char* className, PFNWP proc, ULONG style, ULONG)
{
    if (!className || !*className || !proc)
        return FALSE;
    // Registering a name again replaces its procedure and style.
    classes[className] = PmClass{proc, style};
    return TRUE;
}

// The procedure registered for a class, or nullptr.
PFNWP PmClassProc(const char* className)
{
    auto it = classes.find(className ? className : "");
    return it == classes.end() ? nullptr : it->second.proc;
}

MRESULT WinSendMsg(HWND hwnd, ULONG msg, MPARAM mp1, MPARAM mp2)
{
    PmWindow* w = PmFind(hwnd);
    if (!w || !w->proc)
        return 0;
    // Keeps w valid through the call even if the procedure destroys its own window; calls nest, so
    // this is a count.
    ++w->busy;
    MRESULT r = w->proc(hwnd, msg, mp1, mp2);
    --w->busy;
    // By handle, because the window may have been destroyed during the call; it does nothing for a
    // live one.
    pmFree(hwnd);
    return r;
}

BOOL WinDestroyWindow(HWND hwnd)
{
    PmWindow* w = PmFind(hwnd);
    if (!w)
        return FALSE;
    if (w->destroying)
        return TRUE; // asked again from its own WM_DESTROY
    w->destroying = true;
    // The window hears WM_DESTROY first, then its children are destroyed.
    WinSendMsg(hwnd, WM_DESTROY, 0, 0);
    w = PmFind(hwnd);
    if (!w)
        return TRUE;
    // Set before the dependents go, so messages they send to this window from their own WM_DESTROY
    // return 0.
    w->destroyed = true;
    if (w->widget)
        w->widget->hide();
    // Its children go too, and the dialogs and boxes it owns.
    std::vector<HWND> dependents;
    // Handles are collected first because destroying a window erases from the map being walked.
    // One that has already gone with another dependent is simply not found.
    for (auto& [h, other] : windows)
        if (!other->destroyed && (other->parent == hwnd || other->owner == hwnd))
            dependents.push_back(h);
    for (HWND h : dependents)
        WinDestroyWindow(h);
    // If the window is being destroyed from one of its own messages, this leaves the entry for
    // WinSendMsg to free.
    pmFree(hwnd);
    return TRUE;
}

BOOL WinIsWindow(HAB, HWND hwnd) { return PmFind(hwnd) ? TRUE : FALSE; }

HWND WinWindowFromID(HWND parent, ULONG id)
{
    for (PmWindow* w : PmChildren(parent))
        if (w->id == id)
            return w->hwnd;
    return 0;
}

HWND WinQueryWindow(HWND hwnd, LONG cmd)
{
    PmWindow* w = PmFind(hwnd);
    if (!w)
        return 0;
    switch (cmd) {
    case QW_PARENT:
        return w->parent;
    case QW_OWNER:
        return w->owner;
    case QW_FRAMEHWND:
        if (w->kind == PmKind::Frame || w->kind == PmKind::Dialog)
            return hwnd;
        // A client's parent is its frame; other kinds, such as controls and message boxes, give 0.
        return w->kind == PmKind::Client ? w->parent : 0;
    default:
        return 0;
    }
}

BOOL WinSetFocus(HWND, HWND hwnd)
{
    PmWindow* w = PmFind(hwnd);
    if (!w || !w->widget)
        return FALSE;
    // Keyboard focus takes effect only in the active window, so a top-level window is activated
    // first.
    if (w->widget->isWindow()) {
        w->widget->activateWindow();
        if (w->widget->focusPolicy() == Qt::NoFocus)
            w->widget->setFocusPolicy(Qt::ClickFocus);
    }
    w->widget->setFocus(Qt::OtherFocusReason);
    return TRUE;
}

BOOL WinEnableWindow(HWND hwnd, BOOL enable)
{
    PmWindow* w = PmFind(hwnd);
    if (!w)
        return FALSE;
    // The style bit and the widget change together; PmRunModal reads the bit to know which windows
    // it has to enable again.
    if (enable)
        w->style &= ~WS_DISABLED;
    else
        w->style |= WS_DISABLED;
    if (w->widget)
        w->widget->setEnabled(enable != FALSE);
    return TRUE;
}

BOOL WinIsWindowEnabled(HWND hwnd)
{
    PmWindow* w = PmFind(hwnd);
    // Tells the window's own bit only, not whether a disabled parent blocks it; an unknown handle
    // counts as disabled.
    return w && !(w->style & WS_DISABLED);
}

MRESULT WinDefWindowProc(HWND hwnd, ULONG msg, MPARAM mp1, MPARAM mp2)
{
    switch (msg) {
    case WM_CLOSE:
        // Closing a window ends the program: the main loop sees WM_QUIT.
        WinPostMsg(hwnd, WM_QUIT, 0, 0);
        return 0;
    case WM_ERASEBACKGROUND:
        // Zero tells PmPaintClient not to fill the background.
        return 0;
    case WM_HELP:
        PmDefHelp(hwnd, mp1, mp2);
        return 0;
    default:
        return 0;
    }
}

// The text of a window as the program sees it: entry fields from the widget,
// all others as last set.
static std::string pmWindowText(const PmWindow* w)
{
    if (w->kind == PmKind::Control)
        return PmControlText(w);
    return w->text;
}

LONG WinQueryWindowTextLength(HWND hwnd)
{
    PmWindow* w = PmFind(hwnd);
    return w ? LONG(pmWindowText(w).size()) : 0;
}

LONG WinQueryWindowText(HWND hwnd, LONG cchBufferMax, char* buffer)
{
    PmWindow* w = PmFind(hwnd);
    if (!buffer || cchBufferMax <= 0)
        return 0;
    // Gives the caller an empty string even when the window is not found.
    buffer[0] = 0;
    if (!w)
        return 0;
    std::string t = pmWindowText(w);
    // One byte is kept for the final zero: a buffer of 5 receives "Sett" from "Settings", and 4 is
    // returned.
    size_t n = std::min(t.size(), size_t(cchBufferMax - 1));
    std::memcpy(buffer, t.data(), n);
    buffer[n] = 0;
    return LONG(n);
}

BOOL WinSetWindowText(HWND hwnd, const char* text)
{
    PmWindow* w = PmFind(hwnd);
    if (!w)
        return FALSE;
    // Stored first, since PmControlSetText gets only the window. A client or other child that is
    // not a control just keeps the text.
    w->text = text ? text : "";
    if (w->kind == PmKind::Control) {
        PmControlSetText(w);
    } else if (w->widget && w->widget->isWindow()) {
        w->widget->setWindowTitle(PmTitleText(w->text.c_str()));
    }
    return TRUE;
}
