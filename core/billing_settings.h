// billing.ini, the billing settings beside client.pro: a [default] section
// and one [project ID] section per project, each key `key = value` on its own
// line, `;` or `#` starting a comment line. Keys: rate (decimal amount per
// hour), currency (ISO 4217 code), unit (1m, 6m, 15m, 30m, 1h, or 0 for
// exact), rounding (up, nearest, down); each also dated as key.YYYY-MM-DD, in
// force from that local day on. An interval takes, key by key, what is in
// force on the day it starts: its project's section first, then [default].
// The settings never touch the data files.
#pragma once
#include <climits>
#include <cstdint>
#include <string>
#include <vector>

enum BillingKey { BK_RATE, BK_CURRENCY, BK_UNIT, BK_ROUNDING, BK_COUNT };
enum BillingRounding { ROUND_UP, ROUND_NEAREST, ROUND_DOWN };

constexpr int32_t BILLING_ALWAYS = INT32_MIN;  // the day of an undated value

struct BillingValue {
    int32_t fromDay = BILLING_ALWAYS;  // local day (local_days.h) it is in force from
    int64_t number = 0;  // rate: millionths per hour; unit: seconds (0 exact); rounding: BillingRounding
    std::string text;    // currency: its code
    uint32_t line = 0;
};

struct BillingSection {
    bool isDefault = false;
    uint32_t projectId = 0;
    std::vector<BillingValue> values[BK_COUNT];  // by fromDay, earliest first
};

struct BillingSettings {
    std::vector<BillingSection> sections;  // in file order
};

// A line refused: its number, the key (or the section header) and why.
struct BillingProblem {
    uint32_t line = 0;
    std::string key;
    std::string message;
};

// What holds for one interval.
struct BillingTerms {
    bool rated = false;    // a rate is in force
    int64_t rate = 0;      // millionths per hour
    std::string currency;  // "" when none is set
    int32_t unit = 0;      // seconds; 0 exact
    BillingRounding rounding = ROUND_NEAREST;
};

// The name of a key ("rate") and its value checked: false with a reason.
const char* BillingKeyName(BillingKey k);
bool ParseBillingValue(BillingKey k, const std::string& text, BillingValue* v, std::string* why);
// A key as it stands in the file ("rate", "unit.2026-04-01"); false when it is
// no billing key or its date is no date (then *unknown says whether the name
// is one we do not know, which the file may hold and keeps).
bool ParseBillingKeyName(const std::string& name, BillingKey* k, int32_t* fromDay, bool* unknown);

// The text of billing.ini. Unknown keys and comments are passed over; every
// bad line (a value refused, a date that is no date, a malformed section
// header, a key twice) goes to problems. True when there is none.
bool ParseBillingIni(const std::string& text, BillingSettings* out, std::vector<BillingProblem>* problems);
// Reads the file at path; a missing file is empty settings (no rates) and
// true. False when it cannot be read (*why) or has problems.
bool ReadBillingIni(const std::string& path, BillingSettings* out, std::vector<BillingProblem>* problems,
                    std::string* why);
// "billing.ini: line 4: rate: not a decimal amount per hour"
std::string BillingProblemText(const BillingProblem& p);

// What holds for an interval of projectId that starts on local day.
BillingTerms TermsFor(const BillingSettings& s, uint32_t projectId, int32_t day);
// The text of a unit ("6m", "0") and of a rounding ("up").
std::string UnitText(int32_t seconds);
const char* RoundingText(BillingRounding r);
