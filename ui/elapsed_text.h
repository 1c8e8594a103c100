// How long a timer has run, as the tray's tooltip and the reminder say it.
#pragma once
#include <cstdint>
#include <string>

// "H:MM" of the time from start to now, whole minutes ("0:00" for a start
// in the future).
std::string ElapsedText(int32_t start, int32_t now);
