/*
 * Declares the OUYA mapping, which overrides the id lookups, stick setup and labels and leaves
 * axis flags and attachment handling to the base.
 */
#pragma once
// The mapping of OUYA controllers.

#include "lumen/input/gamepad/mappings/LumGamepadMapping.hpp"

namespace lumen {

class OUYAMapping : public LumGamepadMapping {
    RT_CLASS(OUYAMapping)
public:
    explicit OUYAMapping(std::optional<LumGamepadAttachment> attachment = std::nullopt);

    void initValues() override;
    int32_t getID(int32_t rawID) const override;
    int32_t getRawID(int32_t id) const override;
    const char* getInputLabel(int32_t id) const override;
};

}  // namespace lumen
