// The menu screens' own rules, each screen started on its own in a real window (xvfb-run)
// over the game's assets, with keys pushed as SDL events.

#include <gtest/gtest.h>

#include <cmath>
#include <filesystem>

#include "game/menus/MenuFixture.hpp"
#include "lumen/LumCamera.hpp"
#include "lumen/LumG.hpp"
#include "lumen/addons/transition/LumTransitionableState.hpp"
#include "lumen/animation/LumAnimationController.hpp"
#include "lumen/effects/LumFlicker.hpp"
#include "lumen/group/LumGroup.hpp"
#include "lumen/input/mouse/LumMouse.hpp"
#include "lumen/math/LumPoint.hpp"
#include "lumen/system/LumSound.hpp"
#include "lumen/system/frontEnds/SoundFrontEnd.hpp"
#include "lumen/text/LumText.hpp"
#include "lumen/util/LumSave.hpp"
#include "platform/TextField.hpp"
#include "source/Achievements.hpp"
#include "source/ClientPrefs.hpp"
#include "source/Conductor.hpp"
#include "source/CustomFadeTransition.hpp"
#include "source/FlashingState.hpp"
#include "source/FreeplayNew.hpp"
#include "source/Highscore.hpp"
#include "source/MainMenuState.hpp"
#include "source/PlayState.hpp"
#include "source/PlayerSettings.hpp"
#include "source/TitleState.hpp"
#include "source/WeekData.hpp"
#include "source/options/OptionsState.hpp"
#include "support/ScreenText.hpp"
#include "support/TempFolder.hpp"

using lumen::LumG;
namespace fs = std::filesystem;

