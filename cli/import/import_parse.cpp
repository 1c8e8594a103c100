// vellmora import's input read: the format guessed from the first character
// that is not white space ('[' or '{' JSON, anything else CSV), then its
// reader.
#include "cli/import/import_parse.h"
#include <cstring>
#include <new>
#include "cli/import/import_readers.h"

// The format guessed, then its reader.
static bool psParse(const std::string& text, ImportFormat format, ImportInput& in,
                    std::vector<ImportProblem>& problems) {
    size_t at = text.compare(0, 3, "\xEF\xBB\xBF") == 0 ? 3 : 0;  // a UTF-8 byte order mark
    while (at < text.size() && std::strchr(" \t\r\n", text[at])) at++;
    bool json = at < text.size() && (text[at] == '[' || text[at] == '{');
    if (format == IMPORT_CSV || (format == IMPORT_GUESS && !json)) {
        in.format = IMPORT_CSV;
        return ParseImportCsv(text, in, problems);
    }
    return ParseImportJson(text, format, in, problems);
}

bool ParseImport(const std::string& text, ImportFormat format, ImportInput& in,
                 std::vector<ImportProblem>& problems) {
    // The intervals read grow with the input; an input that memory cannot
    // hold is one problem, not the end of the program.
    try {
        return psParse(text, format, in, problems);
    } catch (const std::bad_alloc&) {
        in = ImportInput{};
        problems.push_back({0, "too many intervals to hold in memory"});
        return false;
    }
}

// ---- moments
