// Test support: starting, waiting for and ending whole programs (process.h),
// each in a process group of its own with its output in files.
#include "tests/support/process.h"
#include "tests/support/temp_dir.h"
#include <fcntl.h>
#include <signal.h>
#include <sys/resource.h>
#include <sys/wait.h>
#include <unistd.h>
#include <chrono>
#include <cstdlib>
#include <cstring>
#include <thread>

extern char** environ;

namespace {

// Turns a wait status into one number: a normal exit gives its own code, death by signal gives 128
// plus the signal, so SIGKILL (9) becomes 137.
int statusCode(int status) {
    if (WIFEXITED(status)) return WEXITSTATUS(status);
    if (WIFSIGNALED(status)) return 128 + WTERMSIG(status);
    return -1;
}

}  // namespace

pid_t StartProcess(const ProcessSpec& spec, const std::string& outFile, const std::string& errFile,
                   const std::string& program) {
    const char* file = program.empty() ? spec.argv[0].c_str() : program.c_str();
    // Built before fork, since growing a vector allocates memory, which is not async-signal-safe
    // in the child. The pointers borrow the strings in spec, and execve needs the closing null in
    // both lists.
    std::vector<char*> argv, env;
    for (const std::string& a : spec.argv) argv.push_back(const_cast<char*>(a.c_str()));
    argv.push_back(nullptr);
    for (const std::string& e : spec.env) env.push_back(const_cast<char*>(e.c_str()));
    env.push_back(nullptr);
    pid_t pid = fork();
    if (pid != 0) return pid;
    // Child: only async-signal-safe calls from here on.
    int out = open(outFile.c_str(), O_WRONLY | O_CREAT | O_TRUNC, 0644);
    int err = open(errFile.c_str(), O_WRONLY | O_CREAT | O_TRUNC, 0644);
    int in = open("/dev/null", O_RDONLY);
    // 126 marks failed set-up and 127 a failed execve; _exit skips the exit handlers and stdio
    // buffers copied from the parent.
    if (out < 0 || err < 0 || in < 0) _exit(126);
    dup2(in, 0);
    dup2(out, 1);
    dup2(err, 2);
    // Comes after the opens, so relative output names resolve against the caller's directory, not
    // spec.cwd.
    if (!spec.cwd.empty() && chdir(spec.cwd.c_str()) != 0) _exit(126);
    setpgid(0, 0);  // its own group, so that ending it ends what it started
    if (spec.addressSpace > 0) {
        struct rlimit limit = {spec.addressSpace, spec.addressSpace};
        if (setrlimit(RLIMIT_AS, &limit) != 0) _exit(126);
    }
    execve(file, argv.data(), env.data());
    _exit(127);
}

int WaitProcess(pid_t pid, int timeoutSeconds) {
    auto end = std::chrono::steady_clock::now() + std::chrono::seconds(timeoutSeconds);
    for (;;) {
        int status = 0;
        pid_t r = waitpid(pid, &status, WNOHANG);
        if (r == pid) return statusCode(status);
        if (r < 0) return -1;
        // Tested after waitpid, so a timeout of 0 still gets one look. On -2 the process has not
        // been reaped and the caller still has to end it.
        if (std::chrono::steady_clock::now() >= end) return -2;
        std::this_thread::sleep_for(std::chrono::milliseconds(10));
    }
}

int EndProcess(pid_t pid) {
    // The negative pid signals the whole group that the child leads, so programs it started get
    // the signal too.
    kill(-pid, SIGTERM);
    int code = WaitProcess(pid, 5);
    if (code != -2) return code;
    kill(-pid, SIGKILL);
    int status = 0;
    waitpid(pid, &status, 0);
    return -1;
}

ProcessResult RunProcess(const ProcessSpec& spec, int timeoutSeconds, const std::string& program) {
    char tmpl[] = "/tmp/vellmora-proc-XXXXXX";
    ProcessResult r;
    if (!mkdtemp(tmpl)) return r;
    std::string dir = tmpl;
    pid_t pid = StartProcess(spec, dir + "/out", dir + "/err", program);
    if (pid > 0) {
        r.code = WaitProcess(pid, timeoutSeconds);
        // A timeout is reported as -1, and the output written until then is still read below.
        if (r.code == -2) {
            EndProcess(pid);
            r.code = -1;
        }
        r.out = ReadTextFile(dir + "/out");
        r.err = ReadTextFile(dir + "/err");
    }
    unlink((dir + "/out").c_str());
    unlink((dir + "/err").c_str());
    rmdir(dir.c_str());
    return r;
}

std::vector<std::string> SanitizerEnv() {
    std::vector<std::string> env;
    for (char** e = environ; *e; ++e) {
        std::string entry = *e, name = entry.substr(0, entry.find('='));
        // The length test keeps size() - 11 from wrapping and demands a prefix: ASAN_OPTIONS has
        // 12 characters, so the compare starts at 1 and matches.
        if (name.size() > 11 && name.compare(name.size() - 11, 11, "SAN_OPTIONS") == 0) env.push_back(entry);
    }
    return env;
}
