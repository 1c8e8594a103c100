// Test support: a fresh temporary directory that a test works in (it becomes
// the current directory and is removed afterwards), and whole-file helpers.
#pragma once
#include <cstdint>
#include <string>
#include <vector>

using Bytes = std::vector<uint8_t>;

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
void WriteFileBytes(const std::string& path, const Bytes& bytes);
bool FileExists(const std::string& path);

// A project record of 64 bytes with the given fields.
Bytes ProjectBytes(const std::string& description, uint32_t active, uint32_t id, uint8_t marked = 0);
// Concatenations, for building fixtures.
Bytes Concat(std::initializer_list<Bytes> parts);
Bytes StartEventBytes(int32_t time, uint32_t id);
Bytes StopEventBytes(int32_t time, std::initializer_list<uint32_t> ids);
