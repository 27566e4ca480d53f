// One layout document of many widget kinds, loaded by a UI state in a running game and drawn
// into a real window; then the window is resized and the state builds the layout again.
// Needs a display (xvfb-run).

#include <gtest/gtest.h>

#include <algorithm>
#include <filesystem>
#include <cstdlib>
#include <vector>
#include <string>

#include "lumen/GameWindow.hpp"
#include "lumen/LumG.hpp"
#include "lumen/addons/ui/LumUI.hpp"
#include "lumen/addons/ui/LumUICheckBox.hpp"
#include "lumen/addons/ui/LumUIState.hpp"
#include "lumen/addons/ui/LumUIText.hpp"
#include "lumen/text/text_fixture.hpp"
#include "platform/BitmapData.hpp"
#include "platform/Renderer.hpp"
#include "platform/TestWindow.hpp"
#include "runtime/ClassBuilder.hpp"
#include "support/TempFolder.hpp"

using lumen::LumSprite;
using lumen::LumUI;
using text_test::Ink;

namespace laypos_test {

// The screen every test here starts on: the mixed document, rebuilt when the window resizes.
class MixedScreen : public lumen::LumUIState {
    RT_CLASS(MixedScreen)
public:
    MixedScreen() {
        _xml_id = "raw:" + std::string(BM_FIXTURES) + "/layouts/lay-pos/mixed";
        reload_ui_on_resize = true;
    }

    struct Heard {
        std::string id;
        runtime::Object* sender;
        runtime::Dynamic data, params;
    };
    std::vector<Heard> heard;
    void getEvent(const std::string& id, runtime::Object* sender, const runtime::Dynamic& data,
                  const runtime::Dynamic& params) override {
        heard.push_back({id, sender, data, params});
    }
};

}  // namespace laypos_test

RT_REFLECT(laypos_test::MixedScreen, "laypos_test.MixedScreen", lumen::LumUIState) {}

namespace {

constexpr uint32_t kBack = 0xFF000000;

struct Box {
    double x, y, w, h;
};

constexpr uint32_t kEdge = 0xFFC08040;
constexpr uint32_t kPicture = 0xFF30D070;

class MixedLayout : public lumen::test::WidgetGameWindow {
protected:
    MixedLayout() : WidgetGameWindow(kBack, &laypos_test::MixedScreen::staticClass()) {}

    // The document's images, in a folder of the test's own, before the screen loads it.
    void SetUp() override {
        old_ = std::filesystem::current_path();
        dir_ = bmtest::makeTempFolder("laypos_mixed");
        ASSERT_FALSE(dir_.empty());
        std::filesystem::current_path(dir_);
        std::filesystem::create_directories("assets/gfx");
        auto frame = runtime::make<platform::BitmapData>(16, 16, true, kEdge);
        frame->fillRect(platform::Rect{4, 4, 8, 8}, 0xFF808080);
        ASSERT_TRUE(frame->savePng("assets/gfx/frame.png"));
        ASSERT_TRUE(runtime::make<platform::BitmapData>(8, 8, true, kPicture)->savePng("assets/gfx/pic.png"));
        WidgetGameWindow::SetUp();
    }
    void TearDown() override {
        WidgetGameWindow::TearDown();
        if (!dir_.empty()) {
            std::filesystem::current_path(old_);
            std::filesystem::remove_all(dir_);
        }
    }

    laypos_test::MixedScreen& screen() { return *dynamic_cast<laypos_test::MixedScreen*>(game->_state.get()); }
    LumUI& ui() { return *screen()._ui; }
    LumSprite& widget(const char* name) {
        LumSprite* w = ui().getAsset(name);
        if (!w) throw std::runtime_error(std::string("no widget ") + name);
        return *w;
    }
    static Box box(const LumSprite& s) { return {s.x, s.y, s.get_width(), s.get_height()}; }

