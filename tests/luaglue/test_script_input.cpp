// A mod script reads keys, controls, the mouse, gamepads, object positions and random
// numbers, with real SDL events pushed into the game's window.
#include <filesystem>
#include <set>

#include "lumen/GameWindow.hpp"
#include "lumen/LumG.hpp"
#include "lumen/LumSprite.hpp"
#include "platform/TestWindow.hpp"
#include "support/VirtualPad.hpp"
#include "runtime/Trace.hpp"
#include "source/TambleLua.hpp"
#include "StandInScreen.hpp"

using runtime::Dynamic;

namespace {
class ScriptInput : public lumen::test::GameWindow {
protected:
    std::filesystem::path previous = std::filesystem::current_path();
    runtime::Ref<lumen::LumSprite> hero = runtime::make<lumen::LumSprite>(10, 20);
    runtime::Ref<StandInScreen> screen;
    std::vector<std::string> asked;
    std::set<std::string> held;
    std::unique_ptr<TambleLua> script;
    void SetUp() override {
        GameWindow::SetUp();
        std::filesystem::current_path(BM_FIXTURES);
        hero->makeGraphic(40, 20);
        // The screen's getControl: the control set answers for the names it holds.
        screen = runtime::make<StandInScreen>();
        screen->hero = hero;
        screen->holder = Dynamic::record({{"hero", Dynamic(hero)}});
        screen->controlAnswer = Dynamic::function([this](runtime::Args a) {
            asked.push_back(a[0].toString());
            return Dynamic(held.count(a[0].toString()) > 0);
        });
        script = std::make_unique<TambleLua>("mods/luatest/scripts/input.lua");
        ASSERT_TRUE(script->lua);
    }
    void TearDown() override {
        script.reset();
        // The screen and the script sprites on it go before the engine that owns their pictures.
        screen->destroy();
        screen = nullptr;
        // The sprite lets go of its picture while the engine that owns the picture still stands.
        hero->destroy();
        hero = nullptr;
        std::filesystem::current_path(previous);
        GameWindow::TearDown();
    }
    std::string ask(const char* f) { return script->call(f, {}).toString(); }
};
}  // namespace

TEST_F(ScriptInput, KeysPushedIntoTheWindowReachTheScript) {
    frame();
    EXPECT_EQ(ask("keys"), "false false false nil false false false");
    bmtest::pushKey(bmtest::sdl::KEYDOWN, bmtest::sdl::SYM_SPACE, bmtest::sdl::SCANCODE_SPACE);
    frame();
    EXPECT_EQ(ask("keys"), "true true false nil true true false");
    frame();
    EXPECT_EQ(ask("keys"), "false true false nil false true false");
    bmtest::pushKey(bmtest::sdl::KEYUP, bmtest::sdl::SYM_SPACE, bmtest::sdl::SCANCODE_SPACE);
    frame();
    EXPECT_EQ(ask("keys"), "false false true nil false false true");
}

TEST_F(ScriptInput, GameControlsByName) {
    held = {"ACCEPT", "NOTE_LEFT", "RESET"};
    EXPECT_EQ(ask("controls"), "true false false false true false true false");
    // Only the names the column accepts reach the control set.
    EXPECT_EQ(asked, (std::vector<std::string>{"ACCEPT", "NOTE_LEFT", "NOTE_LEFT_R", "RESET"}));
}

TEST_F(ScriptInput, MouseButtonsAndPointer) {
    bmtest::pushMotion(100, 130);
    bmtest::pushButton(bmtest::sdl::MOUSEBUTTONDOWN, bmtest::sdl::BUTTON_LEFT, 100, 130);
    frame();
    // "Right" is no button name: the left one is read.
    EXPECT_EQ(ask("mouse"), "true true false false false 100 130");
    bmtest::pushButton(bmtest::sdl::MOUSEBUTTONUP, bmtest::sdl::BUTTON_LEFT, 100, 130);
    bmtest::pushButton(bmtest::sdl::MOUSEBUTTONDOWN, bmtest::sdl::BUTTON_RIGHT, 100, 130);
    bmtest::pushButton(bmtest::sdl::MOUSEBUTTONDOWN, bmtest::sdl::BUTTON_MIDDLE, 100, 130);
    frame();
    EXPECT_EQ(ask("mouse"), "false false true true true 100 130");
}

TEST_F(ScriptInput, NoGamepadReadsNothing) {
    frame();
    EXPECT_EQ(ask("pads"), "false false false 0 0 false false false");
}

TEST_F(ScriptInput, AGamepadPluggedInThroughSDL) {
    bmtest::VirtualPad pad("Xbox 360 Controller");
    frame();
    pad.setButton(0, true);  // A
    pad.setAxis(0, 0.8);     // left stick x
    pad.setAxis(3, -0.5);    // right stick y
    frame();
    EXPECT_EQ(ask("onePad"), "true true false true false false 0.80 -0.50 0");
    frame();
    // Held, and no button just pressed: the unknown name asks for a pad without one.
    EXPECT_EQ(ask("onePad"), "true false true true false false 0.80 -0.50 0");
}

TEST_F(ScriptInput, ObjectPositionsOfSpritesOnly) {
    frame();
    EXPECT_EQ(ask("positions"), "30 30 30 30 10 20 0 30 0");
}

TEST_F(ScriptInput, RandomNumbersInRangeAndOutsideTheExclusions) {
    EXPECT_EQ(ask("randoms"), "true true true true true 0 0 400 true");
}
