#pragma once
// The mapping of a left Joy-Con used on its own: its direction buttons stand in for the
// face buttons; one stick.

#include "lumen/input/gamepad/mappings/LumGamepadMapping.hpp"

namespace lumen {

class SwitchJoyconLeftMapping : public LumGamepadMapping {
    RT_CLASS(SwitchJoyconLeftMapping)
public:
    explicit SwitchJoyconLeftMapping(std::optional<LumGamepadAttachment> attachment = std::nullopt);

    void initValues() override;
    int32_t getID(int32_t rawID) const override;
    int32_t getRawID(int32_t id) const override;
    const char* getInputLabel(int32_t id) const override;
};

}  // namespace lumen
