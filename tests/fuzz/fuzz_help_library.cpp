// Fuzz target: the help library reader on any bytes. A text it accepts must
// hold valid panels (unique ids 1-65535, one-line titles within the limit),
// and links and search words must come out of every body without reading
// outside it.
#include <set>
#include <string_view>
#include "help_library.h"
#include "tests/fuzz/fuzz_files.h"

extern "C" int LLVMFuzzerTestOneInput(const uint8_t* data, size_t size) {
    std::string_view text(reinterpret_cast<const char*>(data), size);
    HelpLibrary lib;
    std::string error;
    bool ok = HelpParseLibrary(text, &lib, &error);
    FUZZ_CHECK(ok != lib.panels.empty());
    FUZZ_CHECK(ok || !error.empty());
    std::set<uint16_t> ids;
    for (const HelpPanel& p : lib.panels) {
        FUZZ_CHECK(p.id != 0 && ids.insert(p.id).second);
        FUZZ_CHECK(!p.title.empty() && p.title.size() <= HELP_TITLE_MAX_BYTES);
        FUZZ_CHECK(p.title.find('\n') == std::string::npos);
        FUZZ_CHECK(HelpFindPanel(lib, p.id) == &p);
        HelpPanelLinks(p.body);
        HelpWords(p.body);
    }
    // Links and words of any text, library or not.
    HelpPanelLinks(text);
    HelpWords(text);
    return 0;
}