    // The whole window as drawn in the next frame, which is the window's new size: the window
    // system has taken it once resizeWindow returns, and the stage once it handled the event.
    runtime::Ref<platform::BitmapData> windowShot(int w, int h) {
        EXPECT_EQ(app->stage().stageWidth(), w);
        EXPECT_EQ(app->stage().stageHeight(), h);
        runtime::Ref<platform::BitmapData> pixels;
        const platform::ListenerId id = app->stage().addRenderCallback(
            [&](platform::Renderer& r) { pixels = r.readPixels(platform::Rect{0, 0, w, h}); });
        frame();
        app->stage().removeRenderCallback(id);
        EXPECT_EQ(pixels->width(), w) << "the frame was drawn at the window's old size";
        EXPECT_EQ(pixels->height(), h) << "the frame was drawn at the window's old size";
        return pixels;
    }

    // Every pixel of the game-space box, drawn `scale` times larger, has the colour.
    static ::testing::AssertionResult filled(const platform::BitmapData& s, const Box& b, uint32_t color,
                                             double scale = 1) {
        const int x0 = int(b.x * scale) + 1, y0 = int(b.y * scale) + 1;
        const int x1 = int((b.x + b.w) * scale) - 2, y1 = int((b.y + b.h) * scale) - 2;
        for (int y = y0; y <= y1; y += 3)
            for (int x = x0; x <= x1; x += 3)
                if (auto r = bmtest::nearColor(s.getPixel32(x, y), color, 3); !r) return r << " at " << x << ", " << y;
        return ::testing::AssertionSuccess();
    }
    // Pixels near the colour within the game-space box, drawn `scale` times larger.
    static Ink inkIn(const platform::BitmapData& s, const Box& b, uint32_t rgb, double scale = 1) {
        Ink ink;
        for (int y = int(b.y * scale); y < int((b.y + b.h) * scale); ++y)
            for (int x = int(b.x * scale); x < int((b.x + b.w) * scale); ++x) {
                const uint32_t p = s.getPixel32(x, y);
                if (int(p >> 24) < 200 || !text_test::near(p, rgb)) continue;
                ink.minX = std::min(ink.minX, x);
                ink.maxX = std::max(ink.maxX, x);
                ink.minY = std::min(ink.minY, y);
                ink.maxY = std::max(ink.maxY, y);
                ++ink.count;
            }
        return ink;
    }
    static bool inkInside(const Ink& ink, const Box& b, double scale = 1) {
        return ink.any() && ink.minX >= b.x * scale && ink.maxX < (b.x + b.w) * scale && ink.minY >= b.y * scale &&
               ink.maxY < (b.y + b.h) * scale;
    }

    std::filesystem::path old_;
    std::string dir_;

    // A press and release of the left button at a window pixel, as the window system sends them.
    void click(int x, int y) {
        bmtest::pushMotion(x, y);
        frame();
        bmtest::pushButton(bmtest::sdl::MOUSEBUTTONDOWN, bmtest::sdl::BUTTON_LEFT, x, y);
        frame();
        bmtest::pushButton(bmtest::sdl::MOUSEBUTTONUP, bmtest::sdl::BUTTON_LEFT, x, y);
        frame();
    }
    // Clicks the middle of the named widget at `scale` window pixels per game pixel; the ids
    // of the widget events the screen heard meanwhile.
    std::vector<std::string> clickWidget(const char* name, double scale) {
        const Box b = box(widget(name));
        screen().heard.clear();
        click(int((b.x + b.w / 2) * scale), int((b.y + b.h / 2) * scale));
        std::vector<std::string> ids;
        for (const auto& h : screen().heard) ids.push_back(h.id);
        return ids;
    }
    void expectClicks(double scale) {
        const std::vector<std::string> ids = clickWidget("go", scale);
        EXPECT_NE(std::find(ids.begin(), ids.end(), "click_button"), ids.end());
        for (const auto& h : screen().heard) {
            if (h.id != "click_button") continue;
            EXPECT_EQ(h.sender, &widget("go"));
            ASSERT_TRUE(h.params.isArray());
            EXPECT_EQ(h.params.arr().get(0).toString(), "go");
        }
        auto& sound = dynamic_cast<lumen::LumUICheckBox&>(widget("sound"));
        const bool was = sound.checked;
        const std::vector<std::string> boxIds = clickWidget("sound", scale);
        EXPECT_NE(sound.checked, was);
        EXPECT_NE(std::find(boxIds.begin(), boxIds.end(), "click_check_box"), boxIds.end());
    }

