// Test support: the watchdog's thread.
#include "tests/support/watchdog.h"
#include <chrono>
#include <cstdio>
#include <cstdlib>

// Starts a thread that sleeps on done_ until the destructor sets finished_ or the limit passes;
// the destructor joins it, so the thread does not outlive the members it uses.
Watchdog::Watchdog(int seconds, std::string what) {
    thread_ = std::thread([this, seconds, what = std::move(what)] {
        std::unique_lock<std::mutex> lock(mutex_);
        if (!done_.wait_for(lock, std::chrono::seconds(seconds), [this] { return finished_; })) {
            std::fprintf(stderr, "watchdog: %s did not finish within %d s\n", what.c_str(), seconds);
            std::fflush(stderr);
            // Ends the process without running destructors, which could wait on the hung work.
            std::_Exit(1);
        }
    });
}

Watchdog::~Watchdog() {
    {
        std::lock_guard<std::mutex> lock(mutex_);
        finished_ = true;
    }
    done_.notify_one();
    thread_.join();
}
