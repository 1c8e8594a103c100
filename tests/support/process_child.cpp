// A child program for the process tests. VM_CHILD_MODE says what it does:
// "report" writes its argv, working directory, VM_CHILD_MARK and whether it
// leads its own process group to the file VM_CHILD_REPORT, then exits;
// "until-file" waits until the file VM_CHILD_REPORT exists; "ignore-term"
// ignores SIGTERM, starts a grandchild that does too (its pid goes to
// VM_CHILD_REPORT), and waits; "grandchild" starts a grandchild that waits
// and reports its pid, then waits; "setsid-tree" starts a grandchild that
// leaves for a session of its own and starts a great-grandchild there (their
// pids go to VM_CHILD_REPORT as "grandchild great-grandchild"), then waits;
// "setsid-tree-ignore-term" does the same with SIGTERM ignored by all three;
// anything else waits until a signal ends it.
#include <signal.h>
#include <unistd.h>
#include <cstdio>
#include <cstdlib>
#include <cstring>
#include <string_view>

static const char* env(const char* name) {
    const char* v = std::getenv(name);
    return v ? v : "";
}

static void waitForever() {
    for (int i = 0; i < 600; i++) sleep(1);  // ends by itself after ten minutes at most
}

static void reportGrandchild() {
    pid_t gc = fork();
    if (gc == 0) {
        waitForever();
        _exit(0);
    }
    std::FILE* f = std::fopen(env("VM_CHILD_REPORT"), "w");
    if (f) {
        std::fprintf(f, "%d\n", int(gc));
        std::fclose(f);
    }
    waitForever();
}

// A grandchild in a new session with a child of its own, out of our group.
static void reportSessionTree() {
    int ready[2];
    if (pipe(ready) != 0) _exit(1);
    pid_t gc = fork();
    if (gc == 0) {
        setsid();
        pid_t ggc = fork();
        if (ggc == 0) {
            waitForever();
            _exit(0);
        }
        (void)!write(ready[1], &ggc, sizeof ggc);
        waitForever();
        _exit(0);
    }
    pid_t ggc = 0;
    if (read(ready[0], &ggc, sizeof ggc) != sizeof ggc) _exit(1);
    std::FILE* f = std::fopen(env("VM_CHILD_REPORT"), "w");
    if (f) {
        std::fprintf(f, "%d %d\n", int(gc), int(ggc));
        std::fclose(f);
    }
    waitForever();
}

int main(int argc, char** argv) {
    std::string_view mode = env("VM_CHILD_MODE");
    if (mode == "report") {
        std::FILE* f = std::fopen(env("VM_CHILD_REPORT"), "w");
        if (!f) return 1;
        for (int i = 0; i < argc; i++) std::fprintf(f, "argv[%d]=%s\n", i, argv[i]);
        char cwd[4096];
        std::fprintf(f, "cwd=%s\n", getcwd(cwd, sizeof cwd) ? cwd : "?");
        std::fprintf(f, "mark=%s\n", env("VM_CHILD_MARK"));
        std::fprintf(f, "own group=%s\n", getpgrp() == getpid() ? "yes" : "no");
        std::fclose(f);
        return 0;
    }
    if (mode == "until-file") {
        while (access(env("VM_CHILD_REPORT"), F_OK) != 0) usleep(10000);
        return 0;
    }
    if (mode == "ignore-term") {
        signal(SIGTERM, SIG_IGN);
        reportGrandchild();
        return 0;
    }
    if (mode == "setsid-tree" || mode == "setsid-tree-ignore-term") {
        if (mode == "setsid-tree-ignore-term") signal(SIGTERM, SIG_IGN);
        reportSessionTree();
        return 0;
    }
    if (mode == "grandchild") {
        reportGrandchild();
        return 0;
    }
    waitForever();
    return 0;
}
