// Basic types of the platform layer: the fixed-width names the program's
// code uses for handles, counts and return codes. Standard C++ only.
#pragma once
#include <cstdint>

typedef uint32_t ULONG;
typedef int32_t LONG;
typedef uint16_t USHORT;
typedef int16_t SHORT;
typedef uint8_t BYTE;
typedef uint32_t BOOL;
typedef char CHAR;
typedef void* PVOID;
typedef ULONG* PULONG;
typedef ULONG APIRET;  // return code of a dos call: NO_ERROR or an ERROR_ value
typedef ULONG HFILE;   // file handle; 0 means "not open"
typedef HFILE* PHFILE;

#ifndef TRUE
#define TRUE 1
#endif
#ifndef FALSE
#define FALSE 0
#endif
