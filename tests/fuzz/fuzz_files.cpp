// Scratch directory and data files for the fuzz targets. The directory is
// made once per process, on a tmpfs when there is one, and removed at exit.
#include "tests/fuzz/fuzz_files.h"
#include <stdlib.h>
#include <unistd.h>
#include <filesystem>
#include <fstream>
#include <iterator>
#include <string>
#include "core/data_files.h"
#include "core/quit.h"

namespace {
std::string scratch;

void removeScratch() {
    std::error_code ec;
    std::filesystem::remove_all(scratch, ec);
}

void makeScratch() {
    if (!scratch.empty()) return;
    std::string base = std::filesystem::is_directory("/dev/shm") ? "/dev/shm" : "/tmp";
    std::string tmpl = base + "/vellmora-fuzz-XXXXXX";
    if (!mkdtemp(tmpl.data())) std::abort();
    scratch = tmpl;
    std::filesystem::current_path(scratch);
    setenv("TZ", "UTC", 1);
    tzset();
    SetQuitFunction(nullptr);
    std::atexit(removeScratch);
}

uint32_t word(const uint8_t* p) {
    return uint32_t(p[0]) | uint32_t(p[1]) << 8 | uint32_t(p[2]) << 16 | uint32_t(p[3]) << 24;
}

void writeFile(const std::string& path, const Bytes& b) {
    std::ofstream out(path, std::ios::binary | std::ios::trunc);
    out.write(reinterpret_cast<const char*>(b.data()), std::streamsize(b.size()));
    if (!out) std::abort();
}
}  // namespace

FuzzInput SplitFuzzInput(const uint8_t* data, size_t size) {
    uint8_t head[12] = {};
    for (size_t i = 0; i < 12 && i < size; i++) head[i] = data[i];
    FuzzInput in;
    in.a = word(head + 4);
    in.b = word(head + 8);
    const uint8_t* rest = size > 12 ? data + 12 : data;
    size_t restSize = size > 12 ? size - 12 : 0;
    size_t proSize = word(head) % (restSize + 1);
    in.pro.assign(rest, rest + proSize);
    in.prd.assign(rest + proSize, rest + restSize);
    return in;
}

void OpenFuzzFiles(const FuzzInput& in) {
    makeScratch();
    writeFile(scratch + "/client.pro", in.pro);
    writeFile(scratch + "/client.prd", in.prd);
    std::filesystem::remove(scratch + "/PRINTFL.DAT");
    dataFiles.projectFile = OpenDataFile(scratch + "/client.pro", OPEN_ACTION_OPEN_IF_EXISTS);
    dataFiles.timeLog = OpenDataFile(scratch + "/client.prd", OPEN_ACTION_OPEN_IF_EXISTS);
    if (!dataFiles.projectFile || !dataFiles.timeLog) std::abort();
    RefreshProjectFileSize();
}

void CloseFuzzFiles() { CloseDataFiles(); }

Bytes ReadFuzzFile(const char* name) {
    std::ifstream in(scratch + "/" + name, std::ios::binary);
    return Bytes(std::istreambuf_iterator<char>(in), std::istreambuf_iterator<char>());
}
