/*
 * Makes the text class, its alignment constants and its border style enumeration usable from
 * scripts. Registration runs through RT_REFLECT blocks, where a builder binds script names to
 * members, accessors and methods. Small helpers in the unnamed namespace translate between script
 * values and native types: alignment names go through LumTextAlign, and marker pairs are unpacked
 * into a vector of references. Setters with side effects are bound through the set_ methods, so a
 * script assignment takes the same path as native code. The names, argument order and defaults
 * given here form the interface that scripts see.
 */
#include "lumen/text/LumTextReflect.hpp"

#include "lumen/text/LumText.hpp"
#include "lumen/text/LumTextAlign.hpp"
#include "lumen/text/LumTextFormat.hpp"
#include "lumen/graphics/atlas/LumAtlas.hpp"
#include "lumen/math/LumPoint.hpp"
#include "platform/BitmapData.hpp"
#include "platform/ColorTransform.hpp"
#include "platform/TextField.hpp"
#include "platform/TextFormat.hpp"
#include "runtime/ClassBuilder.hpp"

// The function-local static defines the enumeration on the first call and hands back the same
// pointer afterwards, whichever static initialiser or conversion happens to call first.
const runtime::EnumInfo* lumen::textBorderStyleEnum() {
    static const runtime::EnumInfo* info = runtime::registry::defineEnum(
        "lumen.text.LumTextBorderStyle", {{"NONE", 0}, {"SHADOW", 0}, {"OUTLINE", 0}, {"OUTLINE_FAST", 0}});
    return info;
}

namespace {
// Gives the registrar a callback that forces the definition, so the enumeration does not depend on
// some border style being converted first.
const runtime::Registrar registrar([] { lumen::textBorderStyleEnum(); });

// Converts in two steps: LumTextAlign::toOpenFL turns the string into a platform enumeration
// value, and the switch turns that into its lowercase name. LEFT and whatever else the switch does
// not list come out as "left".
std::string toOpenFLName(const std::string& align) {
    switch (lumen::LumTextAlign::toOpenFL(align)) {
        case platform::TextFormatAlign::CENTER: return "center";
        case platform::TextFormatAlign::RIGHT: return "right";
        case platform::TextFormatAlign::JUSTIFY: return "justify";
        default: return "left";
    }
}
// The reverse of toOpenFLName. The comparison is exact and case-sensitive: "right" gives the RIGHT
// alignment, while "Right", an unknown name, null or a number all give LEFT instead of an error.
std::string fromOpenFLName(const runtime::Dynamic& d) {
    using platform::TextFormatAlign;
    if (!d.isString()) return lumen::LumTextAlign::LEFT;
    const std::string& s = d.str();
    if (s == "center") return lumen::LumTextAlign::fromOpenFL(TextFormatAlign::CENTER);
    if (s == "right") return lumen::LumTextAlign::fromOpenFL(TextFormatAlign::RIGHT);
    if (s == "justify") return lumen::LumTextAlign::fromOpenFL(TextFormatAlign::JUSTIFY);
    return lumen::LumTextAlign::LEFT;
}

// Unpacks a script array or list into references, which keep the marker pairs alive while
// applyMarkup runs. Any other value, null included, gives an empty vector, so markup rules may be
// left out.
std::vector<runtime::Ref<lumen::LumTextFormatMarkerPair>> markerList(const runtime::Dynamic& d) {
    std::vector<runtime::Ref<lumen::LumTextFormatMarkerPair>> out;
    if (!d.isArray() && !d.isList()) return out;
    for (const runtime::Dynamic& item : d.arr().items)
        out.emplace_back(item.as<lumen::LumTextFormatMarkerPair>());
    return out;
}
// The alignment is a string to scripts: its class is a set of statics.
struct LumTextAlignStatics {
    // No instance can be made; the type exists just to give the registration below a class to
    // attach its statics to.
    LumTextAlignStatics() = delete;
    static runtime::ClassInfo& staticClass();
};
}  // namespace

