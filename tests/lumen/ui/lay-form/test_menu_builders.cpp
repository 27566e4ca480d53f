// Drop-down lists and tab menus built from layout elements: header parts from definitions,
// entries from "data" or "asset" children, tabs with their shared definition, stretching and
// label colours, backgrounds by kind, and one child layout per content group.

#include <gtest/gtest.h>

#include <algorithm>
#include <pugixml.hpp>

#include "lumen/addons/ui/LumUI9SliceSprite.hpp"
#include "lumen/addons/ui/LumUIAssets.hpp"
#include "lumen/graphics/LumGraphic.hpp"
#include "lumen/addons/ui/LumUIButton.hpp"
#include "lumen/addons/ui/LumUICheckBox.hpp"
#include "lumen/addons/ui/LumUIDropDownHeader.hpp"
#include "lumen/addons/ui/LumUIDropDownMenu.hpp"
#include "lumen/addons/ui/LumUIInputText.hpp"
#include "lumen/addons/ui/LumUINumericStepper.hpp"
#include "lumen/addons/ui/LumUIRadioGroup.hpp"
#include "lumen/addons/ui/LumUIRegion.hpp"
#include "lumen/addons/ui/LumUISpriteButton.hpp"
#include "lumen/addons/ui/LumUITabMenu.hpp"
#include "lumen/addons/ui/LumUIText.hpp"
#include "lumen/addons/ui/StrNameLabel.hpp"
#include "lumen/text/LumTextBorderStyle.hpp"
#include "lumen/addons/ui/U.hpp"
#include "lumen/ui/lay-form/LayoutFixture.hpp"
#include "runtime/Exception.hpp"

using lumen::LumUI;
using lumen::LumUIDropDownMenu;
using lumen::LumUITabMenu;
using runtime::Ref;

