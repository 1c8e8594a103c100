// The one message queue and its loops: start-up of Qt, posting, getting and
// dispatching, and the modal loop that dialogs and message boxes share.
// Qt events are pumped only while the queue is empty; posting wakes Qt.
#include <QAbstractEventDispatcher>
#include <QApplication>
#include <cstdio>
#include <cstdlib>
#include <deque>
#include <string>
#include "pm_internal.h"
#include "pm_qt.h"

namespace {

constexpr HAB pmHab = 1;
constexpr const char* pmDesktopId = VELLMORA_APP_ID;
constexpr HMQ pmHmq = 1;
std::deque<QMSG> queue;
bool queueCreated = false;
std::string programName = "program"; // until the program says its name
int modalDepth = 0;                  // modal loops running now, nested ones included
HWND modalNotifyWindow = 0;          // WinSetModalNotify's window and message
ULONG modalNotifyMsg = 0;

bool pmMatches(const QMSG& m, HWND hwndFilter, ULONG first, ULONG last)
{
    if (hwndFilter && m.hwnd != hwndFilter)
        return false;
    if (first == 0 && last == 0)
        return true;
    return m.msg >= first && m.msg <= last;
}

bool pmTake(QMSG* q, HWND hwndFilter, ULONG first, ULONG last)
{
    for (auto it = queue.begin(); it != queue.end(); ++it)
        if (pmMatches(*it, hwndFilter, first, last)) {
            *q = *it;
            queue.erase(it);
            return true;
        }
    return false;
}

// A message box owned by the desktop (the start-up notice that help is
// missing) belongs to no window of the program and leads to no work on the
// data files: a modal window opened while it is up leaves it usable, so that
// the two can be closed in either order.
bool pmStaysEnabled(const PmWindow* w)
{
    return w->kind == PmKind::MessageBox && (w->owner == HWND_DESKTOP || w->owner == 0) && !w->dismissed;
}

// The modal window still up that should have the input once another ends:
// the newest shown, enabled and not yet dismissed dialog or box.
PmWindow* pmNewestModal(HWND ending)
{
    PmWindow* top = nullptr;
    for (PmWindow* w : PmTopLevels())
        if (w->hwnd != ending && (w->kind == PmKind::Dialog || w->kind == PmKind::MessageBox) &&
            !w->dismissed && w->widget && w->widget->isVisible() && w->widget->isEnabled())
            top = w;
    return top;
}

QWidget* pmModalStillUp(HWND ending)
{
    PmWindow* w = pmNewestModal(ending);
    return w ? w->widget.data() : nullptr;
}

} // namespace

bool PmAppReady() { return QCoreApplication::instance() != nullptr; }

void PmSetProgramName(const char* name)
{
    if (name && *name)
        programName = name;
}

HAB WinInitialize(ULONG)
{
    if (!QApplication::instance()) {
        // Qt keeps argc and argv for the whole life of the application.
        static int argc = 1;
        static std::string name = programName;
        static char* argv[] = {name.data(), nullptr};
        // No display: one line and no window; Qt would abort or hang here.
        std::string problem = PmChooseDisplay();
        if (!problem.empty()) {
            std::fprintf(stderr, "%s: %s; without a window, \"%s s\" stops the running timers\n",
                         name.c_str(), problem.c_str(), name.c_str());
            return 0;
        }
        // The class of WM_CLASS and the desktop file name are the id that the
        // desktop entry, the metainfo and the icon share (StartupWMClass).
        QCoreApplication::setApplicationName(pmDesktopId);
        QGuiApplication::setDesktopFileName(pmDesktopId);
        new QApplication(argc, argv); // lives as long as the process
    }
    QApplication::setQuitOnLastWindowClosed(false);
    PmAccelInstall();
    PmHelpKeyInstall();
    return pmHab;
}

BOOL WinTerminate(HAB)
{
    for (PmWindow* w : PmTopLevels())
        WinDestroyWindow(w->hwnd);
    PmFlushDeletes();
    return TRUE;
}

HMQ WinCreateMsgQueue(HAB hab, LONG)
{
    if (hab != pmHab || !PmAppReady())
        return 0;
    queueCreated = true;
    return pmHmq;
}

BOOL WinDestroyMsgQueue(HMQ hmq)
{
    if (hmq != pmHmq || !queueCreated)
        return FALSE;
    queue.clear();
    queueCreated = false;
    return TRUE;
}

void PmWake()
{
    if (auto* d = QAbstractEventDispatcher::instance())
        d->wakeUp();
}

