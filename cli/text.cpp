// Escapes and CSV quoting for vellmora's output.
#include "cli/text.h"
#include "codepage.h"

// Prepares text for output: descriptions become printable UTF-8, CSV fields are quoted where
// needed, and widths are counted for padding. Doubling the backslash keeps a typed \x1b distinct
// from an escaped control byte.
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

std::string CsvField(const std::string& utf8) {
    bool quote = !utf8.empty() && (utf8.front() == ' ' || utf8.back() == ' ');
    for (char c : utf8)
        if (c == ',' || c == '"' || c == '\r' || c == '\n') quote = true;
    if (!quote) return utf8;
    std::string out = "\"";
    for (char c : utf8) {
        if (c == '"') out += '"';
        out += c;
    }
    return out + "\"";
}

size_t TextWidth(const std::string& utf8) {
    size_t n = 0;
    // Skips continuation bytes (10xxxxxx), so é, stored as C3 A9, counts once.
    for (unsigned char c : utf8) n += (c & 0xC0) != 0x80;
    return n;
}
