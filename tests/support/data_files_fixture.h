// Test support: the program's two data files in a directory, written from
// fixture bytes and opened into dataFiles the way the program opens them
// (read-write, sharing denied, existing files only).
#pragma once
#include <string>
#include "tests/support/fixture_bytes.h"

// Opens dir/client.pro and dir/client.prd into dataFiles and queries the
// project file's size; false when either cannot be opened.
bool OpenDataFilesIn(const std::string& dir);
// Writes both files anew with these bytes, then OpenDataFilesIn(dir).
bool WriteAndOpenDataFiles(const std::string& dir, const Bytes& pro, const Bytes& prd);
