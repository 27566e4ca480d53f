#pragma once
// A gamepad-button chord on one pad, by logical input id. The pad is not owned and may be
// replaced at any time; without one every check answers false.

#include "lumen/addons/ui/LumBaseMultiInput.hpp"

namespace lumen {

class LumGamepad;

class LumMultiGamepad : public LumBaseMultiInput {
    RT_CLASS(LumMultiGamepad)
public:
    LumMultiGamepad(LumGamepad* gamepad = nullptr, int32_t input = 0, Codes combos = std::nullopt,
                    Codes forbiddens = std::nullopt);
    ~LumMultiGamepad() override;

    runtime::Ref<LumGamepad> gamepad;

    void destroy() override;
    bool checkJustPressed() const override;
    bool checkJustReleased() const override;
    bool checkPressed() const override;
    bool checkCombos(bool value) const override;
    bool checkForbiddens(bool value) const override;

protected:
    // The main input's button cell in the state.
    bool buttonState(int32_t state) const;
};

}  // namespace lumen
