// Text of the data files for the outside: descriptions are single-byte
// Latin-1 on disk and UTF-8 on the command line, in CSV and in JSON.
#pragma once
#include <string>

// Latin-1 bytes to UTF-8 (every byte is a letter of Latin-1).
std::string Latin1ToUtf8(const std::string& latin1);
// UTF-8 to Latin-1; false when the text is not UTF-8 or holds a character
// beyond U+00FF.
bool Utf8ToLatin1(const std::string& utf8, std::string& latin1);
// For reading on a terminal: UTF-8 of the Latin-1 text with control
// characters (C0, DEL, C1) shown as \xHH and a backslash as \\.
std::string EscapedForText(const std::string& latin1);
// One CSV field (RFC 4180): quoted, quotes doubled, when it holds a comma,
// a quote, CR or LF, or begins or ends with a blank.
std::string CsvField(const std::string& utf8);
// Width of UTF-8 text in characters (each code point one column).
size_t TextWidth(const std::string& utf8);
