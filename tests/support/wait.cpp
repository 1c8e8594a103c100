// Test support: bounded waits (wait.h).
#include "tests/support/wait.h"
#include <chrono>
#include <thread>

// Checks cond before the clock, so a limit of 0 still tests it once; changes of the system time do
// not move the deadline.
bool WaitUntil(const std::function<bool()>& cond, int timeoutSeconds) {
    auto end = std::chrono::steady_clock::now() + std::chrono::seconds(timeoutSeconds);
    while (!cond()) {
        if (std::chrono::steady_clock::now() >= end) return false;
        std::this_thread::sleep_for(std::chrono::milliseconds(20));
    }
    return true;
}
