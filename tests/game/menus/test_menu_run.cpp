// A first run of the game's front end in a real window (xvfb-run), on the game's own assets,
// with input pushed as SDL events: the flashing-lights warning, the title screen, the main
// menu, free play, and Enter on the first song reaching the play screen with its chart; there
// the countdown runs, the pause key opens the pause menu and resume goes on with the song, the
// reset key kills the player and the game-over screen's left button leaves to free play.
// Every asset the screens ask for is recorded, and none may be missing. Screenshots of the
// title, the main menu, free play, the pause menu and the game-over screen are kept under the
// build folder.

#include <gtest/gtest.h>

#include <chrono>
#include <filesystem>
#include <set>
#include <string>
#include <vector>

#include "game/menus/MenuFixture.hpp"
#include "lumen/LumCamera.hpp"
#include "lumen/LumG.hpp"
#include "lumen/addons/transition/LumTransitionableState.hpp"
#include "lumen/animation/LumAnimationController.hpp"
#include "lumen/group/LumGroup.hpp"
#include "lumen/system/LumSound.hpp"
#include "lumen/system/frontEnds/SoundFrontEnd.hpp"
#include "lumen/system/scaleModes/BaseScaleMode.hpp"
#include "lumen/math/LumPoint.hpp"
#include "lumen/text/LumText.hpp"
#include "lumen/util/LumSave.hpp"
#include "source/Achievements.hpp"
#include "source/ClientPrefs.hpp"
#include "source/Conductor.hpp"
#include "source/CustomFadeTransition.hpp"
#include "source/DiscordClient.hpp"
#include "source/FlashingState.hpp"
#include "source/Alphabet.hpp"
#include "source/FreeplayNew.hpp"
#include "source/GameOverSubstate.hpp"
#include "source/Highscore.hpp"
#include "source/MainMenuState.hpp"
#include "source/Note.hpp"
#include "source/PauseSubState.hpp"
#include "source/PlayState.hpp"
#include "source/PlayerSettings.hpp"
#include "source/TitleState.hpp"
#include "source/WeekData.hpp"
#include "support/TempFolder.hpp"

using lumen::LumG;
namespace fs = std::filesystem;

namespace {

using menutest::Request;

int brightness(uint32_t c) { return int((c >> 16) & 0xFF) + int((c >> 8) & 0xFF) + int(c & 0xFF); }

class MenuRun : public menutest::MenuWindow {
protected:
    MenuRun() : MenuWindow(&TitleState::staticClass()) {}

    void beforeGame() override {
        menutest::requests().clear();
        Paths::requestHook = &menutest::record;
    }
    void TearDown() override {
        MenuWindow::TearDown();
        Paths::requestHook = nullptr;
    }
    void clearGlobals() override {
        MenuWindow::clearGlobals();
        PlayState::isStoryMode = true;  // the free-play start must clear it
    }

