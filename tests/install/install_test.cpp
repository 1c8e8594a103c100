// The program installed as a user installs it: `cmake --install` of this build
// into temporary prefixes whose paths hold a space (and worse), checked as the
// desktop, a logout script and the user would meet it: every file in its place
// with its mode, the desktop entry and metainfo valid, the man pages clean,
// first use from the menu entry, the stop mode from a logout line, reinstall
// and uninstall keeping the data files.
#include <gtest/gtest.h>
#include <sys/stat.h>
#include <unistd.h>
#include <algorithm>
#include <cstdlib>
#include <filesystem>
#include <map>
#include <set>
#include <sstream>
#include "tests/support/process.h"
#include "tests/support/temp_dir.h"
#include "tests/support/wait.h"

namespace fs = std::filesystem;

namespace {

const std::string APP_ID = "org.vellmora.Vellmora";
const std::string PROGDIR = "share/vellmora";
const std::vector<int> ICON_SIZES = {16, 32, 48, 64, 128, 256};
const std::vector<std::string> DATA_FILES = {"client.pro", "client.prd", "CLIENT.INI", "PRINTFL.DAT"};

bool builtHelp() { return fs::exists(std::string(VM_BUILD_DIR) + "/client.hlp"); }

// A temporary folder of our own (the tests run side by side), removed at the end.
struct Scratch {
    std::string path;
    Scratch() {
        char tmpl[] = "/tmp/vellmora-install-XXXXXX";
        if (!mkdtemp(tmpl)) throw std::runtime_error("mkdtemp failed");
        path = tmpl;
    }
    ~Scratch() {
        std::error_code ec;
        fs::remove_all(path, ec);
    }
};

std::vector<std::string> baseEnv(const std::string& home) {
    std::vector<std::string> env = SanitizerEnv();
    env.push_back("HOME=" + home);
    env.push_back("PATH=/usr/bin:/bin");
    env.push_back("LC_ALL=C.UTF-8");
    return env;
}

ProcessResult install(const std::string& prefix, const std::string& destdir = "") {
    std::vector<std::string> env = baseEnv("/nonexistent");
    if (!destdir.empty()) env.push_back("DESTDIR=" + destdir);
    return RunProcess({{VM_CMAKE, "--install", VM_BUILD_DIR, "--prefix", prefix}, "", env});
}

void mustInstall(const std::string& prefix) {
    ProcessResult r = install(prefix);
    ASSERT_EQ(r.code, 0) << r.out << r.err;
}

// The keys of [Desktop Entry], with the escapes of string values undone.
std::map<std::string, std::string> readDesktopEntry(const std::string& path,
                                                    const std::string& group = "[Desktop Entry]") {
    std::map<std::string, std::string> keys;
    std::istringstream in(ReadTextFile(path));
    std::string line;
    bool inGroup = false;
    while (std::getline(in, line)) {
        if (!line.empty() && line[0] == '[') inGroup = line == group;
        size_t eq = line.find('=');
        if (!inGroup || eq == std::string::npos) continue;
        std::string value, raw = line.substr(eq + 1);
        for (size_t i = 0; i < raw.size(); ++i) {
            if (raw[i] != '\\' || i + 1 == raw.size()) {
                value += raw[i];
                continue;
            }
            char c = raw[++i];
            value += c == 's' ? ' ' : c == 'n' ? '\n' : c == 't' ? '\t' : c == 'r' ? '\r' : c;
        }
        keys[line.substr(0, eq)] = value;
    }
    return keys;
}

// Exec's arguments, as a launcher splits them: blanks separate, double quotes
// group, and inside them a backslash takes the next character as it is; "%%" is "%".
std::vector<std::string> splitExec(const std::string& exec) {
    std::vector<std::string> args;
    std::string cur;
    bool quoted = false, any = false;
    for (size_t i = 0; i < exec.size(); ++i) {
        char c = exec[i];
        if (quoted && c == '\\' && i + 1 < exec.size()) {
            cur += exec[++i];
        } else if (c == '"') {
            quoted = !quoted;
            any = true;
        } else if (c == '%' && i + 1 < exec.size() && exec[i + 1] == '%') {
            cur += '%';
            ++i;
        } else if (c == ' ' && !quoted) {
            if (any || !cur.empty()) args.push_back(cur);
            cur.clear();
            any = false;
        } else {
            cur += c;
        }
    }
    if (any || !cur.empty()) args.push_back(cur);
    return args;
}

// One installation shared by the read-only checks of this process.
struct SharedInstall {
    Scratch scratch;
    std::string prefix = scratch.path + "/pre fix";
    bool ok = install(prefix).code == 0;
};
const SharedInstall& shared() {
    static SharedInstall s;
    return s;
}

// ---- Every installed file in its place, with its mode --------------------

struct Row {
    std::string path;  // below the prefix
    unsigned mode;     // permission bits; 0 for the link
    bool built;        // its program is built in this tree
    std::string link;  // the link's target, for the link
    int pngSize = 0;   // the PNG's width and height
};

std::vector<Row> installedRows() {
    std::vector<Row> rows = {
        {PROGDIR + "/client.exe", 0755, true, ""},
        {PROGDIR + "/" + (*VM_WINDOW_FILE ? VM_WINDOW_FILE : "vellmora-window"),
         VM_WINDOW_EXE ? 0755u : 0644u, *VM_WINDOW_FILE != 0, ""},
        {PROGDIR + "/epm.exe", 0755, VM_HAVE_EPM, ""},
        {PROGDIR + "/vellmora", 0755, VM_HAVE_CLI, ""},
        {PROGDIR + "/client.hlp", 0644, builtHelp(), ""},
        {PROGDIR + "/READ.ME", 0644, true, ""},
        {PROGDIR + "/uninstall.cmake", 0644, true, ""},
        {PROGDIR + "/install-manifest.txt", 0644, true, ""},
        {"bin/vellmora", 0, VM_HAVE_CLI, "../share/vellmora/vellmora"},
        {"share/applications/" + APP_ID + ".desktop", 0644, true, ""},
        {"share/metainfo/" + APP_ID + ".metainfo.xml", 0644, true, ""},
        {"share/icons/hicolor/scalable/apps/" + APP_ID + ".svg", 0644, true, ""},
        {"share/man/man1/client.exe.1", 0644, true, ""},
        {"share/man/man1/epm.exe.1", 0644, VM_HAVE_EPM, ""},
        {"share/man/man1/vellmora.1", 0644, VM_HAVE_CLI, ""},
        {"share/doc/vellmora/LICENSE", 0644, true, ""},
        {"share/dbus-1/interfaces/org.vellmora.Vellmora1.xml", 0644, true, ""},
    };
    for (int size : ICON_SIZES) {
        std::string dim = std::to_string(size) + "x" + std::to_string(size);
        rows.push_back({"share/icons/hicolor/" + dim + "/apps/" + APP_ID + ".png", 0644, true, "", size});
        // As in the build, beside the programs: epm.exe's window icon.
        rows.push_back({PROGDIR + "/icons/" + std::to_string(size) + ".png", 0644, true, "", size});
    }
    return rows;
}

void PrintTo(const Row& row, std::ostream* os) { *os << row.path; }

uint32_t bigEndian32(const std::string& s, size_t at) {
    return uint32_t(uint8_t(s[at])) << 24 | uint32_t(uint8_t(s[at + 1])) << 16 |
           uint32_t(uint8_t(s[at + 2])) << 8 | uint32_t(uint8_t(s[at + 3]));
}

class InstalledFile : public testing::TestWithParam<Row> {};

TEST_P(InstalledFile, IsInItsPlaceWithItsMode) {
    const Row& row = GetParam();
    if (!row.built) GTEST_SKIP() << row.path << ": its program is not built in this tree";
    ASSERT_TRUE(shared().ok);
    std::string path = shared().prefix + "/" + row.path;
    struct stat st {};
    ASSERT_EQ(lstat(path.c_str(), &st), 0) << path << " is missing";
    if (!row.link.empty()) {
        ASSERT_TRUE(S_ISLNK(st.st_mode)) << path << " is not a link";
        EXPECT_EQ(fs::read_symlink(path).string(), row.link);
        EXPECT_TRUE(fs::is_regular_file(path)) << "the link leads nowhere";
        return;
    }
    ASSERT_TRUE(S_ISREG(st.st_mode)) << path;
    EXPECT_EQ(st.st_mode & 07777, row.mode) << path;
    if (row.pngSize) {
        std::string png = ReadTextFile(path);
        ASSERT_GE(png.size(), 24u);
        EXPECT_EQ(png.substr(1, 3), "PNG");
        EXPECT_EQ(bigEndian32(png, 16), uint32_t(row.pngSize));  // IHDR width
        EXPECT_EQ(bigEndian32(png, 20), uint32_t(row.pngSize));  // and height
    }
}

std::string rowName(const testing::TestParamInfo<Row>& info) {
    std::string name;
    for (char c : info.param.path) name += std::isalnum(static_cast<unsigned char>(c)) ? c : '_';
    return name;
}
INSTANTIATE_TEST_SUITE_P(Table, InstalledFile, testing::ValuesIn(installedRows()), rowName);

TEST(Install, PutsNothingElseUnderThePrefix) {
    ASSERT_TRUE(shared().ok);
    std::set<std::string> expected;
    for (const Row& row : installedRows())
        if (row.built) expected.insert(row.path);
    std::set<std::string> found;
    for (const auto& e : fs::recursive_directory_iterator(shared().prefix))
        if (!e.is_directory() || e.is_symlink())
            found.insert(e.path().lexically_relative(shared().prefix).string());
    EXPECT_EQ(found, expected);
}

TEST(Install, WithDestdirWritesOnlyBelowItAndNamesTheRealPrefix) {
    Scratch s;
    std::string dest = s.path + "/dest dir", prefix = "/opt/vellmora test";
    ProcessResult r = install(prefix, dest);
    ASSERT_EQ(r.code, 0) << r.out << r.err;
    for (const auto& e : fs::recursive_directory_iterator(dest))
        if (!e.is_directory()) { EXPECT_EQ(e.path().string().rfind(dest + prefix + "/", 0), 0u) << e.path(); }
    std::string entry = dest + prefix + "/share/applications/" + APP_ID + ".desktop";
    auto keys = readDesktopEntry(entry);
    EXPECT_EQ(splitExec(keys["Exec"]), std::vector<std::string>{prefix + "/share/vellmora/client.exe"});
    EXPECT_EQ(keys["Path"], prefix + "/share/vellmora");
    EXPECT_EQ(ReadTextFile(entry).find("dest dir"), std::string::npos);
}

// CMake keeps its lists in strings separated by ";" and reads "\\" as a path
// separator, so a prefix holding either cannot be installed to as named.
TEST(Install, RefusesAPrefixThatCMakeListsCannotCarryBeforeWritingAnything) {
    for (const char* bad : {"a;b", "a\\b"}) {
        SCOPED_TRACE(bad);
        Scratch s;
        ProcessResult r = install(s.path + "/" + bad);
        EXPECT_NE(r.code, 0) << r.out << r.err;
        EXPECT_EQ(FileNamesIn(s.path), std::vector<std::string>{}) << "something was written";
        EXPECT_NE(r.err.find("The install prefix holds"), std::string::npos) << r.err;
        EXPECT_EQ(r.err.find("Warning"), std::string::npos) << r.err;
    }
}

TEST(Install, WithNoPrefixGoesToTheUsersLocalFolder) {
    // A fresh configure of this source tree by a user whose home is a temporary folder.
    Scratch s;
    std::string home = s.path + "/home dir", build = s.path + "/build";
    fs::create_directories(home);
    ProcessResult r = RunProcess({{VM_CMAKE, "-S", VM_SOURCE_DIR, "-B", build}, s.path, baseEnv(home)});
    ASSERT_EQ(r.code, 0) << r.out << r.err;
    std::string cache = ReadTextFile(build + "/CMakeCache.txt");
    EXPECT_NE(cache.find("CMAKE_INSTALL_PREFIX:PATH=" + home + "/.local\n"), std::string::npos)
        << "not ~/.local: " << cache.substr(cache.find("CMAKE_INSTALL_PREFIX:"), 80);
}

// ---- The desktop entry, the metainfo, the man pages -----------------------

// A prefix with every character the Exec quoting must escape.
TEST(DesktopEntry, NamesTheProgramByItsFullQuotedPathAndRunsInItsFolder) {
    Scratch s;
    struct {
        const char* name;
        std::string prefix;
    } cases[] = {
        {"a space", shared().prefix},
        // (CMake itself takes a backslash in a prefix for a separator.)
        {"quotes, dollar, backtick, percent", s.path + "/it's \"my\" $HOME `x` 100%"},
    };
    for (auto& c : cases) {
        SCOPED_TRACE(c.name);
        if (c.prefix != shared().prefix) mustInstall(c.prefix);
        std::string entry = c.prefix + "/share/applications/" + APP_ID + ".desktop";
        auto keys = readDesktopEntry(entry);
        std::string progdir = c.prefix + "/share/vellmora";
        EXPECT_EQ(splitExec(keys["Exec"]), std::vector<std::string>{progdir + "/client.exe"});
        EXPECT_EQ(keys["Path"], progdir);
        EXPECT_EQ(keys["Type"], "Application");
        EXPECT_EQ(keys["Name"], "Vellmora");
        EXPECT_EQ(keys["GenericName"], "Time Tracker");
        EXPECT_EQ(keys["Categories"], "Office;ProjectManagement;");
        EXPECT_EQ(keys["Icon"], APP_ID);
        EXPECT_EQ(keys["StartupWMClass"], APP_ID);
        EXPECT_FALSE(keys["Comment"].empty());
        EXPECT_FALSE(keys["Keywords"].empty());
        // The action "Stop all timers": the installed vellmora on the program
        // folder's files, from wherever the desktop runs it.
        EXPECT_EQ(keys["Actions"], "stop-all;");
        auto action = readDesktopEntry(entry, "[Desktop Action stop-all]");
        EXPECT_EQ(action["Name"], "Stop all timers");
        std::vector<std::string> argv = splitExec(action["Exec"]);
        EXPECT_EQ(argv, (std::vector<std::string>{progdir + "/vellmora", "--dir", progdir, "stop", "--all"}));
        if (VM_HAVE_CLI && argv.size() == 5) {
            WriteFileBytes(progdir + "/client.pro", ProjectBytes("Audit", 1, 7));
            WriteFileBytes(progdir + "/client.prd", StartEventBytes(1000, 7));
            ProcessResult stop = RunProcess({argv, s.path, baseEnv(s.path)});
            EXPECT_EQ(stop.code, 0) << stop.err;
            EXPECT_EQ(stop.out.rfind("stopped Audit at ", 0), 0u) << stop.out;
            EXPECT_EQ(ReadFileBytes(progdir + "/client.pro"), ProjectBytes("Audit", 0, 7));
            std::remove((progdir + "/client.pro").c_str());
            std::remove((progdir + "/client.prd").c_str());
        }
        if (access("/usr/bin/desktop-file-validate", X_OK) != 0) continue;
        ProcessResult v = RunProcess({{"/usr/bin/desktop-file-validate", entry}, "", baseEnv(s.path)});
        EXPECT_EQ(v.code, 0) << v.out << v.err;
        EXPECT_EQ(v.out + v.err, "") << "no error, warning or hint";
    }
}

TEST(Metainfo, ValidatesAndCarriesTheProgramsVersion) {
    ASSERT_TRUE(shared().ok);
    std::string path = shared().prefix + "/share/metainfo/" + APP_ID + ".metainfo.xml";
    std::string xml = ReadTextFile(path);
    EXPECT_NE(xml.find("<id>" + APP_ID + "</id>"), std::string::npos);
    EXPECT_NE(xml.find("<launchable type=\"desktop-id\">" + APP_ID + ".desktop</launchable>"),
              std::string::npos);
    EXPECT_NE(xml.find("<release version=\"" VELLMORA_VERSION "\""), std::string::npos);
    EXPECT_NE(xml.find("<content_rating"), std::string::npos);
    EXPECT_EQ(xml.find("<screenshot"), std::string::npos);
    EXPECT_NE(xml.find("<project_license>GPL-3.0-or-later</project_license>"), std::string::npos);
    if (access("/usr/bin/appstreamcli", X_OK) != 0) GTEST_SKIP() << "appstreamcli is not installed";
    Scratch s;
    ProcessResult v = RunProcess(
        {{"/usr/bin/appstreamcli", "validate", "--pedantic", "--no-net", path}, "", baseEnv(s.path)});
    EXPECT_EQ(v.code, 0) << v.out << v.err;
    for (const char* level : {"E: ", "W: ", "I: "})
        EXPECT_EQ((v.out + v.err).find(level), std::string::npos) << v.out << v.err;
    // The one pedantic note is the id's capital letter, kept: a new id would
    // leave the installed menu entry, icon and metainfo of the old one behind.
    std::istringstream lines(v.out + v.err);
    for (std::string line; std::getline(lines, line);)
        if (line.rfind("P: ", 0) == 0) {
            EXPECT_NE(line.find("cid-contains-uppercase-letter"), std::string::npos) << line;
        }
}

TEST(ManPages, AreCleanUnderMandocLint) {
    ASSERT_TRUE(shared().ok);
    if (access("/usr/bin/mandoc", X_OK) != 0) GTEST_SKIP() << "mandoc is not installed";
    // Run from elsewhere, as a user would: the prefix's man folder is not on
    // mandoc's manual path, so a cross reference to a page there is a note.
    std::string man1 = shared().prefix + "/share/man/man1";
    Scratch s;
    int pages = 0;
    for (const Row& row : installedRows()) {
        if (!row.built || row.path.rfind("share/man/man1/", 0) != 0) continue;
        std::string page = fs::path(row.path).filename().string();
        ProcessResult v = RunProcess({{"/usr/bin/mandoc", "-T", "lint", man1 + "/" + page}, s.path, baseEnv(s.path)});
        EXPECT_EQ(v.code, 0) << page << ": " << v.out << v.err;
        EXPECT_EQ(v.out + v.err, "") << page;
        EXPECT_NE(ReadTextFile(man1 + "/" + page).find(VELLMORA_VERSION), std::string::npos) << page;
        ++pages;
    }
    EXPECT_GE(pages, 1);
}

TEST(ManPages, ClientExeNamesItsExitCodesFilesAndVariables) {
    ASSERT_TRUE(shared().ok);
    std::string page = ReadTextFile(shared().prefix + "/share/man/man1/client.exe.1");
    for (const char* word :
         {".It 0", ".It 1", ".It 2", ".It 3", "client.pro", "client.prd", "CLIENT.INI", "PRINTFL.DAT",
          ".It Ev PATH", ".It Ev HELP", ".It Ev TZ", "2038", "client.exe s"})
        EXPECT_NE(page.find(word), std::string::npos) << word;
}

// ---- Using the installed program -------------------------------------------

// A home folder with a space in its name and the program installed in ~/.local.
struct Home {
    Scratch scratch;
    std::string home = scratch.path + "/home dir";
    std::string prefix = home + "/.local";
    std::string progdir = prefix + "/share/vellmora";
    Home() { fs::create_directories(home); }
};

const Bytes runningPro = Concat({ProjectBytes("Audit", 1, 7), ProjectBytes("Tax", 0, 9)});
const Bytes runningPrd = StartEventBytes(1700000000, 7);

TEST(InstalledProgram, StartedAsTheDesktopEntrySaysMakesItsDataFilesInTheProgramFolder) {
    Home h;
    mustInstall(h.prefix);
    auto keys = readDesktopEntry(h.prefix + "/share/applications/" + APP_ID + ".desktop");
    std::vector<std::string> argv = splitExec(keys["Exec"]);
    ASSERT_EQ(argv.size(), 1u);
    std::vector<std::string> env = baseEnv(h.home);
    env.push_back("QT_QPA_PLATFORM=offscreen");
    env.push_back("XDG_RUNTIME_DIR=" + h.scratch.path);
    std::string out = h.scratch.path + "/out", err = h.scratch.path + "/err";
    pid_t pid = StartProcess({argv, keys["Path"], env}, out, err);
    ASSERT_GT(pid, 0);
    bool made = WaitUntil(
        [&] { return FileExists(h.progdir + "/client.pro") && FileExists(h.progdir + "/client.prd"); }, 60);
    int early = WaitProcess(pid, 0);
    // Still running (the new project dialog is up); end it by its pid.
    EXPECT_EQ(early, -2) << "ended by itself: " << ReadTextFile(err);
    if (early == -2) EndProcess(pid);
    EXPECT_TRUE(made) << ReadTextFile(err);
    EXPECT_EQ(ReadFileBytes(h.progdir + "/client.pro").size(), 0u);
    EXPECT_EQ(ReadFileBytes(h.progdir + "/client.prd").size(), 0u);
    EXPECT_FALSE(FileExists(h.home + "/client.pro"));
}

// Under a real X server (Xvfb) the window comes up, and its WM_CLASS is the one
// the desktop entry's StartupWMClass names, so the desktop matches the two.
TEST(InstalledProgram, OnARealDisplayShowsAWindowOfTheEntrysWmClass) {
    if (access("/usr/bin/Xvfb", X_OK) != 0 || access("/usr/bin/xdotool", X_OK) != 0)
        GTEST_SKIP() << "Xvfb and xdotool are not installed";
    Home h;
    mustInstall(h.prefix);
    std::string xout = h.scratch.path + "/xvfb.out", xerr = h.scratch.path + "/xvfb.err";
    pid_t xvfb = StartProcess(
        {{"/usr/bin/Xvfb", "-displayfd", "1", "-nolisten", "tcp"}, h.scratch.path, baseEnv(h.home)}, xout,
        xerr);
    ASSERT_GT(xvfb, 0);
    std::string display;
    WaitUntil(
        [&] {
            std::string text = ReadTextFile(xout);
            if (text.find('\n') == std::string::npos) return false;
            display = ":" + text.substr(0, text.find('\n'));
            return true;
        },
        30);
    if (display.empty()) {
        EndProcess(xvfb);
        FAIL() << "Xvfb did not start: " << ReadTextFile(xerr);
    }
    auto keys = readDesktopEntry(h.prefix + "/share/applications/" + APP_ID + ".desktop");
    std::vector<std::string> env = baseEnv(h.home);
    // Under the sanitizers: libxkbcommon-x11 (Qt's keyboard map on X) strndup()s a
    // string that is not NUL-terminated, which strict_string_checks reports; it
    // is outside this program, so the check is off for this start.
    for (std::string& e : env)
        if (e.rfind("ASAN_OPTIONS=", 0) == 0) e += ":strict_string_checks=0";
    env.push_back("DISPLAY=" + display);
    env.push_back("XDG_RUNTIME_DIR=" + h.scratch.path);
    std::string out = h.scratch.path + "/out", err = h.scratch.path + "/err";
    pid_t client = StartProcess({splitExec(keys["Exec"]), keys["Path"], env}, out, err);
    ASSERT_GT(client, 0);
    std::string classPattern = "^";
    for (char c : keys["StartupWMClass"]) classPattern += c == '.' ? std::string("\\.") : std::string(1, c);
    classPattern += "$";
    bool shown = WaitUntil(
        [&] {
            ProcessResult r =
                RunProcess({{"/usr/bin/xdotool", "search", "--class", classPattern}, "", env}, 10);
            return r.code == 0 && !r.out.empty();
        },
        60);
    int early = WaitProcess(client, 0);
    if (early == -2) EndProcess(client);
    EndProcess(xvfb);
    EXPECT_TRUE(shown) << "no window of class " << keys["StartupWMClass"] << ": " << ReadTextFile(err);
    EXPECT_EQ(early, -2) << "ended by itself: " << ReadTextFile(err);
}

TEST(InstalledProgram, StopModeFromALogoutScriptLineStopsTheRunningTimer) {
    Home h;
    mustInstall(h.prefix);
    WriteFileBytes(h.progdir + "/client.pro", runningPro);
    WriteFileBytes(h.progdir + "/client.prd", runningPrd);
    // The line of the README and of client.exe(1), run from the home folder.
    ProcessResult r =
        RunProcess({{"/bin/sh", "-c", "PATH=\"$HOME/.local/share/vellmora:$PATH\" client.exe s"},
                    h.home,
                    baseEnv(h.home)});
    EXPECT_EQ(r.code, 0) << r.err;
    EXPECT_EQ(ReadFileBytes(h.progdir + "/client.pro"),
              Concat({ProjectBytes("Audit", 0, 7), ProjectBytes("Tax", 0, 9)}));
    Bytes log = ReadFileBytes(h.progdir + "/client.prd");
    ASSERT_EQ(log.size(), 32u);
    Bytes stop(log.begin() + 16, log.end());
    Bytes expected = StopEventBytes(0, {7});
    stop[8] = stop[9] = stop[10] = stop[11] = 0;  // the moment is now
    EXPECT_EQ(stop, expected);
}

TEST(InstalledProgram, VellmoraStatusFromTheHomeFolderFindsTheInstalledData) {
    if (!VM_HAVE_CLI) GTEST_SKIP() << "vellmora is not built in this tree";
    Home h;
    mustInstall(h.prefix);
    WriteFileBytes(h.progdir + "/client.pro", runningPro);
    WriteFileBytes(h.progdir + "/client.prd", runningPrd);
    std::vector<std::string> env = baseEnv(h.home);
    env.push_back("PATH=" + h.prefix + "/bin:/usr/bin:/bin");
    env.erase(std::find(env.begin(), env.end(), "PATH=/usr/bin:/bin"));
    ProcessResult r = RunProcess({{h.prefix + "/bin/vellmora", "status"}, h.home, env});
    EXPECT_EQ(r.code, 0) << r.err;
    EXPECT_NE(r.out.find("Audit"), std::string::npos) << r.out;
    EXPECT_EQ(ReadFileBytes(h.progdir + "/client.pro"), runningPro);
}

// The window never ran: the README's command-line way in and the import
// example of vellmora(1), from the home folder, make the data files in the
// program folder, where the window started from the menu finds them.
TEST(InstalledProgram, VellmoraFromTheHomeFolderBeginsTheDataFilesInTheProgramFolder) {
    if (!VM_HAVE_CLI) GTEST_SKIP() << "vellmora is not built in this tree";
    Home h;
    mustInstall(h.prefix);
    std::vector<std::string> env = baseEnv(h.home);
    env.erase(std::find(env.begin(), env.end(), "PATH=/usr/bin:/bin"));
    env.push_back("PATH=" + h.prefix + "/bin:/usr/bin:/bin");
    auto vellmora = [&](std::vector<std::string> args) {
        args.insert(args.begin(), h.prefix + "/bin/vellmora");
        return RunProcess({args, h.home, env});
    };
    ProcessResult before = vellmora({"status"});
    EXPECT_EQ(before.code, 2);
    EXPECT_NE(before.err.find("no data files yet"), std::string::npos) << before.err;
    EXPECT_FALSE(FileExists(h.progdir + "/client.pro"));

    ProcessResult made = vellmora({"new", "Acme audit", "--start"});
    EXPECT_EQ(made.code, 0) << made.err;
    EXPECT_EQ(made.err, "vellmora: made client.pro and client.prd in " + h.progdir + "\n");
    for (const std::vector<std::string>& args :
         {std::vector<std::string>{"status"}, {"stop", "--all"}, {"report"}}) {
        ProcessResult r = vellmora(args);
        EXPECT_EQ(r.code, 0) << args[0] << ": " << r.err;
        EXPECT_NE(r.out.find("Acme audit"), std::string::npos) << args[0] << ": " << r.out;
    }
    EXPECT_EQ(ReadFileBytes(h.progdir + "/client.prd").size(), 32u);  // a start and its stop

    WriteTextFile(
        h.home + "/history.json",
        "[{\"id\":1,\"start\":\"20260327T090000Z\",\"end\":\"20260327T100000Z\",\"tags\":[\"Tax\"]}]\n");
    for (const char* dry : {"--dry-run", ""}) {
        std::vector<std::string> args = {"import", "history.json"};
        if (*dry) args.insert(args.begin() + 1, dry);
        ProcessResult r = vellmora(args);
        EXPECT_EQ(r.code, 0) << dry << ": " << r.err;
        EXPECT_NE(r.out.find("Tax: 1 interval, 1.00 hours (new project)"), std::string::npos) << r.out;
    }
    EXPECT_NE(vellmora({"report"}).out.find("Tax"), std::string::npos);
    EXPECT_FALSE(FileExists(h.home + "/client.pro"));
    EXPECT_FALSE(FileExists(h.home + "/client.prd"));
}

// ---- Reinstall and uninstall -------------------------------------------------

std::map<std::string, Bytes> writeDataFiles(const std::string& progdir) {
    std::map<std::string, Bytes> data;
    uint8_t seed = 1;
    for (const std::string& name : DATA_FILES) {
        Bytes b(100 + seed, seed);
        b[0] = 0xFF;
        WriteFileBytes(progdir + "/" + name, b);
        data[name] = b;
        ++seed;
    }
    data["client.pro"] = runningPro;
    WriteFileBytes(progdir + "/client.pro", runningPro);
    return data;
}

TEST(Reinstall, KeepsTheDataFilesByteForByte) {
    Home h;
    mustInstall(h.prefix);
    auto data = writeDataFiles(h.progdir);
    fs::remove(h.progdir + "/client.exe");  // a damaged install, mended by the reinstall
    mustInstall(h.prefix);
    for (auto& [name, bytes] : data) EXPECT_EQ(ReadFileBytes(h.progdir + "/" + name), bytes) << name;
    EXPECT_TRUE(fs::is_regular_file(h.progdir + "/client.exe"));
}

TEST(Uninstall, RemovesWhatTheInstallPutThereAndNamesTheDataFilesItLeaves) {
    Home h;
    // A folder of the prefix that the user had before, with a file of their own.
    fs::create_directories(h.prefix + "/share/applications");
    WriteFileBytes(h.prefix + "/share/applications/other.desktop", {'x'});
    mustInstall(h.prefix);
    mustInstall(h.prefix);  // the list of a reinstall still knows the folders the first made
    auto data = writeDataFiles(h.progdir);
    ProcessResult r = RunProcess({{VM_CMAKE, "-P", h.progdir + "/uninstall.cmake"}, h.home, baseEnv(h.home)});
    ASSERT_EQ(r.code, 0) << r.out << r.err;
    for (auto& [name, bytes] : data) {
        EXPECT_EQ(ReadFileBytes(h.progdir + "/" + name), bytes) << name;
        EXPECT_NE(r.out.find(" " + name), std::string::npos) << "names " << name << ": " << r.out;
    }
    std::set<std::string> left;
    for (const auto& e : fs::recursive_directory_iterator(h.prefix))
        left.insert(e.path().lexically_relative(h.prefix).string());
    std::set<std::string> expected = {"share", "share/applications", "share/applications/other.desktop",
                                      "share/vellmora"};
    for (const std::string& name : DATA_FILES) expected.insert("share/vellmora/" + name);
    EXPECT_EQ(left, expected);
}

TEST(Uninstall, OfAnInstallWithNoDataLeavesNothingBehind) {
    Home h;
    mustInstall(h.prefix);
    ProcessResult r = RunProcess({{VM_CMAKE, "-P", h.progdir + "/uninstall.cmake"}, h.home, baseEnv(h.home)});
    ASSERT_EQ(r.code, 0) << r.out << r.err;
    EXPECT_FALSE(fs::exists(h.prefix)) << "the prefix the install made is gone";
    EXPECT_EQ(r.out.find("Left in"), std::string::npos) << r.out;
}

// The uninstall removes only what lies below the prefix it was installed
// with: a manifest whose prefix line was changed, or a folder of the install
// replaced by a link to somewhere else, cannot lead it outside.
TEST(Uninstall, RefusesAManifestWhosePrefixIsNotTheInstallsOwn) {
    Home h;
    mustInstall(h.prefix);
    WriteFileBytes(h.home + "/victim.txt", {'v'});
    std::string manifest = h.progdir + "/install-manifest.txt";
    std::string text = ReadTextFile(manifest);
    size_t at = text.find("prefix ../..\n");
    ASSERT_NE(at, std::string::npos) << text;
    text.replace(at, 13, "prefix ../../..\nfile victim.txt\n");
    WriteTextFile(manifest, text);
    ProcessResult r = RunProcess({{VM_CMAKE, "-P", h.progdir + "/uninstall.cmake"}, h.home, baseEnv(h.home)});
    EXPECT_NE(r.code, 0) << r.out << r.err;
    EXPECT_TRUE(FileExists(h.home + "/victim.txt"));
    EXPECT_TRUE(FileExists(h.progdir + "/client.exe")) << "nothing is removed";
    // (CMake wraps its error messages; the words are read across the breaks.)
    std::string words;
    std::istringstream in(r.err);
    for (std::string w; in >> w;) words += w + " ";
    EXPECT_NE(words.find("names the prefix ../../.., which is not"), std::string::npos) << r.err;
    EXPECT_NE(words.find("nothing is removed"), std::string::npos) << r.err;
}

TEST(Uninstall, LeavesAndNamesWhatItWouldReachThroughALinkedFolder) {
    Home h;
    mustInstall(h.prefix);
    // The icons folder beside the programs moved elsewhere and linked back.
    std::string elsewhere = h.scratch.path + "/elsewhere";
    fs::rename(h.progdir + "/icons", elsewhere);
    fs::create_directory_symlink(elsewhere, h.progdir + "/icons");
    std::vector<std::string> before = FileNamesIn(elsewhere);
    ASSERT_EQ(before.size(), ICON_SIZES.size());
    ProcessResult r = RunProcess({{VM_CMAKE, "-P", h.progdir + "/uninstall.cmake"}, h.home, baseEnv(h.home)});
    ASSERT_EQ(r.code, 0) << r.out << r.err;
    EXPECT_EQ(FileNamesIn(elsewhere), before);
    for (int size : ICON_SIZES)
        EXPECT_NE((r.out + r.err).find("share/vellmora/icons/" + std::to_string(size) + ".png"),
                  std::string::npos)
            << "names " << size << ".png: " << r.out << r.err;
    EXPECT_FALSE(FileExists(h.progdir + "/client.exe")) << "the rest is removed";
    EXPECT_FALSE(FileExists(h.prefix + "/share/man/man1/client.exe.1"));
}

}  // namespace
