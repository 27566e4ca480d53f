// The drop-down list in a window: opening by a click on the header, choosing an item, closing
// by a press outside, the widget focus it holds while open, where the list opens, and
// refilling it.

#include <gtest/gtest.h>

#include <string>
#include <vector>

#include "lumen/LumG.hpp"
#include "lumen/addons/ui/LumUI9SliceSprite.hpp"
#include "lumen/addons/ui/LumUIButton.hpp"
#include "lumen/addons/ui/LumUIDropDownHeader.hpp"
#include "lumen/addons/ui/LumUIDropDownMenu.hpp"
#include "lumen/addons/ui/LumUISpriteButton.hpp"
#include "lumen/addons/ui/LumUIText.hpp"
#include "lumen/addons/ui/LumUITypedButton.hpp"
#include "lumen/addons/ui/StrNameLabel.hpp"
#include "lumen/ui/w-button/WidgetWindow.hpp"

using lumen::LumUIDropDownMenu;
using Dir = lumen::LumUIDropDownMenuDropDirection;
using runtime::make;
using runtime::Ref;

namespace {

class DropDownWindow : public wbutton::WidgetWindow {
protected:
    Ref<LumUIDropDownMenu> menu(double x, double y, std::vector<std::string> labels, bool indexIds = false) {
        auto m = make<LumUIDropDownMenu>(x, y, LumUIDropDownMenu::makeStrIdLabelArray(labels, indexIds),
                                         [this](const std::string& id) { picked += id + " "; });
        add(m.get());
        frame();
        return m;
    }
    std::string headerText(LumUIDropDownMenu& m) { return m.header->text->text; }
    std::string picked;
};

TEST_F(DropDownWindow, MakeStrIdLabelArray) {
    const auto byText = LumUIDropDownMenu::makeStrIdLabelArray({"Apple", "Pear"});
    ASSERT_EQ(byText.size(), 2u);
    EXPECT_EQ(*byText[1]->name, "Pear");
    EXPECT_EQ(*byText[1]->label, "Pear");
    const auto byIndex = LumUIDropDownMenu::makeStrIdLabelArray({"Apple", "Pear"}, true);
    EXPECT_EQ(*byIndex[0]->name, "0");
    EXPECT_EQ(*byIndex[1]->name, "1");
    auto m = menu(20, 20, {"Apple", "Pear"}, true);
    EXPECT_EQ(headerText(*m), "Apple");
    EXPECT_EQ(m->get_selectedId(), "0");
    EXPECT_EQ(m->get_selectedLabel(), "Apple");
}

TEST_F(DropDownWindow, ClickOpensChooseSelectsAndReports) {
    auto m = menu(20, 20, {"Apple", "Pear", "Plum"});
    m->set_params(runtime::Dynamic::array({runtime::Dynamic("fruit")}));
    auto other = make<lumen::LumUITypedButton>(200, 20);
    add(other.get());
    frame();
    EXPECT_FALSE(m->dropPanel->visible);
    click(60, 30);  // on the header, away from its arrow
    ASSERT_TRUE(m->dropPanel->visible);
    EXPECT_TRUE(m->getBtnByIndex(2)->visible);
    EXPECT_TRUE(other->skipButtonUpdate);  // the open list holds the focus
    takeNames();
    // Rows are 20 high below the 20-high header: item 2 is at y 80..100.
    click(60, 90);
    EXPECT_FALSE(m->dropPanel->visible);
    EXPECT_FALSE(m->getBtnByIndex(2)->visible);
    EXPECT_FALSE(other->skipButtonUpdate);
    EXPECT_EQ(m->get_selectedId(), "Plum");
    EXPECT_EQ(headerText(*m), "Plum");
    EXPECT_EQ(picked, "Plum ");
    auto events = take();
    std::string names;
    for (const auto& e : events) names += e.name + " ";
    // The header's arrow keeps its own button events; the items send none.
    EXPECT_EQ(names.find("click_dropdown"), names.rfind("click_dropdown"));
    bool found = false;
    for (const auto& e : events)
        if (e.name == "click_dropdown") {
            found = true;
            EXPECT_EQ(e.sender, m.get());
            EXPECT_EQ(e.data.toString(), "Plum");
            EXPECT_EQ(e.params.toString(), "[fruit]");
        }
    EXPECT_TRUE(found);
}

TEST_F(DropDownWindow, APressOutsideClosesAndOwnerDisabledWidgetsStayDisabled) {
    auto m = menu(20, 20, {"Apple", "Pear"});
    auto disabled = make<lumen::LumUITypedButton>(200, 20);
    disabled->set_skipButtonUpdate(true);  // the owner's choice
    add(disabled.get());
    frame();
    click(60, 30);
    ASSERT_TRUE(m->dropPanel->visible);
    click(300, 200);
    EXPECT_FALSE(m->dropPanel->visible);
    EXPECT_EQ(m->get_selectedId(), "Apple");
    EXPECT_EQ(picked, "");
    EXPECT_TRUE(disabled->skipButtonUpdate);
    // With its arrow skipped the list cannot be opened by the mouse.
    m->set_skipButtonUpdate(true);
    click(60, 30);
    EXPECT_FALSE(m->dropPanel->visible);
}

TEST_F(DropDownWindow, WhereTheListOpens) {
    ASSERT_EQ(lumen::LumG::height, 240);
    struct Case {
        double y;
        Dir dir;
        double panelY;
    } cases[] = {
        {170, Dir::Automatic, 110},  // 170 + 60 + 20 = 250 passes 240: up
        {160, Dir::Automatic, 180},  // exactly 240 is not past it: down
        {20, Dir::Up, -40},
        {200, Dir::Down, 220},
    };
    for (const Case& c : cases) {
        auto m = make<LumUIDropDownMenu>(0, c.y, LumUIDropDownMenu::makeStrIdLabelArray({"a", "b", "c"}));
        m->set_dropDirection(c.dir);
        EXPECT_DOUBLE_EQ(m->dropPanel->y, c.panelY) << c.y;
        for (int k = 0; k < 3; ++k) EXPECT_DOUBLE_EQ(m->getBtnByIndex(k)->y, c.panelY + 20 * k);
        EXPECT_DOUBLE_EQ(m->dropPanel->get_height(), 60);
    }
}

TEST_F(DropDownWindow, SetDataReusesButtonsAndSelectsTheFirst) {
    auto m = menu(20, 20, {"a", "b", "c"});
    lumen::LumUIButton* first = m->getBtnByIndex(0);
    m->setData(LumUIDropDownMenu::makeStrIdLabelArray({"v", "w", "x", "y", "z"}));
    EXPECT_EQ(m->getBtnByIndex(0), first);
    EXPECT_EQ(m->list->size(), 5u);
    EXPECT_FALSE(m->getBtnByIndex(4)->visible);
    EXPECT_EQ(m->get_selectedId(), "v");
    EXPECT_EQ(headerText(*m), "v");
    EXPECT_DOUBLE_EQ(m->dropPanel->get_height(), 100);
    m->setData(LumUIDropDownMenu::makeStrIdLabelArray({"p", "q"}));
    EXPECT_EQ(m->list->size(), 2u);
    EXPECT_EQ(m->getBtnByIndex(0), first);
    EXPECT_EQ(m->getBtnByIndex(2), nullptr);
    // An id nothing carries changes nothing; the selection and header stay.
    EXPECT_EQ(m->set_selectedId(std::string("nope")), "nope");
    EXPECT_EQ(m->get_selectedId(), "p");
    m->set_selectedLabel(std::string("q"));
    EXPECT_EQ(m->get_selectedId(), "q");
    m->changeLabelById("q", "Q!");
    EXPECT_EQ(m->getBtnById("q")->getLabel()->text, "Q!");
    EXPECT_EQ(headerText(*m), "q");
    // The refilled list still picks by click: buttons keep their own index.
    click(60, 30);
    click(60, 70);
    EXPECT_EQ(picked, "q ");
}

TEST_F(DropDownWindow, HidingKeepsTheListAsItWas) {
    auto m = menu(20, 20, {"a", "b"});
    m->set_visible(false);
    m->set_visible(true);
    EXPECT_FALSE(m->dropPanel->visible);
    EXPECT_TRUE(m->header->visible);
    m->showList(true);
    m->set_visible(false);
    EXPECT_TRUE(m->dropPanel->visible);
    m->showList(false);
}

}  // namespace
