// Whole layout documents of panels, sprites and shapes loaded into a screen's root layout in a
// running game: the widget tree they make, sizes that refer to earlier widgets, elements that
// build nothing, and tooltips that land with the screen's tooltip manager.

#include <gtest/gtest.h>

#include <filesystem>
#include <memory>
#include <pugixml.hpp>
#include <string>

#include "lumen/addons/ui/LumUI.hpp"
#include "lumen/addons/ui/LumUIButton.hpp"
#include "lumen/addons/ui/LumUI9SliceSprite.hpp"
#include "lumen/addons/ui/LumUIBar.hpp"
#include "lumen/addons/ui/LumUICheckBox.hpp"
#include "lumen/addons/ui/LumUILine.hpp"
#include "lumen/addons/ui/LumUIRegion.hpp"
#include "lumen/addons/ui/LumUISprite.hpp"
#include "lumen/addons/ui/LumUITooltipManager.hpp"
#include "lumen/addons/ui/TooltipRecord.hpp"
#include "lumen/addons/ui/TooltipStyle.hpp"
#include "lumen/addons/ui/UXml.hpp"
#include "lumen/ui/ui-states/UIStateHarness.hpp"
#include "lumen/graphics/LumGraphic.hpp"
#include "lumen/LumSubState.hpp"
#include "platform/BitmapData.hpp"
#include "runtime/Xml.hpp"

using lumen::LumUI;
using lumen::LumUI9SliceSprite;
using runtime::Ref;

namespace {

// Parses layout XML, hands its first element to the load method of the open screen's root layout,
// and reads the result back by widget name, by layout membership and through the screen's tooltip
// manager. The fixture opens the screen before each test and keeps plain pointers to it and its
// layout. The last two tests skip the document load and call _loadTooltip directly, so they can
// use a widget or a layout that the screen does not hold.
std::string fixture(const std::string& name) { return std::string(BM_FIXTURES) + "/layouts/lay-gfx/" + name; }

class LayoutDocuments : public ui_states_test::UIStateHarness {
protected:
    void SetUp() override {
        UIStateHarness::SetUp();
        // The base set-up has to come first, and the layout is read from the screen that begin()
        // returns. A failed assertion here makes GoogleTest skip the test body, so the tests use
        // ui unchecked.
        screen = &begin();
        ui = screen->_ui.get();
        ASSERT_TRUE(ui);
    }
    void loadFile(const std::string& name) {
        auto doc = std::make_shared<runtime::XmlDocument>();
        // A fatal assertion in a helper returns from the helper, not from the test, so a test
        // still needs its own null checks before it reads a widget.
        ASSERT_TRUE(doc->doc().load_file(fixture(name).c_str())) << name;
        ui->load(lumen::UXml::firstElementOf(doc));
    }
    void loadText(const char* xml) {
        auto doc = std::make_shared<runtime::XmlDocument>();
        ASSERT_TRUE(doc->doc().load_string(xml));
        ui->load(lumen::UXml::firstElementOf(doc));
    }
    template <class T>
    T* asset(const std::string& name) {
        // The cast gives null both for an unknown name and for a widget of another type, so one
        // EXPECT_TRUE on the result checks name and class together.
        return dynamic_cast<T*>(ui->getAsset(name));
    }
    lumen::TooltipRecord* tooltipOf(lumen::LumObject* thing) {
        // findThing gives an index into the manager's list, or -1 for a widget that has no
        // tooltip. The sign must be tested before the cast to size_t, which would turn -1 into a
        // huge index.
        const int32_t i = screen->tooltips->findThing(thing);
        return i < 0 ? nullptr : screen->tooltips->list[size_t(i)]->data.get();
    }

