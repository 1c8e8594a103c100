// Test support: the names of the files closed through the system-call table,
// in the order they were closed, while a CloseTrace lives. It puts its own
// close into dosSyscalls and the one it found there back when it goes.
#pragma once
#include <string>
#include <vector>

class CloseTrace {
public:
    CloseTrace();
    ~CloseTrace();
    CloseTrace(const CloseTrace&) = delete;
    CloseTrace& operator=(const CloseTrace&) = delete;
    // The last part of each closed file's path ("client.pro"), "?" when the
    // descriptor names no path that can be read.
    const std::vector<std::string>& closed() const;
};
