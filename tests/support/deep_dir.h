// Test support: a current directory whose absolute path is longer than
// PATH_MAX, made below the current directory by relative steps, and removed
// again by relative steps (no path that long can be opened in one go).
#pragma once
#include <string>

class DeepCurrentDir {
public:
    // Goes down until the absolute path of the current directory is longer than length.
    explicit DeepCurrentDir(size_t length);
    ~DeepCurrentDir();  // climbs back and removes everything it made

private:
    int levels_ = 0;
};
