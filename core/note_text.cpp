// The note rule: a strict UTF-8 walk that counts characters and refuses the
// characters that would break a line or a terminal.
#include "core/note_text.h"
#include <cstdint>
#include <cstring>

// The character at text[*i], moving *i past it; -1 for a malformed sequence.
static int32_t ntNext(std::string_view text, size_t* i) {
    const uint8_t lead = uint8_t(text[*i]);
    size_t len = lead < 0x80             ? 1
                 : (lead & 0xE0) == 0xC0 ? 2
                 : (lead & 0xF0) == 0xE0 ? 3
                 : (lead & 0xF8) == 0xF0 ? 4
                                         : 0;
    if (len == 0 || text.size() - *i < len) return -1;
    int32_t value = len == 1 ? lead : len == 2 ? lead & 0x1F : len == 3 ? lead & 0x0F : lead & 0x07;
    for (size_t k = 1; k < len; k++) {
        const uint8_t b = uint8_t(text[*i + k]);
        if ((b & 0xC0) != 0x80) return -1;
        value = value << 6 | (b & 0x3F);
    }
    const int32_t least = len == 1 ? 0 : len == 2 ? 0x80 : len == 3 ? 0x800 : 0x10000;
    if (value < least || value > 0x10FFFF || (value >= 0xD800 && value <= 0xDFFF)) return -1;
    *i += len;
    return value;
}

NoteFault CheckNoteText(std::string_view text) {
    // Most notes are printable ASCII, a byte a character: one plain pass,
    // eight bytes at a time. A word passes when no byte is below 0x20 (the
    // subtraction sets its top bit), 0x7F or above (the addition or the byte
    // itself does); a borrow or carry between bytes can only fail a word, which
    // the byte loop then looks at.
    constexpr uint64_t ones = 0x0101010101010101u, tops = 0x8080808080808080u;
    size_t ascii = 0;
    for (; ascii + 8 <= text.size(); ascii += 8) {
        uint64_t w;
        std::memcpy(&w, text.data() + ascii, 8);
        if (((w - 0x20 * ones) | (w + ones) | w) & tops) break;
    }
    while (ascii < text.size() && uint8_t(text[ascii]) - 0x20u < 0x5Fu) ascii++;
    if (ascii == text.size()) return text.size() > NOTE_MAX_CHARACTERS ? NOTE_TOO_LONG : NOTE_OK;
    size_t characters = 0;
    bool control = false;
    for (size_t i = 0; i < text.size();) {
        const int32_t c = ntNext(text, &i);
        if (c < 0) return NOTE_NOT_UTF8;
        control |= c < 0x20 || (c >= 0x7F && c < 0xA0) || c == 0x2028 || c == 0x2029;
        characters++;
    }
    if (control) return NOTE_CONTROL;
    return characters > NOTE_MAX_CHARACTERS ? NOTE_TOO_LONG : NOTE_OK;
}