    ui_states_test::Screen* screen = nullptr;
    LumUI* ui = nullptr;
};

TEST_F(LayoutDocuments, PanelsSpritesAndShapesMakeTheWidgetTree) {
    loadFile("shapes.xml");
    auto* back = asset<LumUI9SliceSprite>("back");
    ASSERT_TRUE(back);
    EXPECT_EQ(back->get_width(), 400);
    EXPECT_EQ(back->get_height(), 100);
    EXPECT_EQ(back->_asset_id, LumUI9SliceSprite::DEFAULT_GRAPHIC);
    // Limits that refer to a widget built before: raised from 10 x 10 to 300 x 24.
    auto* barBack = asset<LumUI9SliceSprite>("bar_back");
    ASSERT_TRUE(barBack);
    EXPECT_EQ(barBack->get_width(), 300);
    EXPECT_EQ(barBack->get_height(), 24);
    EXPECT_EQ(barBack->_asset_id, "lumen/lumen-ui/img/chrome_inset.png");
    auto* shade = asset<lumen::LumUISprite>("shade");
    ASSERT_TRUE(shade);
    EXPECT_EQ(shade->get_width(), 1280);
    EXPECT_EQ(shade->get_height(), 720);
    EXPECT_EQ(shade->graphic->bitmap->getPixel32(5, 5), 0x88000000u);
    // Every widget kind of these builders, under its name, as a member of the layout.
    const char* const names[] = {"back", "bar_back", "shade", "frame", "rule", "meter", "area"};
    // Lookup by name and membership of the layout are separate facts: getAsset proves the first
    // and hasThis the second.
    for (const char* name : names) {
        lumen::LumSprite* w = ui->getAsset(name);
        ASSERT_TRUE(w) << name;
        EXPECT_TRUE(ui->hasThis(w)) << name;
    }
    EXPECT_TRUE(asset<lumen::LumUISprite>("frame"));
    EXPECT_TRUE(asset<lumen::LumUILine>("rule"));
    EXPECT_TRUE(asset<lumen::LumUIBar>("meter"));
    auto* area = asset<lumen::LumUIRegion>("area");
    ASSERT_TRUE(area);
    EXPECT_FALSE(area->visible);
    // Placed by the loader from the widgets' own attributes.
    EXPECT_EQ(back->x, 440);
    // The expected positions are those of panels centred on a 1280 wide screen: (1280 - 400) / 2 =
    // 440 for the first and (1280 - 300) / 2 = 490 for this one.
    EXPECT_EQ(barBack->x, 490);
    EXPECT_EQ(asset<lumen::LumUILine>("rule")->y, 300);
}

// A panel with a side of 0 yields no widget, so its name is not registered either, and the load
// carries on with the next element.
TEST_F(LayoutDocuments, PanelOfZeroWidthAddsNothing) {
    loadText(R"(<data><chrome name="gone" width="0" height="40"/><box name="kept"/></data>)");
    EXPECT_FALSE(ui->hasAsset("gone"));
    EXPECT_TRUE(ui->getAsset("kept"));
}

TEST_F(LayoutDocuments, ABadColourStopsTheLoad) {
    std::string message;
    try {
        loadText(R"(<data><box name="a"/><box name="b" color="muddy"/><box name="c"/></data>)");
    } catch (const runtime::Exception& e) {
        message = e.value().toString();
    }
    // The message stays empty if nothing is thrown, so this comparison also proves that the error
    // left load(). Elements are built in document order: "a" is already registered when "b" fails,
    // and "c" is not reached.
    EXPECT_EQ(message, "U.parseHex() unable to parse hex String muddy");
    EXPECT_TRUE(ui->getAsset("a"));
    EXPECT_FALSE(ui->getAsset("c"));
}

TEST_F(LayoutDocuments, TooltipsOfElementsLandWithTheScreensManager) {
    loadText(R"(<data>
        <default name="tooltip" background="0xff101010" pad_all="3"/>
        <region name="help" width="40" height="20"><tooltip text="Help"><body text="Opens the manual"/></tooltip></region>
        <region name="quiet" width="40" height="20"/>
      </data>)");
    auto* help = asset<lumen::LumUIRegion>("help");
    ASSERT_TRUE(help);
    lumen::TooltipRecord* r = tooltipOf(help);
    ASSERT_TRUE(r);
    EXPECT_EQ(r->title, std::optional<std::string>("Help"));
    EXPECT_EQ(r->body, std::optional<std::string>("Opens the manual"));
    // Colours are kept as signed 32-bit numbers, hence the cast. The value comes from the default
    // element, as the tooltip itself names no background.
    EXPECT_EQ(r->style->background, std::optional<int32_t>(int32_t(0xFF101010)));
    EXPECT_EQ(r->style->leftPadding, 3);
    EXPECT_EQ(r->delay, std::optional<double>(-1));  // filled in at registration
    EXPECT_EQ(r->moving, std::optional<bool>(false));
    EXPECT_EQ(tooltipOf(asset<lumen::LumUIRegion>("quiet")), nullptr);
    // The layout's default style for the manager.
    Ref<lumen::TooltipRecord> d = ui->_loadTooltipData(pugi::xml_node());
    // An empty node has no attributes of its own, so the record shows purely what the layout's
    // default supplies.
    EXPECT_EQ(d->style->background, std::optional<int32_t>(int32_t(0xFF101010)));
}

TEST_F(LayoutDocuments, ACheckBoxsTooltipFollowsItsBoxButton) {
    auto box = runtime::make<lumen::LumUICheckBox>(0, 0, runtime::Dynamic(), runtime::Dynamic(), "Loud");
    pugi::xml_document doc;
    ASSERT_TRUE(doc.load_string(R"(<checkbox><tooltip text="Louder"/></checkbox>)"));
    ui->_loadTooltip(box.get(), doc.document_element());
    // The tooltip is registered for the check box's inner button, so a search for the check box
    // itself must find nothing.
    EXPECT_EQ(screen->tooltips->findThing(box.get()), -1);
    lumen::TooltipRecord* r = tooltipOf(box->button.get());
    ASSERT_TRUE(r);
    EXPECT_EQ(r->title, std::optional<std::string>("Louder"));
    box->destroy();
}

TEST_F(LayoutDocuments, WithoutAUIStateTooltipsAreDropped) {
    Ref<LumUI> loose = runtime::make<LumUI>();
    open(runtime::make<lumen::LumSubState>().get());  // a plain sub-state hides the screen
    auto region = runtime::make<lumen::LumUIRegion>();
    pugi::xml_document doc;
    ASSERT_TRUE(doc.load_string(R"(<region><tooltip text="Hidden"/></region>)"));
    loose->_loadTooltip(region.get(), doc.document_element());
    // The screen still exists beneath the sub-state, so its manager can be asked to show that the
    // tooltip did not end up there.
    EXPECT_EQ(screen->tooltips->findThing(region.get()), -1);
    loose->destroy();
}

}  // namespace
