#pragma once

#include <functional>

// Runs lavoro(k) in two child processes at once, k = 0 and 1, as two running copies of
// the program would; true when both end well.
bool InDueProcessi(const std::function<bool(int)> &lavoro);
