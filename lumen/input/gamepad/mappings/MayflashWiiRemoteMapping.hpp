#pragma once
// The mapping of a Wii Remote through the Mayflash adapter: alone, with a Nunchuk (which adds
// a pointer) or with a Classic Controller. Labels are the Wii family's.

#include "lumen/input/gamepad/mappings/LumGamepadMapping.hpp"

namespace lumen {

class MayflashWiiRemoteMapping : public LumGamepadMapping {
    RT_CLASS(MayflashWiiRemoteMapping)
public:
    explicit MayflashWiiRemoteMapping(std::optional<LumGamepadAttachment> attachment = std::nullopt);

    void initValues() override;
    int32_t getID(int32_t rawID) const override;
    int32_t getRawID(int32_t id) const override;
    LumGamepadAttachment set_attachment(LumGamepadAttachment value) override;
    const char* getInputLabel(int32_t id) const override;

    int32_t getIDDefault(int32_t rawID) const;
    int32_t getIDNunchuk(int32_t rawID) const;
    int32_t getIDClassicController(int32_t rawID) const;
    int32_t getRawDefault(int32_t id) const;
    int32_t getRawNunchuk(int32_t id) const;
    int32_t getRawClassicController(int32_t id) const;
};

}  // namespace lumen
