// Changing billing.ini (billing_ini_write.h). Lines are kept byte for byte,
// their CR LF ends too; only the line of the changed key is rewritten.
#include "core/billing_ini_write.h"
#include <cerrno>
#include <cstring>
#include "core/local_days.h"
#include "dos.h"

namespace {

// Edits the text of billing.ini in memory and puts the result on disk. ChangedBillingIni splits
// the text into a vector of lines, passes that one vector through bwApply for each change and
// joins it again; WriteBillingIni is a separate step that replaces the file. Section and key are
// found by comparing trimmed text, while lines that are not changed are never rebuilt from their
// trimmed form.
std::string bwTrim(const std::string& s) {
    size_t b = 0, e = s.size();
    while (b < e && (s[b] == ' ' || s[b] == '\t')) b++;
    while (e > b && (s[e - 1] == ' ' || s[e - 1] == '\t' || s[e - 1] == '\r')) e--;
    return s.substr(b, e - b);
}

std::string bwHeader(const BillingChange& c) {
    return c.isDefault ? "[default]" : "[project " + std::to_string(c.projectId) + "]";
}

// An undated change gives the bare key, a dated one such as rate.2024-03-01, so each date is a
// setting of its own. The buffer has no room for a terminator, hence the explicit length of 10.
std::string bwKeyName(const BillingChange& c) {
    std::string name = BillingKeyName(c.key);
    if (c.fromDay == BILLING_ALWAYS) return name;
    char day[10];
    FormatIsoDay(day, c.fromDay);
    return name + "." + std::string(day, 10);
}

bool bwIsHeader(const std::string& line) { return !bwTrim(line).empty() && bwTrim(line)[0] == '['; }

// The section header as written normalised: "[project  7 ]" is [project 7].
std::string bwNormalHeader(const std::string& line) {
    const std::string t = bwTrim(line);
    if (t.size() < 2 || t.back() != ']') return t;
    std::string inner = bwTrim(t.substr(1, t.size() - 2)), out;
    for (char c : inner)
        if (!(c == ' ' && !out.empty() && out.back() == ' ')) out += c;
    return "[" + out + "]";
}

bool bwIsSetting(const std::string& line) {
    const std::string t = bwTrim(line);
    return !t.empty() && t[0] != ';' && t[0] != '#' && t[0] != '[';
}

void bwApply(std::vector<std::string>& lines, const BillingChange& c, const std::string& eol) {
    const std::string header = bwHeader(c), name = bwKeyName(c);
    const std::string setting = name + " = " + c.value;
    size_t h = lines.size();
    for (size_t i = 0; i < lines.size(); i++)
        if (bwIsHeader(lines[i]) && bwNormalHeader(lines[i]) == header) h = i;  // the last one wins, as a reader merges
    if (h == lines.size()) {
        if (!lines.empty() && !bwTrim(lines.back()).empty()) lines.push_back("");
        // Line ends in the description become spaces, or its second line would stand outside the
        // comment and be read as a setting.
        if (!c.isDefault) {
            std::string comment = c.description;
            for (char& ch : comment)
                if (ch == '\r' || ch == '\n') ch = ' ';
            lines.push_back("; " + comment);
        }
        lines.push_back(header);
        lines.push_back(setting);
        return;
    }
    // Starts at the header, so a section without settings gets the new line directly below it.
    // With the header at 0, settings at 1 and 2 and a blank line at 3, last ends as 2 and the
    // insertion goes to 3, ahead of the blank line.
    size_t last = h;
    for (size_t i = h + 1; i < lines.size() && !bwIsHeader(lines[i]); i++) {
        if (!bwIsSetting(lines[i])) continue;
        last = i;
        const std::string t = bwTrim(lines[i]);
        // Without a '=' the whole line is compared, so a bare "rate" is also replaced by the full
        // setting.
        if (bwTrim(t.substr(0, t.find('='))) == name) {
            const bool cr = !lines[i].empty() && lines[i].back() == '\r';
            lines[i] = setting + (cr ? "\r" : "");
            return;
        }
    }
    lines.insert(lines.begin() + long(last + 1), setting + (eol == "\r\n" ? "\r" : ""));
}

}  // namespace

std::string ChangedBillingIni(const std::string& text, const std::vector<BillingChange>& changes) {
    std::vector<std::string> lines;
    size_t at = 0;
    while (at < text.size()) {
        const size_t nl = text.find('\n', at);
        if (nl == std::string::npos) {
            lines.push_back(text.substr(at));
            break;
        }
        // A CR stays at the end of its line here, so adding "\n" when joining restores CR LF. A
        // last line without an end gains one.
        lines.push_back(text.substr(at, nl - at));
        at = nl + 1;
    }
    const std::string eol = text.find("\r\n") != std::string::npos ? "\r\n" : "\n";
    // Later changes see earlier ones: of two changes for a new project, the first appends the
    // section and the second finds it and adds its line there.
    for (const BillingChange& c : changes) bwApply(lines, c, eol);
    std::string out;
    for (const std::string& l : lines) out += l + "\n";
    return out;
}

bool WriteBillingIni(const std::string& path, const std::string& text, std::string* why) {
    DOSREPLACEMENT r;
    if (DosOpenReplacement(path.c_str(), &r) != NO_ERROR) {
        *why = path + ": " + std::strerror(errno);
        return false;
    }
    ULONG written = 0;
    const APIRET rc = DosWrite(r.hf, text.data(), ULONG(text.size()), &written);
    // A short write can come with NO_ERROR, when errno says nothing, so it gets its own words. The
    // reason is built before the abandon call, which could change errno.
    if (rc != NO_ERROR || written != text.size()) {
        *why = path + ": " + (rc != NO_ERROR ? std::strerror(errno) : "written short");
        DosAbandonReplacement(&r);
        return false;
    }
    if (DosCommitReplacement(&r) != NO_ERROR) {
        *why = path + ": " + std::strerror(errno);
        return false;
    }
    return true;
}
