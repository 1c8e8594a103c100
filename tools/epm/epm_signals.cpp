// Self-pipe for the ending signals: the handler writes the signal number as
// one byte to a non-blocking pipe and does nothing else.
#include "tools/epm/epm_signals.h"
#include <fcntl.h>
#include <signal.h>
#include <unistd.h>
#include <cerrno>

namespace {

int writeEnd = -1;
constexpr int kEndSignals[] = {SIGTERM, SIGHUP, SIGINT};

void OnEndSignal(int sig) {
    const int saved = errno;
    const unsigned char byte = static_cast<unsigned char>(sig);
    ssize_t ignored = write(writeEnd, &byte, 1);  // a full pipe already holds a signal
    (void)ignored;
    errno = saved;
}

}  // namespace

int RouteEndSignalsToPipe() {
    int fds[2];
    if (pipe2(fds, O_CLOEXEC | O_NONBLOCK) != 0) return -1;
    writeEnd = fds[1];
    struct sigaction action = {};
    action.sa_handler = OnEndSignal;
    sigemptyset(&action.sa_mask);
    action.sa_flags = SA_RESTART;
    sigset_t unblock;
    sigemptyset(&unblock);
    for (int sig : kEndSignals) {
        // SIGHUP and SIGINT left ignored by whoever started us (nohup, a
        // background job) stay ignored; SIGTERM is how our parent ends us.
        struct sigaction old;
        if (sig != SIGTERM && sigaction(sig, nullptr, &old) == 0 && old.sa_handler == SIG_IGN) continue;
        sigaction(sig, &action, nullptr);
        sigaddset(&unblock, sig);
    }
    sigprocmask(SIG_UNBLOCK, &unblock, nullptr);
    return fds[0];
}

int TakeEndSignal(int fd) {
    unsigned char byte;
    for (;;) {
        const ssize_t n = read(fd, &byte, 1);
        if (n == 1) return byte;
        if (n < 0 && errno == EINTR) continue;
        return 0;
    }
}

void EndBySignal(int sig) {
    signal(sig, SIG_DFL);
    sigset_t only;
    sigemptyset(&only);
    sigaddset(&only, sig);
    sigprocmask(SIG_UNBLOCK, &only, nullptr);
    raise(sig);
    _exit(128 + sig);  // not reached: the default action of every ending signal ends the process
}
