// epm's file access: what reading refuses (and that it never blocks), and the
// replacing save: content, permissions, links, and no temporary file left.
#include <gtest/gtest.h>
#include <sys/stat.h>
#include <unistd.h>
#include <cstdlib>
#include <filesystem>
#include <string>
#include "tests/support/temp_dir.h"
#include "tools/epm/epm_file.h"

namespace {

// The bytes must come back untouched: no stop at the NUL, no translation of CR LF, and no
// objection to 0xFF, which is never valid in UTF-8.
TEST(ReadWholeFile, ReadsAFileWholeWithNuls) {
    TempDir dir;
    // The length is given because the literal holds a NUL: without it the string would end after
    // "a" and the test would cover one byte instead of five.
    const std::string bytes("a\0\r\n\xFF", 5);
    WriteTextFile(dir.file("f"), bytes);
    const FileRead r = ReadWholeFile(dir.file("f"));
    EXPECT_EQ(r.status, ReadStatus::Ok);
    EXPECT_EQ(r.bytes, bytes);
}

TEST(ReadWholeFile, MissingFileIsMissingNotAnError) {
    TempDir dir;
    const FileRead r = ReadWholeFile(dir.file("absent"));
    EXPECT_EQ(r.status, ReadStatus::Missing);
    EXPECT_EQ(r.error, "");
}

TEST(ReadWholeFile, RefusesWhatIsNotAReadableRegularFile) {
    TempDir dir;
    std::filesystem::create_directory(dir.file("folder"));
    ASSERT_EQ(mkfifo(dir.file("fifo").c_str(), 0600), 0);  // must not wait for a writer
    WriteTextFile(dir.file("file"), "x");
    // The first two reasons are epm's own wording, the third is the system's text for a path that
    // goes through a regular file. That last case counts as Failed, not Missing, although nothing
    // exists at the path.
    const struct {
        std::string path;
        const char* reason;
    } cases[] = {
        {dir.file("folder"), "It is a folder, not a file."},
        {dir.file("fifo"), "It is not a regular file."},
        {dir.file("file/below"), "Not a directory"},
    };
    for (const auto& c : cases) {
        const FileRead r = ReadWholeFile(c.path);
        EXPECT_EQ(r.status, ReadStatus::Failed) << c.path;
        EXPECT_EQ(r.error, c.reason) << c.path;
    }
}

TEST(ReadWholeFile, RefusesAFileOverTheLimitAndReadsOneAtIt) {
    TempDir dir;
    // The limit is inclusive: with a limit of 10, ten bytes are read and eleven are refused.
    WriteTextFile(dir.file("at"), std::string(10, 'x'));
    WriteTextFile(dir.file("over"), std::string(11, 'x'));
    EXPECT_EQ(ReadWholeFile(dir.file("at"), 10).status, ReadStatus::Ok);
    const FileRead over = ReadWholeFile(dir.file("over"), 10);
    EXPECT_EQ(over.status, ReadStatus::Failed);
    EXPECT_EQ(over.error, "It is larger than 10 bytes.");
}

TEST(WriteFileReplacing, CreatesAndReplacesLeavingNoTemporaryFile) {
    TempDir dir;
    EXPECT_EQ(WriteFileReplacing(dir.file("new.txt"), "first\n"), "");
    EXPECT_EQ(ReadTextFile(dir.file("new.txt")), "first\n");
    // The lengths go from 6 to 15 to 0 bytes, so a save that wrote over the old content without
    // cutting it off would leave a tail in the last step.
    EXPECT_EQ(WriteFileReplacing(dir.file("new.txt"), "second, longer\n"), "");
    EXPECT_EQ(ReadTextFile(dir.file("new.txt")), "second, longer\n");
    EXPECT_EQ(WriteFileReplacing(dir.file("new.txt"), ""), "");
    EXPECT_EQ(ReadTextFile(dir.file("new.txt")), "");
    EXPECT_EQ(FileNamesIn(dir.path()), std::vector<std::string>{"new.txt"});
}

TEST(WriteFileReplacing, KeepsTheOldFilesPermissions) {
    TempDir dir;
    WriteTextFile(dir.file("f"), "old");
    // Set with chmod because the mode of a newly created file depends on the umask, while chmod
    // does not.
    ASSERT_EQ(chmod(dir.file("f").c_str(), 0640), 0);
    ASSERT_EQ(WriteFileReplacing(dir.file("f"), "new"), "");
    struct stat st;
    ASSERT_EQ(stat(dir.file("f").c_str(), &st), 0);
    // The mask drops the file type bits and keeps setuid, setgid and sticky, so none of those may
    // appear either.
    EXPECT_EQ(st.st_mode & 07777, 0640u);
}

TEST(WriteFileReplacing, ChangesTheTargetOfALinkAndKeepsTheLink) {
    TempDir dir;
    std::filesystem::create_directory(dir.file("real"));
    WriteTextFile(dir.file("real/f"), "old");
    // The target is relative, so it resolves from the link's own folder, not from the current
    // directory.
    std::filesystem::create_symlink("real/f", dir.file("link"));
    ASSERT_EQ(WriteFileReplacing(dir.file("link"), "new"), "");
    // is_symlink looks at the link itself; a plain rename onto the link's path would have left a
    // regular file here.
    EXPECT_TRUE(std::filesystem::is_symlink(dir.file("link")));
    EXPECT_EQ(ReadTextFile(dir.file("real/f")), "new");
    EXPECT_EQ(FileNamesIn(dir.file("real")), std::vector<std::string>{"f"});
}

// A save that cannot be put in place reports why and leaves what was there,
// and no temporary file, behind.
TEST(WriteFileReplacing, FailureLeavesTheOldAndNoTemporaryFile) {
    TempDir dir;
    std::filesystem::create_directory(dir.file("busy"));
    // The file inside shows that the folder was neither emptied nor removed and made again.
    WriteTextFile(dir.file("busy/inside"), "kept");
    EXPECT_NE(WriteFileReplacing(dir.file("busy"), "text"), "");
    EXPECT_TRUE(std::filesystem::is_directory(dir.file("busy")));
    EXPECT_EQ(ReadTextFile(dir.file("busy/inside")), "kept");
    EXPECT_EQ(FileNamesIn(dir.path()), std::vector<std::string>{"busy"});
    EXPECT_NE(WriteFileReplacing(dir.file("no/such/folder/f"), "text"), "");
}

// The state folder's copies: folders made private on the way, a new name for
// each copy so none replaces another, and a folder that cannot be made named.
TEST(WriteNewFileIn, MakesItsFolderAndNeverReplacesAnEarlierFile) {
    TempDir dir;
    const std::string folder = dir.file("state/vellmora");
    std::string error;
    // The number starts at 2 and goes before the extension, as in f.2.unsaved, or at the end when
    // there is none, as in noext.2.
    EXPECT_EQ(WriteNewFileIn(folder, "f.unsaved", "one", &error), folder + "/f.unsaved") << error;
    EXPECT_EQ(WriteNewFileIn(folder, "f.unsaved", "two", &error), folder + "/f.2.unsaved") << error;
    EXPECT_EQ(WriteNewFileIn(folder, "noext", "three", &error), folder + "/noext") << error;
    EXPECT_EQ(WriteNewFileIn(folder, "noext", "four", &error), folder + "/noext.2") << error;
    EXPECT_EQ(ReadTextFile(folder + "/f.unsaved"), "one");
    EXPECT_EQ(ReadTextFile(folder + "/f.2.unsaved"), "two");
    struct stat st;
    ASSERT_EQ(stat(folder.c_str(), &st), 0);
    // Both new levels are checked, since making only the last one private would leave its parent
    // with default permissions.
    EXPECT_EQ(st.st_mode & 0777, 0700u);
    ASSERT_EQ(stat(dir.file("state").c_str(), &st), 0);
    EXPECT_EQ(st.st_mode & 0777, 0700u);
    ASSERT_EQ(stat((folder + "/f.unsaved").c_str(), &st), 0);
    EXPECT_EQ(st.st_mode & 0777, 0600u);

    WriteTextFile(dir.file("plain"), "x");
    // Cleared so that the text compared below can only come from the next call.
    error.clear();
    EXPECT_EQ(WriteNewFileIn(dir.file("plain/vellmora"), "f", "y", &error), "");
    EXPECT_EQ(error, "Not a directory");
    EXPECT_EQ(WriteNewFileIn("", "f", "y", &error), "");
    EXPECT_NE(error, "");
}

TEST(StateFolder, IsXdgStateHomeWhenAbsoluteElseUnderHome) {
    const char* oldState = std::getenv("XDG_STATE_HOME");
    const char* oldHome = std::getenv("HOME");
    // Copied before the first setenv, which may invalidate what getenv returned; afterwards the
    // old pointers are only tested for null.
    const std::string savedState = oldState ? oldState : "", savedHome = oldHome ? oldHome : "";
    setenv("HOME", "/home/u", 1);
    setenv("XDG_STATE_HOME", "/s", 1);
    // These checks are EXPECT, not ASSERT, so a mismatch still reaches the lines that restore the
    // environment for later tests.
    EXPECT_EQ(StateFolder(), "/s/vellmora");
    setenv("XDG_STATE_HOME", "relative", 1);
    EXPECT_EQ(StateFolder(), "/home/u/.local/state/vellmora");
    unsetenv("XDG_STATE_HOME");
    EXPECT_EQ(StateFolder(), "/home/u/.local/state/vellmora");
    // No else is needed here because the variable is already unset at this point, whereas HOME
    // still holds the test's value.
    if (oldState) setenv("XDG_STATE_HOME", savedState.c_str(), 1);
    if (oldHome)
        setenv("HOME", savedHome.c_str(), 1);
    else
        unsetenv("HOME");
}

}  // namespace
