// Windows-1252 both ways: one table for the 32 bytes where it differs from
// Latin-1, and a small UTF-8 decoder that refuses malformed sequences.
#include "codepage.h"
#include <cstdint>

namespace {

// 0x80-0x9F; the unassigned bytes hold their own number (the C1 control).
constexpr char16_t kHigh[32] = {
    0x20AC, 0x0081, 0x201A, 0x0192, 0x201E, 0x2026, 0x2020, 0x2021,  // 80-87
    0x02C6, 0x2030, 0x0160, 0x2039, 0x0152, 0x008D, 0x017D, 0x008F,  // 88-8F
    0x0090, 0x2018, 0x2019, 0x201C, 0x201D, 0x2022, 0x2013, 0x2014,  // 90-97
    0x02DC, 0x2122, 0x0161, 0x203A, 0x0153, 0x009D, 0x017E, 0x0178,  // 98-9F
};

void AppendUtf8(char32_t c, std::string* out) {
    if (c < 0x80) {
        *out += char(c);
    } else if (c < 0x800) {
        *out += char(0xC0 | (c >> 6));
        *out += char(0x80 | (c & 0x3F));
    } else {
        *out += char(0xE0 | (c >> 12));
        *out += char(0x80 | ((c >> 6) & 0x3F));
        *out += char(0x80 | (c & 0x3F));
    }
}

// The character at s[*i], moving *i past it; U+FFFFFFFF for a malformed
// sequence (overlong, surrogate, above U+10FFFF, cut short), which is then
// passed over one byte at a time.
char32_t NextUtf8(std::string_view s, size_t* i) {
    const auto c = uint8_t(s[*i]);
    size_t len;
    char32_t value;
    if (c < 0x80) {
        ++*i;
        return c;
    } else if (c >= 0xC2 && c <= 0xDF) {
        len = 2;
        value = c & 0x1F;
    } else if (c >= 0xE0 && c <= 0xEF) {
        len = 3;
        value = c & 0x0F;
    } else if (c >= 0xF0 && c <= 0xF4) {
        len = 4;
        value = c & 0x07;
    } else {
        ++*i;
        return char32_t(-1);
    }
    if (s.size() - *i < len) {
        ++*i;
        return char32_t(-1);
    }
    for (size_t k = 1; k < len; ++k) {
        const auto b = uint8_t(s[*i + k]);
        if ((b & 0xC0) != 0x80) {
            ++*i;
            return char32_t(-1);
        }
        value = value << 6 | (b & 0x3F);
    }
    const char32_t least = len == 2 ? 0x80 : len == 3 ? 0x800 : 0x10000;
    if (value < least || value > 0x10FFFF || (value >= 0xD800 && value <= 0xDFFF)) {
        ++*i;
        return char32_t(-1);
    }
    *i += len;
    return value;
}

}  // namespace

char32_t Cp1252ToChar(unsigned char byte) {
    return byte >= 0x80 && byte < 0xA0 ? char32_t(kHigh[byte - 0x80]) : char32_t(byte);
}

int CharToCp1252(char32_t c) {
    if (c < 0x80 || (c >= 0xA0 && c <= 0xFF)) return int(c);
    for (int k = 0; k < 32; ++k)
        if (kHigh[k] == c) return 0x80 + k;
    return -1;
}

bool IsCp1252Unassigned(unsigned char byte) {
    return byte == 0x81 || byte == 0x8D || byte == 0x8F || byte == 0x90 || byte == 0x9D;
}

std::string Cp1252ToUtf8(std::string_view bytes) {
    std::string out;
    out.reserve(bytes.size() + bytes.size() / 2);
    for (unsigned char b : bytes) AppendUtf8(Cp1252ToChar(b), &out);
    return out;
}

void AppendCp1252AsUtf8(unsigned char byte, std::string* out) { AppendUtf8(Cp1252ToChar(byte), out); }

bool Utf8ToCp1252(std::string_view utf8, std::string* bytes) {
    bytes->clear();
    bytes->reserve(utf8.size());
    bool whole = true;
    for (size_t i = 0; i < utf8.size();) {
        const int b = CharToCp1252(NextUtf8(utf8, &i));
        if (b < 0) whole = false;
        *bytes += b < 0 ? '?' : char(b);
    }
    return whole;
}
