// Loading places widgets twice: once as they are built, and again after every widget exists,
// so references to widgets further down the document resolve; sizes with limits, the screen
// override, point sizes, position elements and the default mode's instructions.

#include <pugixml.hpp>

#include "LayoutFixture.hpp"
#include "lumen/addons/ui/LumUIRegion.hpp"
#include "lumen/addons/ui/LumUITileTest.hpp"

using lumen::LumUI;
using lumen::LumUIRegion;
using runtime::Dynamic;
using runtime::Ref;

namespace {

// The tests give positions and sizes as numbers, percentages or references to other widgets, then
// check the final values after both passes. Percentages are worked out on the 1280 x 720 screen
// unless the document overrides it.
class Placement : public laydoc::LayoutTest {
protected:
    void SetUp() override {
        LayoutTest::SetUp();
        receiver->answers["ui_get:thing"] = [](const Dynamic& data) {
            auto r = runtime::make<LumUIRegion>(0, 0, 10, 10);
            if (auto* e = data.as<lumen::UXml>()) {
                // Just "w" is read by this builder. "width" and "height" are left to the layout's
                // own sizing, and a height not changed by it stays 10, which the expected values
                // below count on.
                if (pugi::xml_attribute w = e->node().attribute("w")) r->set_width(w.as_double());
            }
            return Dynamic::instance(r.get());
        };
    }
    static LumUIRegion& at(LumUI& ui, const char* name) {
        auto* r = dynamic_cast<LumUIRegion*>(ui.getAsset(name));
        // A missing widget ends the test with its name in the message, instead of a null reference
        // being used.
        if (!r) throw std::runtime_error(std::string("no ") + name);
        return *r;
    }
};

}  // namespace

TEST_F(Placement, ReferencesToLaterWidgetsResolveInThePostLoadPass) {
    // b doesn't exist yet when a is built. In the second pass b.right is 100 + 50 = 150, and the
    // position element adds 5, giving 155. For c, 50% of 1280 is 640 and 25% of 720 is 180.
    auto ui = layout(R"(<data>
        <thing id="a" x="b.right" y="10"/>
        <thing id="b" x="100" w="50"/>
        <thing id="c" x="50%" y="25%"/>
        <position id="a" x="5"/>
    </data>)");
    EXPECT_DOUBLE_EQ(at(*ui, "b").x, 100);
    EXPECT_DOUBLE_EQ(at(*ui, "a").x, 155) << "placed against b's right edge, then moved by the position element";
    EXPECT_DOUBLE_EQ(at(*ui, "a").y, 10) << "placed from scratch again, not moved twice";
    EXPECT_DOUBLE_EQ(at(*ui, "c").x, 640);
    EXPECT_DOUBLE_EQ(at(*ui, "c").y, 180);
}

TEST_F(Placement, TheScreenOverrideIsWhatPercentagesMeasure) {
    // The override's own 50% is taken from the real height, 720 / 2 = 360. After that the screen
    // region is the measure, so c gets 640 / 2 = 320, without the region's x of 10 added.
    auto ui = layout(R"(<data><screen_override x="10" width="640" height="50%"/><thing id="c" x="50%"/></data>)");
    LumUIRegion& screen = at(*ui, "screen");
    EXPECT_DOUBLE_EQ(screen.x, 10);
    EXPECT_DOUBLE_EQ(screen.get_width(), 640);
    EXPECT_DOUBLE_EQ(screen.get_height(), 360);
    EXPECT_EQ(ui->screenWidth(), 640);
    EXPECT_DOUBLE_EQ(at(*ui, "c").x, 320);
    auto failing = layout(R"(<data><screen_override width="640"><load_if haxedef="linux"/></screen_override></data>)");
    EXPECT_DOUBLE_EQ(at(*failing, "screen").get_width(), 1280) << "its conditions failed";
}

