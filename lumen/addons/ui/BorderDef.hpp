#pragma once
// How a text's border looks (style, colour, size, quality), as a layout element gives it;
// carried onto text sprites with apply. A plain mutable value shared by reference.

#include <cstdint>

#include "lumen/text/LumTextBorderStyle.hpp"
#include "runtime/Object.hpp"

namespace pugi {
class xml_node;
}

namespace lumen {

class LumText;

class BorderDef : public runtime::Object {
    RT_CLASS(BorderDef)
public:
    explicit BorderDef(LumTextBorderStyle style = LumTextBorderStyle::NONE, int32_t color = 0, double size = 1,
                       double quality = 1);

    LumTextBorderStyle style;
    int32_t color;
    double size;
    double quality;

    // Sets the text's border style, colour, size and quality, in that order.
    LumText* apply(LumText* text) const;
    runtime::Ref<BorderDef> clone() const;

    // Reads "border", "border_color", "border_size", "border_quality" and, without a border
    // word, the first of "shadow", "outline", "outline_fast" that is set. A border colour
    // that is no colour raises the attribute reader's parse error.
    static runtime::Ref<BorderDef> fromXML(const pugi::xml_node& data);
};

}  // namespace lumen
