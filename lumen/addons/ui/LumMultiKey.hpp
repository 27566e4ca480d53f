#pragma once
// A keyboard chord, read from the engine's keyboard: a combo list asks for any one of its
// keys held, a forbidden list for none of them.

#include "lumen/addons/ui/LumBaseMultiInput.hpp"

namespace lumen {

class LumMultiKey : public LumBaseMultiInput {
    RT_CLASS(LumMultiKey)
public:
    explicit LumMultiKey(int32_t input = 0, Codes combos = std::nullopt, Codes forbiddens = std::nullopt);
    ~LumMultiKey() override;

    bool checkJustPressed() const override;
    bool checkJustReleased() const override;
    bool checkPressed() const override;
    bool checkCombos(bool value) const override;
    bool checkForbiddens(bool value) const override;
};

}  // namespace lumen
