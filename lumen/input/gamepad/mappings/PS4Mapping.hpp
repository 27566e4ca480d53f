#pragma once
// The mapping of the PlayStation 4 controller; the triggers are axes, never pressed ids.

#include "lumen/input/gamepad/mappings/LumGamepadMapping.hpp"

namespace lumen {

class PS4Mapping : public LumGamepadMapping {
    RT_CLASS(PS4Mapping)
public:
    explicit PS4Mapping(std::optional<LumGamepadAttachment> attachment = std::nullopt);

    void initValues() override;
    int32_t getID(int32_t rawID) const override;
    int32_t getRawID(int32_t id) const override;
    const char* getInputLabel(int32_t id) const override;
};

}  // namespace lumen
