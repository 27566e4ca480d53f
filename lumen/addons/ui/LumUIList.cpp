/*
 * Lays out a scrolling stack of widgets and the two arrows at its ends. Nearly everything leads to
 * refreshList: the setters store a value and call it, and it places the members that fit, parks
 * the others and counts what lies beyond. The arrows are members of the group only while shown, so
 * each refresh takes them out before it walks the members and puts them back through safeAdd.
 * While _skipRefresh is set, refreshList does nothing, which lets several changes share one
 * layout.
 */
#include "lumen/addons/ui/LumUIList.hpp"

#include <cmath>

#include "lumen/addons/ui/LumUIButton.hpp"
#include "lumen/addons/ui/LumUIImages.hpp"
#include "lumen/addons/ui/LumUISpriteButton.hpp"
#include "lumen/addons/ui/LumUIText.hpp"
#include "lumen/math/LumPoint.hpp"
#include "lumen/text/LumTextAlign.hpp"
#include "lumen/util/LumDestroyUtil.hpp"

namespace lumen {

using runtime::Dynamic;
using runtime::Ref;

LumUIList::LumUIList(double x, double y, std::optional<std::vector<Ref<LumSprite>>> widgets, double W, double H,
                     std::optional<std::string> more, int32_t stackingArg, double spacingArg, LumPoint* prevOffset,
                     LumPoint* nextOffset, LumUITypedButton* prev, LumUITypedButton* next)
    : LumUIGroup(x, y) {
    // _skipRefresh starts out true, so the adds below trigger no layout while size and arrows are
    // still missing. Stacking and moreString have to be set before takeArrow, because dressArrow
    // picks the image and writes the label from them.
    stacking = stackingArg;
    spacing = spacingArg;
    if (widgets)
        for (const Ref<LumSprite>& w : *widgets) add(w.get());
    // The list takes over the points it is given: destroy hands them to LumDestroyUtil::put.
    prevButtonOffset = Ref<LumPoint>(prevOffset);
    nextButtonOffset = Ref<LumPoint>(nextOffset);
    moreString = more ? *more : std::string(DEFAULT_MORE);
    takeArrow(prevButton, prev, true);
    takeArrow(nextButton, next, false);
    if (!prevButtonOffset) prevButtonOffset = LumPoint::get(0, 0);
    if (!nextButtonOffset) nextButtonOffset = LumPoint::get(0, 0);
    // From here on refreshes count; setSize then does the first layout.
    _skipRefresh = false;
    setSize(W, H);
}

LumUIList::~LumUIList() = default;

// A missing arrow is built and dressed here. A given one keeps its look and gets just the click
// callback, and that only if it is a LumUIButton or a LumUISpriteButton. The callbacks hold a bare
// pointer to the list, which is why destroy clears them.
void LumUIList::takeArrow(Ref<LumUITypedButton>& slot, LumUITypedButton* given, bool previous) {
    const int32_t step = previous ? -1 : 1;
    if (!given) {
        auto arrow = runtime::make<LumUIButton>(0, 0, std::string(" "), [this, step] { onClick(step); });
        dressArrow(arrow.get(), previous);
        slot = arrow;
        return;
    }
    slot = Ref<LumUITypedButton>(given);
    if (dynamic_cast<LumUIButton*>(given) || dynamic_cast<LumUISpriteButton*>(given))
        given->onUp->callback = [this, step] { onClick(step); };
}

void LumUIList::dressArrow(LumUITypedButton* arrow, bool previous) {
    // The arrow images have to be in the cache before they are loaded by id below.
    LumUIImages::install();
    const bool row = stacking == STACK_HORIZONTAL;
    const char* image = row ? (previous ? LumUIImages::ARROW_LEFT : LumUIImages::ARROW_RIGHT)
                            : (previous ? LumUIImages::ARROW_UP : LumUIImages::ARROW_DOWN);
    arrow->loadGraphicsUpOverDown(Dynamic(std::string(image)));
    auto* label = dynamic_cast<LumUIText*>(arrow->label.get());
    if (!label) return;
    label->set_fieldWidth(100);
    label->set_width(100);
    // A placeholder count of 0, so that the label has text before its size is read below;
    // refreshList writes the real number.
    label->set_text(getMoreString(0));
    const double bw = arrow->get_width(), bh = arrow->get_height();
    // In a row the label sits 2 pixels under the arrow, and the "previous" one ends at the arrow's
    // right edge: an arrow 20 wide and a label 100 wide give the offset -80. In a column the label
    // stands 2 pixels to the right, and the "previous" one lines up with the arrow's bottom edge.
    if (row) {
        arrow->setAllLabelOffsets(previous ? bw - label->get_width() : 0, bh + 2);
    } else {
        arrow->setAllLabelOffsets(0, 0);
        arrow->setCenterLabelOffset(bw + 2, previous ? bh - label->get_height() : 0);
    }
    label->set_alignment(row && previous ? LumTextAlign::RIGHT : LumTextAlign::LEFT);
}

int32_t LumUIList::set_scrollIndex(int32_t value) {
    scrollIndex = value;
    refreshList();
    return value;
}

int32_t LumUIList::set_stacking(int32_t value) {
    stacking = value;
    refreshList();
    return value;
}

double LumUIList::set_spacing(double value) {
    spacing = value;
    refreshList();
    return value;
}

std::string LumUIList::set_moreString(const std::string& value) {
    moreString = value;
    refreshList();
    return value;
}

// Changes the window alone: the group's own setter is not called, so the widgets keep their sizes.
double LumUIList::set_width(double value) {
    width = value;
    refreshList();
    return value;
}

double LumUIList::set_height(double value) {
    height = value;
    refreshList();
    return value;
}

bool LumUIList::set_visible(bool value) {
    LumUIGroup::set_visible(value);
    refreshList();
    return value;
}

LumSprite* LumUIList::add(LumSprite* sprite) {
    LumSprite* added = LumUIGroup::add(sprite);
    refreshList();
    return added;
}

// Adds without a refresh. refreshList needs this for its arrows, since add would call refreshList
// again without end.
LumSprite* LumUIList::safeAdd(LumSprite* sprite) { return LumUIGroup::add(sprite); }

void LumUIList::onClick(int32_t step) {
    set_scrollIndex(scrollIndex + step);
    refreshList();
}

std::string LumUIList::getMoreString(int32_t count) const {
    std::string s = moreString;
    const std::string n = std::to_string(count);
    // Replaces each "<X>" and goes on searching behind the number just written: "<X> more..." with
    // 3 becomes "3 more...".
    for (size_t at = s.find("<X>"); at != std::string::npos; at = s.find("<X>", at + n.size())) s.replace(at, 3, n);
    return s;
}

void LumUIList::setSize(double w, double h) {
    // The old flag is put back rather than cleared, so a call made inside a caller's own batch
    // stays quiet. Otherwise both setters together cost one layout.
    const bool wasSkipping = _skipRefresh;
    _skipRefresh = true;
    set_width(w);
    set_height(h);
    _skipRefresh = wasSkipping;
    refreshList();
}

void LumUIList::refreshList() {
    if (_skipRefresh) return;
    autoBounds = false;
    // With the arrows out, the indices and the count below cover the widgets alone.
    if (prevButton && hasThis(prevButton.get())) remove(prevButton.get(), true);
    if (nextButton && hasThis(nextButton.get())) remove(nextButton.get(), true);
    const bool row = stacking == STACK_HORIZONTAL;
    // The arrow is outside the group at this point, and its position leaves out the list's own x
    // and y, which the widgets below include. It ends 2 pixels before the window: in a row, an
    // arrow 20 wide with offset 0 gets x = -22.
    if (prevButton) {
        const double px = row ? prevButtonOffset->x - prevButton->get_width() - 2 : prevButtonOffset->x;
        const double py = row ? prevButtonOffset->y : prevButtonOffset->y - prevButton->get_height() - 2;
        prevButton->set_x(std::trunc(px));
        prevButton->set_y(std::trunc(py));
    }
    if (nextButton) {
        const double nx = row ? nextButtonOffset->x + width + 2 : nextButtonOffset->x;
        const double ny = row ? nextButtonOffset->y : nextButtonOffset->y + height + 2;
        nextButton->set_x(std::trunc(nx));
        nextButton->set_y(std::trunc(ny));
    }
    double xx = 0, yy = 0;
    int32_t lastShown = 0;
    const size_t count = _sprites ? _sprites->size() : 0;
    for (size_t i = 0; i < count; ++i) {
        LumSprite* w = (*_sprites)[i].get();
        if (!w) continue;
        bool show = false;
        // Fit test for a column 100 high, widgets 40 high and spacing 5: the first two start at 0
        // and 45 and end at 40 and 85, the third would end at 130 and is hidden. A window size of
        // 0 or less sets no limit. A hidden widget takes up no room.
        if (int32_t(i) >= scrollIndex) {
            if (stacking == STACK_VERTICAL) show = w->get_height() + yy <= height || height <= 0;
            else show = w->get_width() + xx <= width || width <= 0;
        }
        if (show) {
            lastShown = int32_t(i);
            w->set_active(true);
            w->set_visible(true);
            w->set_x(x + xx);
            w->set_y(y + yy);
            if (stacking == STACK_VERTICAL) yy += w->get_height() + spacing;
            else xx += w->get_width() + spacing;
        } else {
            w->set_y(0);
            w->set_x(0);
            w->set_active(false);
            w->set_visible(false);
        }
    }
    amountPrevious = scrollIndex;
    // With 10 widgets, scroll index 2 and index 5 shown last, 2 lie before and 10 - 5 - 1 = 4
    // after.
    amountNext = int32_t(count) - lastShown - 1;
    if (amountPrevious > 0 && prevButton) {
        // Only a LumUIButton has its label rewritten with the count; other kinds of arrow keep
        // theirs.
        safeAdd(prevButton.get());
        if (auto* b = dynamic_cast<LumUIButton*>(prevButton.get()))
            if (LumUIText* label = b->getLabel()) label->set_text(getMoreString(amountPrevious));
    }
    if (amountNext > 0 && nextButton) {
        safeAdd(nextButton.get());
        if (auto* b = dynamic_cast<LumUIButton*>(nextButton.get()))
            if (LumUIText* label = b->getLabel()) label->set_text(getMoreString(amountNext));
    }
}

void LumUIList::destroy() {
    // A hidden arrow outlives the list: it must not call back into it.
    for (const Ref<LumUITypedButton>& arrow : {prevButton, nextButton})
        if (arrow && arrow->onUp) arrow->onUp->callback = nullptr;
    // With the references gone, a refresh set off during the base class's teardown finds no arrow
    // to place.
    prevButton = nullptr;
    nextButton = nullptr;
    prevButtonOffset = LumDestroyUtil::put(prevButtonOffset);
    nextButtonOffset = LumDestroyUtil::put(nextButtonOffset);
    LumUIGroup::destroy();
}

}  // namespace lumen