namespace {

// Builds drop-down and tab menus from inline elements against a small set of shared definitions,
// then looks at the parts the builders chose. Definitions are loaded in SetUp, before a test
// builds its menu, because attributes such as label_def, button_def and use_def refer to them by
// id. The later tests go through the layout itself: they load whole documents, send elements to
// their builders by name, feed in extreme numbers and load the toolkit's sample.
class MenuBuilders : public layform::LayoutTest {
protected:
    void SetUp() override {
        LayoutTest::SetUp();
        // The two button definitions differ in one point that the tests depend on: text_btn has a
        // label and no sprite, sprite_btn has a sprite child. Entries of a list need the first
        // kind, the drop button of a header the second. No definition is called "missing" or
        // "nothing", so those ids stand for failed lookups.
        loadLayout(R"(<data>
            <definition id="caption" text="caption text" width="100"/>
            <definition id="text_btn" label="Item"/>
            <definition id="sprite_btn"><sprite src="raw:lumen/lumen-ui/img/check_mark"/></definition>
            <definition id="panel" src="raw:lumen/lumen-ui/img/chrome_flat" width="50" height="50"/>
            <definition id="labelled_tab" width="60"><text color="0x00ff00"/></definition>
        </data>)");
    }
    Ref<LumUIDropDownMenu> dropdown(const std::string& xml) { return ui->_loadDropDownMenu(el(xml)); }
    Ref<LumUITabMenu> tabs(const std::string& xml) { return ui->_loadTabMenu(el(xml)); }
    // A tab without a name is listed as "?", so it shows up as a mismatch in the comparison. The
    // order is that of the menu's own tab list.
    static std::vector<std::string> names(const LumUITabMenu& m) {
        std::vector<std::string> out;
        for (const auto& t : m._tabs) out.push_back(t->name.value_or("?"));
        return out;
    }
};

TEST_F(MenuBuilders, BareDropDownHasTheHeadersOwnParts) {
    Ref<LumUIDropDownMenu> d = dropdown(R"(<dropdown width="300"/>)");
    ASSERT_NE(d->header, nullptr);
    EXPECT_NE(d->header->background, nullptr);
    EXPECT_NE(d->header->text, nullptr);
    EXPECT_NE(d->header->button, nullptr);
    // Width attributes never reach the drop-down: its header keeps the 120 of a bare one.
    EXPECT_EQ(d->header->get_width(), dropdown(R"(<dropdown/>)")->header->get_width());
    // A header made without any builder has the same width, so 300 was not applied to either the
    // menu or its header.
    EXPECT_EQ(d->header->get_width(), runtime::make<lumen::LumUIDropDownHeader>()->get_width());
    // Without entry children the list may be null or empty; both are accepted here.
    EXPECT_FALSE(d->list && !d->list->empty());
    EXPECT_EQ(d->x, 0);
    EXPECT_EQ(d->y, 0);
}

TEST_F(MenuBuilders, CaptionFromItsDefinition) {
    // A label without a caption definition is shown nowhere.
    Ref<LumUIDropDownMenu> noDef = dropdown(R"(<dropdown label="Pick"/>)");
    EXPECT_NE(noDef->header->text->text, "Pick");
    Ref<LumUIDropDownMenu> labelled = dropdown(R"(<dropdown label="Pick" label_def="caption"/>)");
    EXPECT_EQ(labelled->header->text->text, "Pick");
    // With entries the first one's label wins once the list is made.
    Ref<LumUIDropDownMenu> entries = dropdown(R"(<dropdown label="Pick" label_def="caption">
        <data name="A" label="Apple"/><data name="b" label="Banana"/></dropdown>)");
    EXPECT_EQ(entries->header->text->text, "Apple");
    // The entry was written with the name "A": ids are lower-cased on the way in, so later lookups
    // have to use "a".
    EXPECT_EQ(entries->get_selectedId(), "a");
    ASSERT_TRUE(entries->list);
    EXPECT_EQ(entries->list->size(), 2u);
}

TEST_F(MenuBuilders, EntriesFromDataOrAssets) {
    // "data" children win over "asset" children.
    Ref<LumUIDropDownMenu> both = dropdown(R"(<dropdown>
        <data name="x" label="X"/><asset def="text_btn" id="t"/></dropdown>)");
    ASSERT_TRUE(both->list);
    // The asset child is dropped, not appended: two children of different kinds give one entry.
    ASSERT_EQ(both->list->size(), 1u);
    EXPECT_EQ(both->get_selectedId(), "x");

    Ref<LumUIDropDownMenu> assets = dropdown(R"(<dropdown>
        <asset def="text_btn" id="First"/><asset def="sprite_btn" id="s"/><asset def="missing" id="m"/></dropdown>)");
    ASSERT_TRUE(assets->list);
    ASSERT_EQ(assets->list->size(), 1u);  // sprite buttons and missing definitions are no entries
    // The entry takes its name from the id of the asset element, lower-cased, and not from the
    // definition it points to.
    EXPECT_EQ((*assets->list)[0]->name, "first");

    Ref<LumUIDropDownMenu> none = dropdown(R"(<dropdown><asset def="sprite_btn" id="s"/></dropdown>)");
    // Asset children that yield no entry still leave a list behind, an empty one, so null and
    // empty are not the same outcome here.
    ASSERT_TRUE(none->list);
    EXPECT_TRUE(none->list->empty());
}

TEST_F(MenuBuilders, HeaderPartsFromDefinitions) {
    // The unknown back_def must not stop the build or keep the other two definitions from being
    // applied.
    Ref<LumUIDropDownMenu> d =
        dropdown(R"(<dropdown button_def="sprite_btn" panel_def="panel" back_def="missing"/>)");
    ASSERT_NE(d->header->button, nullptr);
    ASSERT_NE(d->header->button->label, nullptr);
    ASSERT_NE(d->header->button->label->graphic, nullptr);
    // The key is the definition's source with the "raw:" prefix removed and ".png" added.
    EXPECT_EQ(d->header->button->label->graphic->key.value_or(""), "lumen/lumen-ui/img/check_mark.png");
    EXPECT_NE(d->dropPanel, nullptr);
    // A text button cannot be the drop button: the header makes its own.
    Ref<LumUIDropDownMenu> t = dropdown(R"(<dropdown button_def="text_btn"/>)");
    ASSERT_NE(t->header->button, nullptr);
    ASSERT_NE(t->header->button->label, nullptr);
    // The label's type tells the two cases apart: a text label here would mean that the text
    // button had been taken after all.
    EXPECT_EQ(dynamic_cast<lumen::LumUIText*>(t->header->button->label.get()), nullptr);
}

TEST_F(MenuBuilders, TabsShareTheFirstTabAsTheirDefinition) {
    Ref<LumUITabMenu> m = tabs(R"(<tab_menu width="200" height="200">
        <tab id="tab_2" label="Two"/><tab id="tab_1" label="One"/><tab label="skipped"/>
        </tab_menu>)");
    // The tabs are written as tab_2, tab_1 and come out sorted by name. The third has no id and is
    // left out, so a tab needs an id to appear.
    EXPECT_EQ(names(*m), (std::vector<std::string>{"tab_1", "tab_2"}));
    EXPECT_TRUE(m->_stretch_tabs);  // the first tab has no width: stretched whatever the element says
    // These label settings are looked for on both tabs, since the tab that serves as definition
    // must pass on the same look it gets itself.
    for (const auto& t : m->_tabs) {
        ASSERT_NE(t->label, nullptr);
        EXPECT_EQ(uint32_t(t->label->color) & 0xFFFFFF, 0xFFFFFFu);
        auto* text = dynamic_cast<lumen::LumUIText*>(t->label.get());
        ASSERT_NE(text, nullptr);
        EXPECT_EQ(text->borderStyle, lumen::LumTextBorderStyle::OUTLINE);
        EXPECT_EQ(text->borderColor, 0);
        EXPECT_TRUE(t->has_toggle);
    }
    // The first entry is the layer of the toggled tab and the second that of the untoggled ones,
    // as the next test shows by swapping them.
    EXPECT_EQ(m->_tab_stacking, (std::vector<std::string>{"front", "back"}));
    EXPECT_FALSE(m->_tab_spacing);
}

TEST_F(MenuBuilders, TabWidthsAndNamedTabDefinitions) {
    Ref<LumUITabMenu> sized = tabs(R"(<tab_menu width="300" height="100" spacing="4">
        <tab id="a" label="A" width="60"/><tab id="b" label="B"/><stacking toggled="Back" untoggled="front"/>
        </tab_menu>)");
    // A width on the first tab turns stretching off, and the second tab, which has none of its
    // own, takes over the same 60.
    EXPECT_FALSE(sized->_stretch_tabs);
    for (const auto& t : sized->_tabs) EXPECT_EQ(t->get_width(), 60);
    EXPECT_EQ(sized->_tab_spacing, 4);
    // The words of the stacking element are lower-cased: "Back" is stored as "back".
    EXPECT_EQ(sized->_tab_stacking, (std::vector<std::string>{"back", "front"}));

    // The last "use_def" serves every tab; its "text" child keeps the builder's label colours.
    Ref<LumUITabMenu> styled = tabs(R"(<tab_menu width="300" height="100">
        <tab id="a" label="A" use_def="nothing"/><tab id="b" label="B" use_def="labelled_tab"/></tab_menu>)");
    // The first tab names an unknown definition, yet it gets the 60 and the green label too,
    // because the definition is settled once for the whole menu.
    for (const auto& t : styled->_tabs) {
        EXPECT_EQ(t->get_width(), 60);
        EXPECT_EQ(uint32_t(t->label->color) & 0xFFFFFF, 0x00FF00u);
    }
    // The width that counts is the definition's; neither tab element has one.
    EXPECT_FALSE(styled->_stretch_tabs);

    // When the last "use_def" names nothing, each tab has only its own attributes: white
    // labels, and stretched although the first tab has a width.
    Ref<LumUITabMenu> lost = tabs(R"(<tab_menu width="300" height="100">
        <tab id="a" label="A" width="60"/><tab id="b" label="B" use_def="nothing"/></tab_menu>)");
    EXPECT_TRUE(lost->_stretch_tabs);
    for (const auto& t : lost->_tabs) EXPECT_EQ(uint32_t(t->label->color) & 0xFFFFFF, 0xFFFFFFu);
}

TEST_F(MenuBuilders, BackgroundKinds) {
    Ref<LumUITabMenu> region = tabs(R"(<tab_menu back_type="region" width="200" height="200"/>)");
    auto* r = dynamic_cast<lumen::LumUIRegion*>(region->getBack());
    ASSERT_NE(r, nullptr);
    // The region keeps a size of 16 x 16 although the element asks for 200 x 200, so the menu's
    // size attributes do not reach this kind of background.
    EXPECT_EQ(r->get_width(), 16);
    EXPECT_EQ(r->get_height(), 16);
    EXPECT_TRUE(region->_tabs.empty());
    // Stretching is decided from the first tab; with no tabs at all it stays off.
    EXPECT_FALSE(region->_stretch_tabs);

    Ref<LumUITabMenu> chrome = tabs(R"(<tab_menu width="200" height="150"/>)");
    // With no back_type the background is a nine-slice panel, and this kind does take the size of
    // the element.
    auto* panel = dynamic_cast<lumen::LumUI9SliceSprite*>(chrome->getBack());
    ASSERT_NE(panel, nullptr);
    EXPECT_EQ(panel->get_width(), 200);
    EXPECT_EQ(panel->get_height(), 150);
}

TEST_F(MenuBuilders, ContentGroupsBecomeChildLayouts) {
    Ref<LumUITabMenu> m = tabs(R"(<tab_menu width="200" height="200">
        <tab id="tab_1" label="One"/><tab id="tab_2" label="Two"/>
        <group id="tab_1"><checkbox id="c1" label="one"/></group>
        <group id="tab_2"><radio_group id="r"><radio id="x"/></radio_group></group>
        <group><checkbox id="orphan"/></group>
        </tab_menu>)");
    // The unnamed group is built and kept as well, so this list can be longer than the list of
    // tabs.
    ASSERT_EQ(m->_tab_groups.size(), 3u);
    auto* first = dynamic_cast<LumUI*>(m->_tab_groups[0].get());
    ASSERT_NE(first, nullptr);
    // The name is what ties a group to its tab: the group "tab_1" is shown together with the tab
    // of that id.
    EXPECT_EQ(first->name, "tab_1");
    EXPECT_NE(dynamic_cast<lumen::LumUICheckBox*>(first->getAsset("c1", false)), nullptr);
    // Definitions and lookups fall back to the layout that built the menu.
    EXPECT_NE(first->getDefinition("caption"), nullptr);
    // Placed at the panel's top: below the tabs.
    EXPECT_EQ(first->y, m->getBack()->y);
    // The first tab is the selected one after the build, so its group alone is visible.
    EXPECT_TRUE(first->visible);
    EXPECT_FALSE(m->_tab_groups[1]->visible);
    EXPECT_FALSE(m->_tab_groups[2]->visible);  // an unnamed group belongs to no tab
}

TEST_F(MenuBuilders, EveryElementNameReachesItsBuilder) {
    loadLayout(R"(<data>
        <button id="a"/><button_toggle id="b"/><checkbox id="c"/><radio_group id="d"/>
        <input_text id="e"/><num_stepper id="f"/><numeric_stepper id="g"/><numstepper id="h"/>
        <dropdown id="i"/><dropdown_menu id="j"/><pulldown id="k"/><pulldown_menu id="l"/><tab_menu id="m"/>
    </data>)");
    // The second argument is a null pointer that is never read. It only carries the widget type
    // into the generic lambda, where T is the type it points to.
    auto is = [&](const char* name, auto* typed) {
        using T = std::remove_pointer_t<decltype(typed)>;
        return dynamic_cast<T*>(ui->getAsset(name)) != nullptr;
    };
    EXPECT_TRUE(is("a", (lumen::LumUIButton*)nullptr));
    // Both element names give the same class, so has_toggle is what tells a plain button from a
    // toggle button.
    EXPECT_FALSE(dynamic_cast<lumen::LumUIButton*>(ui->getAsset("a"))->has_toggle);
    EXPECT_TRUE(dynamic_cast<lumen::LumUIButton*>(ui->getAsset("b"))->has_toggle);
    EXPECT_TRUE(is("c", (lumen::LumUICheckBox*)nullptr));
    EXPECT_TRUE(is("d", (lumen::LumUIRadioGroup*)nullptr));
    EXPECT_TRUE(is("e", (lumen::LumUIInputText*)nullptr));
    // Several spellings lead to one builder. Streaming the id into the check names the spelling
    // that failed, which the line alone would not tell.
    for (const char* n : {"f", "g", "h"}) EXPECT_TRUE(is(n, (lumen::LumUINumericStepper*)nullptr)) << n;
    for (const char* n : {"i", "j", "k", "l"}) EXPECT_TRUE(is(n, (lumen::LumUIDropDownMenu*)nullptr)) << n;
    EXPECT_TRUE(is("m", (lumen::LumUITabMenu*)nullptr));
}

// Numbers no widget can have give a widget or one clear error, never a crash (the sanitized
// suite turns undefined behaviour into a failure).
TEST_F(MenuBuilders, HostileNumbersNeverCrash) {
    // The rows mix values beyond the int range, negative sizes, nan and infinity, and a stepper
    // whose min lies above its max. Converting an out-of-range double to an int is undefined
    // behaviour in C++, so such numbers have to be handled before the conversion.
    const char* const cases[] = {
        R"(<button width="99999999999" height="nan" text_x="inf" label="A"/>)",
        R"(<button width="-5" height="-5" resize_ratio="0"><graphic name="all" image="x" src_h="-3" frames="99999999999,-7"/></button>)",
        R"(<button_toggle width="1e308"><graphic name="up" image="x" slice9="-1,-1,99999,99999"/></button_toggle>)",
        R"(<button label="A"><text size="nan" width="-1e300"/></button>)",
        R"(<checkbox label_width="-99999999999" text_x="nan" text_y="1e300"/>)",
        R"(<radio_group radio_width="-1" radio_height="nan" width="-5" height="1e300" y_space="inf"><radio id="a"/></radio_group>)",
        R"(<input_text width="-99999999999" height="1e300" size="nan"/>)",
        R"(<num_stepper step="nan" value="inf" min="1e308" max="-1e308" decimals="99999999"/>)",
        R"(<dropdown><data name="a"/><data/></dropdown>)",
        R"(<tab_menu width="-5" height="nan" spacing="inf" tab_x="1e300" tab_y="-1e300"><tab id="a" width="nan"/></tab_menu>)",
    };
    for (const char* xml : cases) {
        SCOPED_TRACE(xml);
        const pugi::xml_node e = el(xml);
        try {
            // The element's own name picks the builder, so each row must use a real element name,
            // unlike the direct calls above.
            lumen::LumUI::WidgetRef made = ui->_loadThing(e.name(), e);
            // Destroying the widget is part of the check, since a half-sized or odd widget must
            // also come apart cleanly. The result can be null, which counts as a pass.
            if (made) made->destroy();
        } catch (const runtime::Exception&) {
            // a clear error is fine
        }
    }
}

// The toolkit's sample layout: a 200 x 200 flat panel, four stretched tabs with white labels
// in a transparent outline, four content layouts a tab height down, the menu at (500, 212).
TEST_F(MenuBuilders, TheBuiltInSampleTabMenu) {
    // The sample is loaded into a new layout made from an empty document, in place of the one
    // SetUp filled with definitions.
    ui = layout("<data/>");
    ui->load(lumen::U::xml(lumen::LumUIAssets::XML_DEFAULTS_ID, "xml", true, ""));
    auto* m = dynamic_cast<LumUITabMenu*>(ui->getAsset("tab_menu"));
    ASSERT_NE(m, nullptr);
    EXPECT_EQ(m->x, 500);
    EXPECT_EQ(m->y, 212);
    auto* back = dynamic_cast<lumen::LumUI9SliceSprite*>(m->getBack());
    ASSERT_NE(back, nullptr);
    EXPECT_EQ(back->get_width(), 200);
    EXPECT_EQ(names(*m), (std::vector<std::string>{"tab_1", "tab_2", "tab_3", "tab_4"}));
    EXPECT_TRUE(m->_stretch_tabs);
    // Starting at the menu's left edge, the loop keeps the largest right edge of the tabs. With
    // the menu at 500 and a panel 200 wide it should end near 700.
    double right = m->x;
    for (const auto& t : m->_tabs) {
        EXPECT_EQ(uint32_t(t->label->color) & 0xFFFFFF, 0xFFFFFFu);
        EXPECT_EQ(dynamic_cast<lumen::LumUIText*>(t->label.get())->borderStyle, lumen::LumTextBorderStyle::OUTLINE);
        right = std::max(right, t->x + t->get_width());
    }
    // The tolerance of one pixel leaves room for rounding when the panel's width is divided among
    // the tabs.
    EXPECT_NEAR(right, m->x + 200, 1);  // the tabs share the panel's width
    ASSERT_EQ(m->_tab_groups.size(), 4u);
    // The groups share the panel's top edge, so switching tabs changes what is shown but not where
    // it begins.
    for (const auto& g : m->_tab_groups) EXPECT_EQ(g->y, back->y);
    auto* first = dynamic_cast<LumUI*>(m->_tab_groups[0].get());
    ASSERT_NE(first, nullptr);
    // The widgets are looked up in the group's own layout, which shows that the content was built
    // there and not just in the outer layout.
    auto* radios = dynamic_cast<lumen::LumUIRadioGroup*>(first->getAsset("radio_group", false));
    ASSERT_NE(radios, nullptr);
    EXPECT_EQ(radios->getRadios().size(), 4u);
    auto* second = dynamic_cast<LumUI*>(m->_tab_groups[1].get());
    EXPECT_NE(dynamic_cast<lumen::LumUICheckBox*>(second->getAsset("check_2", false)), nullptr);
}

}  // namespace
