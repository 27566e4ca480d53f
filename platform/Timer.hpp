#pragma once
// The platform's millisecond timer, with a replaceable source for tests.

#include <functional>

namespace platform {

// Milliseconds since the program started (or what the test source says).
int getTimer();
// Replaces the clock; an empty function restores the real one.
void setTimerSource(std::function<int()> source);
void resetTimerSource();

}  // namespace platform
