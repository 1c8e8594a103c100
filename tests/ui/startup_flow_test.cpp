// Start-up flows: finding or creating the data files, the boxes of a failed
// open and the exits they lead to, and the quit that every path ends with.
#include <unistd.h>
#include <ctime>
#include <filesystem>
#include <optional>
#include <gtest/gtest.h>
#include "core/data_files.h"
#include "res/client.h"
#include "tests/support/deep_dir.h"
#include "tests/support/fifo_guard.h"
#include "tests/support/ui_flow.h"
#include "ui/app_state.h"
#include "ui/startup.h"

namespace {

const Bytes kProject = ProjectBytes("Audit", 0, 17);
const Bytes kLog = StartEventBytes(1000, 17);

struct FirstRunCase {
    const char* name;
    bool filesExist;
    friend void PrintTo(const FirstRunCase& c, std::ostream* os) { *os << c.name; }
};

class FirstRun : public UiFlow, public ::testing::WithParamInterface<FirstRunCase> {};

TEST_P(FirstRun, OpensTheDataFilesBesideTheProgramAndAsksForAProject) {
    if (GetParam().filesExist) {
        WriteFileBytes(sandbox.bin("client.pro"), kProject);
        WriteFileBytes(sandbox.bin("client.prd"), kLog);
    }
    Pumped started = Start(
        [this] { script.ExpectDialog(IDD_NEWPROJECT, [](HWND dlg) { WinDismissDlg(dlg, DID_CANCEL); }); });
    EXPECT_TRUE(started.TookCommand(IDM_NEWPROJECT));
    EXPECT_FALSE(started.quit);
    EXPECT_NE(dataFiles.projectFile, 0u);
    EXPECT_NE(dataFiles.timeLog, 0u);
    EXPECT_FALSE(FileExists(sandbox.here("client.pro")));
    EXPECT_FALSE(FileExists(sandbox.here("client.prd")));
    EXPECT_EQ(ReadFileBytes(sandbox.bin("client.pro")), GetParam().filesExist ? kProject : Bytes{});
    EXPECT_EQ(ReadFileBytes(sandbox.bin("client.prd")), GetParam().filesExist ? kLog : Bytes{});

    EXPECT_TRUE(Command(IDM_EXIT).quit);
    ShutDownNow();
    EXPECT_EQ(dataFiles.projectFile, 0u);
    EXPECT_EQ(dataFiles.timeLog, 0u);
}

INSTANTIATE_TEST_SUITE_P(Files, FirstRun,
                         ::testing::Values(FirstRunCase{"New", false}, FirstRunCase{"Existing", true}),
                         [](const auto& info) { return std::string(info.param.name); });

using StartUpFlow = UiFlow;

TEST_F(StartUpFlow, FindsBothFilesAlongPathWhenTheProjectFileIsHere) {
    WriteFileBytes(sandbox.here("client.pro"), kProject);
    WriteFileBytes(sandbox.bin("client.prd"), kLog);
    LONG before = LONG(time(nullptr));
    Pumped started = Start();
    LONG after = LONG(time(nullptr));
    EXPECT_GE(programStartTime, before);
    EXPECT_LE(programStartTime, after);
    EXPECT_FALSE(started.quit);
    EXPECT_FALSE(started.TookCommand(IDM_NEWPROJECT));
    EXPECT_NE(dataFiles.projectFile, 0u);
    EXPECT_NE(dataFiles.timeLog, 0u);
    EXPECT_FALSE(FileExists(sandbox.bin("client.pro")));
}

// Both files in a current directory whose absolute path no call can take:
// the start opens them there, with no box.
TEST_F(StartUpFlow, OpensBothFilesInACurrentDirectoryLongerThanPathMax) {
    DeepCurrentDir deep(5000);
    WriteFileBytes("client.pro", kProject);
    WriteFileBytes("client.prd", kLog);
    Pumped started = Start();
    EXPECT_FALSE(started.quit);
    EXPECT_FALSE(started.TookCommand(IDM_NEWPROJECT));
    EXPECT_NE(dataFiles.projectFile, 0u);
    EXPECT_NE(dataFiles.timeLog, 0u);
    EXPECT_TRUE(Command(IDM_EXIT).quit);
    ShutDownNow();  // while the deep directory still exists
    EXPECT_EQ(ReadFileBytes("client.pro"), kProject);
    EXPECT_EQ(ReadFileBytes("client.prd"), kLog);
    EXPECT_FALSE(FileExists(sandbox.bin("client.pro")));
}

TEST_F(StartUpFlow, MissingTimeLogShowsTheBoxThenEnds) {
    WriteFileBytes(sandbox.here("client.pro"), kProject);
    script.ExpectBox({" Vellmora", "Terminating Program... Missing Client.prd ", 0, MB_OK});
    Pumped started = Start();
    EXPECT_TRUE(started.quit);
    ShutDownNow();
    EXPECT_EQ(ReadFileBytes(sandbox.here("client.pro")), kProject);
    EXPECT_FALSE(FileExists(sandbox.here("client.prd")));
    EXPECT_FALSE(FileExists(sandbox.bin("client.prd")));
}

// Puts a FIFO (guarded, so that a wait on it ends the test rather than
// hanging it, into fifo) or a link to a device at path.
void MakeSpecialFile(const std::string& path, const std::string& kind, std::optional<FifoGuard>& fifo) {
    if (kind == "fifo")
        fifo.emplace(path, 20);
    else
        EXPECT_EQ(symlink(kind.c_str(), path.c_str()), 0);
}

// A FIFO or a device found as a data file is handled as a missing file: the
// project file's failure ends the start without a box, the log's with the
// missing-log box; neither is waited on.
TEST_F(StartUpFlow, AFifoOrADeviceAsADataFileIsAMissingFile) {
    struct {
        const char* file;
        const char* kind;
        bool box;
    } cases[] = {
        {"client.pro", "fifo", false},
        {"client.pro", "/dev/zero", false},
        {"client.prd", "fifo", true},
        {"client.prd", "/dev/full", true},
    };
    for (auto& c : cases) {
        std::string file = c.file;
        if (file == "client.pro") WriteFileBytes(sandbox.bin("client.prd"), kLog);
        if (file == "client.prd") WriteFileBytes(sandbox.here("client.pro"), kProject);
        std::optional<FifoGuard> fifo;
        MakeSpecialFile(sandbox.here(c.file), c.kind, fifo);
        if (c.box) script.ExpectBox({" Vellmora", "Terminating Program... Missing Client.prd ", 0, MB_OK});
        Pumped started = Start();
        EXPECT_TRUE(started.quit) << c.file << " " << c.kind;
        ShutDownNow();
        script.CheckAllSeen();
        EXPECT_FALSE(fifo && fifo->blocked()) << c.file << " " << c.kind;
        fifo.reset();
        for (const char* name : {"client.pro", "client.prd"}) {
            unlink(sandbox.here(name).c_str());
            unlink(sandbox.bin(name).c_str());
        }
    }
}

// A help library that is a FIFO or a device is no library: the program
// starts without help and without a box.
TEST_F(StartUpFlow, AFifoOrADeviceAsTheHelpLibraryIsNoLibraryWithoutABox) {
    for (const char* kind : {"fifo", "/dev/zero", "/dev/null"}) {
        WriteFileBytes(sandbox.here("client.pro"), kProject);
        WriteFileBytes(sandbox.here("client.prd"), kLog);
        std::optional<FifoGuard> fifo;
        MakeSpecialFile(sandbox.here("client.hlp"), kind, fifo);
        ASSERT_EQ(StartUp(), 0) << kind;
        running = hwndFrame != 0;
        Pumped started = PumpUntilIdle();
        EXPECT_FALSE(started.quit) << kind;
        EXPECT_EQ(hwndHelpInstance, 0u) << kind;
        EXPECT_NE(dataFiles.timeLog, 0u) << kind;
        ShutDownNow();
        script.CheckAllSeen();
        EXPECT_FALSE(fifo && fifo->blocked()) << kind;
        fifo.reset();
        unlink(sandbox.here("client.hlp").c_str());
    }
}

struct HeldCase {
    const char* name;
    bool holdProjectFile, holdTimeLog;
    friend void PrintTo(const HeldCase& c, std::ostream* os) { *os << c.name; }
};

class HeldFiles : public UiFlow, public ::testing::WithParamInterface<HeldCase> {};

// Another instance holds the files (sharing denied): the program ends
// without touching them, with the missing-log box only when the log is held.
TEST_P(HeldFiles, EndWithoutTouchingTheFiles) {
    WriteFileBytes(sandbox.here("client.pro"), kProject);
    WriteFileBytes(sandbox.here("client.prd"), kLog);
    HFILE heldPro =
        GetParam().holdProjectFile ? OpenDataFile(sandbox.here("client.pro"), OPEN_ACTION_OPEN_IF_EXISTS) : 0;
    HFILE heldPrd =
        GetParam().holdTimeLog ? OpenDataFile(sandbox.here("client.prd"), OPEN_ACTION_OPEN_IF_EXISTS) : 0;
    ASSERT_EQ(heldPro != 0, GetParam().holdProjectFile);
    ASSERT_EQ(heldPrd != 0, GetParam().holdTimeLog);
    if (GetParam().holdTimeLog)
        script.ExpectBox({" Vellmora", "Terminating Program... Missing Client.prd ", 0, MB_OK});
    Pumped started = Start();
    EXPECT_TRUE(started.quit);
    ShutDownNow();
    if (heldPro) DosClose(heldPro);
    if (heldPrd) DosClose(heldPrd);
    EXPECT_EQ(ReadFileBytes(sandbox.here("client.pro")), kProject);
    EXPECT_EQ(ReadFileBytes(sandbox.here("client.prd")), kLog);
}

INSTANTIATE_TEST_SUITE_P(Holder, HeldFiles,
                         ::testing::Values(HeldCase{"Both", true, true}, HeldCase{"ProjectFile", true, false},
                                           HeldCase{"TimeLog", false, true}),
                         [](const auto& info) { return std::string(info.param.name); });

// Flows that end the process inside the window's creation run in a child.
struct ExitCase {
    const char* name;
    bool programOnPath;
    const char* blockedFile;  // made beside the program as `kind`, so it cannot be opened
    const char* kind;         // "folder", "fifo" or a device to link to
    int exitCode;
    friend void PrintTo(const ExitCase& c, std::ostream* os) { *os << c.name; }
};

class ExitDuringCreation : public ::testing::TestWithParam<ExitCase> {};

TEST_P(ExitDuringCreation, ShowsInvalidPathThenEndsWithItsCode) {
    UiSandbox sandbox;
    std::string pathValue = sandbox.bin("");
    if (!GetParam().programOnPath) {
        std::filesystem::create_directory(sandbox.here("empty"));
        pathValue = sandbox.here("empty");
    }
    std::optional<FifoGuard> fifo;
    if (GetParam().blockedFile) {
        std::string kind = GetParam().kind;
        if (kind == "folder")
            std::filesystem::create_directory(sandbox.bin(GetParam().blockedFile));
        else
            MakeSpecialFile(sandbox.bin(GetParam().blockedFile), kind, fifo);
    }
    std::vector<std::string> boxes;
    EXPECT_EQ(RunWindowModeInChild(sandbox.path(), pathValue, &boxes), GetParam().exitCode);
    EXPECT_FALSE(fifo && fifo->blocked());
    EXPECT_EQ(boxes, std::vector<std::string>{"Invalid Path/Filename !!!!||0x40"});
    EXPECT_FALSE(FileExists(sandbox.here("CLIENT.INI")));
}

INSTANTIATE_TEST_SUITE_P(Cases, ExitDuringCreation,
                         ::testing::Values(ExitCase{"NoProgramOnPath", false, nullptr, "", 1},
                                           ExitCase{"ProjectFileCannotBeMade", true, "client.pro", "folder",
                                                    1},
                                           ExitCase{"TimeLogCannotBeMade", true, "client.prd", "folder", 2},
                                           ExitCase{"ProjectFileIsAFifo", true, "client.pro", "fifo", 1},
                                           ExitCase{"TimeLogIsAFifo", true, "client.prd", "fifo", 2},
                                           ExitCase{"TimeLogIsADevice", true, "client.prd", "/dev/null", 2}),
                         [](const auto& info) { return std::string(info.param.name); });

TEST(WindowModeInChild, EndsWithZeroAfterAQuit) {
    UiSandbox sandbox;
    std::vector<std::string> boxes;
    EXPECT_EQ(RunWindowModeInChild(sandbox.path(), sandbox.bin(""), &boxes), 0);
    // The help box, then the new project dialog asked for on first use.
    EXPECT_EQ(boxes,
              (std::vector<std::string>{"|HELP is not AVAILABLE see READ.ME!|0x4030", "Control||0x0"}));
    EXPECT_TRUE(FileExists(sandbox.bin("client.pro")));
    EXPECT_TRUE(FileExists(sandbox.here("CLIENT.INI")));
}

}  // namespace
