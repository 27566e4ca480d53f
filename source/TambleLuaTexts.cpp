// Texts made by scripts under a tag, and the functions that style, read, place and remove
// them. The changing and reading functions also reach the play screen's own texts by their
// field names.
#include <algorithm>
#include <cctype>
#include <memory>

#include "lumen/LumCamera.hpp"
#include "lumen/LumCameraList.hpp"
#include "lumen/group/LumGroup.hpp"
#include "lumen/math/LumPoint.hpp"
#include "runtime/ClassBuilder.hpp"
#include "runtime/Utf.hpp"
#include "source/Paths.hpp"
#include "source/PlayState.hpp"
#include "source/TambleLua.hpp"
#include "source/TambleLuaBodies.hpp"

using lumen::LumText;
using runtime::Args;
using runtime::Dynamic;

ModchartText::ModchartText(double x, double y, const std::string& text, double width)
    : LumText(x, y, width, text, 16) {
    // White on a black outline, so the text stays readable over the stage. setTextBorder can later
    // change the outline's size and colour, but not its style.
    setFormat(Paths::font("vcr.ttf"), 16, int32_t(0xFFFFFFFF), std::string("center"),
              lumen::LumTextBorderStyle::OUTLINE, int32_t(0xFF000000));
    // During play the text is drawn on camHUD alone; without a play screen it keeps the cameras
    // its base class gives it.
    if (PlayState::instance && PlayState::instance->camHUD)
        set_cameras(std::make_shared<lumen::LumCameraList>(lumen::LumCameraList{PlayState::instance->camHUD}));
    // With a scroll factor of zero, camera movement leaves the text where the script put it.
    scrollFactor.set(0, 0);
    set_borderSize(2);
}

RT_REFLECT(ModchartText, "ModchartText", lumen::LumText) {
    b.constructor<double, double, std::string, double>(runtime::arg("x"), runtime::arg("y"), runtime::arg("text"),
                                                       runtime::arg("width"))
        .field("wasAdded", &ModchartText::wasAdded);
}

