// Test support: temporary working directories and byte fixtures.
#include "tests/support/temp_dir.h"
#include <unistd.h>
#include <cstdlib>
#include <cstring>
#include <filesystem>
#include <fstream>
#include <iterator>
#include <stdexcept>
#include "core/project_file.h"
#include "core/time_log.h"

TempDir::TempDir() {
    char tmpl[] = "/tmp/vellmora-test-XXXXXX";
    if (!mkdtemp(tmpl)) throw std::runtime_error("mkdtemp failed");
    path_ = tmpl;
    oldCwd_ = std::filesystem::current_path().string();
    std::filesystem::current_path(path_);
}

TempDir::~TempDir() {
    std::error_code ec;
    std::filesystem::current_path(oldCwd_, ec);
    std::filesystem::remove_all(path_, ec);
}

Bytes ReadFileBytes(const std::string& path) {
    std::ifstream in(path, std::ios::binary);
    return Bytes(std::istreambuf_iterator<char>(in), std::istreambuf_iterator<char>());
}

void WriteFileBytes(const std::string& path, const Bytes& bytes) {
    std::ofstream out(path, std::ios::binary | std::ios::trunc);
    out.write(reinterpret_cast<const char*>(bytes.data()), std::streamsize(bytes.size()));
}

bool FileExists(const std::string& path) { return std::filesystem::exists(path); }

Bytes ProjectBytes(const std::string& description, uint32_t active, uint32_t id, uint8_t marked) {
    ProjectRecord r;
    SetRecordDescription(r, description);
    r.active = active;
    r.projectId = id;
    r.marked = marked;
    Bytes b(RECORD_SIZE);
    EncodeProjectRecord(r, b.data());
    return b;
}

Bytes Concat(std::initializer_list<Bytes> parts) {
    Bytes all;
    for (const Bytes& p : parts) all.insert(all.end(), p.begin(), p.end());
    return all;
}

Bytes StartEventBytes(int32_t time, uint32_t id) {
    Bytes b(START_EVENT_SIZE);
    EncodeStartEvent(b.data(), time, id);
    return b;
}

Bytes StopEventBytes(int32_t time, std::initializer_list<uint32_t> ids) {
    Bytes b(EVENT_HEADER_SIZE + 4 * ids.size());
    EncodeStopHeader(b.data(), uint32_t(ids.size()), time);
    size_t at = EVENT_HEADER_SIZE;
    for (uint32_t id : ids) {
        PutU32(b.data() + at, id);
        at += 4;
    }
    return b;
}
