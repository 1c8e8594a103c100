// Private profiles: small named values kept in a file the program names, as
// the window placement is kept in CLIENT.INI. Implemented in platform/prf/
// on QSettings (INI format); values are raw bytes under an application name
// and a key. Standard C++ only.
#pragma once
#include "os2def.h"
#include "pm.h"

typedef ULONG HINI;  // 0: no profile

// Opens (or, on the first write, creates) the profile file; a relative name
// lies in the current directory. 0 when fileName is null or empty.
HINI PrfOpenProfile(HAB hab, const char* fileName);
// Copies the value of app/key into buffer (at most *pulBufferLength bytes)
// and sets *pulBufferLength to the bytes copied. FALSE when there is no such
// value, or when it is longer than the buffer (then the buffer holds its start).
BOOL PrfQueryProfileData(HINI hini, const char* app, const char* key, PVOID buffer, PULONG pulBufferLength);
// The value of app/key read as a whole decimal number (blanks around it are
// allowed), or sDefault when there is no such value or it is not one.
LONG PrfQueryProfileInt(HINI hini, const char* app, const char* key, LONG sDefault);
// Stores length bytes of data as the value of app/key.
BOOL PrfWriteProfileData(HINI hini, const char* app, const char* key, const void* data, ULONG length);
// Writes the profile out and closes it. FALSE when writing it failed.
BOOL PrfCloseProfile(HINI hini);
