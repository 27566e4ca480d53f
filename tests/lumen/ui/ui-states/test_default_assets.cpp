// The toolkit's built-in images and layouts: found by their ids as assets of the program,
// of the sizes their users rely on, readable by name, and the layouts built as they should be.

#include <gtest/gtest.h>

#include <pugixml.hpp>
#include <set>
#include <string>
#include <vector>

#include "../../EngineHarness.hpp"
#include "lumen/LumG.hpp"
#include "lumen/addons/ui/LumUI.hpp"
#include "lumen/addons/ui/LumUI9SliceSprite.hpp"
#include "lumen/addons/ui/LumUIButton.hpp"
#include "lumen/addons/ui/LumUICheckBox.hpp"
#include "lumen/addons/ui/LumUIRadioGroup.hpp"
#include "lumen/addons/ui/LumUITabMenu.hpp"
#include "lumen/addons/ui/LumUITypedButton.hpp"
#include "lumen/addons/ui/interfaces/IEventGetter.hpp"
#include "lumen/addons/ui/LumUIAssets.hpp"
#include "lumen/addons/ui/U.hpp"
#include "lumen/addons/ui/UXml.hpp"
#include "lumen/graphics/GraphicAssets.hpp"
#include "platform/BitmapData.hpp"
#include "runtime/ClassInfo.hpp"
#include "runtime/Reflect.hpp"

using lumen::LumUIAssets;

