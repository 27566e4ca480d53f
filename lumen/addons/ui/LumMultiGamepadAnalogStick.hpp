#pragma once
// One direction of one analog stick of one pad as a chord: held while the axis lies beyond
// the pad's dead zone toward that end, just begun when the axis just moved that way, just
// ended when the axis was just let go (from either end). The direction record is read at
// every query; the main code is the stick's id and serves only comparisons.

#include <optional>
#include <string>

#include "lumen/addons/ui/LumMultiGamepad.hpp"
#include "lumen/addons/ui/UIEnums.hpp"

namespace runtime {
class Dynamic;
}

namespace lumen {

// A stick direction: the stick's logical id (19 left, 20 right), the axis (X, any other
// value the vertical one) and the end (true positive; false or absent negative).
struct LumStickInput {
    std::optional<int32_t> id;
    std::optional<XY> axis;
    std::optional<bool> positive;

    bool operator==(const LumStickInput&) const = default;

    // From a script's record: "id" (truncated), "axis", "positive"; mistyped fields count as
    // absent.
    static std::optional<LumStickInput> fromDynamic(const runtime::Dynamic& record);
    runtime::Dynamic toDynamic() const;
};

class LumMultiGamepadAnalogStick : public LumMultiGamepad {
    RT_CLASS(LumMultiGamepadAnalogStick)
public:
    LumMultiGamepadAnalogStick(LumGamepad* gamepad = nullptr, std::optional<LumStickInput> sInput = std::nullopt,
                               Codes combos = std::nullopt, Codes forbiddens = std::nullopt);
    ~LumMultiGamepadAnalogStick() override;

    // Absent only after destroy (or when built without one): every check answers false.
    std::optional<LumStickInput> sInput;

    void destroy() override;
    bool checkJustPressed() const override;
    bool checkJustReleased() const override;
    bool checkPressed() const override;

    // The record of one of the eight direction names ("left_analog_stick_x_plus" and so on,
    // any letter case); absent for any other name.
    static std::optional<LumStickInput> getStickInput(const std::string& name);

private:
    // The stick's id when it names a stick, else -1.
    int32_t stickID() const;
    bool beyondDeadZone() const;
    bool axisInState(int32_t state) const;
};

}  // namespace lumen
