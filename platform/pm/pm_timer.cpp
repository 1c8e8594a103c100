// Window timers: one QTimer per window and timer id, posting WM_TIMER to the
// window's queue at every timeout. A timer whose window is gone stops itself.
#include <QTimer>
#include <algorithm>
#include <map>
#include <memory>
#include <utility>
#include "pm_internal.h"

namespace {

std::map<std::pair<HWND, ULONG>, std::unique_ptr<QTimer>> timers;

} // namespace

ULONG WinStartTimer(HAB, HWND hwnd, ULONG idTimer, ULONG dtTimeout)
{
    if (!PmAppReady() || !PmFind(hwnd) || idTimer == 0)
        return 0;
    std::unique_ptr<QTimer>& t = timers[{hwnd, idTimer}];
    if (!t) {
        t = std::make_unique<QTimer>();
        QObject::connect(t.get(), &QTimer::timeout, [hwnd, idTimer] {
            if (!WinPostMsg(hwnd, WM_TIMER, MPFROMSHORT(idTimer), MPVOID))
                timers[{hwnd, idTimer}]->stop();
        });
    }
    t->start(int(std::min<ULONG>(dtTimeout, 0x7FFFFFFF)));
    return idTimer;
}

BOOL WinStopTimer(HAB, HWND hwnd, ULONG idTimer)
{
    auto it = timers.find({hwnd, idTimer});
    if (it == timers.end())
        return FALSE;
    timers.erase(it);
    return TRUE;
}

ULONG PmTimerTimeout(HWND hwnd, ULONG idTimer)
{
    auto it = timers.find({hwnd, idTimer});
    return it != timers.end() && it->second->isActive() ? ULONG(it->second->interval()) : 0;
}
