// The editor's reading and writing of a file's bytes: which encoding they are
// in (valid UTF-8, else Latin-1), which bytes are line breaks, and that NULs
// are not shown. Plain functions over byte strings, no window code, so that
// tests pin every rule with a table of small inputs.
#pragma once
#include <string>
#include <string_view>

enum class TextEncoding { Utf8, Latin1 };

// Text as the editor shows it: UTF-8, '\n' for each line break, no NULs.
struct DecodedText {
    TextEncoding encoding;
    std::string text;
};

// "UTF-8" or "Latin-1", for the status bar and messages.
const char* EncodingName(TextEncoding encoding);

// True when bytes are well-formed UTF-8: no overlong forms, no surrogates,
// nothing above U+10FFFF, no sequence cut short.
bool IsValidUtf8(std::string_view bytes);

// Decodes a file's bytes. Valid UTF-8 is read as UTF-8, anything else as
// Latin-1. LF CR, CR LF, CR NUL, a lone LF and a lone CR are each one line
// break (pairs are taken from the left, so LF CR LF is two); other NULs are
// dropped.
DecodedText DecodeText(std::string_view bytes);

// Encodes shown text (UTF-8, '\n' breaks) for saving: UTF-8 as it is,
// Latin-1 byte for byte. False, with *out unspecified, when Latin-1 cannot
// hold one of the characters (or the text is not valid UTF-8).
bool EncodeText(std::string_view text, TextEncoding encoding, std::string* out);
