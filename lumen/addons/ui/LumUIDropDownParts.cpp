/*
 * Builds the parts of a drop-down list and keeps its entry buttons in step with its items. A
 * header comes from makeBox and makeMarkButton, joined by assembleHeader. A new list goes through
 * fillEntries and then mountParts, while later data goes through refillEntries, which reuses
 * buttons by position. The caller owns the entries and passes them in each time, and every entry
 * in use must be both in that vector and in the owner group. The lookups accept an absent list and
 * null slots.
 */
#include "lumen/addons/ui/LumUIDropDownParts.hpp"

#include <vector>

#include "lumen/addons/ui/LumUI9SliceSprite.hpp"
#include "lumen/addons/ui/LumUIButton.hpp"
#include "lumen/addons/ui/LumUIFormImages.hpp"
#include "lumen/addons/ui/LumUIGroup.hpp"
#include "lumen/addons/ui/LumUISpriteButton.hpp"
#include "lumen/addons/ui/LumUIText.hpp"
#include "lumen/addons/ui/StrNameLabel.hpp"
#include "lumen/math/LumPoint.hpp"
#include "lumen/math/LumRect.hpp"

namespace lumen::dropdown {

using runtime::Ref;

Ref<LumUI9SliceSprite> makeBox(double w, double h) {
    // The sprite names its picture by asset id, so the picture has to be in the cache first. Ids
    // already cached are skipped, which makes repeated calls cheap.
    LumUIFormImages::install();
    const Ref<LumRect> r = LumRect::get(0, 0, w, h);
    // The grid keeps the one-pixel frame of the 16 x 16 picture out of the stretched middle, so
    // the frame stays thin at any size.
    auto box = runtime::make<LumUI9SliceSprite>(0, 0, runtime::Dynamic(LumUIFormImages::BOX), r.get(),
                                                std::vector<int32_t>{1, 1, 14, 14});
    // The rectangle goes back to its pool only after the constructor has read it, and must not be
    // used from here on.
    r->put();
    return box;
}

Ref<LumUISpriteButton> makeMarkButton() {
    LumUIFormImages::install();
    auto button = runtime::make<LumUISpriteButton>(
        0, 0, runtime::make<LumSprite>(0, 0, runtime::Dynamic(LumUIFormImages::DROPDOWN_MARK)).get());
    // The closing 18, 18 is one face of the 18 x 54 sheet. The 80 x 20 size is provisional, as
    // fitMarkButton makes the button square.
    button->loadGraphicSlice9(LumUITypedButton::Assets{{runtime::Dynamic(LumUIFormImages::BUTTON_THIN)}}, 80, 20,
                              LumUITypedButton::Grids{{std::vector<int32_t>{6, 6, 11, 11}}}, 0, -1, false, 18, 18);
    return button;
}

void fitMarkButton(LumUISpriteButton& button, double boxX, double boxWidth, double boxHeight, int32_t width,
                   double headerOffsetX) {
    button.resize(boxHeight, boxHeight);
    button.set_x(boxX + boxWidth - button.get_width());
    // The hit box spans the header; the drawn graphic, shifted by the offset, stays at the right.
    button.set_width(width);
    // A sprite is drawn at its position minus its offset. With width 120 and frameWidth 20 the
    // offset falls by 100, so the picture appears 100 pixels right of the hit box's left edge.
    button.offset.setX(button.offset.x() - (width - button.frameWidth));
    button.set_x(headerOffsetX);
    // The label is drawn by its own offset, so it needs the button's as well; otherwise the mark
    // would stay at the left end.
    if (button.label) button.label->offset.setX(button.label->offset.x() + button.offset.x());
}

// Rows of 120 x 20 give an entry of 118 x 19 at x 1, which leaves one pixel free on either side.
void dressEntry(LumUIButton& b, double rowWidth, double rowHeight) {
    LumUIFormImages::install();
    const LumUITypedButton::Grid grid = std::vector<int32_t>{1, 1, 3, 3};
    // One picture per state: normal, hovered, pressed. The first is fully transparent, so the
    // panel shows through an entry at rest.
    b.loadGraphicSlice9(LumUITypedButton::Assets{{runtime::Dynamic(LumUIFormImages::INVIS),
                                                  runtime::Dynamic(LumUIFormImages::HILIGHT),
                                                  runtime::Dynamic(LumUIFormImages::HILIGHT)}},
                        int32_t(rowWidth), int32_t(rowHeight), LumUITypedButton::Grids{{grid, grid, grid}}, 0);
    // Index 2 belongs to the pressed state. The size check covers buttons that carry fewer
    // offsets.
    if (b.labelOffsets.size() > 2) b.labelOffsets[2]->set_y(b.labelOffsets[2]->y - 1);
    b.up_color = 0xFF000000u;
    b.over_color = 0xFFFFFFFFu;
    b.down_color = 0xFFFFFFFFu;
    b.resize(rowWidth - 2, rowHeight - 1);
    if (LumUIText* t = b.getLabel()) t->set_alignment("left");
    b.autoCenterLabel();
    b.set_x(1);
    // Every state gets the same indent, so the label does not jump sideways on hover or press.
    for (const Ref<LumPoint>& p : b.labelOffsets) p->set_x(p->x + 2);
}

void assembleHeader(LumUIGroup& header, LumSprite& background, Ref<LumUIText>& text, LumUISpriteButton& button,
                    int32_t width) {
    fitMarkButton(button, background.x, background.get_width(), background.get_height(), width, header.offset.x());
    // The text is a reference to the caller's own Ref, so one made here is handed back through it.
    // A text that was passed in is still moved and recoloured below.
    if (!text) text = runtime::make<LumUIText>(0, 0, double(int32_t(background.get_width())));
    text->setPosition(2, 4);
    text->set_color(int32_t(0xFF000000));
    header.add(&background);
    header.add(&button);
    header.add(text.get());
}

Ref<LumUIButton> makeEntry(const std::string& label, const std::string& id, double rowWidth, double rowHeight) {
    auto b = runtime::make<LumUIButton>(0, 0, label);
    b->broadcastToLumUI = false;
    // The name serves as the item's id: entryNamed compares it, so renaming a button changes which
    // id finds it.
    b->name = id;
    dressEntry(*b, rowWidth, rowHeight);
    return b;
}

// Appends without clearing, so a list that already has entries would keep them in front of the new
// ones. A null among the given buttons keeps its slot.
void fillEntries(Entries& list, const Items& items, const Entries& buttons, const MakeEntry& make, double rowWidth,
                 double rowHeight) {
    if (!list) list.emplace();
    if (items) {
        for (size_t i = 0; i < items->size(); ++i) {
            const StrNameLabel& item = *(*items)[i];
            list->push_back(make(int32_t(i), item.label.value_or(""), item.name.value_or("")));
        }
    } else if (buttons) {
        for (const Ref<LumUIButton>& b : *buttons) {
            list->push_back(b);
            if (!b) continue;
            b->resize(rowWidth, rowHeight);
            b->set_x(1);
        }
    }
}

void mountParts(LumUIGroup& owner, LumSprite& panel, const Entries& list, LumUIGroup& header) {
    panel.set_visible(false);
    owner.add(&panel);
    if (list)
        for (const Ref<LumUIButton>& b : *list) {
            if (!b) continue;
            owner.add(b.get());
            b->set_visible(false);
        }
    owner.add(&header);
}

// With three entries and two items, the first two are relabelled and the third is destroyed.
// Absent items change nothing, whereas an empty vector removes every entry. No positions are set
// here, so the caller has to lay out the rows afterwards.
void refillEntries(LumUIGroup& owner, Entries& list, const Items& items, const MakeEntry& make) {
    if (!items) return;
    if (!list) list.emplace();
    for (size_t i = 0; i < items->size(); ++i) {
        const StrNameLabel& item = *(*items)[i];
        if (i < list->size() && (*list)[i]) {
            LumUIButton& b = *(*list)[i];
            // A reused entry keeps its place and visibility; only its label and id change, so an
            // open list stays open.
            relabel(&b, item.label.value_or(""));
            b.name = item.name.value_or("");
        } else {
            Ref<LumUIButton> b = make(int32_t(i), item.label.value_or(""), item.name.value_or(""));
            if (i < list->size()) (*list)[i] = b;  // a null slot is filled in place
            else list->push_back(b);
            owner.add(b.get());
            b->set_visible(false);
        }
    }
    while (list->size() > items->size()) {
        // This local reference keeps the button alive after pop_back, until it has left the group
        // and been destroyed.
        Ref<LumUIButton> b = list->back();
        list->pop_back();
        if (!b) continue;
        b->set_visible(false);
        b->set_active(false);
        owner.remove(b.get(), true);
        b->destroy();
    }
}

std::string labelText(const LumUIButton& b) {
    const LumUIText* t = b.getLabel();
    return t ? t->text : std::string();
}

void relabel(LumUIButton* b, const std::string& label) {
    if (!b) return;
    if (LumUIText* t = b->getLabel()) t->set_text(label);
}

// Null can mean an absent list, an index out of range or an empty slot; callers cannot tell which.
LumUIButton* entryAt(const Entries& list, int32_t i) {
    if (!list || i < 0 || size_t(i) >= list->size()) return nullptr;
    return (*list)[size_t(i)].get();
}

// The first match wins, so of several entries with the same id only the earliest can be found.
LumUIButton* entryNamed(const Entries& list, const std::optional<std::string>& id) {
    if (list)
        for (const Ref<LumUIButton>& b : *list)
            if (b && b->name == id) return b.get();
    return nullptr;
}

// labelText gives "" for a button without a label, so the getLabel test stops such a button from
// matching an empty search.
LumUIButton* entryLabelled(const Entries& list, const std::string& label) {
    if (list)
        for (const Ref<LumUIButton>& b : *list)
            if (b && b->getLabel() && labelText(*b) == label) return b.get();
    return nullptr;
}

// Null slots yield false rather than being left out, so the flags line up with the list by index.
std::vector<bool> shownEntries(const Entries& list) {
    std::vector<bool> shown;
    if (list)
        for (const Ref<LumUIButton>& b : *list) shown.push_back(b && b->visible);
    return shown;
}

void restoreShown(const Entries& list, const std::vector<bool>& shown) {
    if (!list) return;
    // If the list changed length since the flags were taken, only the part both have in common is
    // restored.
    for (size_t i = 0; i < list->size() && i < shown.size(); ++i)
        if ((*list)[i]) (*list)[i]->set_visible(shown[i]);
}

// {"Red", "Blue"} gives the ids "Red" and "Blue", or "0" and "1" with useIndexAsId. Repeated texts
// need the index form to get distinct ids.
std::vector<Ref<StrNameLabel>> makeStrIdLabelArray(const std::vector<std::string>& texts, bool useIndexAsId) {
    std::vector<Ref<StrNameLabel>> out;
    out.reserve(texts.size());
    for (size_t i = 0; i < texts.size(); ++i)
        out.push_back(runtime::make<StrNameLabel>(useIndexAsId ? std::to_string(i) : texts[i], texts[i]));
    return out;
}

}  // namespace lumen::dropdown