#include "lumen/addons/ui/interfaces/ListConv.hpp"

RT_REFLECT(lumen::LumUIList, "lumen.addons.ui.LumUIList", lumen::LumUIGroup) {
    using L = lumen::LumUIList;
    using runtime::arg;
    using runtime::opt;
    // The offsets and the arrows are plain fields without a setter: a change to them shows at the
    // next refreshList.
    b.constructor<double, double, std::optional<std::vector<runtime::Ref<lumen::LumSprite>>>, double, double,
                  std::optional<std::string>, int32_t, double, lumen::LumPoint*, lumen::LumPoint*,
                  lumen::LumUITypedButton*, lumen::LumUITypedButton*>(
         arg("X", 0.0), arg("Y", 0.0), opt("Widgets"), arg("W", 0.0), arg("H", 0.0), opt("MoreString"),
         arg("Stacking", L::STACK_VERTICAL), arg("Spacing", 0.0), opt("PrevButtonOffset"), opt("NextButtonOffset"),
         opt("PrevButton"), opt("NextButton"))
        .staticField("STACK_HORIZONTAL", &L::STACK_HORIZONTAL)
        .staticField("STACK_VERTICAL", &L::STACK_VERTICAL)
        .field("scrollIndex", &L::scrollIndex)
        .property("scrollIndex", nullptr, &L::set_scrollIndex)
        .field("stacking", &L::stacking)
        .property("stacking", nullptr, &L::set_stacking)
        .field("spacing", &L::spacing)
        .property("spacing", nullptr, &L::set_spacing)
        .field("prevButtonOffset", &L::prevButtonOffset)
        .field("nextButtonOffset", &L::nextButtonOffset)
        .field("prevButton", &L::prevButton)
        .field("nextButton", &L::nextButton)
        .field("moreString", &L::moreString)
        .property("moreString", nullptr, &L::set_moreString)
        .field("amountPrevious", &L::amountPrevious)
        .field("amountNext", &L::amountNext)
        .field("_skipRefresh", &L::_skipRefresh)
        .method("safeAdd", &L::safeAdd, arg("X"))
        .method("refreshList", &L::refreshList)
        .method("onClick", &L::onClick, arg("i"))
        .method("getMoreString", &L::getMoreString, arg("i"))
        .method("setSize", &L::setSize, arg("W"), arg("H"))
        .method("set_scrollIndex", &L::set_scrollIndex, arg("i"))
        .method("set_stacking", &L::set_stacking, arg("i"))
        .method("set_spacing", &L::set_spacing, arg("n"))
        .method("set_moreString", &L::set_moreString, arg("s"));
}
