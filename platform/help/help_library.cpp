// The help library reader. A library is a UTF-8 text file (LF or CR LF line
// ends, no NUL bytes, at most 4 MiB):
//
//   vellmora-help 1                  the first line, exactly
//   :panel 811 Making a new project  starts a panel: its resource id (1 to
//                                    65535, decimal) and its title
//   Any text in Markdown ...         the panel's body, up to the next :panel
//   See [the timed list](panel:823). a link to another panel, by id
//   :note anything                   a comment line, ignored
//
// Lines that start with ':' are directives; only ":panel" and ":note" exist
// (write "\:" for a body line that starts with a colon). Blank lines before
// the first panel are allowed, other text is not. Ids are unique; a title is
// one line of at most 200 bytes. Leading and trailing blank lines of a body
// are dropped. A body holds at most 64 KiB, and its tables at most 512 cells
// (HELP_PANEL_MAX_*: many times the largest panel shipped, and what the help
// window shows in well under a second); a panel past either makes the whole
// library damaged, dropped as any other. The help window follows only panel
// links, and takes no raw HTML, images or other links from a body.
#include "help_library.h"
#include <algorithm>

namespace {

constexpr std::string_view hlMagic = "vellmora-help 1";
constexpr std::string_view hlPanel = ":panel";
constexpr std::string_view hlNote = ":note";
constexpr std::string_view hlLinkStart = "](panel:";

bool hlFail(std::string* error, size_t line, const char* why)
{
    if (error)
        *error = "line " + std::to_string(line) + ": " + why;
    return false;
}

// Well-formed UTF-8 without NUL bytes, overlong forms or surrogates.
bool hlValidUtf8(std::string_view s)
{
    size_t i = 0, n = s.size();
    while (i < n) {
        unsigned char c = static_cast<unsigned char>(s[i]);
        if (c == 0)
            return false;
        if (c < 0x80) {
            ++i;
            continue;
        }
        size_t len;
        uint32_t cp;
        if ((c & 0xE0) == 0xC0) {
            len = 2;
            cp = c & 0x1F;
        } else if ((c & 0xF0) == 0xE0) {
            len = 3;
            cp = c & 0x0F;
        } else if ((c & 0xF8) == 0xF0) {
            len = 4;
            cp = c & 0x07;
        } else {
            return false;
        }
        if (n - i < len)
            return false;
        for (size_t k = 1; k < len; ++k) {
            unsigned char cc = static_cast<unsigned char>(s[i + k]);
            if ((cc & 0xC0) != 0x80)
                return false;
            cp = (cp << 6) | (cc & 0x3F);
        }
        static const uint32_t minimum[5] = {0, 0, 0x80, 0x800, 0x10000};
        if (cp < minimum[len] || cp > 0x10FFFF || (cp >= 0xD800 && cp <= 0xDFFF))
            return false;
        i += len;
    }
    return true;
}

// A decimal id of 1 to 65535, digits only.
bool hlParseId(std::string_view s, uint16_t* id)
{
    if (s.empty() || s.size() > 5)
        return false;
    uint32_t v = 0;
    for (char c : s) {
        if (c < '0' || c > '9')
            return false;
        v = v * 10 + uint32_t(c - '0');
    }
    if (v == 0 || v > 65535)
        return false;
    *id = uint16_t(v);
    return true;
}

bool hlIsBlank(std::string_view line) { return line.find_first_not_of(" \t") == std::string_view::npos; }

bool hlStartsWith(std::string_view s, std::string_view prefix)
{
    return s.substr(0, prefix.size()) == prefix;
}

// Drops leading and trailing blank lines of a panel's body lines.
std::string hlJoinBody(const std::vector<std::string_view>& lines)
{
    size_t first = 0, last = lines.size();
    while (first < last && hlIsBlank(lines[first]))
        ++first;
    while (last > first && hlIsBlank(lines[last - 1]))
        --last;
    std::string body;
    for (size_t i = first; i < last; ++i) {
        body.append(lines[i]);
        if (i + 1 < last)
            body.push_back('\n');
    }
    return body;
}

// A line without its leading blanks and block quote marks.
std::string_view hlInside(std::string_view line)
{
    size_t i = line.find_first_not_of(" \t>");
    return i == std::string_view::npos ? std::string_view() : line.substr(i);
}

} // namespace

