// Test support: a gtest fixture for the data-file operations. A fresh
// temporary directory that is also the current directory and the whole PATH,
// client.pro and client.prd written into it and opened as the program's data
// files, and a counting quit function.
#pragma once
#include <gtest/gtest.h>
#include <stdlib.h>
#include <filesystem>
#include <memory>
#include <string>
#include "core/data_files.h"
#include "core/quit.h"
#include "dos_syscalls.h"
#include "tests/support/data_files_fixture.h"
#include "tests/support/temp_dir.h"

inline int quitRequests = 0;
inline void CountQuit() { quitRequests++; }

class DataDirTest : public ::testing::Test {
protected:
    std::unique_ptr<TempDir> temp;
    std::string dir, oldPath;

    void SetUp() override {
        temp = std::make_unique<TempDir>();
        dir = temp->path();
        const char* p = getenv("PATH");
        oldPath = p ? p : "";
        setenv("PATH", dir.c_str(), 1);
        quitRequests = 0;
        SetQuitFunction(CountQuit);
    }

    void TearDown() override {
        CloseDataFiles();
        DosFaultUninstall();
        SetQuitFunction(nullptr);
        setenv("PATH", oldPath.c_str(), 1);
        temp.reset();
    }

    std::string ProPath() const { return dir + "/client.pro"; }
    std::string PrdPath() const { return dir + "/client.prd"; }
    Bytes Pro() const { return ReadFileBytes(ProPath()); }
    Bytes Prd() const { return ReadFileBytes(PrdPath()); }

    // Writes both data files and opens them as the program does.
    void OpenFiles(const Bytes& pro, const Bytes& prd) { ASSERT_TRUE(WriteAndOpenDataFiles(dir, pro, prd)); }
};
