// The folding of Windows-1252 text for near names: one table from each byte of
// the code page that has a plainer way to be typed to that way.
#include "codepage_fold.h"

namespace {

struct cfRow {
    unsigned char byte;
    const char* plain;
};

// Bytes 0x80 and up with another form; ASCII capitals are done apart.
constexpr cfRow cfPlain[] = {
    {0x82, "'"}, {0x84, "\""}, {0x85, "..."}, {0x8A, "s"},    {0x8B, "'"},  {0x8C, "oe"}, {0x8E, "z"},
    {0x91, "'"}, {0x92, "'"},  {0x93, "\""},  {0x94, "\""},   {0x96, "-"},  {0x97, "-"},  {0x9A, "s"},
    {0x9B, "'"}, {0x9C, "oe"}, {0x9E, "z"},   {0x9F, "y"},    {0xA0, " "},  {0xAB, "\""}, {0xAD, ""},
    {0xB4, "'"}, {0xBB, "\""}, {0xC0, "a"},   {0xC1, "a"},    {0xC2, "a"},  {0xC3, "a"},  {0xC4, "a"},
    {0xC5, "a"}, {0xC6, "ae"}, {0xC7, "c"},   {0xC8, "e"},    {0xC9, "e"},  {0xCA, "e"},  {0xCB, "e"},
    {0xCC, "i"}, {0xCD, "i"},  {0xCE, "i"},   {0xCF, "i"},    {0xD0, "d"},  {0xD1, "n"},  {0xD2, "o"},
    {0xD3, "o"}, {0xD4, "o"},  {0xD5, "o"},   {0xD6, "o"},    {0xD8, "o"},  {0xD9, "u"},  {0xDA, "u"},
    {0xDB, "u"}, {0xDC, "u"},  {0xDD, "y"},   {0xDE, "\xFE"}, {0xDF, "ss"}, {0xE0, "a"},  {0xE1, "a"},
    {0xE2, "a"}, {0xE3, "a"},  {0xE4, "a"},   {0xE5, "a"},    {0xE6, "ae"}, {0xE7, "c"},  {0xE8, "e"},
    {0xE9, "e"}, {0xEA, "e"},  {0xEB, "e"},   {0xEC, "i"},    {0xED, "i"},  {0xEE, "i"},  {0xEF, "i"},
    {0xF0, "d"}, {0xF1, "n"},  {0xF2, "o"},   {0xF3, "o"},    {0xF4, "o"},  {0xF5, "o"},  {0xF6, "o"},
    {0xF8, "o"}, {0xF9, "u"},  {0xFA, "u"},   {0xFB, "u"},    {0xFC, "u"},  {0xFD, "y"},  {0xFF, "y"},
};

// The plain form of byte, or nullptr when it is its own.
const char* cfPlainOf(unsigned char byte) {
    for (const cfRow& row : cfPlain)
        if (row.byte == byte) return row.plain;
    return nullptr;
}

}  // namespace

std::string FoldCp1252(std::string_view bytes) {
    std::string out;
    out.reserve(bytes.size());
    for (unsigned char b : bytes) {
        if (b >= 'A' && b <= 'Z') {
            out += char(b - 'A' + 'a');
        } else if (b == '`') {
            out += '\'';
        } else if (const char* plain = b >= 0x80 ? cfPlainOf(b) : nullptr) {
            out += plain;
        } else {
            out += char(b);
        }
    }
    return out;
}
