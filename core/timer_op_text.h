// The words of the timer operations' refusals: the one line that says why an
// operation did nothing, as vellmora prints it and the window's session-bus
// service sends it as its error's message, and the error's D-Bus name.
#pragma once
#include <string>
#include "core/timer_ops.h"

// The line for a result whose error is not TOP_OK. name is the description
// (UTF-8, as the caller shows it) of the project r.projectId names, "" when
// no record has that id. Times in local time, as TimerOpTimeText writes them.
std::string TimerOpErrorText(const TimerOpResult& r, const std::string& name);
// The error's D-Bus name (bus_errors.h), "" for TOP_OK.
const char* TimerOpErrorName(TimerOpError e);
// The refusal a D-Bus error name stands for; false for a name that is none
// of the timer operations' (Busy, OtherFiles, a standard error).
bool TimerOpErrorOfName(const std::string& name, TimerOpError* e);
// "YYYY-MM-DD HH:MM:SS" in local time (TZ applies).
std::string TimerOpTimeText(int32_t t);
