// Scratch directory and data files for the fuzz targets. The directory is
// made once per process, on a tmpfs when there is one, and removed at exit.
#include "tests/fuzz/fuzz_files.h"
#include <stdlib.h>
#include <unistd.h>
#include <filesystem>
#include <string>
#include "core/data_files.h"
#include "core/quit.h"
#include "tests/support/data_files_fixture.h"
#include "tests/support/temp_dir.h"

namespace {
// Empty until makeScratch has made the directory, so it is also the once-per-process flag. It is
// constructed before the exit handler is registered, so removeScratch runs before its destructor.
std::string scratch;

void removeScratch() {
    std::error_code ec;
    std::filesystem::remove_all(scratch, ec);
}

void makeScratch() {
    if (!scratch.empty()) return;
    std::string base = std::filesystem::is_directory("/dev/shm") ? "/dev/shm" : "/tmp";
    // mkdtemp writes the chosen name over the X characters in place, so it needs this mutable
    // buffer.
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

}  // namespace

FuzzInput SplitFuzzInput(const uint8_t* data, size_t size) {
    // Zero-filled, so an input shorter than 12 bytes still gives defined words.
    uint8_t head[12] = {};
    for (size_t i = 0; i < 12 && i < size; i++) head[i] = data[i];
    FuzzInput in;
    in.a = word(head + 4);
    in.b = word(head + 8);
    const uint8_t* rest = size > 12 ? data + 12 : data;
    size_t restSize = size > 12 ? size - 12 : 0;
    // The + 1 keeps the divisor above zero and lets client.pro take the whole rest. With 20 input
    // bytes restSize is 8; a split word of 13 gives 13 % 9 = 4, so each file gets 4 bytes.
    size_t proSize = word(head) % (restSize + 1);
    in.pro.assign(rest, rest + proSize);
    in.prd.assign(rest + proSize, rest + restSize);
    return in;
}

void OpenFuzzFiles(const FuzzInput& in) {
    makeScratch();
    // Removed so that one input's file cannot influence the next run.
    std::filesystem::remove(scratch + "/PRINTFL.DAT");
    if (!WriteAndOpenDataFiles(scratch, in.pro, in.prd)) std::abort();
}

void CloseFuzzFiles() { CloseDataFiles(); }

Bytes ReadFuzzFile(const char* name) { return ReadFileBytes(scratch + "/" + name); }
