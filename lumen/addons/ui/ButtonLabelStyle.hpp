#pragma once
// The look of a button label in one record: font, border, text colour and alignment. Absent
// parts leave that aspect of the text as it is.

#include <cstdint>
#include <optional>
#include <string>

#include "runtime/Object.hpp"

namespace lumen {

class BorderDef;
class FontDef;
class LumText;

class ButtonLabelStyle : public runtime::Object {
    RT_CLASS(ButtonLabelStyle)
public:
    explicit ButtonLabelStyle(runtime::Ref<FontDef> font = nullptr, std::optional<std::string> align = std::nullopt,
                              std::optional<int32_t> color = std::nullopt, runtime::Ref<BorderDef> border = nullptr);
    ~ButtonLabelStyle() override;

    runtime::Ref<FontDef> font;
    runtime::Ref<BorderDef> border;
    std::optional<int32_t> color;
    std::optional<std::string> align;

    // Font first, then border, colour and alignment, each over what the one before set.
    void apply(LumText* text);
};

}  // namespace lumen
