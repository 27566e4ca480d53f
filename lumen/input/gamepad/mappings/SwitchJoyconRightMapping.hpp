#pragma once
// The mapping of a right Joy-Con used on its own: one stick, read as the left stick.

#include "lumen/input/gamepad/mappings/LumGamepadMapping.hpp"

namespace lumen {

class SwitchJoyconRightMapping : public LumGamepadMapping {
    RT_CLASS(SwitchJoyconRightMapping)
public:
    explicit SwitchJoyconRightMapping(std::optional<LumGamepadAttachment> attachment = std::nullopt);

    void initValues() override;
    int32_t getID(int32_t rawID) const override;
    int32_t getRawID(int32_t id) const override;
    const char* getInputLabel(int32_t id) const override;
};

}  // namespace lumen
