// "H:MM" of a running time (elapsed_text.h).
#include "ui/elapsed_text.h"
#include <cstdio>

// Seconds are dropped, not rounded, and the subtraction runs in 64 bits: 3725 seconds give "1:02".
std::string ElapsedText(int32_t start, int32_t now) {
    long long minutes = now > start ? (static_cast<long long>(now) - start) / 60 : 0;
    char text[32];
    std::snprintf(text, sizeof text, "%lld:%02lld", minutes / 60, minutes % 60);
    return text;
}
