#pragma once
// The mapping of Logitech gamepads, labelled by their button numbers.

#include "lumen/input/gamepad/mappings/LumGamepadMapping.hpp"

namespace lumen {

class LogitechMapping : public LumGamepadMapping {
    RT_CLASS(LogitechMapping)
public:
    explicit LogitechMapping(std::optional<LumGamepadAttachment> attachment = std::nullopt);

    void initValues() override;
    int32_t getID(int32_t rawID) const override;
    int32_t getRawID(int32_t id) const override;
    const char* getInputLabel(int32_t id) const override;
};

}  // namespace lumen
