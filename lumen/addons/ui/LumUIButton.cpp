/*
 * Runs a button whose label is a text object and restyles that label whenever the pointer state
 * changes. The four state handlers let the base class act first, then give applyStyle the style
 * for the new state, chosen by the toggled flag. Icons are stamped into the button's bitmap
 * itself, so addIcon keeps a clean clone in _noIconGraphicsBkup, removeIcon paints it back and
 * destroy disposes of it. Duplicates are made by clone, which builds a bare button and then takes
 * over graphic and style. Code that touches the label casts it first and leaves it alone if it is
 * missing or of another type.
 */
#include "lumen/addons/ui/LumUIButton.hpp"

#include <cmath>

#include "lumen/LumG.hpp"
#include "lumen/addons/ui/BorderDef.hpp"
#include "lumen/addons/ui/ButtonLabelStyle.hpp"
#include "lumen/addons/ui/FontDef.hpp"
#include "lumen/addons/ui/LumUIText.hpp"
#include "lumen/graphics/LumGraphic.hpp"
#include "lumen/math/LumPoint.hpp"
#include "lumen/system/LumAssets.hpp"
#include "lumen/system/frontEnds/BitmapFrontEnd.hpp"
#include "lumen/text/LumTextAlign.hpp"
#include "lumen/text/LumTextBorderStyle.hpp"
#include "lumen/util/LumDestroyUtil.hpp"
#include "platform/BitmapData.hpp"
#include "platform/TextField.hpp"
#include "platform/TextFormat.hpp"

