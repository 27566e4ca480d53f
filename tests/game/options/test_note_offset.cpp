// The delay and combo calibration screen in a real window, keys and the mouse pushed as SDL
// events: the combo picture and digits move by fixed keys and by dragging, the delay moves
// by one a tap and runs on while held, the delay stays inside 0 to 500 ms,
// the beat drives the dance and the flash, and back returns to the options screen.

#include <gtest/gtest.h>

#include <cmath>
#include <string>

#include "OptionsArtefacts.hpp"
#include "game/chg/SubScreenWindow.hpp"
#include "lumen/LumCamera.hpp"
#include "lumen/addons/transition/LumTransitionableState.hpp"
#include "lumen/group/LumSpriteGroup.hpp"
#include "lumen/input/mouse/LumMouse.hpp"
#include "lumen/system/scaleModes/BaseScaleMode.hpp"
#include "lumen/text/LumText.hpp"
#include "lumen/ui/LumBar.hpp"
#include "source/Alphabet.hpp"
#include "source/Character.hpp"
#include "source/CustomFadeTransition.hpp"
#include "source/options/NoteOffsetState.hpp"
#include "source/options/OptionsState.hpp"

using lumen::LumG;
using options::NoteOffsetState;
using runtime::Dynamic;

namespace {

int entry(int i) { return ClientPrefs::comboOffset.arr().get(i).toInt(); }

class Calibration : public chgtest::SubScreenWindow {
protected:
    void TearDown() override {
        screen = nullptr;
        SubScreenWindow::TearDown();
        CustomFadeTransition::nextCamera = nullptr;  // the screen's top camera outlives no test
    }
    NoteOffsetState* enter() {
        lumen::LumTransitionableState::skipNextTransIn = true;
        lumen::LumTransitionableState::skipNextTransOut = true;
        screen = runtime::make<NoteOffsetState>();
        LumG::switchState(screen.get());
        frame();
        EXPECT_EQ(game->_state.get(), screen.get());
        return screen.get();
    }
    // A game point in window pixels.
    std::pair<int, int> window(double gx, double gy) const {
        const auto& mode = *LumG::scaleMode;
        return {int(mode.offset->x + gx * mode.scale->x), int(mode.offset->y + gy * mode.scale->y)};
    }
    void holdFor(const char* key, int frames) {
        bmtest::pushNamedKeyDown(key);
        for (int i = 0; i < frames; ++i) frame();
        bmtest::pushNamedKeyUp(key);
        frame();
    }
    // A tap with Shift held down around it.
    void shiftTap(const char* key) {
        bmtest::pushNamedKeyDown("Left Shift");
        frame();
        tap(key);
        bmtest::pushNamedKeyUp("Left Shift");
        frame();
    }
    runtime::Ref<NoteOffsetState> screen;
};

TEST_F(Calibration, ComboKeysMoveThePictureAndTheDigits) {
    enter();
    EXPECT_EQ(screen->changeModeText->text, "< COMBO OFFSET (PRESS ACCEPT TO SWITCH) >");
    EXPECT_TRUE(screen->rating->visible);
    EXPECT_FALSE(screen->timeBar->visible);
    EXPECT_TRUE(LumG::mouse->visible);
    EXPECT_EQ(screen->dumbTexts->members[1]->text, "[0, 0]");
    const double ratingX = screen->rating->x, ratingY = screen->rating->y;
    const double numsX = screen->comboNums->x, numsY = screen->comboNums->y;
    EXPECT_DOUBLE_EQ(ratingX, LumG::width * 0.35 - 40);

    struct Step {
        const char* key;
        bool shift;
        int e0, e1, e2, e3;
    } steps[] = {
        {"Right", false, 1, 0, 0, 0}, {"Up", false, 1, 1, 0, 0},    {"Down", true, 1, -9, 0, 0},
        {"D", false, 1, -9, 1, 0},    {"W", true, 1, -9, 1, 10},    {"A", false, 1, -9, 0, 10},
        {"S", false, 1, -9, 0, 9},    {"Left", true, -9, -9, 0, 9},
    };
    for (const Step& s : steps) {
        if (s.shift) shiftTap(s.key);
        else tap(s.key);
        EXPECT_EQ(entry(0), s.e0) << s.key;
        EXPECT_EQ(entry(1), s.e1) << s.key;
        EXPECT_EQ(entry(2), s.e2) << s.key;
        EXPECT_EQ(entry(3), s.e3) << s.key;
    }
    EXPECT_EQ(screen->dumbTexts->members[1]->text, "[-9, -9]");
    EXPECT_EQ(screen->dumbTexts->members[3]->text, "[0, 9]");
    // A larger second entry moves up, a larger first one right.
    EXPECT_DOUBLE_EQ(screen->rating->x, ratingX - 9);
    EXPECT_DOUBLE_EQ(screen->rating->y, ratingY + 9);
    EXPECT_DOUBLE_EQ(screen->comboNums->x, numsX);
    EXPECT_DOUBLE_EQ(screen->comboNums->y, numsY - 9);

    // Left and right in one frame cancel out.
    bmtest::pushNamedKeyDown("Left");
    bmtest::pushNamedKeyDown("Right");
    frame();
    bmtest::pushNamedKeyUp("Left");
    bmtest::pushNamedKeyUp("Right");
    frame();
    EXPECT_EQ(entry(0), -9);

    const auto picture = fullShot();
    ASSERT_TRUE(picture);
    optstest::keepPicture(home_, *picture, "calibration_combo");
    // The dark band with the header over the stage, and the rating picture drawn where it sits.
    const uint32_t band = picture->getPixel32(300, 3), stage = picture->getPixel32(300, 60);
    EXPECT_LT(chgtest::channel(band, 16) + chgtest::channel(band, 8), chgtest::channel(stage, 16) + chgtest::channel(stage, 8));
    int ratingPixels = 0;
    const auto& r = *screen->rating;
    for (double y = r.y; y < r.y + r.height; y += 6)
        for (double x = r.x; x < r.x + r.width; x += 6)
            if (picture->getPixel32(int(x), int(y)) != picture->getPixel32(int(x), int(y) + 300)) ++ratingPixels;
    EXPECT_GT(ratingPixels, 20);

    ClientPrefs::noteOffset = 33;
    tap("R");
    for (int i = 0; i < 4; ++i) EXPECT_EQ(entry(i), 0) << i;
    EXPECT_EQ(ClientPrefs::noteOffset, 33);
}

TEST_F(Calibration, DraggingMovesTheObjectUnderThePointerAndTheDigitsWin) {
    enter();
    auto& nums = *screen->comboNums;
    const auto [wx, wy] = window(nums.x + 10, nums.y + 10);
    bmtest::pushMotion(wx, wy);
    frame();
    bmtest::pushButton(bmtest::sdl::MOUSEBUTTONDOWN, bmtest::sdl::BUTTON_LEFT, wx, wy);
    frame();
    ASSERT_TRUE(screen->holdingObjectType.has_value());
    EXPECT_TRUE(*screen->holdingObjectType);
    bmtest::pushMotion(wx + 8, wy - 5);  // 32 game pixels right, 20 up
    frame();
    EXPECT_EQ(entry(2), 32);
    EXPECT_EQ(entry(3), 20);
    bmtest::pushButton(bmtest::sdl::MOUSEBUTTONUP, bmtest::sdl::BUTTON_LEFT, wx + 8, wy - 5);
    frame();
    EXPECT_FALSE(screen->holdingObjectType.has_value());

    // Pressing on nothing drags nothing.
    const auto [ex, ey] = window(1200, 650);
    bmtest::pushMotion(ex, ey);
    bmtest::pushButton(bmtest::sdl::MOUSEBUTTONDOWN, bmtest::sdl::BUTTON_LEFT, ex, ey);
    frame();
    EXPECT_FALSE(screen->holdingObjectType.has_value());
    bmtest::pushMotion(ex - 8, ey);
    frame();
    bmtest::pushButton(bmtest::sdl::MOUSEBUTTONUP, bmtest::sdl::BUTTON_LEFT, ex - 8, ey);
    frame();
    EXPECT_EQ(entry(0), 0);
    EXPECT_EQ(entry(2), 32);
}

TEST_F(Calibration, TheDelayMovesByOneATapRunsOnWhenHeldAndStaysInItsRange) {
    ClientPrefs::noteOffset = -20;
    enter();
    EXPECT_EQ(screen->timeTxt->text, "Current offset: -20 ms");
    tap("Return");
    ASSERT_FALSE(screen->onComboMenu);
    EXPECT_EQ(screen->changeModeText->text, "< NOTE/BEAT DELAY (PRESS ACCEPT TO SWITCH) >");
    EXPECT_TRUE(screen->timeBar->visible);
    EXPECT_FALSE(screen->rating->visible);
    EXPECT_FALSE(LumG::mouse->visible);

    struct Step {
        const char* key;
        int stored;
    } steps[] = {{"Left", 0}, {"Left", 0}, {"Right", 1}, {"Right", 2}, {"Left", 1}};
    for (const Step& s : steps) {
        tap(s.key);
        EXPECT_EQ(ClientPrefs::noteOffset, s.stored) << s.key;
    }
    EXPECT_EQ(screen->timeTxt->text, "Current offset: 1 ms");

    // Held 0.4 s: the first press only; held longer it runs at 100 ms a second.
    holdFor("Right", 24);
    EXPECT_EQ(ClientPrefs::noteOffset, 2);
    EXPECT_DOUBLE_EQ(screen->holdTime, 0);
    holdFor("Right", 88);  // 1.5 s
    EXPECT_NEAR(ClientPrefs::noteOffset, 3 + 100, 6);
    EXPECT_EQ(ClientPrefs::noteOffset, int(std::floor(screen->barPercent + 0.5)));
    EXPECT_EQ(screen->timeTxt->text, "Current offset: " + std::to_string(int(std::floor(screen->barPercent))) + " ms");

    const auto picture = fullShot();
    ASSERT_TRUE(picture);
    optstest::keepPicture(home_, *picture, "calibration_delay");
    // The bar: white up to a fifth of its width, black past it.
    const auto& bar = *screen->timeBar;
    const double midY = bar.y + bar.height / 2;
    const uint32_t filled = picture->getPixel32(int(bar.x + bar.width * 0.1), int(midY));
    const uint32_t empty = picture->getPixel32(int(bar.x + bar.width * 0.6), int(midY));
    EXPECT_GT(chgtest::channel(filled, 8), 200);
    EXPECT_LT(chgtest::channel(empty, 8), 40);

    screen->barPercent = 499;
    screen->updateNoteDelay();
    tap("Right");
    tap("Right");
    EXPECT_EQ(ClientPrefs::noteOffset, 500);
    ClientPrefs::comboOffset.arr().items[0] = Dynamic(7);
    tap("R");
    EXPECT_EQ(ClientPrefs::noteOffset, 0);
    EXPECT_EQ(entry(0), 7);
}

TEST_F(Calibration, TheBeatDancesPulsesOnceABeatAndBackReturnsToTheOptions) {
    enter();
    tap("Return");  // the delay mode, where the flash shows
    screen->curBeat = 2;
    screen->beatHit();
    EXPECT_DOUBLE_EQ(screen->camGame->zoom, 1.15);
    EXPECT_DOUBLE_EQ(screen->beatText->alpha, 1);
    EXPECT_DOUBLE_EQ(screen->beatText->y, 320);
    ASSERT_TRUE(screen->zoomTween);
    settle(10);
    const double zoom = screen->camGame->zoom;
    EXPECT_LT(zoom, 1.15);
    screen->beatHit();  // the same beat again: nothing restarts
    EXPECT_DOUBLE_EQ(screen->camGame->zoom, zoom);
    screen->curBeat = 3;
    screen->beatHit();
    EXPECT_EQ(screen->lastBeatHit, 3);

    // The song plays on and the beat follows it.
    EXPECT_TRUE(LumG::sound->music && LumG::sound->music->get_playing());
    EXPECT_TRUE(LumG::sound->music->platformSound()->path().find("offsetSong") != std::string::npos);

    tap("Escape");
    settle(3);
    EXPECT_TRUE(LumG::sound->music->platformSound()->path().find("freakyMenu") != std::string::npos);
    for (int i = 0; i < 120 && !dynamic_cast<options::OptionsState*>(game->_state.get()); ++i) frame();
    EXPECT_NE(dynamic_cast<options::OptionsState*>(game->_state.get()), nullptr);
}

}  // namespace
