// Test support: help libraries made on the fly.
#include "tests/support/help_fixture.h"

std::string HelpLibraryText(int n, unsigned first) {
    std::string text = "vellmora-help 1\n:note made by the tests\n";
    for (int i = 0; i < n; ++i) {
        unsigned id = first + unsigned(i);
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
