// Test support: FIFOs that release whatever waits on them (fifo_guard.h).
#include "tests/support/fifo_guard.h"
#include <fcntl.h>
#include <sys/stat.h>
#include <unistd.h>
#include <chrono>

FifoGuard::FifoGuard(const std::string& path, int timeoutSeconds) : path_(path) {
    made_ = mkfifo(path.c_str(), 0644) == 0;
    if (!made_) return;
    watcher_ = std::thread([this, timeoutSeconds] {
        auto end = std::chrono::steady_clock::now() + std::chrono::seconds(timeoutSeconds);
        while (!done_ && std::chrono::steady_clock::now() < end)
            std::this_thread::sleep_for(std::chrono::milliseconds(20));
        // Past the time: open and close both ends until the test is over, so
        // that a waiting open returns and a waiting read sees the end.
        while (!done_) {
            int fd = open(path_.c_str(), O_RDWR | O_NONBLOCK | O_CLOEXEC);
            if (fd >= 0) {
                blocked_ = true;
                std::this_thread::sleep_for(std::chrono::milliseconds(50));
                close(fd);
            }
            std::this_thread::sleep_for(std::chrono::milliseconds(50));
        }
    });
}

FifoGuard::~FifoGuard() {
    done_ = true;
    if (watcher_.joinable()) watcher_.join();
    if (made_) unlink(path_.c_str());
}
