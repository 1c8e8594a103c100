// Reading billing.ini and the terms in force for an interval (billing_settings.h).
#include "core/billing_settings.h"
#include <cerrno>
#include <cstring>
#include <cstdio>
#include <sstream>
#include "core/local_days.h"
#include "core/money.h"

namespace {

// Turns the text of billing.ini into sections of dated values, and picks from them the terms for a
// project on a day. ReadBillingIni loads the file for ParseBillingIni, which takes each line
// through the header, key and value parsers and collects problems instead of stopping at the
// first. Each section keeps its values per key in ascending fromDay, the order TermsFor depends on
// when it looks up a day. This table is indexed by BillingKey, so its order must match that enum.
const char* const kKeyNames[BK_COUNT] = {"rate", "currency", "unit", "rounding"};

std::string bsTrim(const std::string& s) {
    size_t b = 0, e = s.size();
    while (b < e && (s[b] == ' ' || s[b] == '\t')) b++;
    while (e > b && (s[e - 1] == ' ' || s[e - 1] == '\t' || s[e - 1] == '\r')) e--;
    return s.substr(b, e - b);
}

// "[default]" or "[project 1234]" (the id decimal); false for any other header.
bool bsParseHeader(const std::string& line, BillingSection* s) {
    // The caller has checked for both brackets, so the line has at least two characters and size()
    // - 2 cannot wrap.
    const std::string inner = bsTrim(line.substr(1, line.size() - 2));
    if (inner == "default") {
        s->isDefault = true;
        return true;
    }
    if (inner.compare(0, 8, "project ") != 0) return false;
    const std::string id = bsTrim(inner.substr(8));
    // Ten digits at most keep v far inside 64 bits; the range check below then passes 4294967295
    // and refuses 4294967296.
    if (id.empty() || id.size() > 10) return false;
    uint64_t v = 0;
    for (char c : id) {
        if (c < '0' || c > '9') return false;
        v = v * 10 + uint64_t(c - '0');
    }
    if (v > UINT32_MAX) return false;
    s->projectId = uint32_t(v);
    return true;
}

// A repeated header continues the section already there. The pointer goes into out->sections and
// may dangle once another section is added; ParseBillingIni replaces its own at every header.
BillingSection* bsSection(BillingSettings* out, const BillingSection& header) {
    for (BillingSection& s : out->sections)
        if (s.isDefault == header.isDefault && s.projectId == header.projectId) return &s;
    out->sections.push_back(header);
    return &out->sections.back();
}

// The value in force on day among values (by fromDay), or null.
const BillingValue* bsInForce(const std::vector<BillingValue>& values, int32_t day) {
    // Needs ascending fromDay, as the last match wins: with values from 1 January and 1 March, a
    // day in February gets the January one. Null when all values begin later.
    const BillingValue* found = nullptr;
    for (const BillingValue& v : values)
        if (v.fromDay <= day) found = &v;
    return found;
}

}  // namespace

const char* BillingKeyName(BillingKey k) { return kKeyNames[k]; }

// On success the rate, the unit in seconds or the rounding goes into v->number, and a currency
// into v->text. fromDay and line are left to the caller.
bool ParseBillingValue(BillingKey k, const std::string& text, BillingValue* v, std::string* why) {
    switch (k) {
    case BK_RATE:
        if (ParseRate(text, &v->number)) return true;
        *why = "not a decimal amount per hour (digits, a point and at most 6 decimals): '" + text + "'";
        return false;
    case BK_CURRENCY:
        if (IsCurrencyCode(text)) {
            v->text = text;
            return true;
        }
        *why = "not an ISO 4217 currency code (three capital letters): '" + text + "'";
        return false;
    case BK_UNIT: {
        static const struct { const char* text; int32_t seconds; } units[] = {
            {"0", 0}, {"1m", 60}, {"6m", 360}, {"15m", 900}, {"30m", 1800}, {"1h", 3600}};
        // Only these exact spellings match: "15m" gives 900, but "60m" is refused although it
        // equals 1h.
        for (const auto& u : units)
            if (text == u.text) {
                v->number = u.seconds;
                return true;
            }
        *why = "not a billing unit (1m, 6m, 15m, 30m, 1h or 0): '" + text + "'";
        return false;
    }
    case BK_ROUNDING:
        for (int r : {ROUND_UP, ROUND_NEAREST, ROUND_DOWN})
            if (text == RoundingText(BillingRounding(r))) {
                v->number = r;
                return true;
            }
        *why = "not a rounding (up, nearest or down): '" + text + "'";
        return false;
    default:
        return false;
    }
}

// False has two meanings, told apart by *unknown: true for a key that is not in the table, false
// for a known key with a bad date. In "rate.2024-03-01" the dot is at 4, so the ten characters
// after it go to ParseIsoDay.
bool ParseBillingKeyName(const std::string& name, BillingKey* k, int32_t* fromDay, bool* unknown) {
    const size_t dot = name.find('.');
    const std::string base = name.substr(0, dot);
    *unknown = true;
    for (int i = 0; i < BK_COUNT; i++)
        if (base == kKeyNames[i]) {
            *unknown = false;
            *k = BillingKey(i);
        }
    if (*unknown) return false;
    *fromDay = BILLING_ALWAYS;
    if (dot == std::string::npos) return true;
    return ParseIsoDay(name.c_str() + dot + 1, name.size() - dot - 1, fromDay);
}

