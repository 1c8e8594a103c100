// The shared half of the fuzz targets: one input becomes client.pro,
// client.prd and two parameter words, written in a scratch directory (the
// current directory while fuzzing) and opened as the program's data files.
// Layout: split (4 bytes), a (4), b (4), then the rest; the first
// split % (rest + 1) bytes of the rest are client.pro, the others client.prd.
#pragma once
#include <cstddef>
#include <cstdint>
#include <cstdio>
#include <cstdlib>
#include "tests/support/fixture_bytes.h"

struct FuzzInput {
    Bytes pro, prd;
    uint32_t a = 0, b = 0;
};

FuzzInput SplitFuzzInput(const uint8_t* data, size_t size);
// Writes both files anew and opens them into dataFiles; aborts if it cannot.
void OpenFuzzFiles(const FuzzInput& in);
void CloseFuzzFiles();
// A file of the scratch directory, as it is now.
Bytes ReadFuzzFile(const char* name);

// A broken rule is a finding: report it and abort, so that libFuzzer keeps the input.
#define FUZZ_CHECK(cond)                                                                 \
    do {                                                                                 \
        if (!(cond)) {                                                                   \
            std::fprintf(stderr, "%s:%d: rule broken: %s\n", __FILE__, __LINE__, #cond); \
            std::abort();                                                                \
        }                                                                                \
    } while (0)
