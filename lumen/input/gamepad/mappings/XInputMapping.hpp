#pragma once
// The mapping of Xbox-style controllers, and of every unrecognised one.

#include "lumen/input/gamepad/mappings/LumGamepadMapping.hpp"

namespace lumen {

class XInputMapping : public LumGamepadMapping {
    RT_CLASS(XInputMapping)
public:
    explicit XInputMapping(std::optional<LumGamepadAttachment> attachment = std::nullopt);

    void initValues() override;
    int32_t getID(int32_t rawID) const override;
    int32_t getRawID(int32_t id) const override;
};

}  // namespace lumen