    // What the document says, in game pixels.
    void expectTree() {
        const Box back = box(widget("back"));
        EXPECT_EQ(back.x, 80);
        EXPECT_EQ(back.y, 60);
        EXPECT_EQ(back.w, 160);
        EXPECT_EQ(back.h, 120);
        const Box title = box(widget("title"));
        EXPECT_EQ(title.x, 80);
        EXPECT_EQ(title.y, 64);
        EXPECT_EQ(title.w, 160);
        // (140 - 3 x 20) / 2 = 40 between the swatches.
        EXPECT_EQ(widget("red").x, 90);
        EXPECT_EQ(widget("green").x, 150);
        EXPECT_EQ(widget("blue").x, 210);
        for (const char* s : {"red", "green", "blue"}) {
            EXPECT_EQ(widget(s).y, 140) << s;
            EXPECT_EQ(widget(s).get_width(), 20) << s;
        }
        auto& note = dynamic_cast<lumen::LumUIText&>(widget("note"));
        EXPECT_EQ(note.text, "after");
        EXPECT_EQ(note.x + note.get_width(), 240);
        EXPECT_EQ(note.y + note.get_height(), 180);
        EXPECT_EQ(widget("corner").x, 240);
        EXPECT_EQ(widget("corner").y, 216);

        const Box frame = box(widget("frame"));
        EXPECT_EQ(frame.x, 76);
        EXPECT_EQ(frame.y, 56);
        EXPECT_EQ(frame.w, 168);
        EXPECT_EQ(frame.h, 128);
        // Sent behind everything, the panel included.
        EXPECT_EQ(ui().group->members.front().get(), &widget("frame"));
        const Box rule = box(widget("rule"));
        EXPECT_EQ(rule.x, 90);
        EXPECT_EQ(rule.y, title.y + title.h + 2);
        EXPECT_EQ(rule.w, 140);
        const Box meter = box(widget("meter"));
        EXPECT_EQ(meter.x, 80);
        EXPECT_EQ(meter.y, 10);
        EXPECT_EQ(meter.w, 160);
        const Box ring = box(widget("ring"));
        EXPECT_EQ(ring.x, 10);
        EXPECT_EQ(ring.y, 204);
        EXPECT_EQ(widget("pic").x, 304);
        EXPECT_EQ(widget("pic").y, 0);
        const Box hit = box(widget("hit"));
        EXPECT_EQ(hit.x, back.x);
        EXPECT_EQ(hit.y, back.y);
        EXPECT_EQ(hit.w, back.w);
        EXPECT_EQ(widget("field").x, 8);
        EXPECT_EQ(widget("field").y, 60);
        EXPECT_EQ(widget("field").get_width(), 60);
        EXPECT_EQ(widget("count").x, 8);
        EXPECT_EQ(widget("count").y, widget("field").y + widget("field").get_height() + 6);
        EXPECT_EQ(widget("go").x, 8);
        EXPECT_EQ(widget("go").y, widget("count").y + widget("count").get_height() + 6);
        EXPECT_EQ(widget("go").get_width(), 60);
        EXPECT_EQ(widget("sound").y, widget("go").y + 26);
    }

