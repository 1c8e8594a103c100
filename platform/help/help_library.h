// The help library reader: client.hlp is a UTF-8 text file of panels, each
// with a resource id, a title and a Markdown body (the format is described at
// the top of help_library.cpp). Standard C++ only, so that it can be fuzzed
// without the window layer. A library that does not parse gives no panels.
#pragma once
#include <cstdint>
#include <string>
#include <string_view>
#include <vector>

struct HelpPanel {
    uint16_t id = 0;
    std::string title; // one line, UTF-8
    std::string body;  // Markdown, UTF-8, lines joined by '\n'
};

struct HelpLibrary {
    std::vector<HelpPanel> panels; // in the order of the file
};

// Limits of what the reader accepts.
constexpr size_t HELP_LIBRARY_MAX_BYTES = 4u << 20;
constexpr size_t HELP_LIBRARY_MAX_PANELS = 4096;
constexpr size_t HELP_TITLE_MAX_BYTES = 200;
// A panel's body, and the cells its tables may make (counted from above: each
// line that could underline a table's head, times the lines of its paragraph):
// past either the panel, and so the library, is refused as damaged. The
// largest panel of the shipped library has about 1.5 KiB and 60 cells.
constexpr size_t HELP_PANEL_MAX_BODY_BYTES = 64u << 10;
constexpr size_t HELP_PANEL_MAX_TABLE_CELLS = 512;

// Parses a whole library. On failure returns false, leaves *out empty and
// says why in *error (line number and reason).
bool HelpParseLibrary(std::string_view text, HelpLibrary* out, std::string* error);
// The panel with this id, or nullptr.
const HelpPanel* HelpFindPanel(const HelpLibrary& library, uint16_t id);
// The panel a link target names ("panel:811", ids 1 to 65535); false for any other target.
bool HelpParsePanelLink(std::string_view target, uint16_t* id);
// The panel ids a body links to ("[text](panel:811)"), in order of appearance.
std::vector<uint16_t> HelpPanelLinks(std::string_view body);
// At least as many table cells as a body's Markdown makes (a bound, not a count).
size_t HelpTableCellBound(std::string_view body);
// The words of a text for searching: runs of letters and digits (any byte
// above 0x7F counts as a letter), ASCII folded to lower case.
std::vector<std::string> HelpWords(std::string_view text);
