// Radio groups: choices built from ids and labels, one choice at a time by clicks pushed into
// a running game or by code, inactive choices and their style, fixed-size scrolling.

#include <gtest/gtest.h>

#include "lumen/addons/ui/CheckStyle.hpp"
#include "lumen/addons/ui/FontDef.hpp"
#include "lumen/addons/ui/BorderDef.hpp"
#include "lumen/addons/ui/LumUIButton.hpp"
#include "lumen/addons/ui/LumUICheckBox.hpp"
#include "lumen/addons/ui/LumUIList.hpp"
#include "lumen/addons/ui/LumUIRadioGroup.hpp"
#include "lumen/addons/ui/LumUIText.hpp"
#include "lumen/math/LumPoint.hpp"
#include "lumen/ui/w-button/WidgetWindow.hpp"
#include "platform/BitmapData.hpp"

using lumen::LumUICheckBox;
using lumen::LumUIRadioGroup;
using runtime::Dynamic;
using runtime::make;
using runtime::Ref;

namespace {

// Builds groups of three choices and reads them back compactly: picked collects the ids passed to
// the callback, and checks() draws the state of the boxes.
class RadioWindow : public wbutton::WidgetWindow {
protected:
    Ref<LumUIRadioGroup> make3(double x = 20, double y = 20) {
        auto g = make<LumUIRadioGroup>(x, y, LumUIRadioGroup::Strings{"a", "b", "c"}, std::nullopt,
                                       [this](std::string id) { picked += id + " "; });
        g->params = Dynamic::array({Dynamic(std::string("mode"))});
        add(g.get());
        frame();
        return g;
    }
    // One character per radio in list order, x for checked. Hidden radios are included, so the
    // string can be longer than the current list of ids.
    std::string checks(LumUIRadioGroup& g) {
        std::string s;
        for (const auto& c : g.getRadios()) s += c->checked ? "x" : "-";
        return s;
    }
    std::string picked;
};

TEST_F(RadioWindow, ChoicesAreBuiltFromIds) {
    auto g = make<LumUIRadioGroup>(0, 0, LumUIRadioGroup::Strings{"a", "b", "c"},
                                   LumUIRadioGroup::Strings{"Apple"});
    // Just one label is given for three ids. The choices without one show their id in angle
    // brackets.
    ASSERT_EQ(g->get_numRadios(), 3);
    EXPECT_EQ(g->getRadios()[0]->get_text(), "Apple");
    EXPECT_EQ(g->getRadios()[1]->get_text(), "<b>");
    EXPECT_EQ(g->getRadios()[2]->get_text(), "<c>");
    EXPECT_EQ(g->getRadios()[1]->y, 25);
    EXPECT_EQ(g->getRadios()[2]->y, 50);
    const double choiceW = g->getRadios()[0]->get_width(), choiceH = g->getRadios()[2]->get_height();
    EXPECT_EQ(g->_list->get_width(), choiceW + 5);
    // Rows start 25 apart, so the last one begins at 50; its own height and a margin of 5 complete
    // the list's height.
    EXPECT_EQ(g->_list->get_height(), 50 + choiceH + 5);
    EXPECT_EQ(g->getRadios()[0]->box->get_width(), 11);  // the radio images
    EXPECT_FALSE(g->getRadios()[0]->broadcastToLumUI);
    // The index is 0 although no box is checked, so an index of 0 alone does not prove that a
    // choice was made.
    EXPECT_EQ(g->get_selectedIndex(), 0);
    EXPECT_EQ(checks(*g), "---");  // nothing checked before a selection
    // Positions outside the list give an empty result or false instead of failing.
    EXPECT_EQ(g->getId(5), std::nullopt);
    EXPECT_EQ(g->getLabel(-1), std::nullopt);
    EXPECT_FALSE(g->getIsVisible(3));
}

// The clickable row of a choice ends where its label text ends: clicks go at x 30.
TEST_F(RadioWindow, AClickSelectsOneAndReports) {
    auto g = make3();
    takeNames();
    // The group is at y 20 and rows are 25 apart, so the second starts at 45 and the third at 70.
    // Clicks at y 50 and 75 fall 5 pixels into them.
    click(30, 50);  // the second row
    EXPECT_EQ(checks(*g), "-x-");
    EXPECT_EQ(g->get_selectedIndex(), 1);
    EXPECT_EQ(picked, "b ");
    std::vector<wbutton::SentEvent> sent = take();
    // The pointer refers to an element of sent, which therefore must not be changed while radio is
    // in use.
    const wbutton::SentEvent* radio = nullptr;
    for (const auto& e : sent) {
        // The boxes have their own broadcast switched off, so a click is reported through the
        // group and not a second time by the box.
        EXPECT_NE(e.name, "click_check_box");
        if (e.name == "click_radio_group") radio = &e;
    }
    ASSERT_NE(radio, nullptr);
    EXPECT_EQ(radio->sender, g.get());
    EXPECT_EQ(radio->data.toString(), "b");
    EXPECT_EQ(radio->params.arr().items[0].toString(), "mode");
    // The row still reports its own click after the group's event.
    EXPECT_EQ(sent.back().name, "click_button");

    // The checked one again: it stays checked and reports again.
    moveTo(300, 200);
    // The first click's events are already taken; this drops those of the pointer move, so the
    // later search sees the second click alone.
    takeNames();
    click(30, 50);
    EXPECT_EQ(checks(*g), "-x-");
    EXPECT_EQ(picked, "b b ");
    EXPECT_NE(takeNames().find("click_radio_group"), std::string::npos);

    click(30, 75);
    EXPECT_EQ(checks(*g), "--x");
}

TEST_F(RadioWindow, SelectionsByCode) {
    auto g = make3();
    EXPECT_EQ(g->set_selectedId(std::string("c")), "c");
    EXPECT_EQ(checks(*g), "--x");
    // Labels compare against the label list; "<a>" is only what the choice shows.
    EXPECT_EQ(g->set_selectedLabel(std::string("<a>")), std::nullopt);
    // A failed lookup clears the selection: "c" was checked before and is not kept.
    EXPECT_EQ(checks(*g), "---");
    g->updateRadios(LumUIRadioGroup::Strings{"a", "b", "c"}, LumUIRadioGroup::Strings{"A", "B", "C"});
    // Now that a label list exists, the same kind of lookup finds "A" and checks the first choice.
    EXPECT_EQ(g->set_selectedLabel(std::string("A")), "A");
    EXPECT_EQ(checks(*g), "x--");
    EXPECT_EQ(g->set_selectedId(std::string("zz")), std::nullopt);
    EXPECT_EQ(g->get_selectedIndex(), -1);
    EXPECT_EQ(checks(*g), "---");
    // An index past the end is turned into -1, the value for no selection.
    EXPECT_EQ(g->set_selectedIndex(7), -1);
    // Selections by code stay silent; the frame gives a delayed report the chance to show up
    // before the checks.
    frame();
    EXPECT_EQ(picked, "");
    EXPECT_EQ(takeNames().find("click_radio_group"), std::string::npos);

    g->updateRadios(LumUIRadioGroup::Strings{"a", "a"}, std::nullopt);
    // Shrinking the list hides the surplus radio instead of removing it, so the count stays at 3.
    EXPECT_EQ(g->get_numRadios(), 3);
    EXPECT_FALSE(g->getRadios()[2]->visible);
    g->set_selectedId(std::string("a"));
    // With equal ids every match is checked, and the index reported is that of the last match,
    // here 1.
    EXPECT_EQ(checks(*g), "xx-");
    EXPECT_EQ(g->get_selectedIndex(), 1);
    // The index is accepted because a third radio still exists, but only two ids remain, so there
    // is no id to return.
    EXPECT_EQ(g->set_selectedIndex(2), 2);
    EXPECT_EQ(g->get_selectedId(), std::nullopt);

    EXPECT_TRUE(g->updateLabel(1, "Second"));
    EXPECT_EQ(g->getRadios()[1]->get_text(), "Second");
    EXPECT_TRUE(g->updateLabel(-1, "x"));
    // Index 3 is one past the last radio and is refused; updateId below refuses it too.
    EXPECT_FALSE(g->updateLabel(3, "x"));
    EXPECT_TRUE(g->updateId(0, "z"));
    EXPECT_EQ(g->getId(0), "z");
    EXPECT_FALSE(g->updateId(3, "q"));
}

TEST_F(RadioWindow, InactiveChoices) {
    auto g = make3();
    auto grey = make<lumen::CheckStyle>(0x808080, nullptr, std::nullopt, 0x808080);
    g->set_inactiveStyle(grey.get());
    // The style is set before the choice is switched off, and its grey then shows on the box.
    g->setRadioActive(1, false);
    EXPECT_FALSE(g->getRadios()[1]->active);
    EXPECT_EQ(g->getRadios()[1]->box->color & 0xFFFFFF, 0x808080);
    // An inactive row swallows the click: no box changes and the callback does not run.
    click(30, 50);
    EXPECT_EQ(checks(*g), "---");
    EXPECT_EQ(picked, "");
    g->setRadioActive(1, true);
    EXPECT_TRUE(g->getRadios()[1]->active);

    // Not clickable: the choices go inactive; made active again, a click only flips its box.
    g->set_clickable(false);
    for (const auto& c : g->getRadios()) EXPECT_FALSE(c->active);
    // This makes the rows take clicks again while the group itself stays unclickable, so the box
    // flips but neither the callback nor the group's event follows.
    g->updateActives();
    moveTo(300, 200);
    takeNames();
    click(30, 50);
    EXPECT_EQ(checks(*g), "-x-");
    EXPECT_EQ(picked, "");
    EXPECT_EQ(takeNames().find("click_radio_group"), std::string::npos);
}

TEST_F(RadioWindow, AFixedSizeGroupScrolls) {
    auto g = make3();
    g->updateRadios(LumUIRadioGroup::Strings{"a", "b", "c", "d"}, std::nullopt);
    g->fixedSize = true;
    const double h = g->getRadios()[0]->get_height();
    // Room for exactly two of the four choices, so two stay visible and the other two are counted
    // on the next button as "2 more...".
    g->set_height(2 * h);
    EXPECT_TRUE(g->getRadios()[0]->visible);
    EXPECT_TRUE(g->getRadios()[1]->visible);
    EXPECT_EQ(g->getRadios()[1]->y, g->getRadios()[0]->y + h);
    EXPECT_FALSE(g->getRadios()[2]->visible);
    EXPECT_EQ(g->_list->amountNext, 2);
    // The cast is needed to reach the label, and the assert below covers a button of another type.
    auto* next = dynamic_cast<lumen::LumUIButton*>(g->_list->nextButton.get());
    ASSERT_NE(next, nullptr);
    EXPECT_EQ(next->getLabel()->text, "2 more...");
    const Ref<lumen::LumPoint> p = g->setLineScroll(1);
    // Scrolled by one with two of four shown, one choice is hidden above and one below (4 - 2 - 1
    // = 1).
    EXPECT_EQ(p->x, 1);
    EXPECT_EQ(p->y, 1);
    p->put();
    EXPECT_FALSE(g->getRadios()[0]->visible);
    EXPECT_TRUE(g->getRadios()[2]->visible);
}

TEST_F(RadioWindow, TheDotShowsOnTheChosenBox) {
    auto g = make3();
    // Counts black pixels in the middle 5 x 5 of a radio image whose top is y0. The image is 11
    // wide and starts at x 20, so the square begins 3 in, at x 23 and y0 + 3, and leaves out the
    // ring.
    auto darkIn = [this](int y0) {
        const Ref<platform::BitmapData> px = screen();
        int dark = 0;
        for (int y = y0 + 3; y < y0 + 8; ++y)
            for (int x = 23; x < 28; ++x)
                if ((px->getPixel32(x, y) & 0xFFFFFF) == 0) ++dark;
        return dark;
    };
    moveTo(300, 200);
    EXPECT_EQ(darkIn(45), 0);  // a white disc
    click(30, 50);
    moveTo(300, 200);
    // At most 25 pixels can be dark. A round dot need not fill the corners, so more than 15 is
    // enough.
    EXPECT_GT(darkIn(45), 15);
    // The first row's box at y 20 must stay empty, which shows that the dot belongs to the chosen
    // row.
    EXPECT_EQ(darkIn(20), 0);
}

}  // namespace
