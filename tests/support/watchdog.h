// Test support: a guard against a hang. While a Watchdog lives, a thread
// waits; if the guarded work has not finished within the limit, it names the
// work on stderr and ends the test process with exit code 1, so the test
// fails at once instead of when CI's timeout kills it. Not a timing check:
// give a limit many times what the work takes.
#pragma once
#include <condition_variable>
#include <mutex>
#include <string>
#include <thread>

class Watchdog {
public:
    Watchdog(int seconds, std::string what);
    ~Watchdog();
    Watchdog(const Watchdog&) = delete;
    Watchdog& operator=(const Watchdog&) = delete;

private:
    std::mutex mutex_;
    std::condition_variable done_;
    bool finished_ = false;
    std::thread thread_;
};
