// Finding a data or program file: the current directory first, then each
// directory of a ':'-separated list held by an environment variable.
#pragma once
#include <string>

// The absolute path of the first hit, or "" when none. The current directory
// is the first place; a directory of the list that does not exist or does not
// hold the file is passed over, as is an empty entry; any other failure ends
// the search with "".
std::string FindOnPath(const std::string& fileName, const char* envVar);