namespace lumen {

using runtime::Dynamic;
using runtime::Ref;

LumUIButton::LumUIButton(double x, double y, std::optional<std::string> labelText, LumButtonEvent::Callback onClick,
                         bool loadDefault, bool loadBlank, int32_t colour)
    : LumUITypedButton(x, y, std::move(onClick)) {
    // The base constructor has put the engine's default image in; a text button starts
    // without a graphic of its own until the steps below give it one.
    set_frames(nullptr);
    // Clears the size the base constructor's image left behind; the resize calls at the end read
    // the size as it stands by then.
    set_width(0);
    set_height(0);
    set_color(colour);
    // Without a label text no label is created here, so getLabel() returns null until setLabel is
    // called.
    if (labelText) {
        auto text = runtime::make<LumUIText>(0, 0, 80, *labelText, 8);
        set_label(text.get());
        text->setFormat(std::nullopt, 8, 0x333333, LumTextAlign::CENTER, std::nullopt, 0, true);
    }
    // Must be set before doResize, which receives the flag as its last argument.
    if (loadBlank) _no_graphic = true;
    // Callers that supply their own image, such as clone(), pass false and go through doResize
    // instead.
    if (loadDefault) resize(get_width(), get_height());
    else doResize(get_width(), get_height(), _no_graphic);
}

// Defined here, where ButtonLabelStyle is a complete type; the header only declares it.
LumUIButton::~LumUIButton() = default;

// Left empty so that a finished button gets no stock image. The override is not in force while the
// base constructor runs, since virtual calls there reach the base version, which is why the
// constructor clears the frames itself.
void LumUIButton::loadDefaultGraphic() {}

// Returns the label as read back from the button, not the argument.
LumUIText* LumUIButton::setLabel(LumUIText* text) {
    set_label(text);
    return getLabel();
}

// Null when there is no label or when it is some other kind of sprite.
LumUIText* LumUIButton::getLabel() const { return dynamic_cast<LumUIText*>(label.get()); }

// Casts to LumText rather than LumUIText, so it also formats labels that getLabel() does not
// return. Null means nothing was formatted.
LumText* LumUIButton::setLabelFormat(std::optional<std::string> font, int32_t size, int32_t colour,
                                     std::optional<std::string> align, std::optional<LumTextBorderStyle> borderStyle,
                                     int32_t borderColor, bool embeddedFont) {
    auto* text = dynamic_cast<LumText*>(label.get());
    if (!text) return nullptr;
    text->setFormat(std::move(font), size, colour, std::move(align), borderStyle, borderColor, embeddedFont);
    return text;
}

// A null style changes nothing, so the label keeps the look of the previous state. A style without
// a colour sets colour 0, and one without a border leaves the border alone.
void LumUIButton::applyStyle(ButtonLabelStyle* style) {
    auto* text = dynamic_cast<LumText*>(label.get());
    if (!text || !style) return;
    text->set_color(style->color.value_or(0));
    if (style->border) style->border->apply(text);
}

void LumUIButton::onUpHandler() {
    LumUITypedButton::onUpHandler();
    applyStyle(toggled ? up_toggle_style.get() : up_style.get());
}

void LumUIButton::onDownHandler() {
    LumUITypedButton::onDownHandler();
    applyStyle(toggled ? down_toggle_style.get() : down_style.get());
}

void LumUIButton::onOverHandler() {
    LumUITypedButton::onOverHandler();
    applyStyle(toggled ? over_toggle_style.get() : over_style.get());
}

// There is no separate style for leaving the button, so the up styles are used again.
void LumUIButton::onOutHandler() {
    LumUITypedButton::onOutHandler();
    applyStyle(toggled ? up_toggle_style.get() : up_style.get());
}

void LumUIButton::resetHelpers() {
    LumUITypedButton::resetHelpers();
    auto* text = dynamic_cast<LumText*>(label.get());
    if (!text) return;
    const int32_t w = int32_t(get_width());
    text->frameWidth = w;
    text->set_width(w);
    // Order matters: the field width is taken from the text's width after it has been set to the
    // button's.
    text->set_fieldWidth(text->get_width());
    // Assigning the size to itself looks idle, but it runs the setter again now that the field
    // width has changed.
    text->set_size(text->get_size());
}

void LumUIButton::addIcon(LumSprite* icon, int32_t ix, int32_t iy, bool center) {
    if (!icon || !icon->graphic || !graphic || !graphic->bitmap || !LumG::bitmap) return;
    // The backup is whatever the bitmap shows now, so an icon already stamped would become part of
    // it; changeIcon removes the old one first.
    _noIconGraphicsBkup = graphic->bitmap->clone();
    // A second clone is stamped on, which keeps the backup free of the icon.
    const Ref<platform::BitmapData> copy = _noIconGraphicsBkup->clone();
    // Names the combined image after both sources: "btn" and "star" give "btn,icon:star", and a
    // missing key reads "null".
    const std::string key = graphic->key.value_or("null") + ",icon:" + icon->graphic->key.value_or("null");
    const Ref<LumGraphic> withIcon = LumG::bitmap->add(Dynamic(copy), false, key);
    const int32_t w = int32_t(get_width()), h = int32_t(get_height());
    loadGraphic(Dynamic(withIcon), true, w, h);
    // Centring overrides the given position: a button 80 wide and an icon 15 wide give 32.5, cut
    // to 32.
    if (center) {
        ix = int32_t((get_width() - icon->get_width()) * 0.5);
        iy = int32_t((get_height() - icon->get_height()) * 0.5);
    }
    for (int32_t i = 0; i < numFrames; ++i) {
        // Frames beyond the third reuse the third label offset, so the icon shifts along with the
        // label.
        const size_t j = size_t(std::min(i, 2));
        const LumPoint* off = j < labelOffsets.size() ? labelOffsets[j].get() : nullptr;
        const int32_t ox = off ? int32_t(off->x) : 0, oy = off ? int32_t(off->y) : 0;
        // Frames lie one below the other: at height 20, frame 2 is stamped 40 pixels further down.
        stamp(icon, ix + ox, iy + int32_t(get_height() * i) + oy);
    }
}

// Does nothing before the first addIcon. The backup is kept afterwards, so calling this twice is
// harmless.
void LumUIButton::removeIcon() {
    if (!_noIconGraphicsBkup || !graphic || !graphic->bitmap) return;
    platform::BitmapData& pixels = *graphic->bitmap;
    // Wiping the whole bitmap first leaves no icon pixels outside the area the backup covers.
    pixels.fillRect(platform::Rect{0, 0, pixels.width(), pixels.height()}, 0);
    pixels.copyPixels(*_noIconGraphicsBkup,
                      platform::Rect{0, 0, _noIconGraphicsBkup->width(), _noIconGraphicsBkup->height()}, 0, 0);
    // The pixels were written directly, so the sprite has to be told that they changed.
    dirty = true;
}

// The new icon is added with the default arguments, which centre it.
void LumUIButton::changeIcon(LumSprite* icon) {
    removeIcon();
    addIcon(icon);
}

// The copy starts at 0, 0 with the same label text and onUp callback, and without a default image
// because copyGraphic brings this button's own.
Ref<LumSprite> LumUIButton::clone() {
    std::optional<std::string> text;
    if (auto* t = dynamic_cast<LumText*>(label.get())) text = t->text;
    auto copy = runtime::make<LumUIButton>(0, 0, text, onUp ? onUp->callback : LumButtonEvent::Callback(), false);
    copy->copyGraphic(this);
    copy->copyStyle(this);
    return copy;
}

// The base part is copied from any typed button, the rest only from a LumUIButton. The six label
// styles are shared references, so changing a style object through one button shows in the other.
void LumUIButton::copyStyle(LumUITypedButton* other) {
    LumUITypedButton::copyStyle(other);
    auto* o = dynamic_cast<LumUIButton*>(other);
    if (!o) return;
    up_style = o->up_style;
    over_style = o->over_style;
    down_style = o->down_style;
    up_toggle_style = o->up_toggle_style;
    over_toggle_style = o->over_toggle_style;
    down_toggle_style = o->down_toggle_style;
    auto* mine = dynamic_cast<LumText*>(label.get());
    auto* theirs = dynamic_cast<LumText*>(o->label.get());
    if (!mine || !theirs || !theirs->textField) return;
    const Ref<platform::TextFormat> f = theirs->textField->get_defaultTextFormat();
    const std::string fontName = f && f->font ? *f->font : std::string();
    // A label in another font is copied through a FontDef; the default font is reapplied below
    // with no font name.
    if (fontName.find(LumAssets::FONT_DEFAULT) == std::string::npos) {
        if (Ref<FontDef> def = FontDef::copyFromLumText(theirs)) def->apply(nullptr, mine);
        return;
    }
    // A format lacking size or colour falls back to 8 and opaque white.
    const int32_t size = f && f->size ? int32_t(*f->size) : 8;
    const int32_t colour = f && f->color ? int32_t(*f->color) : int32_t(0xFFFFFFFF);
    mine->setFormat(std::nullopt, size, colour, LumTextAlign::fromOpenFL(f ? f->align : std::nullopt),
                    theirs->borderStyle, theirs->borderColor, true);
}

void LumUIButton::destroy() {
    _noIconGraphicsBkup = LumDestroyUtil::dispose(_noIconGraphicsBkup);
    LumUITypedButton::destroy();
}

}  // namespace lumen

