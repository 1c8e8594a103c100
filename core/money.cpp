// Money of a bill in whole minor units; rates in millionths (money.h).
#include "core/money.h"
#include <cstring>

namespace {
// Currencies whose minor unit is not the hundredth.
const char* const kNoMinor[] = {"BIF", "CLP", "DJF", "GNF", "ISK", "JPY", "KMF", "KRW", "PYG",
                                "RWF", "UGX", "UYI", "VND", "VUV", "XAF", "XOF", "XPF"};
const char* const kThreeDigits[] = {"BHD", "IQD", "JOD", "KWD", "LYD", "OMR", "TND"};

int64_t mnPow10(int n) {
    int64_t p = 1;
    while (n-- > 0) p *= 10;
    return p;
}
}  // namespace

int CurrencyMinorDigits(const std::string& code) {
    // Compared as one number each: the bill asks this for every line.
    if (code.size() != 3) return 2;
    // Three bytes pack into one number, first letter highest, so "JPY" becomes 0x4A5059; the
    // uint8_t casts keep a byte above 0x7F from sign-extending over the others.
    const auto key = [](const char* c) { return uint32_t(uint8_t(c[0])) << 16 | uint32_t(uint8_t(c[1])) << 8 | uint8_t(c[2]); };
    const uint32_t k = key(code.data());
    for (const char* c : kNoMinor)
        if (k == key(c)) return 0;
    for (const char* c : kThreeDigits)
        if (k == key(c)) return 3;
    return 2;
}

bool IsCurrencyCode(const std::string& text) {
    if (text.size() != 3) return false;
    for (char c : text)
        if (c < 'A' || c > 'Z') return false;
    return true;
}

bool ParseRate(const std::string& text, int64_t* millionths) {
    size_t i = 0;
    int64_t whole = 0, frac = 0;
    int fracDigits = 0, wholeDigits = 0;
    for (; i < text.size() && text[i] >= '0' && text[i] <= '9'; i++, wholeDigits++) {
        // Ten digits, leading zeros included, keep whole * RATE_SCALE below 10^16, so the sum
        // below fits an int64 before it is tested against RATE_MAX.
        if (wholeDigits >= 10) return false;
        whole = whole * 10 + (text[i] - '0');
    }
    if (wholeDigits == 0) return false;
    if (i < text.size()) {
        if (text[i] != '.' || i + 1 == text.size()) return false;
        for (i++; i < text.size(); i++, fracDigits++) {
            if (text[i] < '0' || text[i] > '9' || fracDigits >= RATE_DIGITS) return false;
            frac = frac * 10 + (text[i] - '0');
        }
    }
    // The fraction is scaled up to six places: "87.5" leaves frac 5 with one digit read, giving
    // 87000000 + 5 * 10^5 = 87500000.
    const int64_t value = whole * RATE_SCALE + frac * mnPow10(RATE_DIGITS - fracDigits);
    if (value > RATE_MAX) return false;
    *millionths = value;
    return true;
}

std::string RateText(int64_t millionths) {
    std::string out = std::to_string(millionths / RATE_SCALE);
    // Adding RATE_SCALE keeps the fraction's leading zeros: 5000 becomes "1005000", loses its 1,
    // then its trailing zeros, leaving "005".
    std::string frac = std::to_string(RATE_SCALE + millionths % RATE_SCALE).substr(1);
    while (!frac.empty() && frac.back() == '0') frac.pop_back();
    return frac.empty() ? out : out + "." + frac;
}

int64_t AmountFor(int64_t billedSeconds, int64_t rateMillionths, int minorDigits) {
    // seconds x millionths per hour x 10^minor / (3600 x 10^6), half up; the
    // product needs more than 64 bits for long bills at high rates.
    const __int128 num = __int128(billedSeconds) * rateMillionths * mnPow10(minorDigits);
    const __int128 den = __int128(3600) * RATE_SCALE;
    // Half of den is added before the truncating division: 1 second at 18 per hour with 2 digits
    // is 1.8 * 10^9 over 3.6 * 10^9, exactly half, and gives 1.
    const __int128 q = (num + den / 2) / den;
    return int64_t(q);
}

void AppendMoneyText(std::string& out, int64_t minorUnits, int minorDigits) {
    const bool negative = minorUnits < 0;
    // Negating as unsigned also covers the lowest int64, whose positive counterpart an int64
    // cannot hold.
    uint64_t v = negative ? uint64_t(0) - uint64_t(minorUnits) : uint64_t(minorUnits);
    char b[32];
    int n = 0;
    // Digits are collected lowest first and copied out backwards: -5 with 2 digits collects 5, 0,
    // point, 0, minus and reads "-0.05".
    for (int i = 0; i < minorDigits; i++, v /= 10) b[n++] = char('0' + v % 10);
    if (minorDigits > 0) b[n++] = '.';
    do {
        b[n++] = char('0' + v % 10);
        v /= 10;
    } while (v > 0);
    if (negative) b[n++] = '-';
    while (n > 0) out += b[--n];
}

std::string MoneyText(int64_t minorUnits, int minorDigits) {
    std::string out;
    AppendMoneyText(out, minorUnits, minorDigits);
    return out;
}
