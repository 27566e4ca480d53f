#pragma once
// One analog stick of a controller family: its two axis ids, the raw ids of the four
// digital directions it drives, the threshold at which a direction counts as pressed and
// whether movements press those directions at all. The raw id tables make them once and
// every mapping of the family shares them.

#include <cstdint>
#include <optional>
#include <string>

#include "lumen/input/gamepad/LumAnalogToDigitalMode.hpp"
#include "runtime/Object.hpp"

namespace runtime {
class Dynamic;
}

namespace lumen {

struct LumGamepadAnalogStickSettings {
    std::optional<int32_t> up = {}, down = {}, left = {}, right = {};
    std::optional<double> threshold = {};
    std::optional<LumAnalogToDigitalMode> mode = {};
};

class LumGamepadAnalogStick : public runtime::Object {
    RT_CLASS(LumGamepadAnalogStick)
public:
    LumGamepadAnalogStick(int32_t x, int32_t y, const LumGamepadAnalogStickSettings& settings = {});
    // Settings from a script's record: "up", "down", "left", "right", "threshold", "mode".
    LumGamepadAnalogStick(int32_t x, int32_t y, const runtime::Dynamic& settings);

    int32_t x = 0;
    int32_t y = 0;
    int32_t rawUp = -1;
    int32_t rawDown = -1;
    int32_t rawLeft = -1;
    int32_t rawRight = -1;
    double digitalThreshold = 0.5;
    LumAnalogToDigitalMode mode = LumAnalogToDigitalMode::BOTH;

    // Whether movements press and release the direction ids.
    bool drivesDigital() const noexcept { return mode != LumAnalogToDigitalMode::ONLY_ANALOG; }

    std::string toString() const override;
};

}  // namespace lumen
