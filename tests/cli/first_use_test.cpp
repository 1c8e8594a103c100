// vellmora on a machine where the window never ran: new and import make both
// data files where the window's first use would (--dir; beside client.exe
// along PATH; beside vellmora) and say so once; every other command changes
// nothing and says how to begin. Each case runs a copy of vellmora in a fresh
// folder tree, since where vellmora lies is one of the places.
#include <gtest/gtest.h>
#include <filesystem>
#include "tests/support/cli_support.h"
#include "tests/support/process.h"

namespace fs = std::filesystem;

namespace {

const std::string NO_FILES_YET =
    "vellmora: no data files yet (looked in the current directory, along PATH and beside vellmora): begin "
    "with vellmora new NAME, or start Vellmora from the menu\n";
const std::string NO_PLACE =
    "vellmora: no data files yet, and no client.exe along PATH or beside vellmora to make them beside: name "
    "their folder with --dir DIR\n";
const std::string HISTORY =
    "[{\"id\":1,\"start\":\"20260327T090000Z\",\"end\":\"20260327T100000Z\",\"tags\":[\"Acme audit\"]}]\n";

// root/onpath holds a client.exe, root/prog a vellmora beside a client.exe,
// root/alone a vellmora only; commands run in root/work.
struct Tree {
    TempDir dir;
    std::string root = dir.path();
    Tree() {
        for (const char* sub : {"onpath", "prog", "alone", "work", "data"})
            fs::create_directory(root + "/" + sub);
        WriteTextFile(root + "/onpath/client.exe", "");
        WriteTextFile(root + "/prog/client.exe", "");
        for (const char* sub : {"prog", "alone"}) fs::copy_file(VELLMORA_EXE, root + "/" + sub + "/vellmora");
        WriteTextFile(root + "/work/history.json", HISTORY);
    }
    ProcessResult run(const std::string& program, const std::string& path,
                      const std::vector<std::string>& args) {
        ProcessSpec spec{{root + "/" + program}, root + "/work", SanitizerEnv()};
        spec.argv.insert(spec.argv.end(), args.begin(), args.end());
        spec.env.push_back("PATH=" + path);
        spec.env.push_back("TZ=UTC");
        return RunProcess(spec);
    }
    // Every data file under root, as paths below it.
    std::vector<std::string> dataFiles() const {
        std::vector<std::string> found;
        for (const auto& e : fs::recursive_directory_iterator(root)) {
            std::string name = e.path().filename();
            if (name == "client.pro" || name == "client.prd") found.push_back(fs::relative(e.path(), root));
        }
        std::sort(found.begin(), found.end());
        return found;
    }
};

struct Place {
    const char* name;
    const char* program;           // below root
    std::string path;              // PATH, "@" for root
    std::vector<std::string> dir;  // --dir and its folder below root, or none
    const char* folder;            // where the files are made, below root
};

std::vector<Place> places() {
    return {
        {"client.exe along PATH", "alone/vellmora", "/nonexistent:@/onpath", {}, "onpath"},
        {"client.exe beside vellmora", "prog/vellmora", "/nonexistent", {}, "prog"},
        {"client.exe along PATH before the one beside vellmora", "prog/vellmora", "@/onpath", {}, "onpath"},
        {"--dir before any client.exe", "prog/vellmora", "@/onpath", {"--dir", "data"}, "data"},
    };
}

std::vector<std::string> withDir(const Tree& t, const Place& p, std::vector<std::string> args) {
    if (!p.dir.empty()) args.insert(args.begin(), {p.dir[0], t.root + "/" + p.dir[1]});
    return args;
}

std::string pathOf(const Tree& t, const Place& p) {
    std::string path = p.path;
    for (size_t at; (at = path.find('@')) != std::string::npos;) path.replace(at, 1, t.root);
    return path;
}

}  // namespace

TEST(CliFirstUse, NewMakesBothFilesWhereTheWindowWouldAndSaysSoOnce) {
    for (const Place& p : places()) {
        SCOPED_TRACE(p.name);
        Tree t;
        const std::string folder = t.root + "/" + p.folder;
        ProcessResult made = t.run(p.program, pathOf(t, p), withDir(t, p, {"new", "Acme audit", "--start"}));
        EXPECT_EQ(made.code, 0) << made.err;
        EXPECT_EQ(made.err, "vellmora: made client.pro and client.prd in " + folder + "\n");
        EXPECT_EQ(made.out.rfind("new project Acme audit (id ", 0), 0u) << made.out;
        EXPECT_EQ(t.dataFiles(), (std::vector<std::string>{std::string(p.folder) + "/client.prd",
                                                           std::string(p.folder) + "/client.pro"}));
        EXPECT_EQ(ReadFileBytes(folder + "/client.pro").size(), 64u);
        EXPECT_EQ(ReadFileBytes(folder + "/client.prd").size(), 16u);
        // Found from then on, and said no more.
        ProcessResult status = t.run(p.program, pathOf(t, p), withDir(t, p, {"status"}));
        EXPECT_EQ(status.code, 0) << status.err;
        EXPECT_EQ(status.err, "");
        EXPECT_NE(status.out.find("Acme audit"), std::string::npos) << status.out;
        ProcessResult second = t.run(p.program, pathOf(t, p), withDir(t, p, {"new", "Tax"}));
        EXPECT_EQ(second.code, 0) << second.err;
        EXPECT_EQ(second.err, "");
        EXPECT_EQ(ReadFileBytes(folder + "/client.pro").size(), 128u);
    }
}

