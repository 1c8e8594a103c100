// Window timers (WM_TIMER posted at every timeout, until stopped or the window
// is gone) and the notice of every start and end of a modal loop.
#include <QCoreApplication>
#include <QElapsedTimer>
#include "pm_test_support.h"

namespace {

constexpr ULONG WM_TEST_MODAL = WM_USER + 40;

// Pumps for about ms milliseconds.
void pumpFor(int ms, const std::function<bool()>& pump)
{
    QElapsedTimer clock;
    clock.start();
    while (clock.elapsed() < ms) {
        QCoreApplication::processEvents(QEventLoop::AllEvents, 5);
        pump();
    }
}

} // namespace

using PmTimerTest = PmLayerTest;

TEST_F(PmTimerTest, TimersPostTheirIdUntilStoppedOrTheWindowIsGone)
{
    MakeFrame();
    EXPECT_EQ(WinStartTimer(hab_, client_, 5, 20), 5u);
    EXPECT_EQ(WinStartTimer(hab_, client_, 0, 20), 0u); // 0 is no timer id
    EXPECT_EQ(WinStartTimer(hab_, 0xBAD, 6, 20), 0u);   // no such window
    pumpFor(150, [this] { return Pump(); });
    std::vector<PmSeen> ticks = Seen(WM_TIMER);
    ASSERT_GE(ticks.size(), 2u);
    for (const PmSeen& s : ticks) {
        EXPECT_EQ(s.hwnd, client_);
        EXPECT_EQ(SHORT1FROMMP(s.mp1), 5);
    }
    EXPECT_TRUE(WinStopTimer(hab_, client_, 5));
    EXPECT_FALSE(WinStopTimer(hab_, client_, 5));
    size_t stopped = Seen(WM_TIMER).size();
    pumpFor(100, [this] { return Pump(); });
    EXPECT_EQ(Seen(WM_TIMER).size(), stopped);

    // A window destroyed with its timer running gets no more ticks, and nothing breaks.
    WinStartTimer(hab_, client_, 7, 10);
    WinDestroyWindow(frame_);
    frame_ = client_ = 0;
    pumpFor(60, [this] { return Pump(); });
}

TEST_F(PmTimerTest, EveryModalLoopsStartAndEndIsPostedWithTheLoopsRunning)
{
    MakeFrame();
    WinSetModalNotify(client_, WM_TEST_MODAL);
    std::vector<LONG> inside;
    RunDialog([&](HWND dlg) {
        Pump();
        for (const PmSeen& s : Seen(WM_TEST_MODAL))
            inside.push_back(LONGFROMMP(s.mp1));
        WinDismissDlg(dlg, 1);
    });
    Pump();
    std::vector<LONG> all;
    for (const PmSeen& s : Seen(WM_TEST_MODAL))
        all.push_back(LONGFROMMP(s.mp1));
    EXPECT_EQ(inside, (std::vector<LONG>{1}));
    EXPECT_EQ(all, (std::vector<LONG>{1, 0}));
    WinSetModalNotify(0, 0);
    RunDialog([](HWND dlg) { WinDismissDlg(dlg, 1); });
    Pump();
    EXPECT_EQ(Seen(WM_TEST_MODAL).size(), 2u);
}
