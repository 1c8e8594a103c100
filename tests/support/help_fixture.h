// Test support: help libraries made on the fly — a valid one of any number of
// panels, linked to each other (written out with WriteTextFile of temp_dir.h).
#pragma once
#include <string>
#include "tests/support/temp_dir.h"

// A valid library of n panels with ids first, first + 1, ...; each panel's
// body is a few paragraphs of Markdown and links to the next panel.
std::string HelpLibraryText(int n, unsigned first = 1000);

// Hostile panel bodies. Links (to panels, and outside, which the help window
// turns into text) or bare addresses, as many as fit in bytes.
enum HostileText { HOSTILE_LINKS, HOSTILE_ADDRESSES };
std::string HostileTextBody(HostileText kind, size_t bytes);
// A table of this many columns whose HelpTableCellBound is at most cells:
// rows full of links, or (shortRows) rows of one word, which the table fills
// up to its columns.
std::string HostileTableBody(size_t columns, size_t cells, bool shortRows);
// A library with one panel, id, titled "Hostile", whose body is body.
std::string OnePanelLibrary(unsigned id, const std::string& body);