// The example of vellmora(1): a look at what would be added, which makes
// nothing, then the import, which makes the files and says so.
TEST(CliFirstUse, ImportMakesBothFilesAndImportsIntoThem) {
    Tree t;
    ProcessResult dry = t.run("prog/vellmora", "/nonexistent", {"import", "--dry-run", "history.json"});
    EXPECT_EQ(dry.code, 0) << dry.err;
    EXPECT_EQ(dry.err, "vellmora: no data files yet: the import would make client.pro and client.prd in " +
                           t.root + "/prog; nothing made (--dry-run)\n");
    EXPECT_NE(dry.out.find("Acme audit: 1 interval, 1.00 hours (new project)"), std::string::npos) << dry.out;
    EXPECT_EQ(t.dataFiles(), std::vector<std::string>{});
    ProcessResult done = t.run("prog/vellmora", "/nonexistent", {"import", "history.json"});
    EXPECT_EQ(done.code, 0) << done.err;
    EXPECT_EQ(done.err, "vellmora: made client.pro and client.prd in " + t.root + "/prog\n");
    ProcessResult report = t.run("prog/vellmora", "/nonexistent", {"report", "--format", "csv"});
    EXPECT_EQ(report.code, 0) << report.err;
    EXPECT_NE(report.out.find("Acme audit,"), std::string::npos) << report.out;
    EXPECT_EQ(t.dataFiles(), (std::vector<std::string>{"prog/client.prd", "prog/client.pro"}));
}

// No data file and no place for them: new and import say so; the other
// commands say how to begin. Nothing is made anywhere.
TEST(CliFirstUse, WithNoDataFilesEveryOtherCommandChangesNothingAndSaysHowToBegin) {
    Tree t;
    const std::string data = t.root + "/data";
    struct {
        std::vector<std::string> args;
        std::string err;
    } cases[] = {
        {{"new", "Acme audit"}, NO_PLACE},
        {{"import", "history.json"}, NO_PLACE},
        {{"import", "--dry-run", "history.json"}, NO_PLACE},
        {{"status"}, NO_FILES_YET},
        {{"report"}, NO_FILES_YET},
        {{"check"}, NO_FILES_YET},
        {{"start", "Acme audit"}, NO_FILES_YET},
        {{"stop", "Acme audit"}, NO_FILES_YET},
        {{"switch", "Acme audit"}, NO_FILES_YET},
        {{"stop", "--all"}, NO_FILES_YET},
        {{"--dir", data, "status"},
         "vellmora: no data files yet in " + data + ": begin with vellmora --dir " + data + " new NAME\n"},
        {{"--dir", data, "start", "Acme audit"},
         "vellmora: no data files yet in " + data + ": begin with vellmora --dir " + data + " new NAME\n"},
        {{"--dir", t.root + "/missing", "new", "Acme audit"},
         "vellmora: " + t.root + "/missing/client.pro: cannot be made (no such folder)\n"},
        {{"--dir", t.root + "/missing", "import", "--dry-run", "history.json"},
         "vellmora: " + t.root + "/missing/client.pro: cannot be made (no such folder)\n"},
    };
    for (const auto& c : cases) {
        SCOPED_TRACE(c.args[0] + " " + c.args.back());
        // Even with client.exe beside it, a command that cannot begin the files makes none.
        for (const char* program : {"alone/vellmora", "prog/vellmora"}) {
            if (c.err == NO_PLACE && std::string(program) == "prog/vellmora") continue;
            ProcessResult r = t.run(program, "/nonexistent", c.args);
            EXPECT_EQ(r.code, 2) << program;
            EXPECT_EQ(r.out, "") << program;
            EXPECT_EQ(r.err, c.err) << program;
            EXPECT_EQ(t.dataFiles(), std::vector<std::string>{}) << program;
        }
    }
}

// One data file there is no first use: new makes no second one, and says
// which is missing as before.
TEST(CliFirstUse, OneFileWithoutTheOtherIsNoFirstUse) {
    Tree t;
    WriteFileBytes(t.root + "/work/client.pro", ProjectBytes("Audit", 0, 7));
    ProcessResult r = t.run("prog/vellmora", "/nonexistent", {"new", "Acme audit"});
    EXPECT_EQ(r.code, 2);
    EXPECT_EQ(r.err.rfind("vellmora: client.prd: not found", 0), 0u) << r.err;
    EXPECT_EQ(t.dataFiles(), std::vector<std::string>{"work/client.pro"});
}