size_t HelpTableCellBound(std::string_view body)
{
    std::vector<std::string_view> lines;
    for (size_t pos = 0; pos <= body.size();) {
        size_t end = std::min(body.find('\n', pos), body.size());
        lines.push_back(hlInside(body.substr(pos, end - pos)));
        pos = end + 1;
    }
    // A table's head is underlined by a line of '|', '-', ':' and blanks
    // only, with a '-'; the table takes every line up to a blank one, each
    // row of at most as many cells as the underline has (its '|' plus one,
    // less a leading and a trailing one). From
    // the end, so that each line knows where its paragraph ends.
    size_t cells = 0, paragraphEnd = lines.size();
    for (size_t i = lines.size(); i-- > 0;) {
        std::string_view l = lines[i];
        if (hlIsBlank(l)) {
            paragraphEnd = i;
            continue;
        }
        if (l.find('-') == std::string_view::npos || l.find_first_not_of("|-: \t") != std::string_view::npos)
            continue;
        l = l.substr(0, l.find_last_not_of(" \t") + 1);
        size_t columns = size_t(std::count(l.begin(), l.end(), '|')) + 1;
        columns -= (l.front() == '|' ? 1 : 0) + (l.size() > 1 && l.back() == '|' ? 1 : 0);
        columns = std::max<size_t>(columns, 1);
        cells += columns * (paragraphEnd - i + 1); // the head, the underline's line and the rows
    }
    return cells;
}

bool HelpParseLibrary(std::string_view text, HelpLibrary* out, std::string* error)
{
    if (!out)
        return false;
    out->panels.clear();
    if (text.size() > HELP_LIBRARY_MAX_BYTES)
        return hlFail(error, 0, "the library is too large");
    if (!hlValidUtf8(text))
        return hlFail(error, 0, "the library is not UTF-8 text");

    HelpLibrary lib;
    std::vector<std::string_view> body;
    bool inPanel = false;
    size_t lineNo = 0, pos = 0, panelLine = 0;
    // The body of the panel read so far; false when it is larger than a
    // panel may be.
    auto finishPanel = [&] {
        if (inPanel) {
            std::string& b = lib.panels.back().body;
            b = hlJoinBody(body);
            if (b.size() > HELP_PANEL_MAX_BODY_BYTES || HelpTableCellBound(b) > HELP_PANEL_MAX_TABLE_CELLS)
                return false;
        }
        body.clear();
        return true;
    };
    const char* tooLarge = "a panel's body is larger than 64 KiB or its tables than 512 cells";
    while (pos <= text.size()) {
        size_t end = text.find('\n', pos);
        if (end == std::string_view::npos)
            end = text.size();
        std::string_view line = text.substr(pos, end - pos);
        if (!line.empty() && line.back() == '\r')
            line.remove_suffix(1);
        bool last = end == text.size();
        pos = end + 1;
        if (last && line.empty() && lineNo > 0)
            break; // the end of the final line
        ++lineNo;

        if (lineNo == 1) {
            if (line != hlMagic)
                return hlFail(error, 1, "not a help library (no \"vellmora-help 1\" line)");
            continue;
        }
        if (hlStartsWith(line, hlNote) && (line.size() == hlNote.size() || line[hlNote.size()] == ' '))
            continue;
        if (hlStartsWith(line, hlPanel) && (line.size() == hlPanel.size() || line[hlPanel.size()] == ' ')) {
            std::string_view rest = line.substr(hlPanel.size());
            size_t idStart = rest.find_first_not_of(' ');
            if (idStart == std::string_view::npos)
                return hlFail(error, lineNo, "a panel without an id");
            rest = rest.substr(idStart);
            size_t idEnd = std::min(rest.find(' '), rest.size());
            uint16_t id = 0;
            if (!hlParseId(rest.substr(0, idEnd), &id))
                return hlFail(error, lineNo, "a panel id must be a number from 1 to 65535");
            std::string_view title = rest.substr(idEnd);
            size_t t0 = title.find_first_not_of(" \t");
            title = t0 == std::string_view::npos ? std::string_view() : title.substr(t0);
            while (!title.empty() && (title.back() == ' ' || title.back() == '\t'))
                title.remove_suffix(1);
            if (title.empty())
                return hlFail(error, lineNo, "a panel without a title");
            if (title.size() > HELP_TITLE_MAX_BYTES)
                return hlFail(error, lineNo, "a panel title is too long");
            if (HelpFindPanel(lib, id))
                return hlFail(error, lineNo, "a panel id is used twice");
            if (lib.panels.size() >= HELP_LIBRARY_MAX_PANELS)
                return hlFail(error, lineNo, "too many panels");
            if (!finishPanel())
                return hlFail(error, panelLine, tooLarge);
            lib.panels.push_back(HelpPanel{id, std::string(title), std::string()});
            inPanel = true;
            panelLine = lineNo;
            continue;
        }
        if (!line.empty() && line[0] == ':')
            return hlFail(error, lineNo, "an unknown directive (write \"\\:\" for a colon)");
        if (!inPanel) {
            if (!hlIsBlank(line))
                return hlFail(error, lineNo, "text before the first panel");
            continue;
        }
        body.push_back(line);
    }
    if (lineNo == 0 || lib.panels.empty())
        return hlFail(error, lineNo, "a library without panels");
    if (!finishPanel())
        return hlFail(error, panelLine, tooLarge);
    *out = std::move(lib);
    return true;
}

