// A mod's script uses the debugger's interaction tools on the running game, with real SDL
// mouse events: Tooltip.init with its own container, the interaction window made by class
// name, the pointer tool chosen by a click on its button, a drag that selects the sprites
// under it (outlined while dragging, red outlines after), checked by the drawn pixels.

#include <gtest/gtest.h>

#include <filesystem>
#include <memory>

#include "lumen/system/debug/InteractionScreen.hpp"
#include "lumen/system/debug/interaction/tools/Pointer.hpp"
#include "platform/TextField.hpp"
#include "source/TambleLua.hpp"
#include "StandInScreen.hpp"
#include "support/TraceCapture.hpp"

using namespace lumen;
using namespace lumen::test;
using runtime::Dynamic;

namespace {

class ScriptDebugger : public BlitDebuggerScreen {
protected:
    std::filesystem::path previous = std::filesystem::current_path();
    runtime::Ref<StandInScreen> screen;
    std::unique_ptr<TambleLua> script;
    std::vector<std::string> traced;
    std::optional<bmtest::TraceCapture> capture;
    std::vector<runtime::Ref<LumSprite>> sprites;

    void SetUp() override {
        BlitDebuggerScreen::SetUp();
        if (!game) return;
        std::filesystem::current_path(BM_FIXTURES);
        capture.emplace(traced, bmtest::TraceCapture::Lines::Message);
        screen = runtime::make<StandInScreen>();
        script = std::make_unique<TambleLua>("mods/luatest/scripts/debugger.lua");
        ASSERT_TRUE(script->lua);
    }
    void TearDown() override {
        if (script && tools()) script->call("closeTools", {});
        script.reset();
        for (auto& s : sprites) {
            LumG::get_state()->remove(s.get());
            s->destroy();
        }
        sprites.clear();
        if (screen) screen->destroy();
        screen = nullptr;
        capture.reset();
        std::filesystem::current_path(previous);
        BlitDebuggerScreen::TearDown();
    }
    Interaction* tools() const {
        if (!screen) return nullptr;
        auto& items = screen->variables.smap().items;
        auto it = items.find("tools");
        return it == items.end() ? nullptr : it->second.as<Interaction>();
    }
    // A frame of the game, the script's update running first as a mod's onUpdate does.
    void turn() {
        script->call("onUpdate", {Dynamic(0.017)});
        frame();
    }
    LumSprite& sprite(double x, double y, int w, int h) {
        runtime::Ref<LumSprite> s = runtime::make<LumSprite>(x, y);
        s->makeGraphic(w, h, int32_t(0xFFE0C020));
        LumG::get_state()->add(s.get());
        sprites.push_back(s);
        return *s;
    }
    std::string ask(const char* f) { return script->call(f, {}).toString(); }
};

TEST_F(ScriptDebugger, ThePointerToolSelectsTheSpritesUnderADraggedArea) {
    LumSprite& a = sprite(60, 60, 30, 30);
    LumSprite& b = sprite(120, 90, 40, 30);
    sprite(250, 40, 30, 30);
    script->call("openTools", {});
    Interaction* w = tools();
    ASSERT_NE(w, nullptr) << (traced.empty() ? "" : traced.back());
    turn();
    Pointer* pointer = w->getTool<Pointer>();
    ASSERT_NE(pointer, nullptr);
    EXPECT_EQ(ask("activeToolName"), "");

    // The tool button's tooltip shows while the pointer is over it and goes when it leaves.
    const int bx = int(w->x + pointer->button->x + 4), by = int(w->y + pointer->button->y + 4);
    TooltipOverlay* tip = nullptr;
    for (const auto& o : Tooltip::_tooltips)
        if (o->owner.get() == pointer->button.get()) tip = o.get();
    ASSERT_NE(tip, nullptr);
    EXPECT_EQ(tip->parent(), Tooltip::_container.get());  // in the script's container
    move(bx, by);
    turn();
    EXPECT_TRUE(tip->visible);
    runtime::Ref<platform::BitmapData> s = keepShot("script_tools_tooltip");
    int light = 0;  // the tooltip's dark box with light text beside the pointer
    for (int x = bx + 12; x < bx + 50; ++x)
        for (int y = by + 12; y < by + 24; ++y) light += red(s->getPixel32(x, y)) > 150 ? 1 : 0;
    EXPECT_GT(light, 5);
    move(bx, by + 60);
    EXPECT_FALSE(tip->visible);

    // A click on the pointer's button makes it the active tool.
    clickButton(*w, *pointer);
    turn();
    EXPECT_EQ(ask("activeToolName"), "Pointer");

    // Press and drag over the game: the area is outlined while dragging.
    move(40, 40);
    press(40, 40);
    turn();
    move(200, 150);
    turn();
    s = keepShot("script_tools_dragging");
    EXPECT_TRUE(redNear(*s, 40, 100));
    EXPECT_TRUE(redNear(*s, 200, 100));
    EXPECT_TRUE(redNear(*s, 120, 40));
    EXPECT_EQ(ask("selectedCount"), "0");

    // The release selects the two sprites under the area; they are outlined in red after.
    release(200, 150);
    turn();
    EXPECT_EQ(ask("selectedCount"), "2");
    EXPECT_GE(w->selectedItems->indexOf(&a), 0);
    EXPECT_GE(w->selectedItems->indexOf(&b), 0);
    s = keepShot("script_tools_selection");
    EXPECT_TRUE(redNear(*s, 60, 75));
    EXPECT_TRUE(redNear(*s, 90, 75));
    EXPECT_TRUE(redNear(*s, 140, 90));
    EXPECT_TRUE(redNear(*s, 140, 120));
    EXPECT_FALSE(redNear(*s, 40, 100));   // the area's outline is gone
    EXPECT_FALSE(redNear(*s, 250, 55));   // the sprite outside is not outlined
    EXPECT_FALSE(redNear(*s, 280, 55));
    for (const std::string& line : traced) EXPECT_EQ(line.find("rror"), std::string::npos) << line;
}

}  // namespace
