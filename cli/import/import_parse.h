// Reading vellmora import's input in the format given or guessed.
#pragma once
#include <string>
#include <vector>
#include "cli/import/import_input.h"

// Parses text as format (IMPORT_GUESS: guessed from the content). True when
// the input could be read; else false with the problems found (each bad
// interval, or the one place where the input stopped being readable).
bool ParseImport(const std::string& text, ImportFormat format, ImportInput& in,
                 std::vector<ImportProblem>& problems);
