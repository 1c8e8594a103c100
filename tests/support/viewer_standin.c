/* Test support: a stand-in for epm.exe in the summary flows (program
 * vm_viewer_standin): appends one line
 * "start <pid> <pgid> <cwd> <argv...>" to the file named by EPM_STANDIN_LOG,
 * then waits; on SIGTERM it appends "term <pid>" and ends. With
 * EPM_STANDIN_SETSID set it first starts a helper in a session of its own, as
 * an editor may, which appends "child <pid>", waits and ends the same way.
 * Each line is one write to a file opened with O_APPEND, so lines of two
 * viewers never mix. */
#include <fcntl.h>
#include <signal.h>
#include <stdio.h>
#include <stdlib.h>
#include <string.h>
#include <unistd.h>

static int logFd = -1;

static void onTerm(int sig) {
    (void)sig;
    char line[64];
    int n = snprintf(line, sizeof line, "term %ld\n", (long)getpid());
    if (logFd >= 0 && n > 0) (void)!write(logFd, line, (size_t)n);
    _exit(0);
}

int main(int argc, char** argv) {
    const char* path = getenv("EPM_STANDIN_LOG");
    if (!path) return 2;
    logFd = open(path, O_WRONLY | O_CREAT | O_APPEND, 0644);
    if (logFd < 0) return 2;
    signal(SIGTERM, onTerm);
    if (getenv("EPM_STANDIN_SETSID") && fork() == 0) {
        setsid();
        char line[64];
        int n = snprintf(line, sizeof line, "child %ld\n", (long)getpid());
        if (n > 0) (void)!write(logFd, line, (size_t)n);
        for (;;) pause();
    }
    char cwd[4096];
    if (!getcwd(cwd, sizeof cwd)) strcpy(cwd, "?");
    char line[8192];
    int n = snprintf(line, sizeof line, "start %ld %ld %s", (long)getpid(), (long)getpgrp(), cwd);
    for (int k = 0; k < argc && n > 0 && (size_t)n < sizeof line; k++)
        n += snprintf(line + n, sizeof line - (size_t)n, " %s", argv[k]);
    if (n > 0 && (size_t)n < sizeof line - 1) {
        line[n++] = '\n';
        (void)!write(logFd, line, (size_t)n);
    }
    for (;;) pause();
}
