// The one single-byte code page of the program's texts on disk (project
// descriptions) and on screen: Windows-1252. It is Latin-1 wherever Latin-1
// has a printable character, and puts the euro sign, typographic quotes,
// dashes and a few letters into 0x80-0x9F. Its five unassigned bytes (0x81,
// 0x8D, 0x8F, 0x90, 0x9D) read as the C1 control characters of the same
// number, as Latin-1 reads them, so every byte has a character and every byte
// string read and written back comes out unchanged.
#pragma once
#include <string>
#include <string_view>

// The Unicode character of one byte.
char32_t Cp1252ToChar(unsigned char byte);
// The byte of a Unicode character, or -1 when the code page has none.
int CharToCp1252(char32_t c);
// True for the five bytes the code page leaves unassigned.
bool IsCp1252Unassigned(unsigned char byte);

// The bytes as UTF-8.
std::string Cp1252ToUtf8(std::string_view bytes);
// Appends the UTF-8 of one byte to out.
void AppendCp1252AsUtf8(unsigned char byte, std::string* out);
// UTF-8 as bytes of the code page. False when a character has no byte, or the
// text is not well-formed UTF-8; each such character (or stray byte) is then
// written as '?', so *bytes is still a whole text.
bool Utf8ToCp1252(std::string_view utf8, std::string* bytes);