bool ParseBillingIni(const std::string& text, BillingSettings* out, std::vector<BillingProblem>* problems) {
    // problems may already hold entries from the caller, so success means that this call added
    // none.
    const size_t before = problems->size();
    std::istringstream in(text);
    std::string raw;
    uint32_t lineNo = 0;
    BillingSection* section = nullptr;
    while (std::getline(in, raw)) {
        lineNo++;
        const std::string line = bsTrim(raw);
        if (line.empty() || line[0] == ';' || line[0] == '#') continue;
        if (line[0] == '[') {
            BillingSection header;
            if (line.back() != ']' || !bsParseHeader(line, &header)) {
                problems->push_back({lineNo, line, "not a section: [default] or [project ID]"});
                // Without this, the settings under a bad header would land in the section above
                // it. With null, each known one is reported instead.
                section = nullptr;
                continue;
            }
            section = bsSection(out, header);
            continue;
        }
        const size_t eq = line.find('=');
        const std::string name = bsTrim(line.substr(0, eq));
        if (eq == std::string::npos) {
            problems->push_back({lineNo, name, "not a setting: key = value"});
            continue;
        }
        BillingKey k;
        int32_t day;
        bool unknown;
        // Tested before the section check, so an unknown key is passed over in silence even
        // outside a section.
        if (!ParseBillingKeyName(name, &k, &day, &unknown)) {
            if (!unknown) problems->push_back({lineNo, name, "the date is not YYYY-MM-DD"});
            continue;  // an unknown key is someone's own: kept, not read
        }
        if (!section) {
            problems->push_back({lineNo, name, "a setting outside [default] or [project ID]"});
            continue;
        }
        BillingValue v;
        std::string why;
        // Only the first '=' splits the line; a further one belongs to the value and is judged
        // with it.
        if (!ParseBillingValue(k, bsTrim(line.substr(eq + 1)), &v, &why)) {
            problems->push_back({lineNo, name, why});
            continue;
        }
        v.fromDay = day;
        v.line = lineNo;
        std::vector<BillingValue>& values = section->values[k];
        size_t at = values.size();
        bool twice = false;
        for (size_t i = 0; i < values.size(); i++) {
            if (values[i].fromDay == day) twice = true;
            // at becomes the first value with a later day, or stays at the end. With days 100 and
            // 300 present, 200 gets at = 1 and goes between them.
            if (values[i].fromDay > day && at == values.size()) at = i;
        }
        // The first value stays in force and the later one is only reported, also when the two
        // stand under repeated headers of one section.
        if (twice) {
            problems->push_back({lineNo, name, "set twice in this section"});
            continue;
        }
        values.insert(values.begin() + long(at), v);
    }
    return problems->size() == before;
}

bool ReadBillingIni(const std::string& path, BillingSettings* out, std::vector<BillingProblem>* problems,
                    std::string* why) {
    FILE* f = std::fopen(path.c_str(), "rb");
    if (!f) {
        // A missing file counts as one without settings: true, with out left as it was.
        if (errno == ENOENT) return true;
        *why = path + ": " + std::strerror(errno);
        return false;
    }
    std::string text;
    char buffer[8192];
    size_t n;
    while ((n = std::fread(buffer, 1, sizeof buffer, f)) > 0) text.append(buffer, n);
    // Saved at once, since fclose may change errno. fread returns 0 both at the end and on an
    // error, so ferror has to decide.
    const int err = errno;
    const bool failed = std::ferror(f) != 0;
    std::fclose(f);
    if (failed) {
        *why = path + ": " + std::strerror(err);
        return false;
    }
    // False from here leaves why untouched and has its reasons in problems; why is set only when
    // the file could not be opened or read.
    return ParseBillingIni(text, out, problems);
}

std::string BillingProblemText(const BillingProblem& p) {
    return "billing.ini: line " + std::to_string(p.line) + ": " + p.key + ": " + p.message;
}

BillingTerms TermsFor(const BillingSettings& s, uint32_t projectId, int32_t day) {
    const BillingSection* project = nullptr;
    const BillingSection* fallback = nullptr;
    for (const BillingSection& sec : s.sections) {
        if (sec.isDefault) fallback = &sec;
        else if (sec.projectId == projectId) project = &sec;
    }
    const BillingValue* in[BK_COUNT] = {};
    // Each key falls back on its own: a project whose rate starts on 1 March takes the default
    // rate in force on 20 February, yet keeps its own unit if it has one for that day.
    for (int k = 0; k < BK_COUNT; k++) {
        if (project) in[k] = bsInForce(project->values[k], day);
        if (!in[k] && fallback) in[k] = bsInForce(fallback->values[k], day);
    }
    BillingTerms t;
    // The presence of a rate makes the terms rated, not its size. Keys found in neither section
    // keep the initial values of BillingTerms.
    if (in[BK_RATE]) {
        t.rated = true;
        t.rate = in[BK_RATE]->number;
    }
    if (in[BK_CURRENCY]) t.currency = in[BK_CURRENCY]->text;
    if (in[BK_UNIT]) t.unit = int32_t(in[BK_UNIT]->number);
    if (in[BK_ROUNDING]) t.rounding = BillingRounding(in[BK_ROUNDING]->number);
    return t;
}

std::string UnitText(int32_t seconds) {
    // Must come first, as 0 also divides by 3600 and would give "0h". Otherwise 3600 gives "1h"
    // and 900 gives "15m", the spellings ParseBillingValue reads.
    if (seconds == 0) return "0";
    if (seconds % 3600 == 0) return std::to_string(seconds / 3600) + "h";
    return std::to_string(seconds / 60) + "m";
}

// ParseBillingValue compares against these words, so changing one also changes what the file may
// contain.
const char* RoundingText(BillingRounding r) {
    return r == ROUND_UP ? "up" : r == ROUND_DOWN ? "down" : "nearest";
}
