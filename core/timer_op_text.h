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
// The last part of the error's D-Bus name under org.vellmora.Vellmora1.Error.:
// NoSuchProject, Marked, AlreadyRunning, NotRunning, BadTime, WriteFailed,
// and for the two the bus does not name otherwise BadDescription, ReadFailed.
const char* TimerOpErrorName(TimerOpError e);
// "YYYY-MM-DD HH:MM:SS" in local time (TZ applies).
std::string TimerOpTimeText(int32_t t);