TEST_F(Placement, PostLoadResizesWithinTheLimits) {
    // The builder ignores "width", so the regions start at 10 x 10 and the post-load pass sizes
    // those that have limits. "limited" asks for 300 and is cut to 200, "raised" asks for 40 and
    // is lifted to 60. "nowhere" asks for a widget that doesn't exist and keeps its 10 despite its
    // max_size.
    auto ui = layout(R"(<data>
        <thing id="limited" width="300"><max_size width="200"/></thing>
        <thing id="raised" width="40" height="0"><min_size width="60" height="30"/></thing>
        <thing id="free" width="300"/>
        <thing id="nowhere" width="ghost.width"><max_size width="200"/></thing>
    </data>)");
    EXPECT_DOUBLE_EQ(at(*ui, "limited").get_width(), 200);
    EXPECT_DOUBLE_EQ(at(*ui, "raised").get_width(), 60);
    EXPECT_DOUBLE_EQ(at(*ui, "raised").get_height(), 30) << "no height asked: the limits still apply";
    EXPECT_DOUBLE_EQ(at(*ui, "free").get_width(), 10) << "without limits nothing is resized";
    EXPECT_DOUBLE_EQ(at(*ui, "nowhere").get_width(), 10) << "a reference to nothing is no size";
}

TEST_F(Placement, PointSizesComeFromTheDocumentOrAnInclude) {
    writeDoc("points", R"(<data><point_size x="2" y="3"/></data>)");
    auto own = layout(R"(<data><point_size value="4"/></data>)");
    EXPECT_DOUBLE_EQ(own->_pointX, 4);
    auto included = layout(R"(<data><include id="points"/></data>)");
    EXPECT_DOUBLE_EQ(included->_pointX, 2);
    EXPECT_DOUBLE_EQ(included->_pointY, 3);
}

TEST_F(Placement, TheDefaultModeRunsItsInstructions) {
    // The mode "one" runs during loading. Mode "two" has to show b explicitly, because b was
    // hidden by the mode before it.
    auto ui = layout(R"(<data>
        <thing id="a"/><thing id="b"/>
        <mode id="one" is_default="true"><hide id="b"/></mode>
        <mode id="two"><hide id="a"/><show id="b"/></mode>
    </data>)");
    EXPECT_EQ(ui->get_currMode(), "one");
    EXPECT_TRUE(at(*ui, "a").visible);
    EXPECT_FALSE(at(*ui, "b").visible);
    ui->setMode("two");
    EXPECT_FALSE(at(*ui, "a").visible);
    EXPECT_TRUE(at(*ui, "b").visible);
}

TEST_F(Placement, ChildLayoutsArePlacedBySizeExpressions) {
    // The x is 25% of 1280 = 320. The y needs b, which comes later in the document: b.bottom is
    // 100 + 10 = 110. The widget inside the child moves along with it.
    auto ui = layout(R"(<data><layout id="sub" x="25%" y="b.bottom"><thing id="in"/></layout>
                             <thing id="b" y="100"/></data>)");
    auto* sub = dynamic_cast<LumUI*>(ui->getAsset("sub"));
    ASSERT_TRUE(sub);
    EXPECT_DOUBLE_EQ(sub->x, 320);
    EXPECT_DOUBLE_EQ(sub->y, 110) << "placed again once b exists";
    EXPECT_DOUBLE_EQ(dynamic_cast<LumUIRegion*>(sub->getAsset("in"))->x, 320);
}

TEST_F(Placement, TileTestsRespectSizeLimits) {
    // The limits apply before the tile size is worked out. "raised" grows from 10 to 40, which
    // gives tiles of 20; "capped" shrinks to 30 wide, and 30 / 2 = 15.
    auto ui = layout(R"(<data>
        <tile_test id="raised" width="10" height="10"><min_size width="40" height="40"/></tile_test>
        <tile_test id="capped" width="100" height="100" tiles_w="2" tiles_h="2"><max_size width="30" height="60"/></tile_test>
    </data>)");
    EXPECT_EQ(dynamic_cast<lumen::LumUITileTest*>(ui->getAsset("raised"))->tileWidth, 20);
    EXPECT_EQ(dynamic_cast<lumen::LumUITileTest*>(ui->getAsset("capped"))->tileWidth, 15);
}