    // The number of distinct colours over a grid of the game area.
    int colours(const platform::BitmapData& s) const {
        std::set<uint32_t> seen;
        for (int y = 10; y < 720; y += 20)
            for (int x = 10; x < 1280; x += 20) seen.insert(at(s, x, y) & 0xF0F0F0);
        return int(seen.size());
    }
    // The brightest pixel of a game-area box, sampled every other point.
    int brightestIn(const platform::BitmapData& s, double x0, double y0, double w, double h) const {
        int best = 0;
        for (double y = y0; y < y0 + h; y += 2)
            for (double x = x0; x < x0 + w; x += 2) best = std::max(best, brightness(at(s, x, y)));
        return best;
    }
    void click(uint8_t button) {
        bmtest::pushButton(bmtest::sdl::MOUSEBUTTONDOWN, button, 160, 120);
        frame();
        bmtest::pushButton(bmtest::sdl::MOUSEBUTTONUP, button, 160, 120);
        frame();
    }
};

TEST_F(MenuRun, FromAFirstStartThroughTheMenusToTheFirstSong) {
    // ---- the warning: an empty save, so the title screen hands over at once ----
    frame();
    ASSERT_NE(state<FlashingState>(), nullptr);
    EXPECT_FALSE(DiscordClient::isInitialized);  // the title screen stopped before presence
    FlashingState* warning = state<FlashingState>();
    EXPECT_EQ(warning->warnText->text, FlashingState::kWarning);
    EXPECT_EQ(std::string(FlashingState::kWarning).size(), 183u);
    {
        auto s = shot();
        EXPECT_LT(brightness(at(*s, 20, 20)), 30);  // black behind white text
        int lit = 0;
        for (int y = 0; y < s->height(); ++y)
            for (int x = 0; x < s->width(); ++x) lit += brightness(s->getPixel32(x, y)) > 300;
        EXPECT_GT(lit, 100) << "the warning's text is not drawn";
    }

    tap("Return");
    ASSERT_TRUE(FlashingState::leftState);
    EXPECT_FALSE(ClientPrefs::flashing);
    ASSERT_TRUE(LumG::save);
    EXPECT_TRUE(LumG::save->data.rec().has("flashing"));
    EXPECT_FALSE(LumG::save->data.rec().get("flashing").toBool());
    tap("Escape");  // no second answer
    const int toTitle = waitFor<TitleState>(200);
    ASSERT_GE(toTitle, 0);
    // 1-second flicker, then half a second; no fade-out either way.
    EXPECT_NEAR(seconds(toTitle + 4), 1.5, 0.1);

    // ---- the title: one second of nothing, then the covered entrance ----
    TitleState* title = state<TitleState>();
    frame();
    EXPECT_TRUE(DiscordClient::isInitialized);
    EXPECT_FALSE(title->credGroup);
    int waited = 0;
    while (!title->credGroup && waited < 120) {
        frame();
        ++waited;
    }
    EXPECT_NEAR(seconds(waited), 1.0, 0.1);
    ASSERT_TRUE(LumG::sound && LumG::sound->music);
    EXPECT_DOUBLE_EQ(LumG::sound->music->get_volume(), 0);
    EXPECT_EQ(title->titleTxtNew->text, "Left Click to Begin");
    // A click before the entrance has ended does nothing.
    bmtest::pushButton(bmtest::sdl::MOUSEBUTTONDOWN, bmtest::sdl::BUTTON_LEFT, 160, 120);
    frame();
    bmtest::pushButton(bmtest::sdl::MOUSEBUTTONUP, bmtest::sdl::BUTTON_LEFT, 160, 120);
    frame();
    if (!title->skippedIntro) {
        EXPECT_FALSE(title->transitioning);
        EXPECT_LT(brightness(at(*shot(), 640, 100)), 30);  // the black cover
        tap("Return");  // the skip key ends the entrance early
    }
    ASSERT_TRUE(title->skippedIntro);
    // The picture comes out of black over 4 seconds.
    const int early = brightness(at(*shot(), 640, 100));
    for (int i = 0; i < 250; ++i) frame();
    auto titleShot = keep("title");
    EXPECT_GT(brightness(at(*titleShot, 640, 100)), early + 20);
    EXPECT_GT(colours(*titleShot), 12) << "the title picture is not drawn";

    // ---- a left click confirms; the main menu follows a second later, behind the fade ----
    bmtest::pushButton(bmtest::sdl::MOUSEBUTTONDOWN, bmtest::sdl::BUTTON_LEFT, 160, 120);
    frame();
    bmtest::pushButton(bmtest::sdl::MOUSEBUTTONUP, bmtest::sdl::BUTTON_LEFT, 160, 120);
    EXPECT_TRUE(title->transitioning);
    const int toMenu = waitFor<MainMenuState>(200);
    ASSERT_GE(toMenu, 0);
    EXPECT_TRUE(TitleState::closedState);
    EXPECT_NEAR(seconds(toMenu + 1), 1.6, 0.15);  // one second, then the 0.6-second fade-out

    // ---- the main menu ----
    MainMenuState* menu = state<MainMenuState>();
    for (int i = 0; i < 60; ++i) frame();
    EXPECT_EQ(MainMenuState::curSelected, 0);
    EXPECT_DOUBLE_EQ(menu->menuItems->members[0]->alpha, 0.4);
    EXPECT_EQ(menu->menuItems->members[0]->animation->get_name().value_or(""), "selected");
    auto menuShot = keep("main_menu");
    EXPECT_GT(colours(*menuShot), 12) << "the main menu is not drawn";
    // Story mode is refused: a shake and the menu stays.
    tap("Return");
    EXPECT_FALSE(menu->selectedSomethin);
    tap("Down");
    ASSERT_EQ(menu->optionShit[size_t(MainMenuState::curSelected)], "freeplay");
    EXPECT_EQ(menu->menuItems->members[1]->animation->get_name().value_or(""), "selected");
    tap("Return");
    EXPECT_TRUE(menu->selectedSomethin);
    const int toFreeplay = waitFor<FreeplayNew>(200);
    ASSERT_GE(toFreeplay, 0);
    EXPECT_NEAR(seconds(toFreeplay + 1), 1.6, 0.15);  // the 1-second flicker, then the fade-out

    // ---- free play ----
    FreeplayNew* freeplay = state<FreeplayNew>();
    for (int i = 0; i < 70; ++i) frame();
    EXPECT_EQ(freeplay->songName->text, "Rizavu");
    EXPECT_EQ(freeplay->musicianName->text, "Zandrip");
    EXPECT_EQ(freeplay->scoreText->text, "Score: 0");
    tap("Right");
    EXPECT_EQ(freeplay->curFocusedIdx, 1);
    tap("Left");
    EXPECT_EQ(freeplay->curFocusedIdx, 0);
    for (int i = 0; i < 60; ++i) frame();
    auto freeplayShot = keep("free_play");
    EXPECT_GT(colours(*freeplayShot), 12) << "free play is not drawn";
    // The chosen portrait is centred: its middle sits at the screen's middle.
    const auto mid = freeplay->songs[0]->getGraphicMidpoint();
    EXPECT_NEAR(mid->x - LumG::camera->scroll->x, 640, 4);

    tap("Return");
    EXPECT_TRUE(freeplay->isEntering);
    tap("Right");  // ignored while entering
    EXPECT_EQ(freeplay->curFocusedIdx, 0);
    const int toPlay = waitFor<PlayState>(200);
    ASSERT_GE(toPlay, 0);
    EXPECT_NEAR(seconds(toPlay + 2), 1.6, 0.15);  // the 1-second flicker, then the fade-out
    ASSERT_TRUE(PlayState::SONG.isRecord());
    EXPECT_EQ(PlayState::SONG.rec().get("song").toString(), "Rizavu");
    EXPECT_FALSE(PlayState::isStoryMode);
    EXPECT_FALSE(LumG::sound->music && LumG::sound->music->get_playing());  // stopped at the switch

    // ---- the play screen: the countdown runs five beats on the frame clock ----
    PlayState* play = state<PlayState>();
    ASSERT_NE(play, nullptr);
    int toCountdown = 0;
    while (!play->startedCountdown && toCountdown < 200) {
        frame();
        ++toCountdown;
    }
    ASSERT_TRUE(play->startedCountdown);
    ASSERT_GT(Conductor::crochet, 0);
    EXPECT_NEAR(Conductor::songPosition, -Conductor::crochet * 5, 0.017 * 1000 + 1e-6);
    EXPECT_TRUE(play->startingSong);
    int counted = 0;
    while (play->startingSong && counted < 1000) {
        frame();
        ++counted;
    }
    ASSERT_FALSE(play->startingSong) << "the song never started";
    EXPECT_NEAR(seconds(counted), 5 * Conductor::crochet / 1000, 0.04);
    ASSERT_TRUE(LumG::sound->music && LumG::sound->music->get_playing());
    EXPECT_FALSE(play->notes->members.empty() && play->unspawnNotes.empty()) << "no chart notes";
    settle(20);
    const double beforePause = Conductor::songPosition;
    EXPECT_GT(beforePause, 0);
    auto playing = shot();

    // ---- the pause key opens the pause menu over the song ----
    const auto pausing = std::chrono::steady_clock::now();
    tap("Escape");
    const double pauseMs = std::chrono::duration<double, std::milli>(std::chrono::steady_clock::now() - pausing).count();
    ASSERT_TRUE(play->subState);
    PauseSubState* pause = dynamic_cast<PauseSubState*>(play->subState.get());
    ASSERT_NE(pause, nullptr);
    EXPECT_TRUE(play->paused);
    EXPECT_FALSE(LumG::sound->music->get_playing());
    const double stood = Conductor::songPosition;
    auto* backdrop = dynamic_cast<lumen::LumSprite*>(pause->members[0].get());
    ASSERT_NE(backdrop, nullptr);
    EXPECT_LT(backdrop->alpha, 0.6);
    // The backdrop reaches 0.6 black after 1 second; the three texts are in place after 0.7,
    // 0.9 and 1.1 seconds.
    settle(70);  // 1.19 s with the opening frames
    EXPECT_DOUBLE_EQ(backdrop->alpha, 0.6);
    EXPECT_DOUBLE_EQ(Conductor::songPosition, stood) << "the clock stands while paused";
    ASSERT_EQ(pause->menuItems.arr().items.size(), pause->grpMenuShit->members.size());
    EXPECT_EQ(pause->menuItems.arr().get(0).toString(), "Resume");
    EXPECT_EQ(pause->curSelected, 0);
    auto pauseShot = keep("pause");
    {
        // The song shows through the 0.6 black at about 40 per cent of its light.
        long before = 0, after = 0;
        for (double y = 120; y < 720; y += 60)
            for (double x = 40; x < 1280; x += 80) {
                before += brightness(at(*playing, x, y));
                after += brightness(at(*pauseShot, x, y));
            }
        ASSERT_GT(before, 0);
        EXPECT_NEAR(double(after) / double(before), 0.4, 0.1) << "the dark backdrop is not drawn";
        Alphabet& resume = *pause->grpMenuShit->members[0];
        EXPECT_GT(brightestIn(*pauseShot, resume.x, resume.y, resume.get_width(), resume.get_height()), 600)
            << "the highlighted item is not drawn";
        EXPECT_GT(brightestIn(*pauseShot, 1280 - 300, 20, 300, 30), 600) << "the song title is not drawn";
    }

    // ---- resume: the song goes on from where it stood ----
    // Once resumed the clock is the music's, which plays in real time: it stood still from the
    // pause, which the music may have reached up to the pause key's frames after the clock
    // stood, and after the resume key it has moved on by at most the real time its frames took.
    const auto resumed = std::chrono::steady_clock::now();
    tap("Return");
    const double resumeMs = std::chrono::duration<double, std::milli>(std::chrono::steady_clock::now() - resumed).count();
    EXPECT_FALSE(play->subState);
    EXPECT_FALSE(play->paused);
    ASSERT_TRUE(LumG::sound->music->get_playing());
    EXPECT_GT(Conductor::songPosition, stood - 60);
    EXPECT_LT(Conductor::songPosition, stood + pauseMs + resumeMs + 60)
        << "the pause key's frames took " << pauseMs << " ms, the resume key's " << resumeMs << " ms";
    // Now the instrumental's own position is the clock.
    bool wentOn = false;
    for (int i = 0; i < 600 && !wentOn; ++i) {
        frame();
        EXPECT_GT(Conductor::songPosition, stood - 60);
        wentOn = Conductor::songPosition > stood + 200;
    }
    EXPECT_TRUE(wentOn) << "the song did not go on";

    // ---- the reset key: health to nothing, and the game-over screen opens ----
    const int deathsBefore = PlayState::deathCounter;
    tap("R");
    EXPECT_TRUE(play->isDead);
    EXPECT_EQ(PlayState::deathCounter, deathsBefore + 1);
    ASSERT_TRUE(play->subState);
    GameOverSubstate* over = dynamic_cast<GameOverSubstate*>(play->subState.get());
    ASSERT_NE(over, nullptr);
    ASSERT_TRUE(over->blackHUD);
    // Out of black over 4 seconds, the music rising with it.
    EXPECT_GT(over->blackHUD->alpha, 0.95);
    settle(118);  // about 2 s
    EXPECT_NEAR(over->blackHUD->alpha, 0.5, 0.03);
    settle(122);  // past 4 s
    EXPECT_DOUBLE_EQ(over->blackHUD->alpha, 0);
    ASSERT_TRUE(LumG::sound->music && LumG::sound->music->get_playing());
    EXPECT_DOUBLE_EQ(LumG::sound->music->get_volume(), 1);
    auto overShot = keep("game_over");
    EXPECT_GT(colours(*overShot), 8) << "the death scene is not drawn";
    // The lit face (left of the pointer) against the vignetted corner.
    EXPECT_GT(brightness(at(*overShot, 560, 400)), brightness(at(*overShot, 20, 700)) + 100);

    // ---- the left button leaves to free play at once, with the menu music ----
    const size_t askedBeforeLeave = menutest::requests().size();
    click(bmtest::sdl::BUTTON_LEFT);
    bool menuMusic = false;
    for (size_t i = askedBeforeLeave; i < menutest::requests().size(); ++i)
        menuMusic |= menutest::requests()[i].key.find("DadivOzar") != std::string::npos;
    EXPECT_TRUE(menuMusic) << "leaving does not start the menu music";
    const int toFreeplayAgain = waitFor<FreeplayNew>(200);
    ASSERT_GE(toFreeplayAgain, 0);
    EXPECT_NEAR(seconds(toFreeplayAgain + 2), 0.6, 0.15);  // only the fade-out
    EXPECT_EQ(PlayState::deathCounter, 0);
    ASSERT_TRUE(LumG::sound->music);
    EXPECT_TRUE(LumG::sound->music->get_playing());
    settle(10);

    // ---- every asset the screens asked for was there ----
    std::set<std::string> kinds;
    for (const Request& r : menutest::requests()) {
        kinds.insert(r.kind);
        EXPECT_TRUE(r.found) << r.kind << " \"" << r.key << "\" is missing";
    }
    for (const char* k : {"image", "sound", "atlas", "font", "text"}) EXPECT_TRUE(kinds.count(k)) << k;
    const auto requested = [](const std::string& kind, const std::string& key) {
        for (const Request& r : menutest::requests())
            if (r.kind == kind && r.key == key) return true;
        return false;
    };
    for (const char* picture : {"ready", "set", "go"}) EXPECT_TRUE(requested("image", picture)) << picture;
    for (const char* tick : {"sounds/intro3", "sounds/intro2", "sounds/intro1", "sounds/introGo"})
        EXPECT_TRUE(requested("sound", tick)) << tick;
    EXPECT_TRUE(requested("sound", "music/darkForest"));
    EXPECT_TRUE(requested("sound", "music/gameOver"));
    for (const char* key : {"gameOver/back", "gameOver/mick", "gameOver/hud", "gameOver/vig"})
        EXPECT_TRUE(requested("image", key)) << key;
}

}  // namespace