namespace tamblelua {

// Reads hex digits as alpha, red, green, blue. Without the "0x" prefix the colour is made opaque:
// "FF0000" turns into "ffFF0000" and gives 0xFFFF0000. With the prefix the text brings its own
// alpha: "0x80FF0000" is about half transparent.
int32_t colorFromText(const std::string& text) {
    const std::string digits = text.rfind("0x", 0) == 0 ? text.substr(2) : "ff" + text;
    uint64_t value = 0;
    for (char c : digits) {
        const int d = std::isdigit(static_cast<unsigned char>(c)) ? c - '0'
                      : (c >= 'a' && c <= 'f')                    ? c - 'a' + 10
                      : (c >= 'A' && c <= 'F')                    ? c - 'A' + 10
                                                                  : -1;
        // Reading ends at the first character that is not a hex digit and keeps the digits before
        // it: "12G4" is read as "ff12" and gives 0x0000FF12.
        if (d < 0) break;
        value = value << 4 | uint64_t(d);
        // A value past 32 bits counts as opaque white. Leaving at once also keeps long input from
        // overflowing the 64-bit value.
        if (value > 0xFFFFFFFFull) return int32_t(0xFFFFFFFFu);
    }
    // The cast keeps the bit pattern, so opaque colours come out as negative numbers.
    return int32_t(uint32_t(value));
}

namespace {

// Looks among the script-made texts only, unlike found below, so adding and removing cannot touch
// the play screen's own texts.
ModchartText* registered(const std::string& tag) {
    return byTag(&PlayState::modchartTexts, tag).as<ModchartText>();
}

// The text a changing or reading function works on; a red line (in debug mode) when none.
LumText* found(const char* caller, const std::string& tag) {
    LumText* text = TambleLua::getTextObject(tag).as<LumText>();
    if (!text) trace(std::string(caller) + ": Object " + tag + " doesn't exist!", kRed);
    return text;
}

// The script passes tag, text, width, x, y, while the constructor takes x, y, text, width. The new
// text is filed but not shown; addLuaText puts it on screen.
Dynamic makeLuaText(Args a) {
    std::string tag = argText(a, 0);
    // Dots are taken out of the tag before it is used: a text made as "my.text" is filed as
    // "mytext".
    std::erase(tag, '.');
    // Runs with the stripped tag, the same key the new text is filed under, and before the new
    // text exists, so it can only meet an older one.
    if (TambleLua* host = servingHost()) host->resetTextTag(tag);
    Dynamic* texts = screenMapToChange(&PlayState::modchartTexts);
    if (!texts) return Dynamic();
    const auto text = runtime::make<ModchartText>(arg(a, 3).toFloat(), arg(a, 4).toFloat(), argText(a, 1),
                                                  double(arg(a, 2).toInt()));
    texts->smap().items.insert_or_assign(tag, Dynamic::instance(text.get()));
    return Dynamic();
}

// Shared frame of the setters: argument 0 names the text, and the change reads the remaining
// arguments itself. For a missing text the change does not run and the script gets false.
template <class Change>
Dynamic changing(const char* caller, Args a, Change change) {
    LumText* text = found(caller, argText(a, 0));
    if (!text) return Dynamic(false);
    change(*text);
    return Dynamic(true);
}

Dynamic setTextString(Args a) {
    return changing("setTextString", a, [&](LumText& t) { t.set_text(argText(a, 1)); });
}
Dynamic setTextSize(Args a) {
    return changing("setTextSize", a, [&](LumText& t) { t.set_size(arg(a, 1).toInt()); });
}
Dynamic setTextWidth(Args a) {
    return changing("setTextWidth", a, [&](LumText& t) { t.set_fieldWidth(arg(a, 1).toFloat()); });
}
// The size is read as a whole number; the colour follows the rules of colorFromText.
Dynamic setTextBorder(Args a) {
    return changing("setTextBorder", a, [&](LumText& t) {
        t.set_borderSize(arg(a, 1).toInt());
        t.set_borderColor(colorFromText(argText(a, 2)));
    });
}
Dynamic setTextColor(Args a) {
    return changing("setTextColor", a, [&](LumText& t) { t.set_color(colorFromText(argText(a, 1))); });
}
Dynamic setTextFont(Args a) {
    return changing("setTextFont", a, [&](LumText& t) { t.set_font(Paths::font(argText(a, 1))); });
}
Dynamic setTextItalic(Args a) {
    return changing("setTextItalic", a, [&](LumText& t) { t.set_italic(arg(a, 1).toBool()); });
}
Dynamic setTextAlignment(Args a) {
    return changing("setTextAlignment", a, [&](LumText& t) {
        // Left is set first as the fallback, so an unknown word such as "middle" ends as left
        // instead of keeping the previous alignment.
        t.set_alignment("left");
        const std::string wanted = runtime::utf::toLowerAscii(trimText(argText(a, 1)));
        if (wanted == "right" || wanted == "center") t.set_alignment(wanted);
    });
}

Dynamic getTextString(Args a) {
    LumText* text = found("getTextString", argText(a, 0));
    return text ? Dynamic(text->text) : Dynamic();
}
// A missing text reads as size -1, where getTextWidth gives 0 and the string and font getters give
// null.
Dynamic getTextSize(Args a) {
    LumText* text = found("getTextSize", argText(a, 0));
    return Dynamic(text ? text->get_size() : -1);
}
Dynamic getTextFont(Args a) {
    LumText* text = found("getTextFont", argText(a, 0));
    if (!text || !text->get_font()) return Dynamic();
    return Dynamic(*text->get_font());
}
Dynamic getTextWidth(Args a) {
    LumText* text = found("getTextWidth", argText(a, 0));
    return Dynamic(text ? text->get_fieldWidth() : 0.0);
}

// An unknown tag is passed over without a trace. The wasAdded check keeps a second call from
// putting the same text on screen twice.
Dynamic addLuaText(Args a) {
    ModchartText* text = registered(argText(a, 0));
    if (!text || text->wasAdded) return Dynamic();
    // If the current screen is not a group, wasAdded stays false and a later call can try again.
    if (auto* screen = TambleLua::getInstance().as<lumen::LumTypedGroupBase>()) {
        screen->addBasic(text);
        text->wasAdded = true;
    }
    return Dynamic();
}

// With a true second argument the text is destroyed and its tag freed. Otherwise it only leaves
// the screen and stays filed, so addLuaText can bring it back.
Dynamic removeLuaText(Args a) {
    const std::string tag = argText(a, 0);
    // This reference keeps the text alive while the screen and the map let go of it below.
    const runtime::Ref<ModchartText> text(registered(tag));
    if (!text) return Dynamic();
    const bool destroy = arg(a, 1).toBool();
    if (destroy) text->kill();
    if (text->wasAdded) {
        if (auto* screen = TambleLua::getInstance().as<lumen::LumTypedGroupBase>()) screen->removeBasic(text.get(), true);
        text->wasAdded = false;
    }
    if (destroy) {
        text->destroy();
        // The entry goes too, so the tag cannot lead to a destroyed text.
        if (Dynamic* texts = screenMapToChange(&PlayState::modchartTexts)) texts->smap().items.erase(tag);
    }
    return Dynamic();
}

}  // namespace

// Maps the names scripts call to their functions. The table is built on the first call and lives
// until the program ends, so the returned reference stays valid.
const BodyTable& textBodies() {
    static const BodyTable bodies = {
        {"makeLuaText", makeLuaText},
        {"setTextString", setTextString},
        {"setTextSize", setTextSize},
        {"setTextWidth", setTextWidth},
        {"setTextBorder", setTextBorder},
        {"setTextColor", setTextColor},
        {"setTextFont", setTextFont},
        {"setTextItalic", setTextItalic},
        {"setTextAlignment", setTextAlignment},
        {"getTextString", getTextString},
        {"getTextSize", getTextSize},
        {"getTextFont", getTextFont},
        {"getTextWidth", getTextWidth},
        {"addLuaText", addLuaText},
        {"removeLuaText", removeLuaText},
    };
    return bodies;
}

}  // namespace tamblelua
