// CSV input of vellmora import (RFC 4180): a header naming at least the
// columns project, start and stop (in any order, any case, other columns
// passed over), then one interval a row with ISO 8601 times; an empty stop
// is an open interval. A column note, where there is one, is each interval's
// note. vellmora report --format csv writes such a file.
// Records end with CRLF or LF; a quoted field may hold commas, doubled
// quotes and line breaks, so a row's line is the line it begins on.
#include <algorithm>
#include <cctype>
#include "cli/import/import_readers.h"

namespace {

struct icReader {
    const std::string& text;
    size_t at = 0;
    uint32_t line = 1;
};

// Reads one record's fields; false at the end of the text. A quote in the
// wrong place is a problem of the record's line (bad set).
bool icRecord(icReader& r, std::vector<std::string>& fields, uint32_t& line, bool& bad) {
    const std::string& s = r.text;
    fields.clear();
    bad = false;
    // Blank lines between records are passed over.
    while (r.at < s.size() && (s[r.at] == '\n' || s[r.at] == '\r')) {
        if (s[r.at] == '\n') r.line++;
        r.at++;
    }
    if (r.at >= s.size()) return false;
    line = r.line;
    std::string field;
    for (;;) {
        field.clear();
        if (r.at < s.size() && s[r.at] == '"') {
            r.at++;
            for (;;) {
                if (r.at >= s.size()) {
                    bad = true;  // the quote is never closed
                    break;
                }
                char c = s[r.at++];
                if (c == '"') {
                    if (r.at < s.size() && s[r.at] == '"') {
                        field += '"';
                        r.at++;
                        continue;
                    }
                    break;
                }
                if (c == '\n') r.line++;
                field += c;
            }
            if (r.at < s.size() && s[r.at] != ',' && s[r.at] != '\r' && s[r.at] != '\n') {
                bad = true;  // text after the closing quote
                while (r.at < s.size() && s[r.at] != ',' && s[r.at] != '\n') r.at++;
            }
        } else {
            while (r.at < s.size() && s[r.at] != ',' && s[r.at] != '\r' && s[r.at] != '\n') {
                if (s[r.at] == '"') bad = true;
                field += s[r.at++];
            }
        }
        fields.push_back(field);
        if (r.at < s.size() && s[r.at] == ',') {
            r.at++;
            continue;
        }
        if (r.at < s.size() && s[r.at] == '\r') r.at++;
        if (r.at < s.size() && s[r.at] == '\n') {
            r.at++;
            r.line++;
        }
        return true;
    }
}

std::string icTrimmedLower(const std::string& f) {
    size_t b = 0, e = f.size();
    while (b < e && (f[b] == ' ' || f[b] == '\t')) b++;
    while (e > b && (f[e - 1] == ' ' || f[e - 1] == '\t')) e--;
    std::string out = f.substr(b, e - b);
    for (char& c : out) c = char(std::tolower(static_cast<unsigned char>(c)));
    return out;
}

}  // namespace

bool ParseImportCsv(const std::string& text, ImportInput& in, std::vector<ImportProblem>& problems) {
    size_t before = problems.size();
    icReader r{text};
    if (text.compare(0, 3, "\xEF\xBB\xBF") == 0) r.at = 3;  // a UTF-8 byte order mark
    std::vector<std::string> fields;
    uint32_t line = 1;
    bool bad = false;
    if (!icRecord(r, fields, line, bad)) {
        problems.push_back({1, "empty: no header line (project,start,stop)"});
        return false;
    }
    int project = -1, start = -1, stop = -1, note = -1;
    for (size_t k = 0; k < fields.size(); k++) {
        std::string name = icTrimmedLower(fields[k]);
        int* column = name == "project" ? &project
                      : name == "start" ? &start
                      : name == "stop"  ? &stop
                      : name == "note"  ? &note
                                        : nullptr;
        if (!column) continue;
        if (*column >= 0) {
            problems.push_back({line, "the header names the column " + name + " twice"});
            return false;
        }
        *column = int(k);
    }
    if (bad || project < 0 || start < 0 || stop < 0) {
        problems.push_back({line, "the header line does not name the columns project, start and stop"});
        return false;
    }
    size_t need = size_t(std::max(project, std::max(start, stop))) + 1;
    while (icRecord(r, fields, line, bad)) {
        if (bad) {
            problems.push_back({line, "a quote out of place (RFC 4180: a quoted field ends with its quote)"});
            continue;
        }
        if (fields.size() < need) {
            problems.push_back({line, "fewer fields than the header has columns"});
            continue;
        }
        ImportInterval iv;
        iv.line = line;
        bool ok = true;
        if (!ParseImportMoment(fields[size_t(start)], iv.start)) {
            problems.push_back({line, fields[size_t(start)].empty() ? "no start" : "start is not a time"});
            ok = false;
        }
        const std::string& to = fields[size_t(stop)];
        if (to.empty()) {
            iv.open = true;
        } else if (!ParseImportMoment(to, iv.stop)) {
            problems.push_back({line, "stop is not a time"});
            ok = false;
        }
        if (fields[size_t(project)].empty()) {
            problems.push_back({line, "no project"});
            ok = false;
        }
        if (!ok) continue;
        if (note >= 0 && size_t(note) < fields.size()) iv.note = fields[size_t(note)];
        iv.project = ImportProjectIndex(in, fields[size_t(project)], line);
        in.intervals.push_back(iv);
    }
    return problems.size() == before;
}
