// Tab menus: tabs sorted by name, stretching, selection by code and by clicks pushed into a
// running game, content groups shown one at a time, the drawing order of tabs and panel.

#include <gtest/gtest.h>

#include "lumen/addons/ui/LumUIButton.hpp"
#include "lumen/addons/ui/LumUI9SliceSprite.hpp"
#include "lumen/addons/ui/LumUIGroup.hpp"
#include "lumen/math/LumRect.hpp"
#include "lumen/addons/ui/LumUITabMenu.hpp"
#include "lumen/addons/ui/LumUITypedButton.hpp"
#include "lumen/text/text_fixture.hpp"
#include "lumen/ui/w-button/WidgetWindow.hpp"
#include "platform/BitmapData.hpp"

using lumen::LumUIGroup;
using lumen::LumUITabMenu;
using lumen::LumUITypedButton;
using runtime::Dynamic;
using runtime::make;
using runtime::Ref;

namespace {

// Uses the same string for a tab's name and its label, and keeps the order given, so that any
// sorting seen in a test is the menu's work.
Dynamic defs(std::initializer_list<const char*> names) {
    std::vector<Dynamic> items;
    for (const char* n : names)
        items.push_back(Dynamic::record({{"name", Dynamic(std::string(n))}, {"label", Dynamic(std::string(n))}}));
    return Dynamic::array(std::move(items));
}

// Joins the tab names in their stored order, for example "a,b,c", so that one comparison covers
// both order and count. A tab without a name shows up as "?".
std::string order(LumUITabMenu& m) {
    std::string s;
    for (const auto& t : m._tabs) s += (s.empty() ? "" : ",") + t->name.value_or("?");
    return s;
}

// Builds a group whose name ties it to the tab of the same name. Callers may pass
// content("a").get() straight to addGroup: the temporary reference ends with that statement, and
// the menu's own reference keeps the group alive.
Ref<LumUIGroup> content(const std::string& name) {
    auto g = make<LumUIGroup>();
    g->name = name;
    auto s = make<lumen::LumSprite>();
    s->makeGraphic(20, 20);
    g->add(s.get());
    return g;
}

// For tests that call the menu's methods directly, with no clicks pushed.
class TabMenu : public text_test::TextTest {};

TEST_F(TabMenu, TabsAreSortedAndNothingIsSelectedAtFirst) {
    auto m = make<LumUITabMenu>(nullptr, std::nullopt, defs({"Song", "Section", "Note", "Events", "Charting"}));
    EXPECT_EQ(order(*m), "Charting,Events,Note,Section,Song");
    EXPECT_EQ(m->get_numTabs(), 5);
    // The tabs stand edge to edge, 80 pixels apart: "Song", given first but sorted fifth, lands at
    // 80 * 4 = 320.
    for (int i = 0; i < 5; ++i) EXPECT_EQ(m->_tabs[size_t(i)]->x, 80 * i);
    EXPECT_EQ(m->get_selected_tab(), -1);
    EXPECT_EQ(m->get_selected_tab_id(), "");
    // The panel's top edge lies 2 pixels above the tabs' bottom.
    EXPECT_EQ(m->getBack()->y, 18);
    // The width is not stretched by the tabs: the last one starts at 320, yet the menu reports
    // 200. The height counts from the tabs' top to the panel's bottom, 18 + 200 = 218, because the
    // two overlap by 2 pixels.
    EXPECT_EQ(m->get_width(), 200);
    EXPECT_EQ(m->get_height(), 18 + 200);

    // The groups go in against the sorted order. "Charting" must still end up selected, because
    // its tab is the first one, although "Note" was added earlier.
    m->addGroup(content("Note").get());
    m->addGroup(content("Charting").get());
    EXPECT_EQ(m->get_selected_tab(), 0);
    EXPECT_EQ(m->get_selected_tab_id(), "Charting");
    EXPECT_TRUE(m->getTabGroup("Charting")->visible);
    EXPECT_FALSE(m->getTabGroup("Note")->visible);
    EXPECT_FALSE(m->getTabGroup("Note")->active);
}

TEST_F(TabMenu, SelectionByCode) {
    auto m = make<LumUITabMenu>(nullptr, std::nullopt, defs({"b", "a", "c"}));
    auto ga = content("a"), gx = content("x");
    m->addGroup(ga.get());
    m->addGroup(gx.get());
    EXPECT_EQ(m->set_selected_tab_id("x"), "");  // no tab has it
    EXPECT_EQ(m->get_selected_tab(), -1);
    EXPECT_TRUE(gx->visible);  // its group shows all the same
    EXPECT_FALSE(ga->visible);
    for (const auto& t : m->_tabs) EXPECT_FALSE(t->toggled);
    // Indices count the sorted tabs, so 2 means "c". Indices past either end, 3 and -5 here, both
    // answer -1.
    EXPECT_EQ(m->set_selected_tab(2), 2);
    EXPECT_EQ(m->get_selected_tab_id(), "c");
    EXPECT_TRUE(m->_tabs[2]->toggled);
    EXPECT_EQ(m->set_selected_tab(3), -1);
    EXPECT_EQ(m->set_selected_tab(-5), -1);

    // The same group twice is neither moved nor listed again; the menu itself is refused.
    const double gy = ga->y;
    m->addGroup(ga.get());
    EXPECT_EQ(ga->y, gy);
    EXPECT_EQ(m->_tab_groups.size(), 2u);
    m->addGroup(m.get());
    EXPECT_EQ(m->_tab_groups.size(), 2u);

    // The index is a fallback: it is used when no name is given or when the name matches no tab.
    // With neither usable the result is null.
    EXPECT_EQ(m->getTab(std::nullopt, 1)->name, "b");
    EXPECT_EQ(m->getTab("zzz", 1)->name, "b");
    EXPECT_EQ(m->getTab("zzz", -1), nullptr);
    // Equal names compare as -1, not 0, so a tab set against itself counts as coming first.
    EXPECT_EQ(m->sortTabs(m->_tabs[0].get(), m->_tabs[0].get()), -1);
}

TEST_F(TabMenu, StretchingSharesTheWidth) {
    // 301 / 4 gives 75.25 for a tab, and the one pixel left over in whole numbers goes to the
    // first, making it 76.25. Cut to whole pixels the widths are 76, 75, 75 and 75, which add up
    // to 301 again and give the starts 0, 76, 151 and 226. 300 divides evenly and leaves nothing
    // over.
    struct Case {
        double width;
        std::vector<double> xs, widths;
    } cases[] = {{301, {0, 76, 151, 226}, {76.25, 75.25, 75.25, 75.25}}, {300, {0, 75, 150, 225}, {75, 75, 75, 75}}};
    for (const Case& c : cases) {
        auto m = make<LumUITabMenu>(nullptr, std::nullopt, defs({"a", "b", "c", "d"}), nullptr, true);
        m->distributeTabs(c.width);
        for (size_t i = 0; i < 4; ++i) {
            EXPECT_EQ(m->_tabs[i]->x, c.xs[i]) << c.width << " " << i;
            // The button reports whole pixels, so the fractional share is cut down before
            // comparing.
            EXPECT_EQ(m->_tabs[i]->get_width(), int(c.widths[i])) << c.width << " " << i;
        }
    }
}

TEST_F(TabMenu, ResizeEmptyListsAndSkippingButtons) {
    auto m = make<LumUITabMenu>(nullptr, std::nullopt, defs({"a", "b"}));
    // The panel gets the new height less the full 20 pixels of the tabs, 150 - 20 = 130, while its
    // top stays at 18 because of the 2 pixel overlap.
    m->resize(250, 150);
    EXPECT_EQ(m->getBack()->get_width(), 250);
    EXPECT_EQ(m->getBack()->get_height(), 130);
    EXPECT_EQ(m->getBack()->y, 18);

    auto g = content("a");
    auto inner = make<LumUIGroup>();
    auto deep = make<lumen::LumUIButton>();
    inner->add(deep.get());
    auto direct = make<lumen::LumUIButton>();
    g->add(direct.get());
    g->add(inner.get());
    m->addGroup(g.get());
    // The flag goes to the tabs and to the direct members of a content group, one level deep. A
    // button inside a nested group keeps its own setting.
    m->set_skipButtonUpdate(true);
    EXPECT_TRUE(m->_tabs[0]->skipButtonUpdate);
    EXPECT_TRUE(direct->skipButtonUpdate);
    EXPECT_FALSE(deep->skipButtonUpdate);

    // The second argument takes a ready-made list of tabs, empty here. Without a tab row the menu
    // is just as tall as its panel, 200 instead of 218.
    auto empty = make<LumUITabMenu>(nullptr, LumUITabMenu::Tabs{});
    EXPECT_EQ(empty->get_numTabs(), 0);
    EXPECT_EQ(empty->getFirstTab(), nullptr);
    EXPECT_EQ(empty->get_height(), 200);
}

TEST_F(TabMenu, ReplacingTheBackKeepsItsPlace) {
    auto m = make<LumUITabMenu>(nullptr, std::nullopt, defs({"a", "b"}));
    m->resize(150, 120);
    lumen::LumSprite* old = m->getBack();
    // The position in the member list decides what is drawn over what, so the slot is noted before
    // the swap and the new panel must turn up in exactly that one.
    const size_t slot = size_t(std::find_if(m->_sprites->begin(), m->_sprites->end(),
                                            [&](const Ref<lumen::LumSprite>& s) { return s.get() == old; }) -
                               m->_sprites->begin());
    const Ref<lumen::LumUI9SliceSprite> fresh = make<lumen::LumUI9SliceSprite>(
        0, 0, Dynamic(std::string(LumUITabMenu::DEFAULT_BACK)), lumen::LumRect::get(0, 0, 10, 10).get());
    // The new panel is built from a 10 by 10 rectangle and must take over the old one's size and
    // place: 150 wide, 120 - 20 = 100 high, at y 18.
    m->replaceBack(fresh.get());
    EXPECT_EQ(m->getBack(), fresh.get());
    EXPECT_EQ((*m->_sprites)[slot].get(), fresh.get());
    EXPECT_EQ(fresh->get_width(), 150);
    EXPECT_EQ(fresh->get_height(), 100);
    EXPECT_EQ(fresh->y, 18);
    // A back panel that is no longer a member: nothing happens.
    auto stray = make<LumUITabMenu>(nullptr, std::nullopt, defs({"a"}));
    stray->remove(stray->getBack(), true);
    lumen::LumSprite* before = stray->getBack();
    stray->replaceBack(fresh.get());
    EXPECT_EQ(stray->getBack(), before);
}

class TabMenuWindow : public wbutton::WidgetWindow {};

TEST_F(TabMenuWindow, ClickingATabSelectsItAndReports) {
    auto m = make<LumUITabMenu>(nullptr, std::nullopt, defs({"Gamma", "Alpha", "Beta"}));
    m->set_x(10);
    m->set_y(10);  // tabs at y 10..30, x 10, 90, 170; panel from y 28
    auto ga = content("Alpha"), gb = content("Beta");
    m->addGroup(ga.get());
    m->addGroup(gb.get());
    m->getTab("Beta")->params = Dynamic::array({Dynamic(std::string("p"))});
    add(m.get());
    frame();
    ASSERT_EQ(m->get_selected_tab_id(), "Alpha");
    // Drops the events recorded during the set-up, so that take() after the click returns what the
    // click caused.
    takeNames();

    // The sorted order is Alpha, Beta, Gamma, so x 130 is the middle of Beta's span from 90 to
    // 170, and y 18 lies above the panel's top at 28.
    click(130, 18);
    EXPECT_EQ(m->get_selected_tab_id(), "Beta");
    EXPECT_TRUE(gb->visible);
    EXPECT_FALSE(ga->visible);
    std::vector<wbutton::SentEvent> sent = take();
    std::string names;
    // Points into the vector "sent", which is assigned anew further down, so it must not be used
    // after that.
    const wbutton::SentEvent* menuEvent = nullptr;
    for (const auto& e : sent) {
        names += e.name + " ";
        if (e.name == "tab_menu_click") menuEvent = &e;
    }
    // Three out_button events, as many as there are tabs, come before the menu's own event, and
    // the tab's click_button follows last. The search is for a run within the list, since other
    // events can precede it.
    EXPECT_NE(names.find("out_button out_button out_button tab_menu_click click_button"), std::string::npos) << names;
    ASSERT_NE(menuEvent, nullptr);
    EXPECT_EQ(menuEvent->sender, m.get());
    EXPECT_EQ(menuEvent->data.toString(), "Beta");
    EXPECT_EQ(menuEvent->params.arr().items[0].toString(), "p");

    // The selected tab again: it stays selected and reports again; a tab without a params
    // list reports none.
    moveTo(50, 18);
    takeNames();
    click(130, 18);
    EXPECT_EQ(m->get_selected_tab_id(), "Beta");
    EXPECT_TRUE(m->getTab("Beta")->toggled);
    click(50, 18);
    sent = take();
    bool sawAlpha = false;
    for (const auto& e : sent)
        if (e.name == "tab_menu_click") {
            // For Beta this is false and its params list is present; for Alpha it is true and
            // params is null, so one comparison fits both. The value left after the loop belongs
            // to the last menu event, which must be Alpha's.
            sawAlpha = e.data.toString() == "Alpha";
            EXPECT_EQ(e.params.isNull(), sawAlpha);
        }
    EXPECT_TRUE(sawAlpha);

    // With broadcasting off a click still selects.
    m->broadcastToLumUI = false;
    // The switch was turned off on the menu, not on its tabs, so other events may still come from
    // them.
    click(130, 18);
    EXPECT_EQ(m->get_selected_tab_id(), "Beta");
    for (const auto& e : take()) EXPECT_NE(e.name, "tab_menu_click");
}

TEST_F(TabMenuWindow, TheSelectedTabStandsInFrontOfThePanel) {
    auto m = make<LumUITabMenu>(nullptr, std::nullopt, defs({"a", "b"}));
    m->set_x(10);
    m->set_y(10);
    m->addGroup(content("a").get());
    add(m.get());
    // Parks the pointer beyond the panel, which ends at x 210 and y 228, so that no tab is drawn
    // in its highlighted state.
    moveTo(300, 230);
    // The checks mask with 0xFFFFFF to compare colour without alpha. Row 20 lies within the tabs,
    // and row 28 is the panel's top line, 10 + 18, where tab and panel overlap.
    const Ref<platform::BitmapData> px = screen();
    // Selected "a": the panel's colour right down to its lower edge, over the panel's top line.
    EXPECT_EQ(px->getPixel32(16, 20) & 0xFFFFFF, 0x8C8C8Cu);
    EXPECT_EQ(px->getPixel32(70, 28) & 0xFFFFFF, 0x8C8C8Cu);
    // Unselected "b": darker, and behind the panel, whose black top edge crosses it.
    EXPECT_EQ(px->getPixel32(96, 20) & 0xFFFFFF, 0x6C6C6Cu);
    EXPECT_EQ(px->getPixel32(96, 28) & 0xFFFFFF, 0u);
    // The panel below.
    EXPECT_EQ(px->getPixel32(150, 120) & 0xFFFFFF, 0x8C8C8Cu);
}

}  // namespace
