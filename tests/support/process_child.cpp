// A child program for the process tests. VM_CHILD_MODE says what it does:
// "report" writes its argv, working directory, VM_CHILD_MARK and whether it
// leads its own process group to the file VM_CHILD_REPORT, then exits;
// "until-file" waits until the file VM_CHILD_REPORT exists; "ignore-term"
// ignores SIGTERM, starts a grandchild that does too (its pid goes to
// VM_CHILD_REPORT), and waits; "grandchild" starts a grandchild that waits
// and reports its pid, then waits; anything else waits until a signal ends it.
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
    if (mode == "grandchild") {
        reportGrandchild();
        return 0;
    }
    waitForever();
    return 0;
}
