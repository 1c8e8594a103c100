// The texts of the History's edit dialog and the moments they stand for, in
// local time (TZ applies): a date YYYY-MM-DD, a time HH:MM on it, and an end
// that is HH:MM on the same date or a whole YYYY-MM-DD HH:MM (a time that
// runs past midnight). A time in a DST gap or overlap is what mktime makes of it.
#pragma once
#include <cstdint>
#include <string>

// "2027-01-04" of the local date of t.
std::string EditDateText(int64_t t);
// "09:30" of t.
std::string EditTimeText(int64_t t);
// The end's text: "HH:MM" when stop is on start's local date, else "YYYY-MM-DD HH:MM".
std::string EditEndText(int64_t start, int64_t stop);
// The moment of time (HH:MM) on date (YYYY-MM-DD); false when either is no such text.
bool ParseEditMoment(const std::string& date, const std::string& time, int64_t* out);
// The end: HH:MM on date, or YYYY-MM-DD HH:MM; false for anything else.
bool ParseEditEnd(const std::string& date, const std::string& end, int64_t* out);
