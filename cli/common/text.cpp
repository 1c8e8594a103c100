// Escapes and CSV quoting for vellmora's output.
#include "cli/common/text.h"
#include "codepage.h"

// Makes text fit for a terminal line or a CSV cell. Both escapers walk the bytes as unsigned, so
// the hex table's index stays within 0 to 15. For UTF-8, txSequence judges what begins at each
// position before anything is copied. Both double the backslash, so a literal one in the input
// can't pass for an escape.
std::string EscapedForText(const std::string& bytes) {
    static const char hex[] = "0123456789abcdef";
    std::string out;
    for (unsigned char c : bytes) {
        if (c < 0x20 || c == 0x7F || IsCp1252Unassigned(c)) {
            out += "\\x";
            out += hex[c >> 4];
            out += hex[c & 15];
        } else if (c == '\\') {
            out += "\\\\";
        } else {
            out += Cp1252ToUtf8(std::string(1, char(c)));
        }
    }
    return out;
}

// The length of the well-formed UTF-8 sequence at p (before end), its code
// point in c; 0 when none begins there.
static size_t txSequence(const unsigned char* p, const unsigned char* end, char32_t& c) {
    size_t n = *p < 0x80             ? 1
               : (*p & 0xE0) == 0xC0 ? 2
               : (*p & 0xF0) == 0xE0 ? 3
               : (*p & 0xF8) == 0xF0 ? 4
                                     : 0;
    // Tested before any further byte is read, so a sequence cut off at the end is refused without
    // reading past it.
    if (n == 0 || size_t(end - p) < n) return 0;
    c = n == 1 ? *p : n == 2 ? *p & 0x1F : n == 3 ? *p & 0x0F : *p & 0x07;
    for (size_t k = 1; k < n; k++) {
        if ((p[k] & 0xC0) != 0x80) return 0;
        c = (c << 6) | (p[k] & 0x3F);
    }
    // Smallest code point for each length: C0 AF decodes to 0x2F, below 0x80, and is refused.
    static const char32_t least[5] = {0, 0, 0x80, 0x800, 0x10000};
    if (c < least[n] || c > 0x10FFFF || (c >= 0xD800 && c <= 0xDFFF)) return 0;  // overlong, surrogate
    return n;
}

std::string EscapedUtf8ForText(const std::string& utf8) {
    static const char hex[] = "0123456789abcdef";
    const unsigned char* p = reinterpret_cast<const unsigned char*>(utf8.data());
    const unsigned char* end = p + utf8.size();
    std::string out;
    while (p < end) {
        char32_t c = 0;
        size_t n = txSequence(p, end, c);
        if (n == 0 || c < 0x20 || c == 0x7F) {
            // Only one byte is consumed, so the scan resumes right behind it: E2 41 becomes \xe2
            // and then A.
            out += "\\x";
            out += hex[*p >> 4];
            out += hex[*p & 15];
            p++;
            continue;
        }
        if (c >= 0x80 && c <= 0x9F) {
            out += "\\u00";
            out += hex[c >> 4];
            out += hex[c & 15];
        } else if (c == '\\') {
            out += "\\\\";
        } else {
            out.append(reinterpret_cast<const char*>(p), n);
        }
        p += n;
    }
    return out;
}

std::string CsvField(const std::string& utf8) {
    bool quote = !utf8.empty() && (utf8.front() == ' ' || utf8.back() == ' ');
    for (char c : utf8)
        if (c == ',' || c == '"' || c == '\r' || c == '\n') quote = true;
    if (!quote) return utf8;
    std::string out = "\"";
    for (char c : utf8) {
        // a"b comes out as "a""b".
        if (c == '"') out += '"';
        out += c;
    }
    return out + "\"";
}

size_t TextWidth(const std::string& utf8) {
    size_t n = 0;
    // Continuation bytes (10xxxxxx) aren't counted, so C3 A9 is one column.
    for (unsigned char c : utf8) n += (c & 0xC0) != 0x80;
    return n;
}
