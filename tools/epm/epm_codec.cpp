// Decoding and encoding of the editor's files: the encoding decision, the
// line-break rules and the dropping of NULs: one check for UTF-8, one pass to
// convert. The single-byte code page is the program's own (platform/codepage).
#include "tools/epm/epm_codec.h"
#include <cstdint>
#include "codepage.h"

namespace {

constexpr std::string_view kByteOrderMark = "\xEF\xBB\xBF";

// A control byte that plain text holds: tab, line feed, vertical tab, form
// feed, carriage return.
bool IsTextControl(unsigned char c) { return c >= '\t' && c <= '\r'; }

}  // namespace

const char* EncodingName(TextEncoding encoding) {
    return encoding == TextEncoding::Utf8 ? "UTF-8" : "Windows-1252";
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
    out.encoding = IsValidUtf8(bytes) ? TextEncoding::Utf8 : TextEncoding::Windows1252;
    const bool utf8 = out.encoding == TextEncoding::Utf8;
    if (utf8 && bytes.substr(0, kByteOrderMark.size()) == kByteOrderMark) {
        out.byteOrderMark = true;
        bytes.remove_prefix(kByteOrderMark.size());
    }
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
            if (next == '\n' || next == 0) {
                out.plainText &= next != 0;
                ++i;
            }
        } else if (c == 0) {
            out.plainText = false;  // not shown
        } else if (c < 0x80) {
            if ((c < 0x20 && !IsTextControl(c)) || c == 0x7F) out.plainText = false;
            text += static_cast<char>(c);
        } else if (utf8) {
            text += static_cast<char>(c);
        } else {
            if (IsCp1252Unassigned(c)) out.plainText = false;
            AppendCp1252AsUtf8(c, &text);
        }
    }
    return out;
}

bool EncodeText(std::string_view text, TextEncoding encoding, bool byteOrderMark, std::string* out) {
    if (encoding == TextEncoding::Utf8) {
        if (!IsValidUtf8(text)) return false;
        out->assign(byteOrderMark ? kByteOrderMark : std::string_view());
        out->append(text);
        return true;
    }
    return Utf8ToCp1252(text, out);
}
