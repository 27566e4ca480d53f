// Text elements and the readers every builder shares: font faces and definitions, colours,
// borders, and the path of shown texts through the localisation object.

#include "lumen/addons/ui/LumUI.hpp"

#include <pugixml.hpp>

#include "lumen/addons/ui/BorderDef.hpp"
#include "lumen/addons/ui/FontDef.hpp"
#include "lumen/addons/ui/LumUIReflect.hpp"
#include "lumen/addons/ui/LumUIText.hpp"
#include "lumen/addons/ui/U.hpp"
#include "lumen/addons/ui/UText.hpp"
#include "lumen/addons/ui/interfaces/IFireTongue.hpp"
#include "lumen/math/LumMath.hpp"
#include "lumen/util/LumColor.hpp"
#include "platform/TextField.hpp"
#include "runtime/Exception.hpp"

namespace lumen {

namespace {

// The tongue of the innermost UI state; font names and sizes pass through it.
IFireTongue* leafTongue() { return dynamic_cast<IFireTongue*>(LumUI::__getTongue().object()); }

// Being noreturn, this lets _loadColor read its optional straight after the check without a
// further branch.
[[noreturn]] void badColor(const std::string& text) {
    throw runtime::Exception("U.parseHex() unable to parse hex String " + text);
}

}  // namespace

// ---- localised texts ----

std::string LumUI::getText(const std::string& flag, const std::string& context, bool safe, const std::string& code) {
    // The object's own tongue wins, then getTextFallback; both results pass through
    // formatFromCode. With neither, the flag comes back unchanged and code is ignored, so "$OK"
    // stays "$OK".
    if (_ptr_tongue) return formatFromCode(_ptr_tongue->get(flag, context, safe), code);
    if (getTextFallback) {
        const runtime::Dynamic text = getTextFallback(flag, context, safe);
        return formatFromCode(text.toString(), code);
    }
    return flag;
}

std::string LumUI::formatFromCode(const std::string& text, const std::string& code) { return U::strCase(text, code); }

// The context falls back to "ui" here, and the lookup is made with safe set to true. The text
// attribute serves as the flag that getText looks up.
std::string LumUI::_loadString(const pugi::xml_node& data, const std::string& att) {
    const std::string text = U::xml_str(data, att);
    const std::string context = U::xml_str(data, "context", true, "ui");
    const std::string code = U::xml_str(data, "code", true);
    return getText(text, context, true, code);
}

// ---- fonts ----

std::string LumUI::font(const std::string& name, const std::optional<std::string>& style,
                        const std::optional<std::string>& extension) {
    std::string face = name;
    // The tongue may swap the face, so it is asked before style and extension are joined to the
    // name.
    if (IFireTongue* tongue = leafTongue()) face = tongue->getFont(face);
    // The views borrow from the two parameters, which outlive the U::font call; an absent value
    // stays an empty optional.
    std::optional<std::string_view> styleView, extensionView;
    if (style) styleView = *style;
    if (extension) extensionView = *extension;
    return U::font(face, styleView, extensionView);
}

// Without a tongue the requested size is returned as it is.
int32_t LumUI::fontSize(const std::string& name, int32_t size) {
    if (IFireTongue* tongue = leafTongue()) return tongue->getFontSize(name, size);
    return size;
}

// Goes the same way as font(), tongue first, but takes no extension and ends in U::fontStr.
std::string LumUI::fontStr(const std::string& name, const std::optional<std::string>& style) {
    std::string face = name;
    if (IFireTongue* tongue = leafTongue()) face = tongue->getFont(face);
    std::optional<std::string_view> styleView;
    if (style) styleView = *style;
    return U::fontStr(face, styleView);
}

// An empty "font" attribute gives nullopt, and _loadText hands that on to setFormat. A style is
// passed on even when it is an empty string.
std::optional<std::string> LumUI::_loadFontFace(const pugi::xml_node& data) {
    const std::string face = U::xml_str(data, "font");
    const std::string style = U::xml_str(data, "style");
    if (face.empty()) return std::nullopt;
    return font(face, style);
}

// The definition has to be read first, because fontSize needs def->file to ask the tongue for a
// size. The "size" attribute goes through _loadHeight with 8 as fallback, is cut to an integer,
// and the tongue's answer is what lands in the definition.
runtime::Ref<FontDef> LumUI::_loadFontDef(const pugi::xml_node& data) {
    runtime::Ref<FontDef> def = FontDef::fromXML(data);
    int32_t size = floatToInt(_loadHeight(data, 8, "size"));
    size = fontSize(def->file, size);
    def->set_size(size);
    return def;
}

// ---- colours and borders ----

int32_t LumUI::_loadColor(const pugi::xml_node& data, const std::string& att, int32_t default_) {
    std::string text = U::xml_str(data, att);
    // Lets an element named after the attribute carry the colour itself: for att "color", an
    // element <color value="red"/> has no "color" attribute, its name matches, and "red" is read
    // from "value".
    if (text.empty() && att == data.name()) text = U::xml_str(data, "value");
    if (text.empty()) return default_;
    const std::optional<LumColor> color = LumColor::fromString(text);
    // Only an empty text takes the default; a text that is present but cannot be parsed throws.
    if (!color) badColor(text);
    return *color;
}

runtime::Ref<BorderDef> LumUI::_loadBorder(const pugi::xml_node& data) {
    runtime::Ref<BorderDef> border = BorderDef::fromXML(data);
    const Rounding round = getRound(data, "floor");
    // Replaces whatever size fromXML left with one resolved along the "h" axis, 1 being the
    // fallback, then rounded by the element's own rule or "floor".
    border->size = floatToInt(doRound(_getDataSize("h", U::xml_str(data, "border_size"), 1), round));
    return border;
}

// ---- the text element ----

runtime::Ref<LumUIText> LumUI::_loadText(const pugi::xml_node& data) {
    const std::string text = _loadString(data, "text");
    const int32_t W = floatToInt(_loadWidth(data, 100));
    // A height of -1 stands for none requested; the resize further down acts only from 1 upwards.
    const int32_t H = floatToInt(_loadHeight(data, -1));
    const std::optional<std::string> face = _loadFontFace(data);
    if (U::xml_bool(data, "input"))
        throw runtime::Exception("LumUI._loadText(): <text> with input has been deprecated. Use <input_text> instead.");
    std::optional<std::string> align = U::xml_str(data, "align");
    // An empty attribute becomes no value at all, so setFormat can tell it from a real alignment.
    if (align->empty()) align.reset();
    const int32_t size = floatToInt(_loadHeight(data, 8, "size", "floor"));
    const int32_t color = _loadColor(data);
    const runtime::Ref<BorderDef> border = _loadBorder(data);

    auto widget = runtime::make<LumUIText>(0, 0, W, text, size);
    // Format, border and frame come before the height check below, so get_height() is read from a
    // widget that already has its font and border.
    widget->setFormat(face, size, color, align);
    border->apply(widget.get());
    widget->drawFrame();
    if (data.child("param")) widget->set_params(getParams(data));
    // With H = 40 and a widget 12 high, the height becomes 40 and the width stays; with H = -1 the
    // widget keeps its own height.
    if (H >= 1 && widget->get_height() != H) widget->resize(widget->get_width(), H);
    // Setting a different text first makes the widget lay the real one out afresh.
    widget->set_text(" ");
    widget->set_text(text);
    return widget;
}

}  // namespace lumen

LUM_UI_REFLECT_PART(text) {
    using lumen::LumUI;
    using runtime::arg;
    using runtime::opt;
    // Calls made by name that leave out the context get "data", while _loadString falls back to
    // "ui".
    b.method("getText", &LumUI::getText, arg("flag"), arg("context", "data"), arg("safe", true), arg("code", ""))
        .method("formatFromCode", &LumUI::formatFromCode, arg("text"), arg("code"))
        .method("_loadString", &LumUI::_loadString, arg("data"), arg("att"))
        .staticMethod("fontStr", &LumUI::fontStr, arg("str"), opt("style"))
        .method("_loadFontFace", &LumUI::_loadFontFace, arg("data"))
        .method("_loadFontDef", &LumUI::_loadFontDef, arg("data"))
        .method("_loadColor", &LumUI::_loadColor, arg("data"), arg("str", "color"), arg("default_", int32_t(0xFFFFFFFF)))
        .method("_loadBorder", &LumUI::_loadBorder, arg("data"))
        .method("_loadText", &LumUI::_loadText, arg("data"));
}
