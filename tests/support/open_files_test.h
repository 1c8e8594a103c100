// Test support: a gtest fixture for the core operations on the open data
// files. A fresh temporary directory (the current one); open() writes
// client.pro and client.prd into it, opens them as the program does and
// fixes the file layer's clock at Now. Both are closed and every fault
// undone after each test.
#pragma once
#include <gtest/gtest.h>
#include <cstdint>
#include "core/data_files.h"
#include "dos_syscalls.h"
#include "tests/support/data_files_fixture.h"
#include "tests/support/temp_dir.h"

template <int32_t Now>
class OpenFilesTest : public ::testing::Test {
protected:
    TempDir dir;
    void open(const Bytes& pro, const Bytes& log) {
        ASSERT_TRUE(WriteAndOpenDataFiles(dir.path(), pro, log));
        DosFaultSetTime(Now);
    }
    void TearDown() override {
        CloseDataFiles();
        DosFaultUninstall();
    }
};
