// Text elements of a layout drawn by a running game into a real window: their colours,
// borders and anchored places as the player sees them. Needs a display (xvfb-run).

#include <gtest/gtest.h>
#include <pugixml.hpp>

#include <memory>

#include "lumen/GameWindow.hpp"
#include "lumen/LumG.hpp"
#include "lumen/LumState.hpp"
#include "lumen/addons/ui/LumUI.hpp"
#include "lumen/addons/ui/LumUIText.hpp"
#include "lumen/addons/ui/U.hpp"
#include "lumen/addons/ui/UXml.hpp"
#include "lumen/text/text_fixture.hpp"
#include "platform/BitmapData.hpp"
#include "runtime/Xml.hpp"

using lumen::LumUI;
using lumen::LumUIText;
using text_test::Ink;

namespace {

// Opaque black, so none of the red, green, blue or white ink searched for can come from the
// background.
constexpr uint32_t kBack = 0xFF000000;

class LayoutTextOnScreen : public lumen::test::WidgetGameWindow {
protected:
    LayoutTextOnScreen() : WidgetGameWindow(kBack) {}

    // Loads the document into a layout on the running state and places every named element.
    void show(const std::string& xml) {
        // Held in a member because the nodes walked below are mere handles into this document and
        // do not keep it alive.
        doc_ = std::make_shared<runtime::XmlDocument>(runtime::parseXml(xml));
        ui = runtime::make<LumUI>();
        game->_state->addBasic(ui.get());
        ui->load(lumen::UXml::firstElementOf(doc_));
        // Placing is a second pass, after load() has made every widget, so an anchor can name a
        // sibling. It runs in document order: an element such as "blue", anchored to "green.left",
        // must come after "green" to find it in its final place. Elements without a widget are
        // skipped.
        for (pugi::xml_node e = doc_->doc().first_child().first_child(); e; e = e.next_sibling())
            if (lumen::LumSprite* w = ui->getAsset(lumen::U::xml_name(e))) ui->_loadPosition(e, w);
    }
    // Null when the name is unknown or belongs to a widget that is not a text; the tests assert on
    // it before use.
    LumUIText* text(const char* name) { return dynamic_cast<LumUIText*>(ui->getAsset(name)); }

    runtime::Ref<LumUI> ui;

private:
    std::shared_ptr<runtime::XmlDocument> doc_;
};

// Requires some ink first, so a text that drew nothing fails instead of passing. The upper bounds
// are strict because the ink limits are pixel positions: a box at 0 that is 10 wide holds pixels 0
// to 9.
bool inside(const Ink& ink, const LumUIText& t) {
    return ink.any() && ink.minX >= t.x && ink.maxX < t.x + t.get_width() && ink.minY >= t.y &&
           ink.maxY < t.y + t.get_height();
}

TEST_F(LayoutTextOnScreen, ColoursAndAnchorsShowWhereTheLayoutSays) {
    show(R"(<data>
        <text name="red" text="MMMM" size="16" color="0xFF0000"><anchor x="right" x-flush="right" y="top"/></text>
        <text name="green" text="MMMM" size="16" color="Lime" align="center"><anchor x="center" x-flush="center" y="center" y-flush="center"/></text>
        <text name="blue" text="MM" size="16" color="#0000FF"><anchor x="green.left" x-flush="right" y="bottom" y-flush="bottom"/></text>
      </data>)");
    LumUIText *red = text("red"), *green = text("green"), *blue = text("blue");
    ASSERT_TRUE(red && green && blue);
    // The screen is 320 by 240, so a right-flushed text ends at 320 and a bottom-flushed one at
    // 240.
    EXPECT_DOUBLE_EQ(red->x + red->get_width(), 320);
    EXPECT_DOUBLE_EQ(red->y, 0);
    EXPECT_DOUBLE_EQ(green->x, (320 - green->get_width()) / 2);
    // Flushed right against "green.left", the blue text ends exactly where the green one begins.
    EXPECT_DOUBLE_EQ(blue->x + blue->get_width(), green->x);
    EXPECT_DOUBLE_EQ(blue->y + blue->get_height(), 240);

    auto shot = this->shot();
    const Ink redInk = text_test::inkOfColor(*shot, 0xFF0000);
    const Ink greenInk = text_test::inkOfColor(*shot, 0x00FF00);
    const Ink blueInk = text_test::inkOfColor(*shot, 0x0000FF);
    EXPECT_TRUE(inside(redInk, *red));
    EXPECT_TRUE(inside(greenInk, *green));
    EXPECT_TRUE(inside(blueInk, *blue));
    // Centred in a centred box, the ink straddles the middle of the screen.
    EXPECT_LT(greenInk.minX, 160);
    EXPECT_GT(greenInk.maxX, 160);
    EXPECT_LT(greenInk.minY, 120);
    EXPECT_GT(greenInk.maxY, 120);
}

TEST_F(LayoutTextOnScreen, BordersDrawInTheirOwnColour) {
    show(R"(<data>
        <text name="plain" text="MMM" size="16" color="white"><anchor x="left" y="top"/></text>
        <text name="shadowed" text="MMM" size="16" color="white" shadow="0x0000FF" border_size="2.9">
          <anchor x="left" y="bottom" y-flush="bottom"/></text>
      </data>)");
    LumUIText *plain = text("plain"), *shadowed = text("shadowed");
    ASSERT_TRUE(plain && shadowed);
    EXPECT_EQ(shadowed->borderSize, 2);
    auto shot = this->shot();
    // Both texts are white, so any blue found comes from the shadow. It must lie wholly within the
    // widget, whose box therefore has to leave room for the border.
    const Ink blue = text_test::inkOfColor(*shot, 0x0000FF);
    EXPECT_TRUE(inside(blue, *shadowed));
    // The shadow lies down and right of the letters it belongs to.
    const Ink white = text_test::inkWhere(*shot, [&](uint32_t p) {
        // Accepts pixels within 30 of white and nearly opaque, which leaves out the blended edges
        // of letters. Ink of both texts is gathered, but "plain" has the same letters at the same
        // left edge and stands higher, so the right and lower limits are those of "shadowed".
        return text_test::near(p, 0xFFFFFF, 30) && int(p >> 24) >= 200;
    });
    EXPECT_TRUE(white.any());
    EXPECT_GT(blue.maxX, white.maxX);
    EXPECT_GT(blue.maxY, white.maxY);
}

}  // namespace
