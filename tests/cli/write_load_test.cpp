// 200 vellmora processes at once, window closed: start, stop and switch of
// random projects on one pair of files. Every process ends 0 or 1 with its
// one line; every success is in the log exactly once; each project's events
// alternate start, stop; check finds nothing wrong. How many get their turn
// within the lock's wait depends on the machine: only "at least one" holds
// everywhere (the first to try finds the files free); bench/write/load.sh
// measures the rest.
#include <gtest/gtest.h>
#include <sys/stat.h>
#include <unistd.h>
#include <algorithm>
#include <map>
#include <random>
#include <sstream>
#include "core/bytes.h"
#include "tests/support/process.h"
#include "tests/support/temp_dir.h"

namespace {
// The test relies on these all being started before the first is waited for, so that they contend
// for one pair of files; the share that must succeed is reckoned from it too.
constexpr int PROCESSES = 200;
constexpr uint32_t PROJECTS = 6;  // P1 .. P6, ids 1 .. 6

// The names a line lists after `word` ("stopped P1, P3 and started P2 at 10:00").
std::vector<std::string> namesAfter(const std::string& line, const std::string& word) {
    std::vector<std::string> names;
    // A word that is not in the line gives an empty list: "P2 runs already" is a success that
    // promises no event.
    size_t at = line.find(word);
    if (at == std::string::npos) return names;
    std::istringstream rest(line.substr(at + word.size()));
    for (std::string w; rest >> w;) {
        // A comma says that another name follows. In "stopped P1, P3 and started P2", "P1," goes
        // on, "P3" ends the list, and P2 is left for the call that asks for "started ".
        if (w.empty() || w[0] != 'P') break;
        bool more = w.back() == ',';
        if (more) w.pop_back();
        names.push_back(w);
        if (!more) break;
    }
    return names;
}

ProcessSpec vellmora(const std::string& dir, const std::vector<std::string>& args) {
    ProcessSpec spec{{VELLMORA_EXE, "--dir", dir}, dir, SanitizerEnv()};
    spec.argv.insert(spec.argv.end(), args.begin(), args.end());
    // Paths that do not exist keep the child from finding programs, a session bus or a runtime
    // folder of the machine the test runs on.
    spec.env.push_back("PATH=/nonexistent");
    spec.env.push_back("DBUS_SESSION_BUS_ADDRESS=unix:path=/nonexistent");
    spec.env.push_back("XDG_RUNTIME_DIR=/nonexistent");
    return spec;
}
}  // namespace

TEST(CliWriteLoad, TwoHundredProcessesAtOnceLoseAndRepeatNothing) {
    TempDir dir;
    // On a tmpfs where there is one: the test is about the lock, not the disk.
    std::string files = dir.path();
    struct stat st;
    if (stat("/dev/shm", &st) == 0 && S_ISDIR(st.st_mode)) {
        files = "/dev/shm/vellmora-load-" + std::to_string(getpid());
        mkdir(files.c_str(), 0700);
    }
    Bytes pro;
    for (uint32_t id = 1; id <= PROJECTS; id++) pro = pro + ProjectBytes("P" + std::to_string(id), 0, id);
    ASSERT_TRUE(WriteFileBytes(files + "/client.pro", pro));
    ASSERT_TRUE(WriteFileBytes(files + "/client.prd", {}));

    std::mt19937 random(17);
    const char* verbs[] = {"start", "stop", "switch"};
    std::vector<pid_t> pids;
    for (int i = 0; i < PROCESSES; i++) {
        std::string id = std::to_string(1 + random() % PROJECTS);
        std::string n = std::to_string(i);
        pids.push_back(StartProcess(vellmora(files, {verbs[random() % 3], "--id", id}), dir.file("out" + n),
                                    dir.file("err" + n)));
    }
    std::map<std::pair<uint32_t, uint32_t>, int> promised;  // (kind, id) -> times the lines say
    int turns = 0;  // processes that had the files: all but those that waited in vain
    for (int i = 0; i < PROCESSES; i++) {
        int code = WaitProcess(pids[size_t(i)], 60);
        if (code == -2) code = EndProcess(pids[size_t(i)]);
        std::string out = ReadTextFile(dir.file("out" + std::to_string(i)));
        std::string err = ReadTextFile(dir.file("err" + std::to_string(i)));
        ASSERT_TRUE(code == 0 || code == 1) << i << ": exit " << code << "\n" << err;
        const std::string& line = code == 0 ? out : err;
        EXPECT_EQ(std::count(line.begin(), line.end(), '\n'), 1) << i << ": " << out << err;
        EXPECT_EQ((code == 0 ? err : out), "") << i;
        if (code == 1) {
            EXPECT_EQ(err.rfind("vellmora: ", 0), 0u) << err;
            if (err.find("held by another program") == std::string::npos) turns++;
            continue;
        }
        turns++;
        for (const std::string& name : namesAfter(out, "started "))
            promised[{1, uint32_t(std::stoul(name.substr(1)))}]++;
        for (const std::string& name : namesAfter(out, "stopped "))
            promised[{0, uint32_t(std::stoul(name.substr(1)))}]++;
    }
    EXPECT_GE(turns, 1) << "nobody ever had the files";

    Bytes log = ReadFileBytes(files + "/client.prd");
    std::map<std::pair<uint32_t, uint32_t>, int> logged;
    std::vector<int> running(PROJECTS + 1, 0);
    for (size_t off = 0; off + 12 <= log.size();) {
        uint32_t length = GetU32(log.data() + off), kind = GetU32(log.data() + off + 4);
        ASSERT_GE(length, 16u);
        ASSERT_LE(off + length, log.size());
        for (uint32_t k = 12; k < length; k += 4) {
            uint32_t id = GetU32(log.data() + off + k);
            ASSERT_TRUE(id >= 1 && id <= PROJECTS) << id;
            logged[{kind, id}]++;
            EXPECT_EQ(running[id], kind == 1 ? 0 : 1) << "project " << id << " at byte " << off;
            running[id] = kind == 1 ? 1 : 0;
        }
        off += length;
    }
    EXPECT_EQ(logged, promised);

    ProcessResult check = RunProcess(vellmora(files, {"check"}));
    EXPECT_EQ(check.code, 0) << check.out << check.err;
    EXPECT_NE(check.out.find(": 0 damage, 0 notes\n"), std::string::npos) << check.out;
    if (files != dir.path()) {
        unlink((files + "/client.pro").c_str());
        unlink((files + "/client.prd").c_str());
        rmdir(files.c_str());
    }
}
