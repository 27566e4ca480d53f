#include "platform/Timer.hpp"

#include <chrono>

namespace platform {

namespace {

using Clock = std::chrono::steady_clock;

// A function-local start is safe to read from other files' static initialisers; the
// namespace-scope read below fixes it at program start when nobody asked earlier.
Clock::time_point startTime() {
    static const Clock::time_point start = Clock::now();
    return start;
}
const Clock::time_point kStartedAt = startTime();

std::function<int()>& source() {
    static std::function<int()> s;
    return s;
}

}  // namespace

int getTimer() {
    if (const auto& s = source()) return s();
    const auto ms = std::chrono::duration_cast<std::chrono::milliseconds>(Clock::now() - startTime());
    return static_cast<int>(ms.count());
}

void setTimerSource(std::function<int()> s) { source() = std::move(s); }

void resetTimerSource() { source() = nullptr; }

}  // namespace platform