const HelpPanel* HelpFindPanel(const HelpLibrary& library, uint16_t id)
{
    for (const HelpPanel& p : library.panels)
        if (p.id == id)
            return &p;
    return nullptr;
}

bool HelpParsePanelLink(std::string_view target, uint16_t* id)
{
    constexpr std::string_view scheme = hlLinkStart.substr(2); // "panel:"
    return target.substr(0, scheme.size()) == scheme && hlParseId(target.substr(scheme.size()), id);
}

std::vector<uint16_t> HelpPanelLinks(std::string_view body)
{
    std::vector<uint16_t> ids;
    for (size_t at = body.find(hlLinkStart); at != std::string_view::npos;
         at = body.find(hlLinkStart, at + 1)) {
        size_t digits = at + hlLinkStart.size();
        size_t close = body.find(')', digits);
        uint16_t id = 0;
        if (close != std::string_view::npos && hlParseId(body.substr(digits, close - digits), &id))
            ids.push_back(id);
        else
            ids.push_back(0); // a panel link that names no valid id leads nowhere
    }
    return ids;
}

std::vector<std::string> HelpWords(std::string_view text)
{
    std::vector<std::string> words;
    std::string word;
    for (size_t i = 0; i < text.size(); ++i) {
        unsigned char c = static_cast<unsigned char>(text[i]);
        if (c == ']' && i + 1 < text.size() && text[i + 1] == '(') {
            // A link's target is not part of the text a reader sees.
            size_t close = text.find(')', i + 2);
            if (close != std::string_view::npos) {
                if (!word.empty())
                    words.push_back(std::move(word));
                word.clear();
                i = close;
                continue;
            }
        }
        bool letter = (c >= 'a' && c <= 'z') || (c >= 'A' && c <= 'Z') || (c >= '0' && c <= '9') || c >= 0x80;
        if (letter) {
            word.push_back(char(c >= 'A' && c <= 'Z' ? c - 'A' + 'a' : c));
        } else if (!word.empty()) {
            words.push_back(std::move(word));
            word.clear();
        }
    }
    if (!word.empty())
        words.push_back(std::move(word));
    return words;
}
