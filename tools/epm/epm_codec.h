// The editor's reading and writing of a file's bytes: which encoding they are
// in (valid UTF-8, else Windows-1252, the program's one code page), which
// bytes are line breaks, that NULs are not shown, and what a save must keep
// (a byte-order mark) or cannot keep (NULs and control bytes). Plain
// functions over byte strings, no window code, so that tests pin every rule
// with a table of small inputs.
#pragma once
#include <string>
#include <string_view>

enum class TextEncoding { Utf8, Windows1252 };

// Text as the editor shows it: UTF-8, '\n' for each line break, no NULs.
struct DecodedText {
    TextEncoding encoding;
    std::string text;
    // The file began with the UTF-8 byte-order mark (not part of text).
    bool byteOrderMark = false;
    // False when the file held what a text does not: a NUL, a control byte
    // other than tab, line feed, vertical tab, form feed and carriage return,
    // or (read as Windows-1252) one of its unassigned bytes. Saving such a
    // file keeps only the text shown.
    bool plainText = true;
};

// "UTF-8" or "Windows-1252", for the status bar and messages.
const char* EncodingName(TextEncoding encoding);

// True when bytes are well-formed UTF-8: no overlong forms, no surrogates,
// nothing above U+10FFFF, no sequence cut short.
bool IsValidUtf8(std::string_view bytes);

// Decodes a file's bytes. Valid UTF-8 is read as UTF-8 (a leading byte-order
// mark noted and left out), anything else as Windows-1252. LF CR, CR LF,
// CR NUL, a lone LF and a lone CR are each one line break (pairs are taken
// from the left, so LF CR LF is two); other NULs are dropped.
DecodedText DecodeText(std::string_view bytes);

// Encodes shown text (UTF-8, '\n' breaks) for saving: UTF-8 as it is, after
// the byte-order mark when byteOrderMark; Windows-1252 one byte a character.
// False, with *out unspecified, when Windows-1252 cannot hold one of the
// characters (or the text is not valid UTF-8).
bool EncodeText(std::string_view text, TextEncoding encoding, bool byteOrderMark, std::string* out);
