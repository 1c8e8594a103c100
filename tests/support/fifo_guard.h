// Test support: a FIFO that cannot hang a test. It is made at a path; an open
// or read that waits on it for longer than the time given is released (the
// guard opens both of its ends and closes them again, so a waiting reader gets
// the end of the file) and the guard records that it had to.
#pragma once
#include <atomic>
#include <string>
#include <thread>

class FifoGuard {
public:
    explicit FifoGuard(const std::string& path, int timeoutSeconds = 5);
    ~FifoGuard();
    FifoGuard(const FifoGuard&) = delete;
    FifoGuard& operator=(const FifoGuard&) = delete;
    bool made() const { return made_; }
    // True once something had waited on the FIFO past the time and was released.
    bool blocked() const { return blocked_; }

private:
    std::string path_;
    bool made_ = false;
    std::atomic<bool> done_{false}, blocked_{false};
    std::thread watcher_;
};