namespace {

class MenuScreen : public menutest::ControlledMenuWindow {};

TEST_F(MenuScreen, GoingBackFromTheWarningSavesNothingAndReturnsAfterTheFade) {
    const struct {
        std::vector<const char*> keys;
        const char* what;
    } answers[] = {{{"Escape"}, "back"}, {{"Escape", "Return"}, "both at once count as back"}};
    for (const auto& a : answers) {
        FlashingState::leftState = false;
        ClientPrefs::flashing = true;
        // As the title screen opens it: without the fades.
        lumen::LumTransitionableState::skipNextTransIn = true;
        lumen::LumTransitionableState::skipNextTransOut = true;
        FlashingState* warning = open<FlashingState>();
        ASSERT_NE(warning, nullptr);
        for (const char* k : a.keys) bmtest::pushNamedKeyDown(k);
        frame();
        for (const char* k : a.keys) bmtest::pushNamedKeyUp(k);
        EXPECT_TRUE(FlashingState::leftState) << a.what;
        EXPECT_TRUE(ClientPrefs::flashing) << a.what;  // not turned off
        EXPECT_FALSE(LumG::save && LumG::save->data.isRecord() && LumG::save->data.rec().has("flashing")) << a.what;
        EXPECT_FALSE(lumen::LumFlicker::isFlickering(warning->warnText.get()));
        const int n = waitFor<TitleState>(120);
        ASSERT_GE(n, 0) << a.what;
        EXPECT_NEAR(seconds(n + 1), 1.0, 0.08) << a.what;  // the 1-second fade of the text, no screen fade
    }
}

// The warning at the game's own size, kept as artefacts/menus/flashing_warning.png: white text
// on black, whole on screen, each line's three tabs blank up to the third tab stop.
TEST_F(MenuScreen, TheWarningStandsWholeOnScreenWithItsTabsBlank) {
    lumen::LumTransitionableState::skipNextTransIn = true;
    lumen::LumTransitionableState::skipNextTransOut = true;
    FlashingState* warning = open<FlashingState>();
    ASSERT_NE(warning, nullptr);
    if (LumG::mouse) LumG::mouse->set_visible(false);
    auto shot = keep("flashing_warning", true);
    ASSERT_TRUE(shot);
    constexpr int kLit = 384;
    EXPECT_GT(bmtest::litIn(*shot, platform::Rect{0, 0, 1280, 720}, kLit), 3000);
    EXPECT_EQ(bmtest::litOnEdges(*shot, kLit), 0);
    EXPECT_TRUE(bmtest::missingGlyphBoxes(*shot, kLit).empty());

    const lumen::LumText& text = *warning->warnText;
    const platform::TextField& field = *text.textField;
    ASSERT_EQ(field.get_numLines(), 9);
    double top = text.y + platform::TextField::kGutter;
    int tabbed = 0;
    for (int32_t i = 0; i < field.get_numLines(); ++i) {
        const platform::TextLineMetrics m = field.getLineMetrics(i);
        const std::string line = field.getLineText(i);
        platform::Rect ink;
        bmtest::litIn(*shot, platform::Rect{0, int(top), 1280, int(m.height)}, kLit, &ink);
        if (line.rfind("\t\t\t", 0) == 0) {
            ++tabbed;
            SCOPED_TRACE(line);
            const double stop = text.x + platform::TextField::kGutter + m.x + 3 * platform::TextField::kTabStop;
            ASSERT_GT(ink.width, 0);
            EXPECT_NEAR(ink.x, stop, 4);  // nothing drawn before the text, which starts at the stop
            EXPECT_LE(ink.right(), text.x + platform::TextField::kGutter + m.x + m.width + 2);
        }
        top += m.height;
    }
    EXPECT_EQ(tabbed, 4);
}

TEST_F(MenuScreen, MainMenuWrapsRefusesStoryModeAndGoesBackAtOnce) {
    MainMenuState* menu = open<MainMenuState>();
    ASSERT_NE(menu, nullptr);
    settle(45);
    tap("Up");
    EXPECT_EQ(menu->optionShit[size_t(MainMenuState::curSelected)], "options");
    tap("Down");
    EXPECT_EQ(MainMenuState::curSelected, 0);
    EXPECT_EQ(menu->menuItems->members[0]->animation->get_name().value_or(""), "selected");
    EXPECT_EQ(menu->menuItems->members[3]->animation->get_name().value_or(""), "idle");

    tap("Return");  // story mode: refused
    EXPECT_FALSE(menu->selectedSomethin);
    EXPECT_DOUBLE_EQ(menu->menuItems->members[0]->alpha, 0.4);

    // The music restarted at 0 and rises past the 4-second fade's 0.7 to 0.8.
    ASSERT_TRUE(LumG::sound && LumG::sound->music);
    settle(300);
    EXPECT_GE(LumG::sound->music->get_volume(), 0.8 - 1e-9);

    tap("Escape");
    EXPECT_TRUE(menu->selectedSomethin);
    tap("Down");  // ignored
    EXPECT_EQ(MainMenuState::curSelected, 0);
    EXPECT_FALSE(lumen::LumFlicker::isFlickering(menu->menuItems->members[0].get()));
    const int n = waitFor<TitleState>(120);
    ASSERT_GE(n, 0);
    EXPECT_NEAR(seconds(n + 1), 0.6, 0.08);  // the fade-out only
}

TEST_F(MenuScreen, WithFlashingOffOnlyTheEntryFlickersAndTheMenuReopensOnIt) {
    ClientPrefs::flashing = false;
    MainMenuState* menu = open<MainMenuState>();
    settle(45);
    tap("Down");
    tap("Down");
    tap("Down");
    ASSERT_EQ(menu->optionShit[size_t(MainMenuState::curSelected)], "options");
    tap("Return");
    EXPECT_FALSE(lumen::LumFlicker::isFlickering(menu->magenta.get()));
    EXPECT_TRUE(lumen::LumFlicker::isFlickering(menu->menuItems->members[3].get()));
    settle(30);  // the others fade out over 0.4 seconds and are killed
    EXPECT_FALSE(menu->menuItems->members[1]->alive);
    EXPECT_TRUE(menu->menuItems->members[3]->alive);
    const int n = waitFor<options::OptionsState>(200);
    ASSERT_GE(n, 0);
    ASSERT_TRUE(LumG::sound->music);
    EXPECT_TRUE(LumG::sound->music->get_playing());  // not stopped on the way to the options
    settle(45);
    tap("Escape");
    ASSERT_GE(waitFor<MainMenuState>(120), 0);
    frame();
    EXPECT_EQ(MainMenuState::curSelected, 3);
    auto* again = dynamic_cast<MainMenuState*>(game->_state.get());
    EXPECT_EQ(again->menuItems->members[3]->animation->get_name().value_or(""), "selected");
}

TEST_F(MenuScreen, FreePlayWrapsAndLoadsTheChosenSongsChart) {
    FreeplayNew* menu = open<FreeplayNew>();
    ASSERT_NE(menu, nullptr);
    settle(50);
    EXPECT_EQ(menu->songName->text, "Rizavu");
    tap("Left");  // from the first to the last
    EXPECT_EQ(menu->curFocusedIdx, 1);
    bmtest::pushNamedKeyDown("Right");
    frame();
    EXPECT_DOUBLE_EQ(menu->arrowR->scale->x, 0.65);
    bmtest::pushNamedKeyUp("Right");
    frame();
    EXPECT_DOUBLE_EQ(menu->arrowR->scale->x, 0.8);
    EXPECT_EQ(menu->curFocusedIdx, 0);
    tap("Right");
    settle(40);
    EXPECT_EQ(menu->songName->text, "Dade Zaroze");
    EXPECT_EQ(menu->musicianName->text, "Anselm Voorby");
    EXPECT_GT(menu->songs[1]->alpha, 0.9);
    EXPECT_LT(menu->songs[0]->alpha, 0.5);

    // A script's score is approached and then taken exactly.
    menu->intendedScore = 1000;
    frame();
    EXPECT_GT(menu->lerpScore, 0);
    EXPECT_LT(menu->lerpScore, 1000);
    settle(20);
    EXPECT_EQ(menu->scoreText->text, "Score: 1000");

    PlayState::isStoryMode = true;
    PlayState::storyWeek = 3;
    tap("Return");
    tap("Escape");  // ignored once entering
    ASSERT_GE(waitFor<PlayState>(200), 0);
    ASSERT_TRUE(PlayState::SONG.isRecord());
    EXPECT_EQ(PlayState::SONG.rec().get("song").toString(), "Dade Zaroze");
    EXPECT_FALSE(PlayState::isStoryMode);
    EXPECT_EQ(PlayState::storyWeek, 3);  // left as it was
}

TEST_F(MenuScreen, AMissingChartIsReportedAndTheMenuComesBack) {
    FreeplayNew* menu = open<FreeplayNew>();
    settle(50);
    menu->songs[0]->name = "No Such Song";
    tap("Return");
    settle(70);
    EXPECT_EQ(dynamic_cast<FreeplayNew*>(game->_state.get()), menu);
    EXPECT_TRUE(traced("no-such-song"));
    EXPECT_FALSE(menu->isEntering);
    EXPECT_DOUBLE_EQ(LumG::camera->alpha, 1);
    tap("Right");  // browsing again
    EXPECT_EQ(menu->curFocusedIdx, 1);
}

TEST_F(MenuScreen, TheFirstBeatRestartsTheTitleMusicAndFadesItIn) {
    FlashingState::leftState = true;
    TitleState* title = open<TitleState>();
    ASSERT_NE(title, nullptr);
    settle(62);  // the one-second wait
    ASSERT_TRUE(title->credGroup);
    ASSERT_TRUE(LumG::sound->music);
    // The song clock follows the music; on a slow machine its first beat may already be in.
    const bool ours = !title->skippedIntro;
    if (ours) { EXPECT_DOUBLE_EQ(LumG::sound->music->get_volume(), 0); }
    if (ours) title->beatHit();
    EXPECT_TRUE(title->skippedIntro);
    EXPECT_EQ(title->sickBeats, 1);
    settle(50);  // 0.85 seconds of a 0 -> 2.4 fade over 4 seconds
    if (ours) { EXPECT_NEAR(LumG::sound->music->get_volume(), 0.85 * 0.6, 0.05); }
    settle(50);  // past 4 / 2.4 seconds: held at full volume
    EXPECT_NEAR(LumG::sound->music->get_volume(), 1, 1e-9);
    const int32_t counted = title->sickBeats;
    title->beatHit();  // later beats only count
    EXPECT_EQ(title->sickBeats, counted + 1);
    EXPECT_NEAR(LumG::sound->music->get_volume(), 1, 1e-9);
}

TEST_F(MenuScreen, ALaterTitleEntryShowsThePictureAtOnce) {
    TitleState::initialized = true;
    TitleState::closedState = true;
    FlashingState::leftState = true;
    TitleState* title = open<TitleState>();
    ASSERT_NE(title, nullptr);
    EXPECT_TRUE(title->skippedIntro);  // no second of waiting, no cover
    EXPECT_TRUE(title->titleTxtNew);
    const int beats = title->sickBeats;
    settle(120);
    EXPECT_EQ(title->sickBeats, beats);  // beats no longer count
}

// The camera drifts after the pointer, and wherever the pointer stands no edge of the backdrop
// comes into view: no black strip along any edge of the screen with the pointer in either
// corner, or past it off the game area (as over a full screen's bars). The window is at the
// game's own size while the pointer moves, so it stays where it was put. Kept as
// artefacts/menus/title_pointer_*.png.
TEST_F(MenuScreen, TheTitleBackdropCoversTheScreenWhereverThePointerStands) {
    TitleState::initialized = true;
    TitleState::closedState = true;
    FlashingState::leftState = true;
    TitleState* title = open<TitleState>();
    ASSERT_NE(title, nullptr);
    LumG::camera->stopFX();  // the fade from black
    LumG::mouse->set_visible(false);
    const struct {
        int x, y;
        const char* shot;
    } pointers[] = {{0, 0, "title_pointer_top_left"},
                    {1279, 719, "title_pointer_bottom_right"},
                    {-400, -300, "title_pointer_off_top_left"},
                    {1700, 1100, "title_pointer_off_bottom_right"}};
    for (const auto& p : pointers) {
        SCOPED_TRACE(p.shot);
        ASSERT_NO_FATAL_FAILURE(resizeTo(1280, 720, 1));
        bmtest::pushMotion(p.x, p.y);
        settle(60);  // the drift closes in on its target by a seventh a frame
        EXPECT_GT(std::abs(LumG::camera->scroll->x), 9);  // as far as the drift goes
        EXPECT_GT(std::abs(LumG::camera->scroll->y), 5);
        const auto pic = keep(p.shot, true);
        ASSERT_TRUE(pic);
        auto black = [&](int x, int y) {
            const uint32_t c = pic->getPixel32(x, y);
            return ((c >> 16) & 0xFF) + ((c >> 8) & 0xFF) + (c & 0xFF) < 16;
        };
        int strip = 0;
        for (int d = 0; d < 12; ++d) {
            for (int y = 0; y < 720; ++y) strip += black(d, y) + black(1279 - d, y);
            for (int x = 0; x < 1280; ++x) strip += black(x, d) + black(x, 719 - d);
        }
        EXPECT_EQ(strip, 0);
    }
}

// A tap on a touchpad: the button goes down and up before the next frame.
TEST_F(MenuScreen, TheTitleBeginsOnAShortClick) {
    TitleState::initialized = true;
    TitleState::closedState = true;
    FlashingState::leftState = true;
    TitleState* title = open<TitleState>();
    ASSERT_NE(title, nullptr);
    settle(5);
    ASSERT_TRUE(title->skippedIntro);
    EXPECT_FALSE(title->transitioning);
    bmtest::pushButton(bmtest::sdl::MOUSEBUTTONDOWN, bmtest::sdl::BUTTON_LEFT, 160, 120);
    bmtest::pushButton(bmtest::sdl::MOUSEBUTTONUP, bmtest::sdl::BUTTON_LEFT, 160, 120);
    frame();
    EXPECT_TRUE(title->transitioning);
    EXPECT_EQ(waitFor<MainMenuState>(200) >= 0, true);
}

}  // namespace
