// Descriptions as a person types them: Windows-1252 text folded so that two
// texts that differ only by a dash, a quote, letter case or an accent come out
// equal. For suggesting a close name, never for deciding which project a name
// is: the names the files hold still match byte for byte.
#pragma once
#include <string>
#include <string_view>

// The en and em dash as '-'; typographic quotes, guillemets, the acute
// accent and the grave (backtick) as a plain ' or "; the ellipsis as "...";
// a no-break space as a space; a soft hyphen left out; every letter in lower
// case without its accent (ß, æ, œ as ss, ae, oe). Every other byte stays.
std::string FoldCp1252(std::string_view bytes);
