#pragma once
// The mapping of MFi controllers; the triggers are read as axes but never reported as pressed ids.

#include "lumen/input/gamepad/mappings/LumGamepadMapping.hpp"

namespace lumen {

class MFiMapping : public LumGamepadMapping {
    RT_CLASS(MFiMapping)
public:
    explicit MFiMapping(std::optional<LumGamepadAttachment> attachment = std::nullopt);

    void initValues() override;
    int32_t getID(int32_t rawID) const override;
    int32_t getRawID(int32_t id) const override;
};

}  // namespace lumen
