// The data files' names and where they are found. Every program that looks
// for them (the stop mode, the window's start-up, vellmora) asks here, so the
// names and the search rule are written once.
#pragma once
#include <string>
#include "os2def.h"

constexpr const char* PROJECT_FILE_NAME = "client.pro";
constexpr const char* TIME_LOG_NAME = "client.prd";
// Notes and corrections (core/corrections.h), always beside the time log; made
// by the first correction.
constexpr const char* CORRECTIONS_FILE_NAME = "client.prc";
// The program's own file: first-use data is put beside it.
constexpr const char* PROGRAM_FILE_NAME = "client.exe";

struct DataFilePaths {
    std::string projectFile;  // "" where not found
    std::string timeLog;
};

// Each data file found by its own FindOnPath along PATH (the current
// directory first), as the stop mode looks for them.
DataFilePaths FindDataFiles();
// The first-use places: both names in the folder of the program's own file,
// found along PATH (the current directory first). Both "" when it is not found.
DataFilePaths DataFilesBesideProgram();
// First use: opens both data files at their first-use places into dataFiles,
// as every writer opens them (sharing denied), making each that is not there.
// 0 when both are open; 1 when the project file cannot be (nothing is open),
// 2 when the log cannot be (the project file stays open). *rc, where given,
// is the failed open's code.
int OpenFirstUseDataFiles(const DataFilePaths& at, APIRET* rc = nullptr);
