// The widget list's layout pass: counts and labels of the arrows while scrolling, widgets
// tested one by one in a row, and arrows that are not text buttons.

#include <gtest/gtest.h>

#include "lumen/addons/ui/LumUIButton.hpp"
#include "lumen/addons/ui/LumUIList.hpp"
#include "lumen/addons/ui/LumUISpriteButton.hpp"
#include "lumen/addons/ui/LumUIText.hpp"
#include "lumen/text/text_fixture.hpp"

using lumen::LumSprite;
using lumen::LumUIList;
using runtime::make;
using runtime::Ref;

namespace {

// Each sprite gets a real graphic, because the layout places widgets by their width and height.
std::vector<Ref<LumSprite>> sized(std::initializer_list<std::pair<int, int>> sizes) {
    std::vector<Ref<LumSprite>> out;
    for (auto [w, h] : sizes) {
        auto s = make<LumSprite>();
        s->makeGraphic(w, h);
        out.push_back(s);
    }
    return out;
}

// Pass only an arrow that is a LumUIButton, since the cast result is used at once; "?" means that
// button has no label.
std::string label(const Ref<lumen::LumUITypedButton>& b) {
    auto* t = dynamic_cast<lumen::LumUIButton*>(b.get())->getLabel();
    return t ? t->text : std::string("?");
}

class ListLayout : public text_test::TextTest {};

// Widgets 10 high in a box 40 high: four fit, so six are left over. After one step the counts are
// 1 before, 4 shown and 5 after, which is ten again.
TEST_F(ListLayout, TenWidgetsOfWhichFourFitScrollByOne) {
    std::vector<std::pair<int, int>> tenSizes(10, {20, 10});
    std::vector<Ref<LumSprite>> ws;
    for (auto [w, h] : tenSizes) ws.push_back(sized({{w, h}})[0]);
    auto list = make<LumUIList>(0, 0, ws, 0, 40);
    EXPECT_EQ(list->amountPrevious, 0);
    EXPECT_EQ(list->amountNext, 6);
    EXPECT_TRUE(list->hasThis(list->nextButton.get()));
    EXPECT_FALSE(list->hasThis(list->prevButton.get()));
    EXPECT_EQ(label(list->nextButton), "6 more...");
    list->onClick(1);
    EXPECT_EQ(list->scrollIndex, 1);
    EXPECT_EQ(list->amountPrevious, 1);
    EXPECT_EQ(list->amountNext, 5);
    EXPECT_TRUE(list->hasThis(list->prevButton.get()));
    EXPECT_EQ(label(list->prevButton), "1 more...");
    // Positions count from the first widget shown: with scrollIndex 1, widget 1 is at 0 and widget
    // 4 at (4 - 1) * 10 = 30.
    EXPECT_EQ(ws[1]->y, 0);
    EXPECT_EQ(ws[4]->y, 30);
    EXPECT_FALSE(ws[5]->visible);
}

// The box is 100 wide. 60 fits, 60 + 50 = 110 does not, but 60 + 30 = 90 does, so the third widget
// closes up to x = 10 + 60 = 70.
TEST_F(ListLayout, InARowEachWidgetIsTestedOnItsOwn) {
    auto ws = sized({{60, 10}, {50, 10}, {30, 10}});
    auto list = make<LumUIList>(10, 20, ws, 100, 0, std::nullopt, LumUIList::STACK_HORIZONTAL);
    EXPECT_TRUE(ws[0]->visible);
    EXPECT_EQ(ws[0]->x, 10);
    EXPECT_FALSE(ws[1]->visible);
    EXPECT_FALSE(ws[1]->active);
    // A widget that does not fit is not placed: it stays at 0, 0 and does not get the list's
    // origin of 10, 20.
    EXPECT_EQ(ws[1]->x, 0);
    EXPECT_EQ(ws[1]->y, 0);
    EXPECT_TRUE(ws[2]->visible);
    EXPECT_EQ(ws[2]->x, 70);
    EXPECT_EQ(ws[2]->y, 20);
    EXPECT_EQ(list->amountNext, 0);
    EXPECT_FALSE(list->hasThis(list->nextButton.get())) << "the hidden middle widget counts for nothing";
}

// Two of the five widgets fit in a height of 20, so the next arrow is needed. The list must not
// replace the arrow's sprite label with a "more" text.
TEST_F(ListLayout, ASpriteButtonArrowIsPlacedButKeepsItsLabel) {
    auto face = make<LumSprite>();
    face->makeGraphic(12, 12);
    auto arrow = make<lumen::LumUISpriteButton>(0, 0, face.get());
    std::vector<std::pair<int, int>> sizes(5, {20, 10});
    std::vector<Ref<LumSprite>> ws;
    for (auto s : sizes) ws.push_back(sized({s})[0]);
    auto list = make<LumUIList>(0, 0, ws, 0, 20, std::nullopt, LumUIList::STACK_VERTICAL, 0, nullptr, nullptr,
                                nullptr, arrow.get());
    EXPECT_EQ(list->nextButton.get(), arrow.get());
    EXPECT_TRUE(list->hasThis(arrow.get()));
    EXPECT_EQ(arrow->label.get(), face.get());
    EXPECT_EQ(arrow->y, 22);  // below the box, 2 pixels away
    arrow->onUp->fire();      // wired to scroll on
    EXPECT_EQ(list->scrollIndex, 1);
}

}  // namespace
