#pragma once
// The mapping of the PlayStation Vita's controls: no guide, stick clicks or triggers, and
// both vertical stick axes report reversed.

#include "lumen/input/gamepad/mappings/LumGamepadMapping.hpp"

namespace lumen {

class PSVitaMapping : public LumGamepadMapping {
    RT_CLASS(PSVitaMapping)
public:
    explicit PSVitaMapping(std::optional<LumGamepadAttachment> attachment = std::nullopt);

    void initValues() override;
    int32_t getID(int32_t rawID) const override;
    int32_t getRawID(int32_t id) const override;
    const char* getInputLabel(int32_t id) const override;
    bool isAxisFlipped(int32_t axisID) const override;
};

}  // namespace lumen