    // What the player sees at `scale` window pixels per game pixel.
    void expectPicture(const platform::BitmapData& shot, double scale) {
        EXPECT_TRUE(bmtest::nearColor(shot.getPixel32(int(20 * scale), int(20 * scale)), kBack, 2));
        // The panel shows through the invisible region that covers it.
        EXPECT_TRUE(filled(shot, {84, 100, 40, 30}, 0xFF2040A0, scale));
        EXPECT_TRUE(filled(shot, box(widget("red")), 0xFFFF0000, scale));
        EXPECT_TRUE(filled(shot, box(widget("green")), 0xFF00FF00, scale));
        EXPECT_TRUE(filled(shot, box(widget("blue")), 0xFF0000FF, scale));
        EXPECT_TRUE(inkInside(text_test::inkOfColor(shot, 0xFFFF00), box(widget("title")), scale));
        EXPECT_TRUE(inkInside(text_test::inkOfColor(shot, 0x00FFFF), box(widget("corner")), scale));
        // The note's white letters stand on the panel, inside their own box.
        const Ink white = inkIn(shot, box(widget("back")), 0xFFFFFF, scale);
        EXPECT_TRUE(inkInside(white, box(widget("note")), scale));
        // The frame's edge shows round the panel; the line, bar, hollow box and picture.
        const Box f = box(widget("frame"));
        EXPECT_TRUE(filled(shot, {f.x, f.y, f.w, 4}, kEdge, scale));
        EXPECT_TRUE(filled(shot, {f.x, f.y + f.h - 4, f.w, 4}, kEdge, scale));
        EXPECT_TRUE(filled(shot, {f.x, f.y, 4, f.h}, kEdge, scale));
        EXPECT_TRUE(filled(shot, {f.x + f.w - 4, f.y, 4, f.h}, kEdge, scale));
        EXPECT_TRUE(filled(shot, box(widget("rule")), 0xFFFF00FF, scale));
        const Box m = box(widget("meter"));
        EXPECT_TRUE(filled(shot, {m.x, m.y, m.w / 2, m.h}, 0xFFFF8000, scale));
        EXPECT_TRUE(filled(shot, {m.x + m.w / 2, m.y, m.w / 2, m.h}, 0xFF404040, scale));
        const Box r = box(widget("ring"));
        EXPECT_TRUE(filled(shot, {r.x, r.y, r.w, 2}, 0xFFFF80C0, scale));
        EXPECT_TRUE(filled(shot, {r.x, r.y + 2, 2, r.h - 4}, 0xFFFF80C0, scale));
        EXPECT_TRUE(filled(shot, {r.x + 2, r.y + 2, r.w - 4, r.h - 4}, kBack, scale));
        EXPECT_TRUE(filled(shot, box(widget("pic")), kPicture, scale));
        // The field shows its text, the stepper its value, left of the frame.
        EXPECT_TRUE(inkIn(shot, box(widget("field")), 0xFFFFFF, scale).any());
        EXPECT_TRUE(inkIn(shot, box(widget("count")), 0xFFFFFF, scale).any());
    }
};

TEST_F(MixedLayout, LoadsIntoTheExpectedTreeAndPicture) {
    ASSERT_TRUE(screen()._ui);

    expectTree();
    expectPicture(*shot(), 1);
    expectClicks(1);
}

TEST_F(MixedLayout, AResizedWindowBuildsTheLayoutAgainAndShowsItScaled) {
    ASSERT_TRUE(screen()._ui);
    const runtime::Ref<LumUI> before = screen()._ui;  // held, so no new layout takes its address
    app->resizeWindow(640, 480);
    bmtest::pushWindow(bmtest::sdl::WINDOWEVENT_SIZE_CHANGED, 640, 480);
    frame();
    frame();
    ASSERT_TRUE(screen()._ui);
    EXPECT_NE(screen()._ui, before);  // a new layout from the same document
    EXPECT_EQ(lumen::LumG::width, 320);      // the game keeps its size: the picture scales
    expectTree();
    auto shot = windowShot(640, 480);
    if (const char* dump = std::getenv("LAYPOS_DUMP")) shot->savePng(dump);
    expectPicture(*shot, 2);
    // The pointer reaches the rebuilt widgets through the scaled picture.
    expectClicks(2);
}

}  // namespace
