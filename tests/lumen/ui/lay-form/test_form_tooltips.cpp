// Tooltips of the items a form builder makes itself: the radio items of a group (which the
// group lists in reverse) and the tabs of a tab menu (the first tab serving the others as
// their definition) register with the screen's tooltip
// manager under the item that takes the pointer.

#include <gtest/gtest.h>
#include <pugixml.hpp>

#include <memory>
#include <string>

#include "../ui-states/UIStateHarness.hpp"
#include "lumen/addons/ui/LumUIButton.hpp"
#include "lumen/addons/ui/LumUICheckBox.hpp"
#include "lumen/addons/ui/LumUIRadioGroup.hpp"
#include "lumen/addons/ui/LumUITabMenu.hpp"
#include "lumen/addons/ui/LumUITooltipManager.hpp"
#include "lumen/addons/ui/TooltipRecord.hpp"
#include "lumen/addons/ui/UXml.hpp"
#include "runtime/Xml.hpp"

using runtime::Ref;

namespace {

class FormTooltips : public ui_states_test::UIStateHarness {
protected:
    pugi::xml_node el(const std::string& xml) {
        auto d = std::make_shared<runtime::XmlDocument>(runtime::parseXml(xml));
        kept_ = lumen::UXml::firstElementOf(std::move(d));
        return kept_->node();
    }
    // The title of the tooltip registered for the button, or "-" when it has none.
    static std::string titleOf(lumen::LumUITooltipManager& m, lumen::LumUITypedButton* b) {
        const int32_t i = m.findBtn(b);
        if (i < 0) return "-";
        return m.list[size_t(i)]->data->title.value_or("");
    }

private:
    Ref<lumen::UXml> kept_;
};

TEST_F(FormTooltips, RadioItemsGetTheTooltipsOfTheirChildren) {
    ui_states_test::Screen& screen = begin();
    Ref<lumen::LumUIRadioGroup> g = screen._ui->_loadRadioGroup(el(R"(<radio_group>
        <radio id="a" label="A"><tooltip text="first"/></radio>
        <radio id="b" label="B"/>
        <radio id="c" label="C"><tooltip text="third"/></radio></radio_group>)"));
    const auto& radios = g->getRadios();
    ASSERT_EQ(radios.size(), 3u);
    // The group holds c, b, a: the first child's tooltip goes to the last item.
    EXPECT_EQ(titleOf(*screen.tooltips, radios[2]->button.get()), "first");
    EXPECT_EQ(titleOf(*screen.tooltips, radios[1]->button.get()), "-");
    EXPECT_EQ(titleOf(*screen.tooltips, radios[0]->button.get()), "third");
}

TEST_F(FormTooltips, TabsTakeTheFirstTabsTooltipUnlessTheyHaveTheirOwn) {
    ui_states_test::Screen& screen = begin();
    // The first tab stands in as the other tabs' definition, its tooltip included.
    Ref<lumen::LumUITabMenu> m = screen._ui->_loadTabMenu(el(R"(<tab_menu width="200" height="100">
        <tab id="one" label="One"><tooltip text="the first tab"/></tab><tab id="two" label="Two"/>
        <tab id="three" label="Three"><tooltip text="its own"/></tab></tab_menu>)"));
    ASSERT_EQ(m->_tabs.size(), 3u);
    EXPECT_EQ(titleOf(*screen.tooltips, m->getTab(std::string("one"))), "the first tab");
    EXPECT_EQ(titleOf(*screen.tooltips, m->getTab(std::string("two"))), "the first tab");
    EXPECT_EQ(titleOf(*screen.tooltips, m->getTab(std::string("three"))), "its own");
}

}  // namespace
