#pragma once
// The overlay in the window's top-left corner: frames drawn in the last second and the
// memory the game holds. It counts every frame whether shown or not; showing it is the
// settings' business.

#include <cstdint>
#include <string>
#include <vector>

#include "platform/EventDispatcher.hpp"
#include "platform/TextField.hpp"
#include "runtime/Dynamic.hpp"

namespace platform {
class Stage;
}

class FPS : public platform::TextField {
    RT_CLASS(FPS)
public:
    FPS(double x = 10, double y = 10, int32_t color = 0x000000);
    ~FPS() override;

    int32_t currentFPS = 0;
    int32_t cacheCount = 0;
    double currentTime = 0;

    // The frame times of the last second, oldest first.
    std::vector<double> times() const;
    runtime::Dynamic get_times() const;

    // One frame, deltaTime whole milliseconds after the previous one.
    void __enterFrame(int32_t deltaTime);
    // Calls __enterFrame on every "enterFrame" of the stage, with the time since the last.
    void listenTo(platform::Stage& stage);

    // What the counter reads as the memory in use, in bytes; the platform's figure by default.
    static int64_t (*memoryReader)();

private:
    void rewrite();

    // times_[timesStart_..] are the live entries: removals from the front only move the start.
    std::vector<double> times_;
    size_t timesStart_ = 0;
    std::string text_;
    platform::Stage* stage_ = nullptr;
    platform::ListenerId listener_ = 0;
    int32_t lastTimer_ = 0;
};
