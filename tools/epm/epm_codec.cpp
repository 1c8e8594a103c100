// Decoding and encoding of the editor's files: the encoding decision, the
// line-break rules and the dropping of NULs: one check for UTF-8, one pass to convert.
#include "tools/epm/epm_codec.h"
#include <cstdint>

const char* EncodingName(TextEncoding encoding) {
    return encoding == TextEncoding::Utf8 ? "UTF-8" : "Latin-1";
}

bool IsValidUtf8(std::string_view bytes) {
    const auto* p = reinterpret_cast<const unsigned char*>(bytes.data());
    const size_t n = bytes.size();
    size_t i = 0;
    while (i < n) {
        const unsigned char c = p[i];
        if (c < 0x80) {
            ++i;
            continue;
        }
        size_t len;
        unsigned char lo = 0x80, hi = 0xBF;  // the allowed range of the second byte
        if (c >= 0xC2 && c <= 0xDF) {
            len = 2;
        } else if (c >= 0xE0 && c <= 0xEF) {
            len = 3;
            if (c == 0xE0) lo = 0xA0;  // no overlong three-byte forms
            if (c == 0xED) hi = 0x9F;  // no UTF-16 surrogates
        } else if (c >= 0xF0 && c <= 0xF4) {
            len = 4;
            if (c == 0xF0) lo = 0x90;  // no overlong four-byte forms
            if (c == 0xF4) hi = 0x8F;  // nothing above U+10FFFF
        } else {
            return false;  // 0x80-0xC1 and 0xF5-0xFF never lead
        }
        if (n - i < len) return false;
        if (p[i + 1] < lo || p[i + 1] > hi) return false;
        for (size_t k = 2; k < len; ++k)
            if ((p[i + k] & 0xC0) != 0x80) return false;
        i += len;
    }
    return true;
}

DecodedText DecodeText(std::string_view bytes) {
    DecodedText out;
    out.encoding = IsValidUtf8(bytes) ? TextEncoding::Utf8 : TextEncoding::Latin1;
    const bool utf8 = out.encoding == TextEncoding::Utf8;
    std::string& text = out.text;
    text.reserve(bytes.size() + bytes.size() / 8);
    const size_t n = bytes.size();
    for (size_t i = 0; i < n; ++i) {
        const unsigned char c = static_cast<unsigned char>(bytes[i]);
        const unsigned char next = i + 1 < n ? static_cast<unsigned char>(bytes[i + 1]) : 0xFF;
        if (c == '\n') {
            text += '\n';
            if (next == '\r') ++i;
        } else if (c == '\r') {
            text += '\n';
            if (next == '\n' || next == 0) ++i;
        } else if (c == 0) {
            // not shown
        } else if (utf8 || c < 0x80) {
            text += static_cast<char>(c);
        } else {
            text += static_cast<char>(0xC0 | (c >> 6));
            text += static_cast<char>(0x80 | (c & 0x3F));
        }
    }
    return out;
}

bool EncodeText(std::string_view text, TextEncoding encoding, std::string* out) {
    if (encoding == TextEncoding::Utf8) {
        if (!IsValidUtf8(text)) return false;
        out->assign(text);
        return true;
    }
    out->clear();
    out->reserve(text.size());
    const auto* p = reinterpret_cast<const unsigned char*>(text.data());
    const size_t n = text.size();
    for (size_t i = 0; i < n; ++i) {
        if (p[i] < 0x80) {
            out->push_back(static_cast<char>(p[i]));
        } else if ((p[i] == 0xC2 || p[i] == 0xC3) && i + 1 < n && (p[i + 1] & 0xC0) == 0x80) {
            out->push_back(static_cast<char>(((p[i] & 0x03) << 6) | (p[i + 1] & 0x3F)));
            ++i;
        } else {
            return false;  // beyond U+00FF, or not UTF-8 at all
        }
    }
    return true;
}
