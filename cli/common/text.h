// Text of the data files for the outside: descriptions are single-byte
// Windows-1252 on disk (codepage.h) and UTF-8 on the command line, in
// CSV and in JSON.
#pragma once
#include <string>

// For reading on a terminal: UTF-8 of the Windows-1252 text with control
// characters (C0, DEL, the C1 controls of its unassigned bytes) shown as
// \xHH and a backslash as \\.
std::string EscapedForText(const std::string& bytes);
// The same for UTF-8 text from outside (an input file, an argument): control
// characters (C0, DEL as \xHH, C1 as \u00HH) and each byte that is no part of
// well-formed UTF-8 (as \xHH) escaped, a backslash as \\.
std::string EscapedUtf8ForText(const std::string& utf8);
// One CSV field (RFC 4180): quoted, quotes doubled, when it holds a comma,
// a quote, CR or LF, or begins or ends with a blank.
std::string CsvField(const std::string& utf8);
// Width of UTF-8 text in characters (each code point one column).
size_t TextWidth(const std::string& utf8);
