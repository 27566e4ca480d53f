// The toolkit's built-in images and layouts: found by their ids as assets of the program,
// of the sizes their users rely on, and readable by name.

#include <gtest/gtest.h>

#include <pugixml.hpp>
#include <set>
#include <string>

#include "lumen/addons/ui/LumUIAssets.hpp"
#include "lumen/addons/ui/U.hpp"
#include "lumen/addons/ui/UXml.hpp"
#include "lumen/graphics/GraphicAssets.hpp"
#include "platform/BitmapData.hpp"
#include "runtime/ClassInfo.hpp"
#include "runtime/Reflect.hpp"

using lumen::LumUIAssets;

namespace {

struct ImageCase {
    const char* id;
    int width, height;
};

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

uint32_t rgb(uint32_t argb) { return argb & 0xFFFFFFu; }

TEST(DefaultAssets, EveryImageLoadsByItsIdAtItsSize) {
    int32_t count = 0;
    const char* const* ids = LumUIAssets::imageIds(&count);
    EXPECT_EQ(count, int32_t(std::size(kImages))) << "the table names every image";
    std::set<std::string> listed(ids, ids + count);
    for (const ImageCase& c : kImages) {
        EXPECT_EQ(std::string(c.id).rfind("lumen/lumen-ui/img/", 0), 0u) << c.id;
        EXPECT_TRUE(listed.count(c.id)) << c.id;
        ASSERT_TRUE(lumen::GraphicAssets::exists(c.id)) << c.id;
        runtime::Ref<platform::BitmapData> image = lumen::GraphicAssets::getBitmapData(c.id);
        ASSERT_NE(image, nullptr) << c.id;
        EXPECT_EQ(image->width(), c.width) << c.id;
        EXPECT_EQ(image->height(), c.height) << c.id;
        // Button strips hold whole frames of the frame edge.
        if (c.width == LumUIAssets::IMG_BUTTON_SIZE && c.height > LumUIAssets::IMG_BUTTON_SIZE)
            EXPECT_EQ(image->height() % LumUIAssets::IMG_BUTTON_SIZE, 0) << c.id;
    }
}

TEST(DefaultAssets, NamedColoursAreThoseOfTheImages) {
    auto at = [](const char* id, int x, int y) { return lumen::GraphicAssets::getBitmapData(id)->getPixel32(x, y); };
    EXPECT_EQ(rgb(at(LumUIAssets::IMG_BUTTON, 9, 9)), 0xC5C5C5u) << "raised grey face";
    EXPECT_EQ(rgb(at(LumUIAssets::IMG_BUTTON, 9, 18 + 9)), 0xDEDEDEu) << "lighter face";
    EXPECT_EQ(rgb(at(LumUIAssets::IMG_CHROME, 9, 9)), 0x8C8C8Cu);
    EXPECT_EQ(rgb(at(LumUIAssets::IMG_CHROME_LIGHT, 9, 9)), 0xBABABAu);
    EXPECT_EQ(rgb(at(LumUIAssets::IMG_CHROME_INSET, 6, 6)), 0x262626u);
    EXPECT_EQ(at(LumUIAssets::IMG_HILIGHT, 2, 2), 0xFF3399FFu);
    EXPECT_EQ(at(LumUIAssets::IMG_INVIS, 2, 2) >> 24, 0u) << "fully transparent";
    EXPECT_EQ(at(LumUIAssets::IMG_CHROME, 0, 0) >> 24, 0u) << "rounded corner";
    // The hands: an outline, white inside, clear around.
    EXPECT_EQ(at(LumUIAssets::IMG_FINGER_SMALL, 12, 5), 0xFFFFFFFFu) << "inside the finger";
    EXPECT_EQ(at(LumUIAssets::IMG_FINGER_SMALL, 15, 15) >> 24, 0u);
    EXPECT_EQ(at(LumUIAssets::IMG_FINGER_BIG, 24, 11), 0xFFFFFFFFu) << "the same hand, twice the size";
}

TEST(DefaultAssets, TheThreeLayoutsAreBuiltInDocuments) {
    const char* ids[] = {LumUIAssets::XML_DEFAULTS_ID, LumUIAssets::XML_DEFAULT_POPUP_ID,
                         LumUIAssets::XML_DEFAULT_LOADING_SCREEN_ID};
    for (const char* id : ids) {
        // Read the way the UI hosts read a layout id: as a path from the asset root.
        runtime::Ref<lumen::UXml> doc = lumen::U::xml(id, "xml", true, "");
        ASSERT_NE(doc, nullptr) << id;
        EXPECT_STREQ(doc->node().name(), "data") << id;
        EXPECT_EQ(lumen::U::xml(id), nullptr) << "not under assets/xml/: " << id;
    }
}

TEST(DefaultAssets, ThePopupLayoutHasItsWidgetsAndModes) {
    runtime::Ref<lumen::UXml> doc = lumen::U::xml(LumUIAssets::XML_DEFAULT_POPUP_ID, "xml", true, "");
    ASSERT_NE(doc, nullptr);
    pugi::xml_node data = doc->node();
    std::set<std::string> widgets, modes;
    for (pugi::xml_node n : data.children()) {
        if (std::string(n.name()) == "mode") modes.insert(n.attribute("id").value());
        else widgets.insert(n.attribute("id").value());
    }
    EXPECT_EQ(widgets, (std::set<std::string>{"black", "back", "title", "body", "btn0", "btn1", "btn2"}));
    EXPECT_EQ(modes, (std::set<std::string>{"1btn", "2btn", "3btn"}));
    EXPECT_STREQ(data.find_child_by_attribute("mode", "id", "1btn").attribute("is_default").value(), "true");
    EXPECT_STREQ(data.find_child_by_attribute("sprite", "id", "black").attribute("color").value(), "0x88000000");
    for (int i = 0; i < 3; ++i) {
        pugi::xml_node param = data.find_child_by_attribute("button", "id", ("btn" + std::to_string(i)).c_str()).child("param");
        EXPECT_STREQ(param.attribute("type").value(), "int");
        EXPECT_EQ(param.attribute("value").as_int(-1), i);
    }
}

TEST(DefaultAssets, ConstantsAreReadableByName) {
    const runtime::ClassInfo* cls = runtime::Type::resolveClass("lumen.addons.ui.LumUIAssets");
    ASSERT_NE(cls, nullptr);
    const runtime::Dynamic c = runtime::Dynamic::classValue(cls);
    EXPECT_EQ(runtime::Reflect::getProperty(c, "IMG_BUTTON").toString(), "lumen/lumen-ui/img/button.png");
    EXPECT_EQ(runtime::Reflect::getProperty(c, "IMG_BUTTON_SIZE").toInt(), 18);
    EXPECT_EQ(runtime::Reflect::getProperty(c, "SLICE9_BUTTON_THIN").toString(), "2,2,15,15");
    EXPECT_EQ(runtime::Reflect::getProperty(c, "XML_DEFAULT_POPUP_ID").toString(), "lumen/lumen-ui/xml/default_popup");
    EXPECT_TRUE(runtime::Reflect::getProperty(c, "index_size").isNull());
}

}  // namespace
