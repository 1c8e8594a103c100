// Test support: waiting, bounded, for something another process or thread does.
#pragma once
#include <functional>

// Polls cond every 20 ms for up to timeoutSeconds; true once it holds.
bool WaitUntil(const std::function<bool()>& cond, int timeoutSeconds);
