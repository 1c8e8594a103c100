// Test support: temporary working directories and whole-file reads and writes.
#include "tests/support/temp_dir.h"
#include <unistd.h>
#include <algorithm>
#include <cstdlib>
#include <filesystem>
#include <fstream>
#include <iterator>
#include <stdexcept>

// Gives a test a directory of its own and reads and writes whole files. TempDir enters the new
// directory on construction; on destruction it returns to the old one and deletes the tree. The
// current directory belongs to the whole process, so nested instances must end in reverse order.
// The text helpers go through the binary ones, so newlines are not translated.
TempDir::TempDir() {
    char tmpl[] = "/tmp/vellmora-test-XXXXXX";
    if (!mkdtemp(tmpl)) throw std::runtime_error("mkdtemp failed");
    path_ = tmpl;
    oldCwd_ = std::filesystem::current_path().string();
    std::filesystem::current_path(path_);
}

TempDir::~TempDir() {
    // The error_code overloads report failure without throwing, which a destructor must not do.
    std::error_code ec;
    std::filesystem::current_path(oldCwd_, ec);
    std::filesystem::remove_all(path_, ec);
}

// A file that cannot be opened reads as empty.
Bytes ReadFileBytes(const std::string& path) {
    std::ifstream in(path, std::ios::binary);
    return Bytes(std::istreambuf_iterator<char>(in), std::istreambuf_iterator<char>());
}

bool WriteFileBytes(const std::string& path, const Bytes& bytes) {
    std::ofstream out(path, std::ios::binary | std::ios::trunc);
    out.write(reinterpret_cast<const char*>(bytes.data()), std::streamsize(bytes.size()));
    // Closing flushes the buffer, so a late write error still reaches the result below.
    out.close();
    return bool(out);
}

bool FileExists(const std::string& path) { return std::filesystem::exists(path); }

std::string ReadTextFile(const std::string& path) {
    const Bytes b = ReadFileBytes(path);
    return std::string(b.begin(), b.end());
}

bool WriteTextFile(const std::string& path, const std::string& text) {
    return WriteFileBytes(path, Bytes(text.begin(), text.end()));
}

std::vector<std::string> FileNamesIn(const std::string& dir) {
    std::vector<std::string> names;
    for (const auto& e : std::filesystem::directory_iterator(dir))
        names.push_back(e.path().filename().string());
    std::sort(names.begin(), names.end());
    return names;
}
