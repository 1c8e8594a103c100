// Test support: a fresh temporary directory that a test works in (it becomes
// the current directory and is removed afterwards), and whole-file helpers.
#pragma once
#include <string>
#include <vector>
#include "tests/support/fixture_bytes.h"

class TempDir {
public:
    TempDir();
    ~TempDir();
    const std::string& path() const { return path_; }
    std::string file(const std::string& name) const { return path_ + "/" + name; }

private:
    std::string path_;
    std::string oldCwd_;
};

Bytes ReadFileBytes(const std::string& path);
// Replaces the file with bytes; false when it cannot be written whole.
bool WriteFileBytes(const std::string& path, const Bytes& bytes);
bool FileExists(const std::string& path);
// The file's bytes as a string / replaces the file with text.
std::string ReadTextFile(const std::string& path);
bool WriteTextFile(const std::string& path, const std::string& text);
// The names of a directory's entries, sorted.
std::vector<std::string> FileNamesIn(const std::string& dir);
