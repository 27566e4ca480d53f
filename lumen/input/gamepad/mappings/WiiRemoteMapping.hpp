#pragma once
// The mapping of a Wii Remote: alone, with a Nunchuk or with a Classic Controller. The
// attachment chooses the translation tables, the sticks, the labels and the motion axes.

#include "lumen/input/gamepad/mappings/LumGamepadMapping.hpp"

namespace lumen {

class WiiRemoteMapping : public LumGamepadMapping {
    RT_CLASS(WiiRemoteMapping)
public:
    explicit WiiRemoteMapping(std::optional<LumGamepadAttachment> attachment = std::nullopt);

    void initValues() override;
    int32_t getID(int32_t rawID) const override;
    int32_t getRawID(int32_t id) const override;
    bool isAxisFlipped(int32_t axisID) const override;
    bool isAxisForMotion(int32_t axisID) const override;
    LumGamepadAttachment set_attachment(LumGamepadAttachment value) override;
    const char* getInputLabel(int32_t id) const override;

    int32_t getIDDefault(int32_t rawID) const;
    int32_t getIDNunchuk(int32_t rawID) const;
    int32_t getIDClassicController(int32_t rawID) const;
    int32_t getRawDefault(int32_t id) const;
    int32_t getRawNunchuk(int32_t id) const;
    int32_t getRawClassicController(int32_t id) const;

    static const char* getWiiInputLabel(int32_t id, LumGamepadAttachment attachment);
    static const char* getLabelDefault(int32_t id);
    static const char* getLabelNunchuk(int32_t id);
    static const char* getLabelClassicController(int32_t id);
};

}  // namespace lumen
