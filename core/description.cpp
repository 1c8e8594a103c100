// The one rule of a description.
#include "core/description.h"
#include <algorithm>
#include "codepage.h"
#include "core/project_file.h"

// Tests, reports on or repairs a description's bytes against one rule: not empty, at most
// DESCRIPTION_MAX bytes, no NUL.
bool DescriptionFits(const std::string& bytes) {
    return !bytes.empty() && bytes.size() <= DESCRIPTION_MAX && bytes.find('\0') == std::string::npos;
}

DescriptionCheck CheckDescription(const std::string& utf8) {
    DescriptionCheck c;
    c.unmapped = !Utf8ToCp1252(utf8, &c.bytes);
    c.nul = c.bytes.find('\0') != std::string::npos;
    c.empty = c.bytes.empty();
    // Counted after conversion: 50 letters é are 100 bytes of UTF-8 but 50 here, which fits.
    c.tooLong = c.bytes.size() > DESCRIPTION_MAX;
    return c;
}

std::string FittedDescription(std::string bytes) {
    // Empty input stays empty, so the result can still fail DescriptionFits.
    std::replace(bytes.begin(), bytes.end(), '\0', '?');
    if (bytes.size() > DESCRIPTION_MAX) bytes.resize(DESCRIPTION_MAX);
    return bytes;
}