// The constants are bound by address, and the two conversions are bound to the string-based
// helpers above, so scripts exchange alignment names and never handle the platform enumeration
// itself.
RT_REFLECT(LumTextAlignStatics, "lumen.text.LumTextAlign", void) {
    using lumen::LumTextAlign;
    b.staticField("LEFT", &LumTextAlign::LEFT)
        .staticField("CENTER", &LumTextAlign::CENTER)
        .staticField("RIGHT", &LumTextAlign::RIGHT)
        .staticField("JUSTIFY", &LumTextAlign::JUSTIFY)
        .staticMethod("toOpenFL", &toOpenFLName, runtime::arg("align"))
        .staticMethod("fromOpenFL", &fromOpenFLName, runtime::arg("align"));
}

// The names text, borderStyle, borderColor, borderSize and borderQuality are registered twice: as
// a field bound to the member, and as a property with no getter whose setter is the matching set_
// method. Keep both entries when renaming one. Names such as size or bold instead carry a getter
// and setter pair in a single field entry. A null setter, as for embedded, means that no write
// access is supplied.
RT_REFLECT(lumen::LumText, "lumen.text.LumText", lumen::LumSprite) {
    using lumen::LumText;
    using runtime::arg;
    using runtime::Args;
    using runtime::Dynamic;
    using runtime::opt;
    // The template list gives the native parameter types and the arg entries give the names and
    // defaults, matched by position; a change to one needs the same change in the other.
    b.constructor<double, double, double, std::optional<std::string>, int32_t, bool>(
         arg("X", 0.0), arg("Y", 0.0), arg("FieldWidth", 0.0), opt("Text"), arg("Size", 8), arg("EmbeddedFont", true))
        .staticField("VERTICAL_GUTTER", &LumText::VERTICAL_GUTTER)
        .field("text", &LumText::text)
        .field("size", [](LumText& t) { return Dynamic(t.get_size()); },
               [](LumText& t, const Dynamic& v) { t.set_size(v.toInt()); })
        .field("font", [](LumText& t) { return t._font ? Dynamic(*t._font) : Dynamic(); },
               [](LumText& t, const Dynamic& v) { t.set_font(runtime::Conv<std::optional<std::string>>::from(v)); })
        .field("embedded", [](LumText& t) { return Dynamic(t.get_embedded()); }, nullptr)
        .field("systemFont", [](LumText& t) { auto f = t.get_systemFont(); return f ? Dynamic(*f) : Dynamic(); },
               [](LumText& t, const Dynamic& v) { t.set_systemFont(v.toString()); })
        .field("bold", [](LumText& t) { return Dynamic(t.get_bold()); },
               [](LumText& t, const Dynamic& v) { t.set_bold(v.toBool()); })
        .field("italic", [](LumText& t) { return Dynamic(t.get_italic()); },
               [](LumText& t, const Dynamic& v) { t.set_italic(v.toBool()); })
        .field("wordWrap", [](LumText& t) { return Dynamic(t.get_wordWrap()); },
               [](LumText& t, const Dynamic& v) { t.set_wordWrap(v.toBool()); })
        .field("alignment", [](LumText& t) { return Dynamic(t.get_alignment()); },
               [](LumText& t, const Dynamic& v) { t.set_alignment(v.toString()); })
        .field("borderStyle", &LumText::borderStyle)
        .field("borderColor", &LumText::borderColor)
        .field("borderSize", &LumText::borderSize)
        .field("borderQuality", &LumText::borderQuality)
        .field("textField", &LumText::textField)
        .field<double>("fieldWidth", [](LumText& t) { return Dynamic(t.get_fieldWidth()); },
               [](LumText& t, const Dynamic& v) { t.set_fieldWidth(v.toFloat()); })
        .field("autoSize", [](LumText& t) { return Dynamic(t.get_autoSize()); },
               [](LumText& t, const Dynamic& v) { t.set_autoSize(v.toBool()); })
        .field("shadowOffset", &LumText::shadowOffset)
        .field("_defaultFormat", &LumText::_defaultFormat)
        .field("_formatAdjusted", &LumText::_formatAdjusted)
        .field("_formatRanges",
               [](LumText& t) {
                   // A new array is built on each read, so a script that adds or removes entries
                   // alters its own copy and leaves the text's _formatRanges as they were.
                   std::vector<Dynamic> items;
                   for (const auto& r : t._formatRanges) items.emplace_back(r);
                   return Dynamic::array(std::move(items));
               },
               nullptr)
        .field("_font", &LumText::_font)
        .field("_regen", &LumText::_regen)
        .field("_borderPixels", &LumText::_borderPixels)
        .field("_borderColorTransform", &LumText::_borderColorTransform)
        .field("_hasBorderAlpha", &LumText::_hasBorderAlpha)
        .property("text", nullptr, &LumText::set_text)
        .property("borderStyle", nullptr, &LumText::set_borderStyle)
        .property("borderColor", nullptr, &LumText::set_borderColor)
        .property("borderSize", nullptr, &LumText::set_borderSize)
        .property("borderQuality", nullptr, &LumText::set_borderQuality)
        .property("color", nullptr, &LumText::set_color)
        .method("set_text", &LumText::set_text, arg("Text"))
        .method("set_size", &LumText::set_size, arg("Size"))
        .method("set_font", &LumText::set_font, opt("Font"))
        .method("set_systemFont", &LumText::set_systemFont, arg("Font"))
        .method("set_bold", &LumText::set_bold, arg("value"))
        .method("set_italic", &LumText::set_italic, arg("value"))
        .method("set_wordWrap", &LumText::set_wordWrap, arg("value"))
        .method("set_alignment", &LumText::set_alignment, arg("Alignment"))
        .method("set_fieldWidth", &LumText::set_fieldWidth, arg("value"))
        .method("set_autoSize", &LumText::set_autoSize, arg("value"))
        .method("set_color", &LumText::set_color, arg("Color"))
        .method("set_borderStyle", &LumText::set_borderStyle, arg("style"))
        .method("set_borderColor", &LumText::set_borderColor, arg("color"))
        .method("set_borderSize", &LumText::set_borderSize, arg("value"))
        .method("set_borderQuality", &LumText::set_borderQuality, arg("value"))
        .method("setFormat", &LumText::setFormat, opt("Font"), arg("Size", 8), arg("Color", int32_t(-1)),
                opt("Alignment"), opt("BorderStyle"), arg("BorderColor", 0), arg("EmbeddedFont", true))
        .method("setBorderStyle", &LumText::setBorderStyle, arg("Style"), arg("Color", 0), arg("Size", 1.0),
                arg("Quality", 1.0))
        .method("updateDefaultFormat", &LumText::updateDefaultFormat)
        .method("regenGraphic", &LumText::regenGraphic)
        .method("applyBorderStyle", &LumText::applyBorderStyle)
        .method("copyTextWithOffset", &LumText::copyTextWithOffset, arg("x"), arg("y"))
        .method("applyBorderTransparency", &LumText::applyBorderTransparency)
        .method("dtfCopy", &LumText::dtfCopy)
        .method("addFormat", &LumText::addFormat, arg("Format"), arg("Start", -1), arg("End", -1))
        .method("removeFormat", &LumText::removeFormat, arg("Format"), opt("Start"), opt("End"))
        .method("clearFormats", &LumText::clearFormats)
        .rawMethod("applyMarkup",
                   [](LumText& t, Args a) {
                       // Bound as a raw method because the rules need markerList to unpack them.
                       // With no arguments the input is an empty string, and with one argument the
                       // rules are a null value, which markerList turns into an empty vector.
                       const std::string input = a.empty() ? std::string() : a[0].toString();
                       // The text returned by applyMarkup is wrapped in a reference before it
                       // becomes a script value, which lets scripts chain calls.
                       return Dynamic(runtime::Ref<LumText>(
                           t.applyMarkup(input, markerList(a.size() > 1 ? a[1] : Dynamic()))));
                   })
        .method("stampOnAtlas", &LumText::stampOnAtlas, arg("atlas"))
        .method("destroy", &LumText::destroy)
        .method("draw", &LumText::draw)
        .method("updateHitbox", &LumText::updateHitbox)
        .method("drawFrame", &LumText::drawFrame, arg("Force", false))
        .method("calcFrame", &LumText::calcFrame, arg("RunOnCpp", false))
        .method("updateColorTransform", &LumText::updateColorTransform);
}
