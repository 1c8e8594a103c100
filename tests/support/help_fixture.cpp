// Test support: help libraries made on the fly.
#include "tests/support/help_fixture.h"

// Assembles help libraries as text: a format line, then panels with Markdown bodies.
// HelpLibraryText makes a complete library, while the two hostile builders return only a body
// sized against a limit, which OnePanelLibrary can wrap into a library.
std::string HelpLibraryText(int n, unsigned first) {
    std::string text = "vellmora-help 1\n:note made by the tests\n";
    for (int i = 0; i < n; ++i) {
        unsigned id = first + unsigned(i);
        // The last panel links back to the first: with n = 3 and first = 1000, panel 1002 links to
        // 1000.
        unsigned next = first + unsigned((i + 1) % n);
        text += ":panel " + std::to_string(id) + " Topic number " + std::to_string(id) + "\n";
        text += "This is the help of **topic " + std::to_string(id) +
                "**. It explains how timers start and stop,\nhow projects are made and how the "
                "summary counts its periods.\n\n";
        text += "- the first point of topic " + std::to_string(id) + "\n- a second point\n\n";
        text += "| Key | Does |\n|---|---|\n| Alt+T | Timer control |\n\n";
        text += "See [the next topic](panel:" + std::to_string(next) + ").\n\n";
    }
    return text;
}

std::string HostileTextBody(HostileText kind, size_t bytes) {
    const std::string piece = kind == HOSTILE_LINKS ? "[a](panel:1) [b](https://example.org/) "
                                                    : "https://example.org/a www.example.org a@example.org ";
    // Only whole pieces are added, so the body stays within bytes and no link is cut; a limit
    // below one piece gives an empty body.
    std::string body;
    while (body.size() + piece.size() <= bytes) body += piece;
    return body;
}

std::string HostileTableBody(size_t columns, size_t cells, bool shortRows) {
    std::string head, underline, row;
    for (size_t c = 0; c < columns; ++c) {
        head += "| h ";
        underline += "|---";
        row += "| [c](panel:1) ";
    }
    std::string body = head + "|\n" + underline + "|\n";
    // The head and its underline count as two rows of the bound.
    for (size_t rows = 2; (rows + 1) * columns <= cells; ++rows) body += shortRows ? "x\n" : row + "|\n";
    return body;
}

std::string OnePanelLibrary(unsigned id, const std::string& body) {
    return "vellmora-help 1\n:panel " + std::to_string(id) + " Hostile\n" + body + "\n";
}