void PmQueueAppend(const QMSG& m)
{
    queue.push_back(m);
    PmWake();
}

BOOL WinPostMsg(HWND hwnd, ULONG msg, MPARAM mp1, MPARAM mp2)
{
    if (hwnd != 0 && !PmFind(hwnd))
        return FALSE;
    QMSG m{hwnd, msg, mp1, mp2, 0, {0, 0}};
    PmQueueAppend(m);
    return TRUE;
}

BOOL WinPostQueueMsg(HMQ hmq, ULONG msg, MPARAM mp1, MPARAM mp2)
{
    if (hmq != pmHmq)
        return FALSE;
    QMSG m{0, msg, mp1, mp2, 0, {0, 0}};
    PmQueueAppend(m);
    return TRUE;
}

bool PmWaitMsg(QMSG* q, const std::function<bool()>& stop)
{
    for (;;) {
        PmFlushDeletes();
        if (pmTake(q, 0, 0, 0))
            return true;
        if (stop && stop())
            return false;
        QCoreApplication::processEvents(QEventLoop::WaitForMoreEvents | QEventLoop::AllEvents);
    }
}

BOOL WinGetMsg(HAB, QMSG* pqmsg, HWND hwndFilter, ULONG msgFirst, ULONG msgLast)
{
    QMSG dummy;
    QMSG* q = pqmsg ? pqmsg : &dummy;
    if (!PmAppReady()) {
        *q = QMSG{0, WM_QUIT, 0, 0, 0, {0, 0}};
        return FALSE;
    }
    if (hwndFilter || msgFirst || msgLast) {
        while (!pmTake(q, hwndFilter, msgFirst, msgLast)) {
            PmFlushDeletes();
            QCoreApplication::processEvents(QEventLoop::WaitForMoreEvents | QEventLoop::AllEvents);
        }
    } else {
        PmWaitMsg(q, nullptr);
    }
    return q->msg == WM_QUIT ? FALSE : TRUE;
}

MRESULT WinDispatchMsg(HAB, QMSG* pqmsg)
{
    if (!pqmsg || pqmsg->hwnd == 0)
        return 0;
    return WinSendMsg(pqmsg->hwnd, pqmsg->msg, pqmsg->mp1, pqmsg->mp2);
}

BOOL WinQueryModalActive(void) { return modalDepth > 0 ? TRUE : FALSE; }

HWND WinQueryModalWindow(void)
{
    PmWindow* w = modalDepth > 0 ? pmNewestModal(0) : nullptr;
    return w ? w->hwnd : 0;
}

void WinSetModalNotify(HWND hwnd, ULONG msg)
{
    modalNotifyWindow = hwnd;
    modalNotifyMsg = msg;
}

static void pmModalChanged()
{
    if (modalNotifyWindow)
        WinPostMsg(modalNotifyWindow, modalNotifyMsg, MPFROMLONG(modalDepth), MPVOID);
}

void PmRunModal(HWND hwnd, const std::function<void()>& started)
{
    ++modalDepth;
    pmModalChanged();
    // Keep input away from every other window of the program, as a disabled
    // owner does; remember which ones to enable again.
    std::vector<HWND> disabled;
    for (PmWindow* w : PmTopLevels())
        if (w->hwnd != hwnd && !(w->style & WS_DISABLED) && !pmStaysEnabled(w)) {
            WinEnableWindow(w->hwnd, FALSE);
            disabled.push_back(w->hwnd);
        }
    if (started)
        started();
    bool quitTaken = false;
    QMSG quit{};
    auto done = [hwnd] {
        PmWindow* w = PmFind(hwnd);
        return !w || w->dismissed;
    };
    QMSG q;
    while (!done()) {
        if (!PmWaitMsg(&q, done))
            break;
        if (q.msg == WM_QUIT) {
            // Held: the dialog stays until the user closes it.
            quitTaken = true;
            quit = q;
            continue;
        }
        WinDispatchMsg(pmHab, &q);
    }
    for (HWND h : disabled)
        WinEnableWindow(h, TRUE);
    --modalDepth;
    pmModalChanged();
    if (quitTaken)
        PmQueueAppend(quit);
}

ULONG PmEndModal(HWND hwnd, HWND owner, ULONG whenGone)
{
    PmWindow* w = PmFind(hwnd);
    ULONG result = w && w->dismissed ? w->result : whenGone;
    if (w)
        WinDestroyWindow(hwnd);
    if (QWidget* up = pmModalStillUp(hwnd))
        up->activateWindow();
    else if (QWidget* ow = PmWidget(owner))
        ow->window()->activateWindow();
    return result;
}
