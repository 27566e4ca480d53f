// The widget list: which widgets its window shows, where, the arrows and their counts, and
// scrolling with a click on an arrow pushed into a running game.

#include <gtest/gtest.h>

#include "lumen/addons/ui/LumUIButton.hpp"
#include "lumen/addons/ui/LumUIList.hpp"
#include "lumen/addons/ui/LumUIText.hpp"
#include "lumen/text/text_fixture.hpp"
#include "lumen/ui/w-button/WidgetWindow.hpp"

using lumen::LumSprite;
using lumen::LumUIList;
using runtime::make;
using runtime::Ref;

namespace {

// Makes one sprite per height. The caller keeps the references and can examine a widget after the
// list has hidden it.
std::vector<Ref<LumSprite>> widgets(std::initializer_list<int> heights, int width = 30) {
    std::vector<Ref<LumSprite>> out;
    for (int h : heights) {
        auto s = make<LumSprite>();
        s->makeGraphic(width, h);
        out.push_back(s);
    }
    return out;
}

// Expects an arrow that really is a LumUIButton, since the cast result is used without a null
// check. "?" stands for a button without a label.
std::string label(const Ref<lumen::LumUITypedButton>& b) {
    auto* t = dynamic_cast<lumen::LumUIButton*>(b.get())->getLabel();
    return t ? t->text : std::string("?");
}

class WidgetList : public text_test::TextTest {};

TEST_F(WidgetList, AnUnlimitedWindowShowsEverything) {
    auto ws = widgets({10, 20, 30});
    // Without a width or height nothing is cut off. Starting at y 7, the widgets follow at 7 + 10
    // = 17 and 17 + 20 = 37.
    auto list = make<LumUIList>(5, 7, ws);
    for (size_t i = 0; i < 3; ++i) EXPECT_TRUE(ws[i]->visible);
    EXPECT_EQ(ws[1]->y, 17);
    EXPECT_EQ(ws[2]->y, 37);
    EXPECT_EQ(ws[2]->x, 5);
    EXPECT_EQ(list->amountNext, 0);
    EXPECT_FALSE(list->hasThis(list->nextButton.get()));
    EXPECT_EQ(label(list->nextButton), "0 more...");

    auto empty = make<LumUIList>();
    EXPECT_EQ(empty->amountPrevious, 0);
    // The count fits widgets - 1 - index of the last one shown, with that index taken as 0 when
    // none is shown: 0 - 1 - 0 = -1.
    EXPECT_EQ(empty->amountNext, -1);
    EXPECT_FALSE(empty->hasThis(empty->prevButton.get()) || empty->hasThis(empty->nextButton.get()));
}

TEST_F(WidgetList, EachWidgetIsTestedOnItsOwn) {
    auto ws = widgets({10, 50, 10});
    // The window is 30 high and a width of 0 sets no limit. The 50 high widget does not fit and
    // takes up no room, so the third moves up to y 10. With index 2 shown last, amountNext is 3 -
    // 1 - 2 = 0 despite the hidden one.
    auto list = make<LumUIList>(0, 0, ws, 0, 30);
    EXPECT_TRUE(ws[0]->visible);
    EXPECT_EQ(ws[0]->y, 0);
    EXPECT_FALSE(ws[1]->visible);
    EXPECT_FALSE(ws[1]->active);
    EXPECT_EQ(ws[1]->x, 0);
    EXPECT_TRUE(ws[2]->visible);
    EXPECT_EQ(ws[2]->y, 10);
    EXPECT_EQ(list->amountNext, 0);
}

TEST_F(WidgetList, ScrollIndexBeyondAndBelow) {
    auto ws = widgets({10, 10, 10, 10});
    auto list = make<LumUIList>(0, 0, ws, 0, 30);
    // The index is not held to the number of widgets: 9 hides all four and counts as 9 previous
    // ones. With none shown, amountNext is 4 - 1 - 0 = 3.
    list->set_scrollIndex(9);
    for (const auto& w : ws) EXPECT_FALSE(w->visible);
    EXPECT_EQ(list->amountPrevious, 9);
    EXPECT_EQ(list->amountNext, 3);
    EXPECT_TRUE(list->hasThis(list->nextButton.get()));
    list->set_scrollIndex(-2);
    EXPECT_TRUE(ws[0]->visible);
    EXPECT_FALSE(list->hasThis(list->prevButton.get()));
}

TEST_F(WidgetList, TemplatesAndOddStacking) {
    auto ws = widgets({10, 10, 10, 10});
    auto list = make<LumUIList>(0, 0, ws, 0, 30, std::string(""));
    EXPECT_EQ(label(list->nextButton), "");
    // Setting the template relabels the arrows at once. A template without <X> is shown as it
    // stands, and the number replaces <X> wherever it occurs.
    list->set_moreString("more");
    EXPECT_EQ(label(list->nextButton), "more");
    list->set_moreString("<X> of <X>");
    EXPECT_EQ(list->getMoreString(3), "3 of 3");

    // A stacking value other than 0 and 1: a row of widgets, arrows placed as for a column.
    auto odd = make<LumUIList>(0, 0, widgets({10, 10, 10}, 30), 70, 40, std::nullopt, 2);
    // Two widgets of 30 fit into the width of 70, and a third would reach 90. The arrow still goes
    // below the window, at 40 + 2 = 42.
    EXPECT_EQ(odd->amountNext, 1);
    EXPECT_EQ(ws.size(), 4u);
    EXPECT_EQ(odd->nextButton->x, 0);
    EXPECT_EQ(odd->nextButton->y, 42);
}

TEST_F(WidgetList, AHiddenArrowOutlivesItsListSafely) {
    auto list = make<LumUIList>(0, 0, widgets({10}), 0, 30);
    Ref<lumen::LumUITypedButton> next = list->nextButton;
    ASSERT_FALSE(list->hasThis(next.get()));
    // The arrow is not a member of the list at this point, so destroy() has to clear its callback
    // separately from the members.
    list->destroy();
    list = nullptr;
    next->onUp->fire();  // no list to call back into any more
    EXPECT_FALSE(next->onUp->callback);
}

class WidgetListWindow : public wbutton::WidgetWindow {};

TEST_F(WidgetListWindow, TheNextArrowScrollsByOne) {
    auto ws = widgets({10, 10, 10, 10});
    auto list = make<LumUIList>(50, 50, ws, 0, 30);
    add(list.get());
    frame();
    EXPECT_TRUE(ws[2]->visible);
    EXPECT_FALSE(ws[3]->visible);
    EXPECT_EQ(list->amountNext, 1);
    ASSERT_TRUE(list->hasThis(list->nextButton.get()));
    EXPECT_EQ(label(list->nextButton), "1 more...");
    EXPECT_EQ(list->nextButton->x, 50);
    EXPECT_EQ(list->nextButton->y, 82);

    // The arrow is 18 high and starts at 50 + 30 + 2 = 82, so y 91 hits its middle.
    click(59, 91);
    EXPECT_EQ(list->scrollIndex, 1);
    EXPECT_FALSE(ws[0]->visible);
    // A hidden widget is put at x 0, not at the list's 50. The shown ones close up, so ws[1] takes
    // the place at y 50.
    EXPECT_EQ(ws[0]->x, 0);
    for (size_t i = 1; i < 4; ++i) {
        EXPECT_TRUE(ws[i]->visible) << i;
        EXPECT_EQ(ws[i]->y, 50 + 10 * double(i - 1)) << i;
    }
    EXPECT_TRUE(list->hasThis(list->prevButton.get()));
    EXPECT_EQ(label(list->prevButton), "1 more...");
    EXPECT_FALSE(list->hasThis(list->nextButton.get()));
    EXPECT_EQ(list->prevButton->y, 50 - 18 - 2);

    // The previous arrow takes it back.
    click(59, 39);
    EXPECT_EQ(list->scrollIndex, 0);
    EXPECT_FALSE(list->hasThis(list->prevButton.get()));
}

}  // namespace
