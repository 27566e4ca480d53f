/*
 * Carries border settings from a layout element to a text. fromXML fills a new record, choosing
 * the style from the border word or, when there is none, from the first kind attribute with a
 * usable value. apply then pushes the record through the text's setters.
 */
#include "lumen/addons/ui/BorderDef.hpp"

#include <pugixml.hpp>

#include "lumen/addons/ui/U.hpp"
#include "lumen/text/LumText.hpp"
#include "lumen/text/LumTextReflect.hpp"
#include "lumen/util/LumColor.hpp"
#include "runtime/ClassBuilder.hpp"
#include "runtime/Utf.hpp"

namespace lumen {

BorderDef::BorderDef(LumTextBorderStyle style, int32_t color, double size, double quality)
    : style(style), color(color), size(size), quality(quality) {}

LumText* BorderDef::apply(LumText* text) const {
    // A null text is handed straight back, so callers may pass on a text they failed to find.
    if (!text) return text;
    text->set_borderStyle(style);
    text->set_borderColor(color);
    text->set_borderSize(size);
    text->set_borderQuality(quality);
    return text;
}

// Gives a separate record, for a caller that wants to change a border without affecting other
// holders of this one.
runtime::Ref<BorderDef> BorderDef::clone() const { return runtime::make<BorderDef>(style, color, size, quality); }

namespace {

// Tells a kind that is set from one left out or switched off. The comparison is exact, so any
// other text counts as set and is then read as a colour.
bool qualifies(const std::string& value) { return !value.empty() && value != "false" && value != "none"; }

}  // namespace

runtime::Ref<BorderDef> BorderDef::fromXML(const pugi::xml_node& data) {
    const std::string word = U::xml_str(data, "border");
    const int32_t borderColor = U::xml_color(data, "border_color", true, LumColor(0)).value_or(LumColor(0));
    const double size = U::xml_f(data, "border_size", 1);
    // The fallback here is 0, whereas the constructor's default quality is 1.
    const double quality = U::xml_f(data, "border_quality", 0);
    // Starts as NONE, which remains when the border word is not recognised or no kind is set.
    runtime::Ref<BorderDef> def = runtime::make<BorderDef>(LumTextBorderStyle::NONE, borderColor, size, quality);
    if (!word.empty()) {
        if (word == "shadow") def->style = LumTextBorderStyle::SHADOW;
        else if (word == "outline") def->style = LumTextBorderStyle::OUTLINE;
        else if (word == "outline_fast") def->style = LumTextBorderStyle::OUTLINE_FAST;
        // Any border word ends the search, known or not: border="glow" with shadow="red" gives
        // NONE, and the shadow attribute is never read.
        return def;
    }
    // Without a border word, the first set border kind decides, its value being the colour.
    struct Kind {
        const char* attribute;
        bool lowerCase;
        LumTextBorderStyle style;
    };
    // The order is the precedence: when both shadow and outline are set, shadow wins.
    static const Kind kinds[] = {{"shadow", true, LumTextBorderStyle::SHADOW},
                                 {"outline", true, LumTextBorderStyle::OUTLINE},
                                 {"outline_fast", false, LumTextBorderStyle::OUTLINE_FAST}};
    for (const Kind& k : kinds) {
        const std::string value = U::xml_str(data, k.attribute, k.lowerCase);
        if (!qualifies(value)) continue;
        def->style = k.style;
        // Replaces the colour read from border_color. A value that is no colour gives 0 and does
        // not fall back to border_color.
        def->color = LumColor::fromString(value).value_or(LumColor(0));
        break;
    }
    return def;
}

}  // namespace lumen

RT_REFLECT(lumen::BorderDef, "lumen.addons.ui.BorderDef", void) {
    using lumen::BorderDef;
    using lumen::LumTextBorderStyle;
    using runtime::arg;
    b.constructor<LumTextBorderStyle, int32_t, double, double>(arg("style"), arg("color"), arg("size", 1.0),
                                                               arg("quality", 1.0))
        .field("style", &BorderDef::style)
        .field("color", &BorderDef::color)
        .field("size", &BorderDef::size)
        .field("quality", &BorderDef::quality)
        .method("apply", &BorderDef::apply, arg("f"))
        .method("clone", &BorderDef::clone);
}