namespace {

// One row of the image table: the asset id and the pixel size that its users count on.
struct ImageCase {
    const char* id;
    int width, height;
};

// The expected set of built-in images. Its length is compared with the count that imageIds
// reports, so an image added to or dropped from LumUIAssets needs the same change here.
const ImageCase kImages[] = {
    {LumUIAssets::IMG_BUTTON, 18, 54},        {LumUIAssets::IMG_BUTTON_ARROW_DOWN, 18, 54},
    {LumUIAssets::IMG_BUTTON_ARROW_LEFT, 18, 54}, {LumUIAssets::IMG_BUTTON_ARROW_RIGHT, 18, 54},
    {LumUIAssets::IMG_BUTTON_ARROW_UP, 18, 54}, {LumUIAssets::IMG_BUTTON_THIN, 18, 54},
    {LumUIAssets::IMG_BUTTON_TOGGLE, 18, 108}, {LumUIAssets::IMG_CHECK_MARK, 16, 16},
    {LumUIAssets::IMG_CHECK_BOX, 16, 16},     {LumUIAssets::IMG_CHROME, 18, 18},
    {LumUIAssets::IMG_CHROME_LIGHT, 18, 18},  {LumUIAssets::IMG_CHROME_FLAT, 12, 12},
    {LumUIAssets::IMG_CHROME_INSET, 12, 12},  {LumUIAssets::IMG_RADIO, 11, 11},
    {LumUIAssets::IMG_RADIO_DOT, 11, 11},     {LumUIAssets::IMG_TAB, 18, 18},
    {LumUIAssets::IMG_TAB_BACK, 18, 18},      {LumUIAssets::IMG_BOX, 16, 16},
    {LumUIAssets::IMG_DROPDOWN, 10, 6},       {LumUIAssets::IMG_PLUS, 6, 6},
    {LumUIAssets::IMG_MINUS, 6, 6},           {LumUIAssets::IMG_HILIGHT, 5, 5},
    {LumUIAssets::IMG_INVIS, 5, 5},           {LumUIAssets::IMG_SWATCH, 16, 16},
    {LumUIAssets::IMG_TOOLTIP_ARROW, 60, 15}, {LumUIAssets::IMG_FINGER_SMALL, 16, 16},
    {LumUIAssets::IMG_FINGER_BIG, 32, 32},
};

// Drops the alpha byte so that a colour can be compared without its opacity: 0xFF3399FF becomes
// 0x3399FF.
uint32_t rgb(uint32_t argb) { return argb & 0xFFFFFFu; }

// Equal counts together with every row being listed make the two sets the same, as long as no id
// stands twice in the table above. An image missing on either side therefore fails here.
TEST(DefaultAssets, EveryImageLoadsByItsIdAtItsSize) {
    int32_t count = 0;
    // The count comes back through the pointer, and the array has no end mark that this test
    // relies on, so ids may be walked only up to ids + count.
    const char* const* ids = LumUIAssets::imageIds(&count);
    EXPECT_EQ(count, int32_t(std::size(kImages))) << "the table names every image";
    std::set<std::string> listed(ids, ids + count);
    for (const ImageCase& c : kImages) {
        // Searching backwards from position 0 can match only at the very start, so this is a
        // prefix test: 0 when the id begins with the folder, npos otherwise.
        EXPECT_EQ(std::string(c.id).rfind("lumen/lumen-ui/img/", 0), 0u) << c.id;
        EXPECT_TRUE(listed.count(c.id)) << c.id;
        // The assertions, unlike the expectations around them, leave the test at once, because the
        // size checks below dereference the image.
        ASSERT_TRUE(lumen::GraphicAssets::exists(c.id)) << c.id;
        runtime::Ref<platform::BitmapData> image = lumen::GraphicAssets::getBitmapData(c.id);
        ASSERT_NE(image, nullptr) << c.id;
        EXPECT_EQ(image->width(), c.width) << c.id;
        EXPECT_EQ(image->height(), c.height) << c.id;
        // Button strips hold whole frames of the frame edge.
        if (c.width == LumUIAssets::IMG_BUTTON_SIZE && c.height > LumUIAssets::IMG_BUTTON_SIZE) {
            // A strip of 54 holds three frames of 18 and the toggle strip of 108 holds six. The 18
            // by 18 images are single frames and do not enter this branch.
            EXPECT_EQ(image->height() % LumUIAssets::IMG_BUTTON_SIZE, 0) << c.id;
        }
    }
}

// Samples single pixels at places where the colour is known, so a changed or wrongly decoded image
// is noticed even when its size still fits.
TEST(DefaultAssets, NamedColoursAreThoseOfTheImages) {
    // Gives the pixel with alpha in the top byte, which is why the checks below shift by 24 to get
    // the opacity alone. The image must exist, since the result is dereferenced unchecked.
    auto at = [](const char* id, int x, int y) { return lumen::GraphicAssets::getBitmapData(id)->getPixel32(x, y); };
    EXPECT_EQ(rgb(at(LumUIAssets::IMG_BUTTON, 9, 9)), 0xC5C5C5u) << "raised grey face";
    // Pixel (9, 9) lies in the middle of the strip's first 18-pixel frame. The next check adds one
    // frame height, 18 + 9 = 27, to reach the same spot in the second frame.
    EXPECT_EQ(rgb(at(LumUIAssets::IMG_BUTTON, 9, 18 + 9)), 0xDEDEDEu) << "lighter face";
    EXPECT_EQ(rgb(at(LumUIAssets::IMG_CHROME, 9, 9)), 0x8C8C8Cu);
    EXPECT_EQ(rgb(at(LumUIAssets::IMG_CHROME_LIGHT, 9, 9)), 0xBABABAu);
    EXPECT_EQ(rgb(at(LumUIAssets::IMG_CHROME_INSET, 6, 6)), 0x262626u);
    EXPECT_EQ(at(LumUIAssets::IMG_HILIGHT, 2, 2), 0xFF3399FFu);
    // Only the alpha is compared here and for the corner below, because the colour bits of a fully
    // transparent pixel are never seen.
    EXPECT_EQ(at(LumUIAssets::IMG_INVIS, 2, 2) >> 24, 0u) << "fully transparent";
    EXPECT_EQ(at(LumUIAssets::IMG_CHROME, 0, 0) >> 24, 0u) << "rounded corner";
    // The hands: an outline, white inside, clear around.
    EXPECT_EQ(at(LumUIAssets::IMG_FINGER_SMALL, 12, 5), 0xFFFFFFFFu) << "inside the finger";
    EXPECT_EQ(at(LumUIAssets::IMG_FINGER_SMALL, 15, 15) >> 24, 0u);
    // Doubling the small hand's pixel (12, 5) covers columns 24 to 25 and rows 10 to 11, so (24,
    // 11) falls in the same spot of the finger.
    EXPECT_EQ(at(LumUIAssets::IMG_FINGER_BIG, 24, 11), 0xFFFFFFFFu) << "the same hand, twice the size";
}

// Each layout must be found when its id is taken as a path from the asset root and must not be
// found by the plain lookup, so both ways of calling U::xml are pinned down.
TEST(DefaultAssets, TheThreeLayoutsAreBuiltInDocuments) {
    const char* ids[] = {LumUIAssets::XML_DEFAULTS_ID, LumUIAssets::XML_DEFAULT_POPUP_ID,
                         LumUIAssets::XML_DEFAULT_LOADING_SCREEN_ID};
    for (const char* id : ids) {
        // Read the way the UI hosts read a layout id: as a path from the asset root.
        runtime::Ref<lumen::UXml> doc = lumen::U::xml(id, "xml", true, "");
        // Stops before the node is read, since a layout that was not found gives null.
        ASSERT_NE(doc, nullptr) << id;
        EXPECT_STREQ(doc->node().name(), "data") << id;
        EXPECT_EQ(lumen::U::xml(id), nullptr) << "not under assets/xml/: " << id;
    }
}

// Checks the document itself, before any widget is made from it. Names and counts are compared
// exactly because code that drives the pop-up looks its widgets and modes up by these ids.
TEST(DefaultAssets, ThePopupLayoutHasItsWidgetsAndModes) {
    runtime::Ref<lumen::UXml> doc = lumen::U::xml(LumUIAssets::XML_DEFAULT_POPUP_ID, "xml", true, "");
    ASSERT_NE(doc, nullptr);
    pugi::xml_node data = doc->node();
    std::set<std::string> widgets, modes;
    for (pugi::xml_node n : data.children()) {
        // The name is wrapped in a string because comparing two C strings with == would compare
        // addresses. Whatever is not a mode counts as a widget, so an extra element of another
        // kind, even one without an id, makes the widget set differ.
        if (std::string(n.name()) == "mode") modes.insert(n.attribute("id").value());
        else widgets.insert(n.attribute("id").value());
    }
    EXPECT_EQ(widgets, (std::set<std::string>{"black", "back", "title", "body", "btn0", "btn1", "btn2"}));
    EXPECT_EQ(modes, (std::set<std::string>{"1btn", "2btn", "3btn"}));
    // When no child matches, pugixml gives an empty node whose attributes read as empty text, so a
    // missing mode or sprite fails the comparison and does not crash.
    EXPECT_STREQ(data.find_child_by_attribute("mode", "id", "1btn").attribute("is_default").value(), "true");
    EXPECT_STREQ(data.find_child_by_attribute("sprite", "id", "black").attribute("color").value(), "0x88000000");
    for (int i = 0; i < 3; ++i) {
        // Each button carries its own number as an integer parameter: btn0 has 0, btn1 has 1 and
        // btn2 has 2. The pop-up's answer to a click depends on these numbers.
        pugi::xml_node param = data.find_child_by_attribute("button", "id", ("btn" + std::to_string(i)).c_str()).child("param");
        EXPECT_STREQ(param.attribute("type").value(), "int");
        // The default of -1 keeps an absent value apart from the valid 0 of btn0.
        EXPECT_EQ(param.attribute("value").as_int(-1), i);
    }
}

// Reads the constants through reflection, the way code that knows the class only by its name gets
// at them. Strings and integers both have to come through with their own type.
TEST(DefaultAssets, ConstantsAreReadableByName) {
    const runtime::ClassInfo* cls = runtime::Type::resolveClass("lumen.addons.ui.LumUIAssets");
    ASSERT_NE(cls, nullptr);
    const runtime::Dynamic c = runtime::Dynamic::classValue(cls);
    EXPECT_EQ(runtime::Reflect::getProperty(c, "IMG_BUTTON").toString(), "lumen/lumen-ui/img/button.png");
    EXPECT_EQ(runtime::Reflect::getProperty(c, "IMG_BUTTON_SIZE").toInt(), 18);
    EXPECT_EQ(runtime::Reflect::getProperty(c, "SLICE9_BUTTON_THIN").toString(), "2,2,15,15");
    EXPECT_EQ(runtime::Reflect::getProperty(c, "XML_DEFAULT_POPUP_ID").toString(), "lumen/lumen-ui/xml/default_popup");
    // A name that is not exposed reads as null and does not stop the program.
    EXPECT_TRUE(runtime::Reflect::getProperty(c, "index_size").isNull());
}

}  // namespace

