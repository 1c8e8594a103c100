// Test fixture for the data-file operations: a fresh temporary directory that
// is also the current directory and the whole PATH, holding client.pro and
// client.prd opened as the program's data files, and a counting quit function.
// Byte builders make the fixtures' records and events field by field.
#pragma once
#include <gtest/gtest.h>
#include <stdlib.h>
#include <unistd.h>
#include <cstdint>
#include <filesystem>
#include <fstream>
#include <initializer_list>
#include <iterator>
#include <string>
#include <vector>
#include "core/data_files.h"
#include "core/quit.h"
#include "dos_syscalls.h"

using Bytes = std::vector<uint8_t>;

// The left operand is taken by value and extended, so A + B leaves a constant such as A as it was,
// and sums can be chained to lay records end to end.
inline Bytes operator+(Bytes a, const Bytes& b) {
    a.insert(a.end(), b.begin(), b.end());
    return a;
}

// Stores v low byte first in b[at] to b[at + 3]: 904 (0x388) becomes 88 03 00 00. Nothing is
// resized or range-checked, so b must already reach at + 4 bytes.
inline void PutLe(Bytes& b, size_t at, uint32_t v) {
    for (int k = 0; k < 4; k++) b[at + k] = uint8_t(v >> (8 * k));
}

// A 64-byte project record.
inline Bytes Rec(const std::string& description, uint32_t id, uint32_t active = 0,
                 uint8_t marked = 0) {
    // At most 51 characters are copied, to bytes 0 to 50, so byte 51 keeps its zero and ends even
    // the longest description.
    Bytes r(64, 0);
    for (size_t k = 0; k < description.size() && k < 51; k++) r[k] = uint8_t(description[k]);
    PutLe(r, 52, active);
    PutLe(r, 56, id);
    r[60] = marked;
    return r;
}

// Time events.
inline Bytes Event(uint32_t kind, int32_t time, std::initializer_list<uint32_t> ids) {
    // The first field is the length of the whole event, itself included: a stop of two ids is 12 +
    // 4 * 2 = 20 bytes.
    Bytes e(12 + 4 * ids.size(), 0);
    PutLe(e, 0, uint32_t(e.size()));
    PutLe(e, 4, kind);
    PutLe(e, 8, uint32_t(time));
    size_t at = 12;
    for (uint32_t id : ids) { PutLe(e, at, id); at += 4; }
    return e;
}
inline Bytes Start(int32_t time, uint32_t id) { return Event(1, time, {id}); }
inline Bytes Stop(int32_t time, std::initializer_list<uint32_t> ids) { return Event(0, time, ids); }

// A file that cannot be opened also gives an empty vector, so an empty result alone does not prove
// that the file exists.
inline Bytes ReadBytes(const std::string& path) {
    std::ifstream in(path, std::ios::binary);
    return Bytes(std::istreambuf_iterator<char>(in), std::istreambuf_iterator<char>());
}

inline void WriteBytes(const std::string& path, const Bytes& b) {
    std::ofstream out(path, std::ios::binary | std::ios::trunc);
    out.write(reinterpret_cast<const char*>(b.data()), std::streamsize(b.size()));
}

// Being inline, the counter is one object for all sources that include this header; SetUp zeroes
// it, so a test sees its own requests only.
inline int quitRequests = 0;
inline void CountQuit() { quitRequests++; }

class DataDirTest : public ::testing::Test {
protected:
    std::string dir, oldCwd, oldPath;

    void SetUp() override {
        // mkdtemp writes the chosen name over the X's, so this must be a writable array and not a
        // pointer to a literal.
        char tmpl[] = "/tmp/vellmora-test-XXXXXX";
        ASSERT_NE(mkdtemp(tmpl), nullptr);
        dir = tmpl;
        oldCwd = std::filesystem::current_path().string();
        const char* p = getenv("PATH");
        oldPath = p ? p : "";
        setenv("PATH", dir.c_str(), 1);
        std::filesystem::current_path(dir);
        quitRequests = 0;
        SetQuitFunction(CountQuit);
    }

    // The data files are closed and the old working directory is restored before the folder is
    // removed, so the process does not stay in a directory that no longer exists.
    void TearDown() override {
        CloseDataFiles();
        DosFaultUninstall();
        SetQuitFunction(nullptr);
        std::filesystem::current_path(oldCwd);
        setenv("PATH", oldPath.c_str(), 1);
        std::filesystem::remove_all(dir);
    }

    std::string ProPath() const { return dir + "/client.pro"; }
    std::string PrdPath() const { return dir + "/client.prd"; }
    Bytes Pro() const { return ReadBytes(ProPath()); }
    Bytes Prd() const { return ReadBytes(PrdPath()); }

    // Writes both data files and opens them as the program does.
    void OpenFiles(const Bytes& pro, const Bytes& prd) {
        // Both files are written before they are opened, and the size is refreshed last because it
        // needs the open project file.
        WriteBytes(ProPath(), pro);
        WriteBytes(PrdPath(), prd);
        dataFiles.projectFile = OpenDataFile(ProPath(), OPEN_ACTION_OPEN_IF_EXISTS);
        dataFiles.timeLog = OpenDataFile(PrdPath(), OPEN_ACTION_OPEN_IF_EXISTS);
        ASSERT_NE(dataFiles.projectFile, 0u);
        ASSERT_NE(dataFiles.timeLog, 0u);
        RefreshProjectFileSize();
    }
};
