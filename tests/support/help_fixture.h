// Test support: help libraries made on the fly — a valid one of any number of
// panels, linked to each other (written out with WriteTextFile of temp_dir.h).
#pragma once
#include <string>
#include "tests/support/temp_dir.h"

// A valid library of n panels with ids first, first + 1, ...; each panel's
// body is a few paragraphs of Markdown and links to the next panel.
std::string HelpLibraryText(int n, unsigned first = 1000);
