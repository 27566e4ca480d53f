// A layout document of panels, sprites, boxes, lines and bars loaded into a running game and
// drawn into a real window: what the player sees, pixel by pixel. Needs a display (xvfb-run).

#include <gtest/gtest.h>

#include <filesystem>
#include <pugixml.hpp>
#include <string>

#include "lumen/GameWindow.hpp"
#include "lumen/LumG.hpp"
#include "lumen/LumState.hpp"
#include "lumen/addons/ui/LumUI.hpp"
#include "platform/BitmapData.hpp"
#include "platform/TestWindow.hpp"
#include "support/TempFolder.hpp"

using platform::BitmapData;
using runtime::Ref;
using namespace bmtest;

namespace {

constexpr uint32_t kBack = 0xFF000000;
constexpr uint32_t kShade = 0xFF203040;
constexpr uint32_t kEdge = 0xFFE0C020;
constexpr uint32_t kMiddle = 0xFF2060A0;
constexpr uint32_t kPicture = 0xFF30D070;

const char* const kLayout = R"(<data>
  <sprite name="shade" width="100%" height="100%" color="0xff203040"/>
  <box name="frame" x="10" y="10" width="40" height="30" thickness="2" color="0xffff0000"/>
  <line name="rule" x="60" y="20" width="50" thickness="3" color="0xff00ff00"/>
  <bar name="meter" x="10" y="60" width="100" height="10" value="50" filled_color="0xff0000ff" empty_color="0xff000000"/>
  <chrome name="panel" x="150" y="10" src="panel" slice9="4,4,12,12" width="60" height="40"/>
  <sprite name="pic" x="150" y="80" src="pic" width="40" height="20"/>
  <region name="nothing" x="0" y="120" width="50" height="50"/>
</data>)";

class LayoutGfxOnScreen : public lumen::test::WidgetGameWindow {
protected:
    LayoutGfxOnScreen() : WidgetGameWindow(kBack) {}

    void SetUp() override {
        WidgetGameWindow::SetUp();
        if (!game) return;
        old_ = std::filesystem::current_path();
        dir_ = makeTempFolder("lay_gfx_screen");
        ASSERT_FALSE(dir_.empty());
        std::filesystem::current_path(dir_);
        std::filesystem::create_directories("assets/gfx");
        // A 16 x 16 panel: a 4 pixel edge round a middle of its own colour.
        auto panel = runtime::make<BitmapData>(16, 16, true, kEdge);
        panel->fillRect(platform::Rect{4, 4, 8, 8}, kMiddle);
        ASSERT_TRUE(panel->savePng("assets/gfx/panel.png"));
        ASSERT_TRUE(runtime::make<BitmapData>(10, 10, true, kPicture)->savePng("assets/gfx/pic.png"));
    }
    void TearDown() override {
        if (ui) ui->destroy();
        ui = nullptr;
        if (!dir_.empty()) {
            std::filesystem::current_path(old_);
            std::filesystem::remove_all(dir_);
        }
        WidgetGameWindow::TearDown();
    }

    // Each element built through the layout's dispatch table, placed by its own attributes
    // and added, as the element pass does it.
    void buildLayout(const char* xml) {
        pugi::xml_document doc;
        ASSERT_TRUE(doc.load_string(xml));
        ui = runtime::make<lumen::LumUI>();
        ui->load(nullptr);
        for (pugi::xml_node e = doc.document_element().first_child(); e; e = e.next_sibling()) {
            lumen::LumUI::WidgetRef widget = ui->_loadThing(e.name(), e);
            ASSERT_TRUE(widget) << e.name();
            ui->_loadPosition(e, widget.get());
            ui->add(widget.get());
        }
        game->_state->addBasic(ui.get());
    }

    static ::testing::AssertionResult filled(const BitmapData& s, int x0, int y0, int w, int h, uint32_t color) {
        for (int y = y0; y < y0 + h; ++y)
            for (int x = x0; x < x0 + w; ++x)
                if (auto r = nearColor(s.getPixel32(x, y), color, 2); !r) return r << " at " << x << ", " << y;
        return ::testing::AssertionSuccess();
    }

    Ref<lumen::LumUI> ui;

private:
    std::filesystem::path old_;
    std::string dir_;
};

TEST_F(LayoutGfxOnScreen, MixedLayoutDrawsEveryShapeWhereItWasPlaced) {
    buildLayout(kLayout);
    Ref<BitmapData> s = shot();
    ASSERT_TRUE(s);
    // The shade covers the whole screen; the invisible region shows nothing over it.
    EXPECT_TRUE(filled(*s, 0, 0, 8, 8, kShade));
    EXPECT_TRUE(filled(*s, 0, 120, 50, 50, kShade));
    EXPECT_TRUE(filled(*s, 300, 200, 20, 40, kShade));
    // A hollow box: a 2 pixel red frame with the shade inside.
    EXPECT_TRUE(filled(*s, 10, 10, 40, 2, 0xFFFF0000));
    EXPECT_TRUE(filled(*s, 10, 38, 40, 2, 0xFFFF0000));
    EXPECT_TRUE(filled(*s, 10, 12, 2, 26, 0xFFFF0000));
    EXPECT_TRUE(filled(*s, 48, 12, 2, 26, 0xFFFF0000));
    EXPECT_TRUE(filled(*s, 12, 12, 36, 26, kShade));
    // A line 50 long and 3 thick.
    EXPECT_TRUE(filled(*s, 60, 20, 50, 3, 0xFF00FF00));
    EXPECT_TRUE(filled(*s, 60, 19, 50, 1, kShade));
    EXPECT_TRUE(filled(*s, 60, 23, 50, 1, kShade));
    // A bar half full from the left.
    EXPECT_TRUE(filled(*s, 10, 60, 50, 10, 0xFF0000FF));
    EXPECT_TRUE(filled(*s, 60, 60, 50, 10, 0xFF000000));
    // The panel: corners and edges keep their 4 pixels, the middle stretches.
    EXPECT_TRUE(filled(*s, 150, 10, 60, 4, kEdge));
    EXPECT_TRUE(filled(*s, 150, 46, 60, 4, kEdge));
    EXPECT_TRUE(filled(*s, 150, 14, 4, 32, kEdge));
    EXPECT_TRUE(filled(*s, 206, 14, 4, 32, kEdge));
    EXPECT_TRUE(filled(*s, 154, 14, 52, 32, kMiddle));
    EXPECT_TRUE(filled(*s, 210, 10, 4, 40, kShade));
    // The sprite shows its 10 x 10 picture at 40 x 20.
    EXPECT_TRUE(filled(*s, 150, 80, 40, 20, kPicture));
    EXPECT_TRUE(filled(*s, 190, 80, 4, 20, kShade));
    EXPECT_TRUE(filled(*s, 150, 100, 40, 4, kShade));
}

}  // namespace