// ---- the built-in layouts, built ----

namespace {

// Answers the layout's requests for buttons with plain buttons, whichever builders exist.
struct ButtonMaker : lumen::IEventGetter {
    // Events are dropped: the tests using this getter look at the built layout and not at what its
    // widgets send.
    void getEvent(const std::string&, runtime::Object*, const runtime::Dynamic&, const runtime::Dynamic&) override {}
    // Makes a button only for a button request that brings its layout element. Other requests get
    // an empty answer, which leaves the layout to its own means.
    runtime::Dynamic getRequest(const std::string& id, runtime::Object*, const runtime::Dynamic& data,
                                const runtime::Dynamic&) override {
        auto* element = data.as<lumen::UXml>();
        if (id != "ui_get:button" || !element) return {};
        made.push_back(runtime::make<lumen::LumUIButton>(0, 0, std::string("b")));
        // The value is built from a raw pointer, so the reference stored in made is what surely
        // keeps the button alive after this call returns.
        return runtime::Dynamic::instance(made.back().get());
    }
    // Owns the buttons handed out, for as long as the fixture lives.
    std::vector<runtime::Ref<lumen::LumUIButton>> made;
};

// Gives the tests a running game with a plain state, so that a layout has a 1280 by 720 screen to
// align its widgets to.
class BuiltInLayouts : public lumen::test::EngineHarness {
protected:
    // The base class has to set the engine up before a state can be started on it, and one frame
    // has to run before a test builds its layout.
    void SetUp() override {
        EngineHarness::SetUp();
        start(&lumen::LumState::staticClass());
        frame(17);
    }
    // Builds a layout from its built-in id. It is handed the address of maker, which is a fixture
    // member and so outlives the references that the test bodies hold.
    runtime::Ref<lumen::LumUI> build(const char* id) {
        return runtime::make<lumen::LumUI>(lumen::U::xml(id, "xml", true, ""), &maker);
    }
    ButtonMaker maker;
};

TEST_F(BuiltInLayouts, TheLoadingScreenHasItsBarAndThreeModes) {
    runtime::Ref<lumen::LumUI> ui = build(LumUIAssets::XML_DEFAULT_LOADING_SCREEN_ID);
    // The cast gives null both for a missing widget and for one of another type, so the single
    // assertion after the three casts covers both.
    auto* back = dynamic_cast<lumen::LumUI9SliceSprite*>(ui->getAsset("back"));
    auto* barBack = dynamic_cast<lumen::LumUI9SliceSprite*>(ui->getAsset("bar_back"));
    auto* bar = dynamic_cast<lumen::LumUI9SliceSprite*>(ui->getAsset("bar"));
    ASSERT_TRUE(back && barBack && bar);
    EXPECT_EQ(back->get_width(), 400);
    EXPECT_EQ(back->get_height(), 100);
    // Centred on the screen: (1280 - 400) / 2 = 440.
    EXPECT_EQ(back->x, (1280 - 400) / 2);
    EXPECT_EQ(barBack->get_width(), 300) << "three quarters of the panel";
    EXPECT_EQ(barBack->get_height(), 24);
    // The bar starts at the same corner as its background, so it grows over it from the left edge.
    EXPECT_EQ(bar->x, barBack->x);
    EXPECT_EQ(bar->y, barBack->y);
    ASSERT_TRUE(ui->hasAsset("cancel") && ui->hasAsset("ok"));
    struct Case {
        const char* mode;
        bool cancel, ok;
    };
    // The modes run one after another on the same layout, so each one also has to undo its
    // predecessor: no_cancel must hide the button that cancel showed, and finished must bring ok
    // back.
    for (const Case c : {Case{"cancel", true, false}, Case{"no_cancel", false, false}, Case{"finished", false, true}}) {
        ui->setMode(c.mode);
        EXPECT_EQ(ui->getAsset("cancel")->visible, c.cancel) << c.mode;
        EXPECT_EQ(ui->getAsset("ok")->visible, c.ok) << c.mode;
    }
}

// Follows btn0 through the three modes. The same widget is moved and resized each time, so the
// pointer taken at the start stays good while the expected numbers change.
TEST_F(BuiltInLayouts, ThePopupLayoutPlacesItsPanelAndButtons) {
    runtime::Ref<lumen::LumUI> ui = build(LumUIAssets::XML_DEFAULT_POPUP_ID);
    lumen::LumSprite* back = ui->getAsset("back");
    lumen::LumSprite* black = ui->getAsset("black");
    lumen::LumSprite* btn0 = ui->getAsset("btn0");
    ASSERT_TRUE(back && black && btn0);
    EXPECT_EQ(black->get_width(), 1280) << "the whole screen";
    EXPECT_EQ(black->get_height(), 720);
    // The panel of 400 by 100 is centred: (1280 - 400) / 2 = 440 across and (720 - 100) / 2 = 310
    // down.
    EXPECT_EQ(back->x, 440);
    EXPECT_EQ(back->y, 310);
    EXPECT_EQ(ui->get_currMode(), "1btn") << "the default mode";
    EXPECT_EQ(btn0->get_width(), 100) << "a quarter of the panel";
    // 590 plus half the button's width of 100 is 640, the middle of the screen and of the panel.
    EXPECT_EQ(btn0->x, 440 + 150) << "centred on the panel";
    // The bottom edge is compared, not the top, so the check holds for any button height: 310 +
    // 100 - 5 = 405, five pixels above the panel's lower edge.
    EXPECT_EQ(btn0->y + btn0->get_height(), 310 + 100 - 5);
    ui->setMode("2btn");
    lumen::LumSprite* btn1 = ui->getAsset("btn1");
    EXPECT_EQ(btn0->x, 440);
    // Two buttons share 390 pixels with a gap of 10, which leaves 190 for each. The second one
    // therefore starts at 440 + 190 + 10 = 640.
    EXPECT_EQ(btn0->get_width(), (390 - 10) / 2);
    EXPECT_EQ(btn1->x, 440 + 190 + 10);
    EXPECT_EQ(btn1->y, btn0->y) << "top aligned with the first";
    ui->setMode("3btn");
    EXPECT_EQ(btn0->x, 445);
    // Three buttons of 126 and two gaps of 5 run from 445 to 833. Checking the right edge of the
    // last one covers the widths and gaps before it in one sum.
    EXPECT_EQ(ui->getAsset("btn2")->x + ui->getAsset("btn2")->get_width(), 445 + 3 * 126 + 2 * 5);
}

// Builds the largest of the three layouts and goes into its tabs, which shows that nested content
// is built along with the outer layout.
TEST_F(BuiltInLayouts, TheSampleIsATabMenuWithARadioGroupAndTwoCheckBoxes) {
    runtime::Ref<lumen::LumUI> ui = build(LumUIAssets::XML_DEFAULTS_ID);
    ASSERT_TRUE(ui->_definition_index.has_value());
    for (const char* def : {"sans10", "sans12", "sans16"}) EXPECT_TRUE(ui->getDefinition(def)) << def;
    auto* menu = dynamic_cast<lumen::LumUITabMenu*>(ui->getAsset("tab_menu"));
    ASSERT_NE(menu, nullptr);
    EXPECT_EQ(menu->x, 500);
    EXPECT_EQ(menu->y, 212);
    ASSERT_EQ(menu->_tabs.size(), 4u);
    // The tabs are numbered from 1 while the loop counts from 0, so i = 0 asks for tab_1.
    for (int i = 0; i < 4; ++i) EXPECT_TRUE(menu->getTab("tab_" + std::to_string(i + 1))) << i;
    // A tab's content is a layout of its own, so its widgets are looked up in that layout. The
    // cast gives null when the tab is missing or holds some other kind of group.
    auto contentOf = [&](const char* tab) { return dynamic_cast<lumen::LumUI*>(menu->getTabGroup(tab)); };
    lumen::LumUI* first = contentOf("tab_1");
    lumen::LumUI* second = contentOf("tab_2");
    ASSERT_TRUE(first && second);
    auto* radios = dynamic_cast<lumen::LumUIRadioGroup*>(first->getAsset("radio_group", false));
    ASSERT_NE(radios, nullptr);
    EXPECT_EQ(radios->get_numRadios(), 4);
    EXPECT_TRUE(dynamic_cast<lumen::LumUICheckBox*>(second->getAsset("check_1", false)));
    EXPECT_TRUE(dynamic_cast<lumen::LumUICheckBox*>(second->getAsset("check_2", false)));
}

}  // namespace
