// Layout builders of the clickable widgets: text and sprite buttons (toggle and tab forms
// included), check boxes and radio groups, and the label formatting they share.

#include <pugixml.hpp>

#include <algorithm>
#include <string>
#include <vector>

#include "lumen/addons/ui/BorderDef.hpp"
#include "lumen/addons/ui/ButtonLabelStyle.hpp"
#include "lumen/addons/ui/CheckStyle.hpp"
#include "lumen/addons/ui/FontDef.hpp"
#include "lumen/addons/ui/LumUI.hpp"
#include "lumen/addons/ui/LumUI9SliceSprite.hpp"
#include "lumen/addons/ui/LumUIButton.hpp"
#include "lumen/addons/ui/LumUICheckBox.hpp"
#include "lumen/addons/ui/LumUIImages.hpp"
#include "lumen/addons/ui/LumUIRadioGroup.hpp"
#include "lumen/addons/ui/LumUIReflect.hpp"
#include "lumen/addons/ui/LumUISprite.hpp"
#include "lumen/addons/ui/LumUISpriteButton.hpp"
#include "lumen/addons/ui/LumUIText.hpp"
#include "lumen/addons/ui/U.hpp"
#include "lumen/group/LumSpriteGroup.hpp"
#include "lumen/math/LumMath.hpp"
#include "lumen/math/LumPoint.hpp"
#include "lumen/util/LumStringUtil.hpp"
#include "platform/BitmapData.hpp"
#include "runtime/Dynamic.hpp"

