#pragma once
// The always-shown part of a drop-down list: a box, the selected label, and an arrow button
// whose hit box spans the whole header while its graphic stays at the right end.

#include <cstdint>

#include "lumen/addons/ui/LumUIGroup.hpp"

namespace lumen {

class LumUISpriteButton;
class LumUIText;

class LumUIDropDownHeader : public LumUIGroup {
    RT_CLASS(LumUIDropDownHeader)
public:
    explicit LumUIDropDownHeader(int32_t width = 120, runtime::Ref<LumSprite> background = nullptr,
                                 runtime::Ref<LumUIText> text = nullptr,
                                 runtime::Ref<LumUISpriteButton> button = nullptr);
    ~LumUIDropDownHeader() override;

    runtime::Ref<LumSprite> background;
    runtime::Ref<LumUIText> text;
    runtime::Ref<LumUISpriteButton> button;

    void destroy() override;
};

}  // namespace lumen
