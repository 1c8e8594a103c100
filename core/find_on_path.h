// Finding a data or program file: the current directory first, then each
// directory of a ':'-separated list held by an environment variable.
#pragma once
#include <string>

// The first hit, or "" when none. The current directory is the first place;
// a place that does not exist or does not hold the file is passed over, as is
// an empty entry, a current directory that was removed, and a directory that
// has the file's name (anything else that exists is a hit); any other failure
// ends the search with "". A hit is returned as an absolute path when the
// current directory can be had and the whole path fits in PATH_MAX; otherwise
// (a current directory longer than that) a hit through a relative name is
// returned by that relative name, which can still be opened.
std::string FindOnPath(const std::string& fileName, const char* envVar);
