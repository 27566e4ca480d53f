#pragma once
// The mapping of the Switch Pro controller; labels are the printed letters, which sit
// mirrored against the Xbox layout.

#include "lumen/input/gamepad/mappings/LumGamepadMapping.hpp"

namespace lumen {

class SwitchProMapping : public LumGamepadMapping {
    RT_CLASS(SwitchProMapping)
public:
    explicit SwitchProMapping(std::optional<LumGamepadAttachment> attachment = std::nullopt);

    void initValues() override;
    int32_t getID(int32_t rawID) const override;
    int32_t getRawID(int32_t id) const override;
    const char* getInputLabel(int32_t id) const override;
};

}  // namespace lumen
