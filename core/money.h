// Money of a bill: whole minor units of a currency (cents, yen, fils) in an
// int64, and hourly rates held exactly as the decimal text gave them, in
// millionths of the currency's major unit. No floating point anywhere, so a
// total is always the exact sum of the amounts it adds.
#pragma once
#include <cstdint>
#include <string>

constexpr int RATE_DIGITS = 6;                  // decimal places a rate may have
constexpr int64_t RATE_SCALE = 1000000;         // 10^RATE_DIGITS
constexpr int64_t RATE_MAX = 1000000000000000;  // 10^9 per hour, in millionths

// Digits after the decimal point of the currency's minor unit: 0 for JPY,
// KRW and a few more, 3 for BHD, KWD and a few more, 2 for every other code.
int CurrencyMinorDigits(const std::string& code);
// True for three letters A-Z (an ISO 4217 code's shape).
bool IsCurrencyCode(const std::string& text);
// A decimal amount ("120", "87.5", "0.125") as millionths; false for anything
// else: a sign, an exponent, more than RATE_DIGITS decimals, above RATE_MAX.
bool ParseRate(const std::string& text, int64_t* millionths);
// A rate as the shortest decimal text that gives it back ("87.5").
std::string RateText(int64_t millionths);
// The amount of billedSeconds at the hourly rate, in minor units of a
// currency with minorDigits, rounded half up.
int64_t AmountFor(int64_t billedSeconds, int64_t rateMillionths, int minorDigits);
// Minor units as decimal text with minorDigits decimals ("1234.50", "-0.05", "980").
std::string MoneyText(int64_t minorUnits, int minorDigits);
void AppendMoneyText(std::string& out, int64_t minorUnits, int minorDigits);