namespace lumen {

namespace {

using runtime::Dynamic;
using runtime::Ref;
using Grid = LumUITypedButton::Grid;

// Both markers are negative so that they cannot clash with the slots 0 to 2, which are used as
// list indexes.
constexpr int32_t SLOT_ALL = -2;
constexpr int32_t SLOT_NONE = -1;

// The graphic slot a "graphic" child's name stands for (untoggled).
int32_t graphicSlot(const std::string& name) {
    if (name == "all") return SLOT_ALL;
    if (name.empty() || name == "inactive" || name == "normal" || name == "up") return 0;
    if (name == "active" || name == "highlight" || name == "hilight" || name == "hover" || name == "over") return 1;
    if (name == "down" || name == "pressed" || name == "pushed") return 2;
    return SLOT_NONE;
}

// The label state a "color" child's name stands for; "highlight" is not one of them.
int32_t labelState(const std::string& name) {
    // The results 0, 1 and 2 are the up, over and down cases of the switch in formatButtonText;
    // SLOT_NONE falls to its default and changes nothing.
    if (name.empty() || name == "inactive" || name == "normal" || name == "up") return 0;
    if (name == "active" || name == "hilight" || name == "hover" || name == "over") return 1;
    if (name == "down" || name == "pressed" || name == "pushed") return 2;
    return SLOT_NONE;
}

// Only null and the empty string count as empty; a sprite instance counts as an asset.
bool isEmptyAsset(const Dynamic& d) { return d.isNull() || (d.isString() && d.toString().empty()); }

std::string assetText(const Dynamic& d) { return d.isNull() ? std::string() : d.toString(); }

Dynamic assetOf(const std::optional<std::string>& path) { return path ? Dynamic(*path) : Dynamic(); }

// No slice9 text gives no grid rather than an empty one. "6,6,11,11" gives the four numbers 6, 6,
// 11 and 11.
Grid sliceOf(const pugi::xml_node& child) {
    const std::string text = U::xml_str(child, "slice9");
    if (text.empty()) return std::nullopt;
    return LumStringUtil::toIntArray(text);
}

// The text a button label shows in, whatever kind of button holds it.
LumText* labelText(LumSprite* w) {
    // A text button holds its label directly. A sprite button may hold a text, or a group of
    // sprite and caption as _loadButton builds it, in which case the first text member is taken. A
    // button that shows only a sprite gives null.
    if (auto* b = dynamic_cast<LumUIButton*>(w)) return b->label.get() ? dynamic_cast<LumText*>(b->label.get()) : nullptr;
    auto* sb = dynamic_cast<LumUISpriteButton*>(w);
    if (!sb || !sb->label) return nullptr;
    if (auto* t = dynamic_cast<LumText*>(sb->label.get())) return t;
    if (auto* g = dynamic_cast<LumTypedSpriteGroup*>(sb->label.get())) {
        if (!g->_sprites) return nullptr;
        for (const Ref<LumSprite>& m : *g->_sprites)
            if (auto* t = dynamic_cast<LumText*>(m.get())) return t;
    }
    return nullptr;
}

// The shift is subtracted from the offset: from an offset of 0, a dx of 5 leaves -5. A null sprite
// or one without an offset is skipped, so callers need not check.
void moveOffset(LumSprite* s, int32_t dx, int32_t dy) {
    if (!s || !s->offset) return;
    s->offset.setX(s->offset.x() - dx);
    s->offset.setY(s->offset.y() - dy);
}

}  // namespace

// An explicit source path wins over the child element. Without a path the child is built as a
// nine-slice sprite if it has a slice9 attribute, else as a plain sprite. With neither, the result
// is null, which _loadRadioGroup takes as "keep the own graphics".
Dynamic LumUI::_loadBoxImage(const pugi::xml_node& data, const std::string& src, const char* childName) {
    if (!src.empty()) return Dynamic(U::gfx(src));
    const pugi::xml_node child = data.child(childName);
    if (!child) return Dynamic();
    runtime::Ref<LumSprite> sprite;
    if (!U::xml_str(child, "slice9").empty()) sprite = _load9SliceSprite(child);
    else sprite = _loadSprite(child);
    return sprite ? Dynamic::instance(sprite.get()) : Dynamic();
}

// Picks one of three forms: a text button when there is no sprite child, a sprite button when
// there is a sprite and no label text, and a sprite button holding a group when there are both.
// Skin, label format, offsets and toggle label then follow in that order.
Ref<LumUITypedButton> LumUI::_loadButton(const pugi::xml_node& data, bool attachParams, bool makeToggle,
                                         const std::string& loadCode) {
    const int32_t color = _loadColor(data);
    const double resizeRatio = U::xml_f(data, "resize_ratio", -1);
    Ref<LumPoint> resizePoint = _loadCompass(data, "resize_point");
    const bool resizeLabel = U::xml_bool(data, "resize_label", false);
    std::string label = U::xml_str(data, "label");

    Ref<LumSprite> sprite, toggleSprite;
    for (pugi::xml_node child : data.children("sprite")) {
        // The toggle attribute counts only when a toggle button is wanted; otherwise such a sprite
        // is treated as a plain one. If several children are of the same kind, the last one is
        // used.
        const bool toggled = makeToggle && U::xml_bool(child, "toggle");
        WidgetRef built = _loadThing("sprite", child);
        // The new Ref shares ownership, so the sprite outlives the built widget reference of this
        // loop pass. A result that is not a LumUISprite gives null.
        Ref<LumSprite> asSprite(dynamic_cast<LumUISprite*>(built.get()));
        (toggled ? toggleSprite : sprite) = asSprite;
    }

    const std::string context = U::xml_str(data, "context", true, std::string("ui"));
    const std::string code = U::xml_str(data, "code", true, std::string());
    // Resolved before the form is chosen, so the test for an empty label below looks at the final
    // text and not at the raw attribute.
    label = getText(label, context, true, code);

    const int32_t W = floatToInt(_loadWidth(data, 0, "width"));
    const int32_t H = floatToInt(_loadHeight(data, 0, "height"));
    const Dynamic params = getParams(data);
    const bool hasGraphic = bool(data.child("graphic"));

    Ref<LumUITypedButton> button;
    if (!sprite) {
        auto textButton = runtime::make<LumUIButton>(0, 0, label, nullptr, !hasGraphic, false, color);
        textButton->_autoCleanup = false;
        button = textButton;
    } else if (label.empty()) {
        // The sprite itself becomes the button's label, so the offset code further down moves the
        // sprite.
        button = runtime::make<LumUISpriteButton>(0, 0, sprite.get());
    } else {
        // These are starting values, size 8, dark grey and centred; a text child replaces the
        // format through formatButtonText.
        auto caption = runtime::make<LumUIText>(0, 0, 80, label, 8);
        caption->setFormat(std::nullopt, 8, 0x333333, std::string("center"));
        auto both = runtime::make<LumTypedSpriteGroup>();
        both->add(sprite.get());
        both->add(caption.get());
        button = runtime::make<LumUISpriteButton>(0, 0, both.get());
    }

    button->resize_ratio = resizeRatio;
    button->resize_point = resizePoint;
    button->autoResizeLabel = resizeLabel;
    if (attachParams) button->set_params(params);

    _loadButtonGraphics(data, *button, W, H, resizeRatio, makeToggle, loadCode);

    auto* textButton = dynamic_cast<LumUIButton*>(button.get());
    const bool hasText = bool(data.child("text"));
    if (!textButton) {
        // Sprite buttons are centred in any case. The text format is applied only if there is
        // label text to format, and it centres once more.
        button->autoCenterLabel();
        if (!label.empty() && hasText) formatButtonText(data, button.get());
    } else if (hasText) {
        formatButtonText(data, button.get());
    } else if (loadCode == "tab_menu") {
        // A tab without a text child gets white for all six label states, toggled ones included.
        // This branch does not centre the label itself.
        button->up_color = 0xFFFFFF;
        button->down_color = 0xFFFFFF;
        button->over_color = 0xFFFFFF;
        button->up_toggle_color = 0xFFFFFF;
        button->down_toggle_color = 0xFFFFFF;
        button->over_toggle_color = 0xFFFFFF;
    } else {
        button->autoCenterLabel();
    }

    // The first attribute wins if both are present: text_x="4" with label_x="9" gives 4. If
    // neither is there, the shift is 0.
    auto offsetFrom = [&](const char* first, const char* second, bool horizontal) -> int32_t {
        const char* att = data.attribute(first) ? first : data.attribute(second) ? second : nullptr;
        if (!att) return 0;
        return floatToInt(horizontal ? _loadWidth(data, 0, att) : _loadHeight(data, 0, att));
    };
    const int32_t textX = offsetFrom("text_x", "label_x", true);
    const int32_t textY = offsetFrom("text_y", "label_y", false);
    if (textButton) {
        // The shift comes after the centring above, so it is added to the offset the label has by
        // then.
        moveOffset(button->label.get(), textX, textY);
    } else if (auto* group = dynamic_cast<LumTypedSpriteGroup*>(button->label.get())) {
        if (group->_sprites)
            for (const Ref<LumSprite>& m : *group->_sprites)
                if (dynamic_cast<LumUIText*>(m.get())) {
                    // In a group only the first LumUIText is moved, so the caption shifts against
                    // the sprite, which stays where it is.
                    moveOffset(m.get(), textX, textY);
                    break;
                }
    } else {
        moveOffset(button->label.get(), textX, textY);
        // The toggle sprite gets the same shift as the plain one, so the picture does not jump
        // when the button is toggled.
        moveOffset(toggleSprite.get(), textX, textY);
    }

    // Needs both sprites. Without a plain sprite the button is a text button, and a toggle sprite
    // alone is not used.
    if (sprite && toggleSprite) button->set_toggle_label(toggleSprite.get());

    // Hands the asset keys the button has gathered to this LumUI. It must come after the graphics
    // are loaded.
    if (button->_assetsToCleanup)
        for (const std::string& key : *button->_assetsToCleanup) addToCleanup(key);
    return button;
}

// Chooses the skin in this order: built-in tab or default button skin when there is no graphic
// child, empty skin when the first child is blank, else slot lists collected from all graphic
// children. Slots 0 to 2 are up, over and down; a toggle button adds 3 for the toggled versions.
void LumUI::_loadButtonGraphics(const pugi::xml_node& data, LumUITypedButton& button, int32_t W, int32_t H,
                                double resizeRatio, bool makeToggle, const std::string& loadCode) {
    const pugi::xml_node first = data.child("graphic");
    if (!first) {
        if (loadCode == "tab_menu") {
            std::vector<Dynamic> assets(3, Dynamic(std::string(LumUIImages::TAB_BACK)));
            // Growing the list from 3 to 6 fills only the new places, so slots 0 to 2 show the
            // back tab and the toggled slots 3 to 5 the front tab.
            assets.resize(6, Dynamic(std::string(LumUIImages::TAB)));
            const Grid slice = LumStringUtil::toIntArray(std::string_view("6,6,11,11"));
            button.loadGraphicSlice9(assets, W, H, std::vector<Grid>(6, slice), LumUI9SliceSprite::TILE_NONE,
                                     resizeRatio, makeToggle);
        } else {
            // A width or height below 1 counts as not given: 0 by 0 becomes 80 by 20, while 120 by
            // 0 becomes 120 by 20.
            button.loadGraphicSlice9(std::nullopt, W >= 1 ? W : 80, H >= 1 ? H : 20, std::nullopt,
                                     LumUI9SliceSprite::TILE_NONE, resizeRatio, makeToggle);
        }
        return;
    }
    // Only the first graphic child is asked. If it is blank, the remaining graphic children are
    // not read.
    if (U::xml_bool(first, "blank", false)) {
        button.loadGraphicSlice9(std::vector<Dynamic>(3, Dynamic(std::string())), W, H, std::nullopt,
                                 LumUI9SliceSprite::TILE_NONE, resizeRatio);
        return;
    }

    const size_t slots = makeToggle ? 6 : 3;
    std::vector<Dynamic> assets(slots, Dynamic(std::string()));
    std::vector<Grid> slices(slots);
    // Frame size and frame list come from the first graphic child only. An "all" child with a
    // readable image replaces the frame size further down.
    int32_t srcW = U::xml_i(first, "src_w", 0);
    int32_t srcH = U::xml_i(first, "src_h", 0);
    int32_t tile = _loadTileRule(first);
    std::optional<std::vector<int32_t>> frames;
    const std::string framesText = U::xml_str(first, "frames", true);
    if (!framesText.empty()) {
        frames.emplace();
        size_t start = 0;
        while (true) {
            const size_t comma = framesText.find(',', start);
            // "0,1,2" gives three entries. For the last one comma is npos, so the length is huge
            // and substr cuts it at the end of the text.
            frames->push_back(runtime::parseIntPrefix(std::string_view(framesText).substr(start, comma - start)));
            if (comma == std::string::npos) break;
            start = comma + 1;
        }
    }

    for (pugi::xml_node child : data.children("graphic")) {
        const std::string name = U::xml_name(child);
        const std::string image = U::xml_str(child, "image");
        Grid slice = sliceOf(child);
        // Overwritten by each child, so the rule of the last graphic child applies to the whole
        // skin.
        tile = _loadTileRule(child);
        const bool toggled = makeToggle && U::xml_bool(child, "toggle");
        const std::string path = U::gfx(image);
        const int32_t state = graphicSlot(name);

        if (state == SLOT_ALL) {
            int32_t frameCount = makeToggle ? 6 : 3;
            // With src_h given, the image height decides the count: 80 pixels at src_h 20 make 4
            // frames. Without it the strip is taken to hold one frame per state, 3 or 6.
            if (srcH != 0) {
                const Ref<platform::BitmapData> bmp = U::getBmp(Dynamic(path));
                // An image shorter than one frame still holds one frame, never zero.
                frameCount = std::max(1, bmp ? int32_t(bmp->height() / srcH) : 0);
            }
            if (!image.empty()) {
                const Dynamic strip = assetOf(loadScaledSrc(child, "image", "scale_src", 1, frameCount));
                // A strip that cannot be read leaves the slots as they are: the skin takes no
                // lone image without frame sizes, and a missing image is no load error.
                if (U::getBmp(strip)) assets = {strip};
            }
            // One grid serves the whole strip, so the list shrinks to a single entry like the
            // asset list.
            slices = {load9SliceSprite_scaleSub(slice, child, assetText(assets[0]), "image")};
            // Measured on the strip that was actually loaded, because scaling may have changed its
            // size. A strip 120 pixels high with 6 frames gives a srcH of 20, and its full width
            // is the frame width.
            if (const Ref<platform::BitmapData> bmp = U::getBmp(assets[0])) {
                srcW = bmp->width();
                srcH = std::max(1, int32_t(bmp->height() / frameCount));
            }
        } else if (state != SLOT_NONE) {
            // For example, a toggled "down" child goes to slot 2 + 3 = 5.
            const size_t slot = size_t(state + (toggled ? 3 : 0));
            // After an "all" child the lists are shorter; a later state child grows them again.
            if (assets.size() <= slot) assets.resize(slot + 1, Dynamic(std::string()));
            if (slices.size() <= slot) slices.resize(slot + 1);
            // A child without an image keeps what the slot already holds but still sets the slot's
            // grid.
            if (!image.empty()) assets[slot] = assetOf(loadScaledSrc(child, "image", "scale_src"));
            slices[slot] = load9SliceSprite_scaleSub(slice, child, assetText(assets[slot]), "image");
        }

        // Empty slots borrow from a filled one: over from up, down from over, and each toggled
        // slot from its plain partner. This runs after every child, so order matters: up image A
        // followed by over image B gives A, B, A, while over first and up second gives A, B, B. A
        // one-entry strip is skipped by the size test.
        if (!isEmptyAsset(assets[0]) && assets.size() >= 3) {
            if (isEmptyAsset(assets[1])) assets[1] = assets[0];
            if (isEmptyAsset(assets[2])) assets[2] = assets[1];
            if (assets.size() >= 6) {
                if (isEmptyAsset(assets[3])) assets[3] = assets[0];
                if (isEmptyAsset(assets[4])) assets[4] = assets[1];
                if (isEmptyAsset(assets[5])) assets[5] = assets[2];
            }
        }
    }

    button.loadGraphicSlice9(assets, W, H, slices, tile, resizeRatio, makeToggle, srcW, srcH, frames);
}

// Applies the text child to the widget's label and fills in the button's colour for each state.
// Returns the label so that callers can copy its look. Null comes back if there is no text child
// or the widget holds no typed button, but also if the button has no text label; in that last case
// the state colours are still set.
LumText* LumUI::formatButtonText(const pugi::xml_node& data, LumSprite* widget) {
    if (!data || !widget) return nullptr;
    const pugi::xml_node t = data.child("text");
    if (!t) return nullptr;
    const std::string useDef = U::xml_str(t, "use_def", true);
    const ElementRef merged = consolidateData(t, useDef.empty() ? nullptr : getDefinition(useDef));
    // This is a bare pugixml handle that owns nothing, so merged has to stay alive for as long as
    // info is read.
    const pugi::xml_node info = merged->node();

    const std::optional<std::string> font = _loadFontFace(info);
    const int32_t size = floatToInt(_loadHeight(info, 8, "size", "floor"));
    const int32_t color = _loadColor(info);
    const double width = U::xml_f(info, "width", 0);
    const Ref<BorderDef> border = _loadBorder(info);
    std::optional<std::string> align = U::xml_str(info, "align", true);
    if (align->empty()) align.reset();

    LumSprite* w = widget;
    // For a check box the button inside it is formatted, and its label is always left-aligned,
    // whatever the layout says. Other buttons are centred unless an alignment is given.
    if (auto* check = dynamic_cast<LumUICheckBox*>(widget)) {
        w = check->button.get();
        align = "left";
    } else if (!align) {
        align = "center";
    }
    auto* button = dynamic_cast<LumUITypedButton*>(w);
    if (!button) return nullptr;
    LumText* label = labelText(w);

    button->up_color = uint32_t(color);
    // Zero stands for "not given yet". The color children may replace it, and the fallback step at
    // the end fills in what is still 0.
    button->down_color = 0u;
    button->over_color = 0u;

    if (label) {
        // A width of 0 means that none was given, and the label keeps the width it has.
        if (width != 0) {
            label->set_width(width);
            label->resetHelpers();
        }
        if (auto* textButton = dynamic_cast<LumUIButton*>(w)) textButton->setLabelFormat(font, size, color, align);
        else label->setFormat(font, size, color, align);
        if (border) {
            label->set_borderStyle(border->style);
            label->set_borderColor(border->color);
            label->set_borderSize(border->size);
            label->set_borderQuality(border->quality);
        }
        if (dynamic_cast<LumUIText*>(label)) label->drawFrame(false);
        button->autoCenterLabel();
    }

    // Read from the merged data, so color children of a definition can take effect too. Each child
    // sets both colour and visibility of one state, and visibility is true unless the child says
    // otherwise.
    for (pugi::xml_node c : info.children("color")) {
        const uint32_t stateColor = uint32_t(_loadColor(c));
        const bool visible = U::xml_bool(c, "visible", true);
        const std::string name = U::xml_name(c);
        const bool toggled = U::xml_bool(c, "toggle", false);
        switch (labelState(name)) {
            case 0:
                (toggled ? button->up_toggle_color : button->up_color) = stateColor;
                (toggled ? button->up_toggle_visible : button->up_visible) = visible;
                break;
            case 1:
                (toggled ? button->over_toggle_color : button->over_color) = stateColor;
                (toggled ? button->over_toggle_visible : button->over_visible) = visible;
                break;
            case 2:
                (toggled ? button->down_toggle_color : button->down_color) = stateColor;
                (toggled ? button->down_toggle_visible : button->down_visible) = visible;
                break;
            default:
                break;
        }
    }

    auto fallback = [](std::optional<uint32_t>& field, const std::optional<uint32_t>& from) {
        // Only a stored 0 is replaced. A field without a value stays that way, and a colour given
        // as exactly 0 is treated as not given.
        if (field && *field == 0) field = from;
    };
    // The order carries colours along: with a text colour of red and no color children, over takes
    // red from up and then down takes red from over. The toggled states come last because they
    // copy the finished plain ones.
    fallback(button->over_color, button->up_color);
    fallback(button->down_color, button->over_color);
    fallback(button->up_toggle_color, button->up_color);
    fallback(button->over_toggle_color, button->over_color);
    fallback(button->down_toggle_color, button->down_color);

    if (label) {
        // Shows the up state at once, so the label looks right before any state change of the
        // button.
        label->set_visible(button->up_visible);
        if (button->up_color) label->set_color(int32_t(*button->up_color));
    }
    return label;
}

// Both images are settled before the check box is made, since its constructor takes them. Either
// may be null. Format, text offsets, text and checked state are then applied to the finished
// widget.
Ref<LumUICheckBox> LumUI::_loadCheckBox(const pugi::xml_node& data) {
    std::string label = U::xml_str(data, "label");
    const std::string context = U::xml_str(data, "context", true, std::string("ui"));
    const std::string code = U::xml_str(data, "code", true, std::string());
    const bool checked = U::xml_bool(data, "checked", false);
    label = getText(label, context, true, code);
    const int32_t labelWidth = floatToInt(_loadWidth(data, 100, "label_width"));
    const std::string checkSrc = U::xml_str(data, "check_src", true);
    const std::string boxSrc = U::xml_str(data, "box_src", true);
    const Dynamic params = getParams(data);

    const Dynamic box = _loadBoxImage(data, boxSrc, "box");
    const Dynamic check = _loadBoxImage(data, checkSrc, "check");
    auto checkBox = runtime::make<LumUICheckBox>(0, 0, box, check, label, labelWidth, params, nullptr);
    // Does nothing if the layout has no text child; the check box then keeps its own label look.
    formatButtonText(data, checkBox.get());

    checkBox->set_textX(floatToInt(_loadWidth(data, 0, "text_x")));
    checkBox->set_textY(floatToInt(_loadHeight(data, 0, "text_y")));
    checkBox->set_text(label);
    checkBox->set_checked(checked);
    return checkBox;
}

// Collects the radio children, creates the group from them, then loads its images and styles each
// radio. Ids and labels are handed over in reverse order, and the styling loop reverses again to
// match each radio with its layout node.
Ref<LumUIRadioGroup> LumUI::_loadRadioGroup(const pugi::xml_node& data) {
    const std::string dotSrc = U::xml_str(data, "dot_src", true);
    const std::string radioSrc = U::xml_str(data, "radio_src", true);
    const int32_t radioW = floatToInt(_loadWidth(data, 11, "radio_width"));
    const int32_t radioH = floatToInt(_loadHeight(data, 11, "radio_height"));
    const int32_t groupH = floatToInt(_loadHeight(data, 0, "height"));
    const int32_t groupW = floatToInt(_loadWidth(data, 0, "width"));
    const int32_t labelWidth = floatToInt(_loadWidth(data, 100, "label_width"));

    std::vector<std::string> ids, labels;
    std::vector<pugi::xml_node> radioChildren;
    for (pugi::xml_node radio : data.children("radio")) {
        // Kept in layout order, unlike the ids and labels, because the tooltips are looked up here
        // by position.
        radioChildren.push_back(radio);
        ids.push_back(U::xml_name(radio));
        const std::string context = U::xml_str(radio, "context", true, std::string("ui"));
        const std::string code = U::xml_str(radio, "code", true, std::string());
        labels.push_back(getText(U::xml_str(radio, "label"), context, true, code));
    }
    // Both lists must be reversed together, as the id and the label of a radio share an index.
    // Children a, b, c are passed on as c, b, a.
    std::reverse(ids.begin(), ids.end());
    std::reverse(labels.begin(), labels.end());

    const double ySpace = _loadHeight(data, 25, "y_space");
    const Dynamic params = getParams(data);
    const Dynamic radioImage = _loadBoxImage(data, radioSrc, "box");
    const Dynamic dotImage = _loadBoxImage(data, dotSrc, "dot");

    Ref<LumPoint> prev, next;
    for (pugi::xml_node b : data.children("button")) {
        const std::string name = U::xml_name(b);
        const bool isPrev = name == "previous" || name == "prev";
        // Buttons with any other name are ignored. Without a matching child the point stays null
        // and is passed to the group like that.
        if (!isPrev && name != "next") continue;
        (isPrev ? prev : next) = LumPoint::get(U::xml_f(b, "x", 0), U::xml_f(b, "y", 0));
    }

    auto group = runtime::make<LumUIRadioGroup>(0, 0, ids, labels, nullptr, ySpace, radioW, radioH, labelWidth,
                                                std::nullopt, prev.get(), next.get(), nullptr, nullptr);
    group->set_params(params);
    // The box image decides: a dot image given without a box image is not loaded.
    if (!isEmptyAsset(radioImage)) group->loadGraphics(radioImage, dotImage);

    const int32_t textX = floatToInt(_loadWidth(data, 0, "text_x"));
    const int32_t textY = floatToInt(_loadHeight(data, 0, "text_y"));

    const std::vector<Ref<LumUICheckBox>> radios = group->getRadios();
    bool styled = false;
    for (size_t k = 0; k < radios.size(); ++k) {
        // Walks from the last radio to the first. With three radios, k = 0 takes radios[2]
        // together with radioChildren[0].
        LumUICheckBox* radio = radios[radios.size() - 1 - k].get();
        if (!radio) continue;
        LumText* t = formatButtonText(data, radio);
        // The first radio that yields a formatted label supplies the active style of the whole
        // group, once. Without a text child no label comes back and the active style is not set.
        if (t && !styled) {
            styled = true;
            auto border = runtime::make<BorderDef>(t->borderStyle, t->borderColor, t->borderSize, t->borderQuality);
            group->set_activeStyle(runtime::make<CheckStyle>(0xFFFFFF, FontDef::copyFromLumText(t),
                                                             t->get_alignment(), t->color, border)
                                       .get());
        }
        radio->set_textX(textX);
        radio->set_textY(textY);
        // The bounds test covers a group that reports more radios than the layout has children.
        if (k < radioChildren.size()) _loadTooltip(radio, radioChildren[k]);
    }

    // A size of 0 means that none was given. A width or a height alone is enough to mark the group
    // as fixed in size.
    if (groupW != 0) {
        group->fixedSize = true;
        group->set_width(groupW);
    }
    if (groupH != 0) {
        group->fixedSize = true;
        group->set_height(groupH);
    }
    return group;
}

// Reads the attributes of the node itself, unlike formatButtonText, which looks for a text child
// and merges its definition. An empty alignment becomes no value, so the style can tell "not
// given" from a real one.
Ref<ButtonLabelStyle> LumUI::getLabelStyleFromData(const pugi::xml_node& data) {
    Ref<FontDef> fontDef = _loadFontDef(data);
    std::optional<std::string> align = U::xml_str(data, "align");
    if (align->empty()) align.reset();
    const int32_t color = _loadColor(data);
    Ref<BorderDef> border = _loadBorder(data);
    return runtime::make<ButtonLabelStyle>(fontDef, align, color, border);
}

Ref<ButtonLabelStyle> LumUI::getLabelStyleFromDefinition(const std::string& key, bool recursive) {
    const ElementRef definition = getDefinition(key, recursive);
    // An unknown key gives null, so callers have to check the result before using it.
    if (!definition) return nullptr;
    return getLabelStyleFromData(definition->node());
}

}  // namespace lumen

LUM_UI_REFLECT_PART(buttons) {
    using lumen::LumUI;
    using runtime::arg;
    // A script that passes only the data gets a plain button with its params attached, no toggle
    // slots and no special load code.
    b.method("_loadButton", &LumUI::_loadButton, arg("data"), arg("attachParams", true), arg("makeToggle", false),
             arg("loadCode", std::string()))
        .method("_loadCheckBox", &LumUI::_loadCheckBox, arg("data"))
        .method("_loadRadioGroup", &LumUI::_loadRadioGroup, arg("data"))
        .method("formatButtonText", &LumUI::formatButtonText, arg("data"), arg("button"))
        .method("getLabelStyleFromData", &LumUI::getLabelStyleFromData, arg("data"))
        .method("getLabelStyleFromDefinition", &LumUI::getLabelStyleFromDefinition, arg("key"),
                arg("recursive", true));
}