#include "lumen/ui/ActionReflect.hpp"

RT_REFLECT(lumen::LumUIButton, "lumen.addons.ui.LumUIButton", lumen::LumUITypedButton) {
    using B = lumen::LumUIButton;
    using runtime::arg;
    using runtime::opt;
    // These defaults repeat those in the class declaration and have to change together with them.
    b.constructor<double, double, std::optional<std::string>, lumen::LumButtonEvent::Callback, bool, bool, int32_t>(
         arg("X", 0.0), arg("Y", 0.0), opt("Label"), opt("OnClick"), arg("LoadDefault", true),
         arg("LoadBlank", false), arg("Color", int32_t(0xFFFFFFFF)))
        .field("_noIconGraphicsBkup", &B::_noIconGraphicsBkup)
        .field("up_style", &B::up_style)
        .field("over_style", &B::over_style)
        .field("down_style", &B::down_style)
        .field("up_toggle_style", &B::up_toggle_style)
        .field("over_toggle_style", &B::over_toggle_style)
        .field("down_toggle_style", &B::down_toggle_style)
        .method("setLabel", &B::setLabel, arg("label"))
        .method("getLabel", &B::getLabel)
        .method("setLabelFormat", &B::setLabelFormat, opt("font"), arg("size", 8), arg("color", int32_t(0xFFFFFFFF)),
                opt("align"), opt("borderStyle"), arg("borderColor", 0), arg("embedded", true))
        .method("addIcon", &B::addIcon, arg("icon"), arg("X", 0), arg("Y", 0), arg("center", true))
        .method("removeIcon", &B::removeIcon)
        .method("changeIcon", &B::changeIcon, arg("icon"))
        .method("clone", &B::clone)
        .method("resetHelpers", &B::resetHelpers);
}
