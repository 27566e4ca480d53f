// The game-over screen over a lost song in a real window, the mouse pushed as SDL events: the
// death scene fading in from black with its music, the view drifting after the pointer, the
// retry on a right click (confirm sound, zoom-out and fade, the song again) and the leave on
// the left button (free play and the menu music).

#include <gtest/gtest.h>

#include <cmath>
#include <set>
#include <string>

#include "PlayOverlayWindow.hpp"
#include "lumen/LumCamera.hpp"
#include "lumen/LumObject.hpp"
#include "lumen/animation/LumAnimationController.hpp"
#include "lumen/input/mouse/LumMouse.hpp"
#include "lumen/system/frontEnds/CameraFrontEnd.hpp"
#include "source/Boyfriend.hpp"
#include "source/ClientPrefs.hpp"
#include "source/Conductor.hpp"
#include "source/FreeplayNew.hpp"
#include "source/GameOverSubstate.hpp"
#include "runtime/ClassInfo.hpp"
#include "runtime/Reflect.hpp"

using lumen::LumG;
using overlaytest::brightness;

namespace {

class GameOver : public overlaytest::PlayOverlayWindow {
protected:
    void clearGlobals() override {
        PlayOverlayWindow::clearGlobals();
        GameOverSubstate::resetVariables();
        ClientPrefs::shaders = false;
    }
    // What the play screen does when health runs out, with the living player at (100, 50).
    GameOverSubstate* die() {
        if (!play) startSong();
        if (!play) return nullptr;
        LumG::sound->music->stop();
        play->vocals->stop();
        ++PlayState::deathCounter;
        hush();
        overlaytest::requests().clear();
        screen = openOver(runtime::make<GameOverSubstate>(100, 50, 400, 300), false);
        return screen;
    }
    lumen::LumSound& music() const { return *LumG::sound->music; }
    int requestsOf(const std::string& key) const {
        int n = 0;
        for (const overlaytest::Request& r : overlaytest::requests()) n += r.key == key;
        return n;
    }
    // The number of distinct colours over a grid of the game area.
    int colours(const platform::BitmapData& s) const {
        std::set<uint32_t> seen;
        for (int y = 10; y < 720; y += 20)
            for (int x = 10; x < 1280; x += 20) seen.insert(at(s, x, y) & 0xF0F0F0);
        return int(seen.size());
    }
    GameOverSubstate* screen = nullptr;
};

TEST_F(GameOver, TheSceneFadesInFromBlackOverFourSecondsWithTheGameOverMusic) {
    ASSERT_NE(die(), nullptr);
    EXPECT_EQ(overlay(), screen);
    EXPECT_EQ(GameOverSubstate::instance, screen);

    // Two cameras of its own: the scene, and a clear overlay that is no default target.
    ASSERT_EQ(LumG::cameras->list->size(), 2u);
    EXPECT_EQ((*LumG::cameras->list)[0], screen->camGame);
    EXPECT_EQ((*LumG::cameras->list)[1], screen->camHUD);
    ASSERT_EQ(LumG::cameras->defaults->size(), 1u);
    EXPECT_EQ((*LumG::cameras->defaults)[0], screen->camGame);
    EXPECT_EQ(LumG::camera, screen->camGame);
    EXPECT_EQ(uint32_t(screen->camHUD->bgColor) >> 24, 0u);
    EXPECT_TRUE(LumG::mouse->visible);

    // The dead character stands where the living one stood, never seen.
    Boyfriend& bf = *screen->boyfriend;
    EXPECT_DOUBLE_EQ(bf.x, 100 + bf.positionArray.arr().get(0).toFloat());
    EXPECT_DOUBLE_EQ(bf.y, 50 + bf.positionArray.arr().get(1).toFloat());
    EXPECT_DOUBLE_EQ(bf.alpha, 0);
    EXPECT_EQ(bf.animation->get_name().value_or(""), "firstDeath");
    EXPECT_DOUBLE_EQ(screen->mick->y, 200);
    EXPECT_NEAR(screen->mick->x, (1280 - screen->mick->width) / 2, 1e-9);

    EXPECT_NE(musicPath().find("music/gameOver."), std::string::npos);
    EXPECT_TRUE(music().get_playing());
    EXPECT_NEAR(screen->blackHUD->alpha, 1, 0.01);
    frame();  // the fade's first step
    EXPECT_LT(music().get_volume(), 0.05);
    {
        auto s = shot();
        for (double x : {100.0, 640.0, 1180.0})
            for (double y : {100.0, 360.0, 620.0}) EXPECT_LT(brightness(at(*s, x, y)), 20) << x << "," << y;
    }

    // The music reaches 1.8 / 4 per second, held at 1 from about 2.2 s; the cover is half gone
    // at 2 s and gone at 4 s.
    settle(56);  // 1 s
    EXPECT_NEAR(music().get_volume(), 0.45, 0.02);
    EXPECT_NEAR(screen->blackHUD->alpha, 0.75, 0.02);
    settle(60);  // 2 s
    EXPECT_NEAR(screen->blackHUD->alpha, 0.5, 0.02);
    EXPECT_NEAR(music().get_volume(), 0.9, 0.02);
    settle(20);
    EXPECT_DOUBLE_EQ(music().get_volume(), 1);
    settle(110);  // past 4 s
    EXPECT_DOUBLE_EQ(screen->blackHUD->alpha, 0);
    // The screen's beat clock follows the music.
    EXPECT_NEAR(Conductor::songPosition, music().get_time(), 1e-9);

    auto s = keep("game_over");
    EXPECT_GT(colours(*s), 8) << "the death scene is not drawn";
    // The face in the middle is lighter than the vignetted corner.
    EXPECT_GT(brightness(at(*s, 640, 420)), 150);
    EXPECT_GT(brightness(at(*s, 640, 420)), brightness(at(*s, 20, 700)) + 100);
    int lit = 0;
    for (double x = 40; x < 1280; x += 80)
        for (double y = 40; y < 720; y += 80) lit += brightness(at(*s, x, y)) > 60;
    EXPECT_GT(lit, 20);

    expectEveryRequestFound();
    for (const char* key : {"gameOver/back", "gameOver/mick", "gameOver/hud", "gameOver/vig"})
        EXPECT_TRUE(requested("image", key)) << key;
    EXPECT_TRUE(requested("sound", "music/gameOver"));
}

TEST_F(GameOver, TheViewDriftsAfterThePointer) {
    ASSERT_NE(die(), nullptr);
    bmtest::pushMotion(300, 60);
    settle(90);
    const double wantX = (LumG::mouse->screenX - 640) * 0.015;
    const double wantY = (LumG::mouse->screenY - 6 - 360) * 0.015;
    EXPECT_GT(LumG::mouse->screenX, 1000);
    EXPECT_NEAR(screen->camGame->scroll->x, wantX, 0.01);
    EXPECT_NEAR(screen->camGame->scroll->y, wantY, 0.01);
    // Nothing follows the dead character unless a script asks.
    const double restX = screen->camFollowPos->x;
    settle(10);
    EXPECT_DOUBLE_EQ(screen->camFollowPos->x, restX);
    screen->updateCamera = true;
    const double gap = screen->camFollow->x - screen->camFollowPos->x;
    frame();
    EXPECT_NEAR(screen->camFollow->x - screen->camFollowPos->x, gap * (1 - LumG::elapsed * 0.6), 1e-6);
}

TEST_F(GameOver, ARightClickRetriesOnceWithTheConfirmSoundZoomAndFade) {
    PlayState::deathCounter = 1;
    ASSERT_NE(die(), nullptr);
    PlayState* old = play;
    settle(30);
    const double loud = music().get_volume();
    click(bmtest::sdl::BUTTON_RIGHT);
    EXPECT_TRUE(screen->isEnding);
    EXPECT_EQ(playing("gameOverConfirm"), 1);
    settle(10);
    EXPECT_LT(music().get_volume(), loud);  // fading out over 4 s
    click(bmtest::sdl::BUTTON_RIGHT);       // nothing more
    EXPECT_EQ(playing("gameOverConfirm"), 1);
    EXPECT_EQ(requestsOf("music/gameOverConfirm"), 1);

    // One second after the click the scene starts to zoom out and fade.
    EXPECT_DOUBLE_EQ(screen->camGame->zoom, 1);
    settle(55);
    EXPECT_GT(screen->camGame->zoom, 1);
    EXPECT_LT(screen->camGame->alpha, 1);

    const int frames = waitForNewPlayScreen(old, 400);
    ASSERT_GE(frames, 0);
    // 1 s, the 2-second fade to black, then the switch's own 0.6 s fade.
    EXPECT_NEAR(seconds(frames + 4 + 10 + 2 + 55), 3.6, 0.15);
    EXPECT_EQ(PlayState::deathCounter, 2);  // the play screen counts deaths; a retry keeps them
    EXPECT_EQ(GameOverSubstate::instance, nullptr);
}

TEST_F(GameOver, TheLeftButtonLeavesForFreePlayOnceAndStartsTheMenuMusic) {
    PlayState::isStoryMode = true;
    PlayState::seenCutscene = true;
    PlayState::chartingMode = true;
    ASSERT_NE(die(), nullptr);
    EXPECT_EQ(PlayState::deathCounter, 1);
    pressButton(bmtest::sdl::BUTTON_LEFT);
    // Another update while the button is still down and the switch not yet taken: the leave
    // is not asked for again.
    ASSERT_EQ(GameOverSubstate::instance, screen);
    screen->update(LumG::elapsed);
    EXPECT_EQ(requestsOf("music/DadivOzar"), 1);
    settle(5);  // still held
    EXPECT_EQ(PlayState::deathCounter, 0);
    EXPECT_FALSE(PlayState::seenCutscene);
    EXPECT_FALSE(PlayState::chartingMode);
    EXPECT_NE(musicPath().find("DadivOzar"), std::string::npos);
    EXPECT_TRUE(music().get_playing());
    EXPECT_EQ(requestsOf("music/DadivOzar"), 1);
    releaseButton(bmtest::sdl::BUTTON_LEFT);
    const int frames = waitFor<FreeplayNew>(120);
    ASSERT_GE(frames, 0);
    EXPECT_NEAR(seconds(frames + 7), 0.6, 0.1);
    EXPECT_EQ(GameOverSubstate::instance, nullptr);
    expectEveryRequestFound();
}

TEST_F(GameOver, TheLeftButtonStillLeavesWhileTheRetryRuns) {
    ASSERT_NE(die(), nullptr);
    click(bmtest::sdl::BUTTON_RIGHT);
    settle(70);  // the zoom-out and the fade to black are running
    ASSERT_GT(screen->camGame->zoom, 1);
    click(bmtest::sdl::BUTTON_LEFT);
    EXPECT_EQ(PlayState::deathCounter, 0);
    EXPECT_NE(musicPath().find("DadivOzar"), std::string::npos);
    EXPECT_GE(waitFor<FreeplayNew>(120), 0);
}

TEST_F(GameOver, BothButtonsInOneFrameRetryAndLeave) {
    ASSERT_NE(die(), nullptr);
    bmtest::pushButton(bmtest::sdl::MOUSEBUTTONDOWN, bmtest::sdl::BUTTON_RIGHT, 160, 120);
    bmtest::pushButton(bmtest::sdl::MOUSEBUTTONDOWN, bmtest::sdl::BUTTON_LEFT, 160, 120);
    frame();
    EXPECT_TRUE(screen->isEnding);
    EXPECT_EQ(requestsOf("music/gameOverConfirm"), 1);
    EXPECT_NE(musicPath().find("DadivOzar"), std::string::npos);
    EXPECT_GE(waitFor<FreeplayNew>(120), 0);
}

TEST_F(GameOver, TheShaderSettingPutsNoiseAndChromaOnTheScene) {
    for (bool on : {false, true}) {
        ClientPrefs::shaders = on;
        if (screen) play->closeSubState();
        ASSERT_NE(die(), nullptr);
        const auto& filters = screen->camGame->_filters;
        if (!on) {
            EXPECT_TRUE(!filters || filters->empty());
            continue;
        }
        ASSERT_TRUE(filters);
        ASSERT_EQ(filters->size(), 2u);
    }
}

TEST_F(GameOver, TheStageSoundNamesChangeNothingThisScreenPlays) {
    GameOverSubstate::deathSoundName = "tbx_loss_sfx-pixel";
    GameOverSubstate::loopSoundName = "gameOver-pixel";
    GameOverSubstate::endSoundName = "gameOverEnd-pixel";
    ASSERT_NE(die(), nullptr);
    click(bmtest::sdl::BUTTON_RIGHT);
    EXPECT_EQ(requestsOf("music/gameOver"), 1);
    EXPECT_EQ(requestsOf("music/gameOverConfirm"), 1);
    for (const overlaytest::Request& r : overlaytest::requests()) EXPECT_EQ(r.key.find("pixel"), std::string::npos);

    GameOverSubstate::characterName = "bf-pixel-dead";
    GameOverSubstate::resetVariables();
    EXPECT_EQ(GameOverSubstate::characterName, "bf-dead");
    EXPECT_EQ(GameOverSubstate::deathSoundName, "tbx_loss_sfx");
    EXPECT_EQ(GameOverSubstate::loopSoundName, "gameOver");
    EXPECT_EQ(GameOverSubstate::endSoundName, "gameOverEnd");
}

TEST_F(GameOver, ScriptsReachItsFieldsAndStaticsByName) {
    ASSERT_NE(die(), nullptr);
    const runtime::Dynamic self = runtime::Dynamic::instance(screen);
    for (const char* name : {"camGame", "camHUD", "boyfriend", "camFollow", "camFollowPos", "updateCamera",
                             "playingDeathSound", "stageSuffix", "back", "mick", "hudImage", "vignette", "blackHUD",
                             "shaders", "isFollowingAlready", "isEnding"})
        EXPECT_TRUE(runtime::Reflect::hasField(self, name)) << name;
    runtime::Reflect::setField(self, "updateCamera", runtime::Dynamic(true));
    EXPECT_TRUE(screen->updateCamera);
    const runtime::Dynamic cls = runtime::Dynamic::classValue(runtime::Type::resolveClass("GameOverSubstate"));
    EXPECT_EQ(runtime::Reflect::field(cls, "instance").object(), screen);
    runtime::Reflect::setField(cls, "characterName", runtime::Dynamic("bf-holding-gf-dead"));
    EXPECT_EQ(GameOverSubstate::characterName, "bf-holding-gf-dead");
    runtime::Reflect::callMethod(self, "endBullshit", {});
    EXPECT_TRUE(screen->isEnding);
}

}  // namespace
