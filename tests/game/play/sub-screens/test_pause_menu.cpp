// The pause menu over a running song in a real window, keys pushed as SDL events: what it
// shows and when (the backdrop, the three texts sliding in, the silent pause music rising),
// moving through its list, and what each choice does to the song and the run.

#include <gtest/gtest.h>

#include <cmath>
#include <string>
#include <vector>

#include "PlayOverlayWindow.hpp"
#include "game/ShownErrors.hpp"
#include "lumen/LumCamera.hpp"
#include "lumen/addons/transition/LumTransitionableState.hpp"
#include "lumen/animation/LumAnimationController.hpp"
#include "lumen/input/mouse/LumMouse.hpp"
#include "lumen/system/frontEnds/CameraFrontEnd.hpp"
#include "lumen/text/LumText.hpp"
#include "lumen/util/LumStringUtil.hpp"
#include "runtime/Reflect.hpp"
#include "source/AlphaCharacter.hpp"
#include "source/Alphabet.hpp"
#include "source/ClientPrefs.hpp"
#include "source/Conductor.hpp"
#include "source/CustomFadeTransition.hpp"
#include "source/FreeplayNew.hpp"
#include "source/PauseSubState.hpp"
#include "support/ScreenText.hpp"

using lumen::LumG;
using overlaytest::brightness;
using runtime::Dynamic;

namespace {

std::vector<std::string> texts(const Dynamic& list) {
    std::vector<std::string> out;
    for (const Dynamic& item : list.arr().items) out.push_back(item.toString());
    return out;
}

class PauseMenu : public shownerrors::ShownErrorsWindow<overlaytest::PlayOverlayWindow> {
protected:
    PauseSubState* pause(double position = 30000) {
        if (!play) startSong(position);
        if (!play) return nullptr;
        hush();
        menu = openOver(runtime::make<PauseSubState>(0, 0));
        return menu;
    }
    lumen::LumText* textAt(size_t index) const { return dynamic_cast<lumen::LumText*>(menu->members[index].get()); }
    lumen::LumSprite* backdrop() const { return dynamic_cast<lumen::LumSprite*>(menu->members[0].get()); }
    Alphabet& item(size_t index) const { return *menu->grpMenuShit->members[index]; }
    std::string highlighted() const { return menu->menuItems.arr().get(menu->curSelected).toString(); }
    // Moves the highlight down to the entry of that text.
    void select(const std::string& text) {
        for (int guard = 0; guard < 12 && highlighted() != text; ++guard) tap("Down");
        ASSERT_EQ(highlighted(), text);
    }

    PauseSubState* menu = nullptr;
};

TEST_F(PauseMenu, ShowsTheSongOverADarkenedScreenWithItsTimedEntrance) {
    PlayState::deathCounter = 3;
    ASSERT_NE(startSong(), nullptr);
    // A clear top camera, as the play screen keeps over its HUD: the menu draws there.
    auto top = runtime::make<lumen::LumCamera>();
    top->bgColor = 0;
    LumG::cameras->add(top.get(), false);
    ASSERT_NE(pause(), nullptr);
    EXPECT_EQ(overlay(), menu);

    EXPECT_EQ(texts(menu->menuItems), (std::vector<std::string>{"Resume", "Restart Song", "Change Difficulty", "Exit to menu"}));
    EXPECT_EQ(menu->menuItems.identity(), menu->menuItemsOG.identity());
    EXPECT_EQ(texts(menu->difficultyChoices), (std::vector<std::string>{"Easy", "Normal", "Hard", "BACK"}));
    EXPECT_EQ(playing("scrollMenu"), 1);  // the opening selection
    EXPECT_NEAR(volumeOf("scrollMenu"), 0.4, 1e-9);
    EXPECT_EQ(menu->get_camera(), top.get());

    lumen::LumText& title = *textAt(1);
    lumen::LumText& difficulty = *textAt(2);
    lumen::LumText& deaths = *textAt(3);
    EXPECT_EQ(title.text, "Rizavu");
    EXPECT_EQ(difficulty.text, "NORMAL");
    EXPECT_EQ(deaths.text, "Blueballed: 3");
    EXPECT_FALSE(menu->practiceText->visible);
    EXPECT_FALSE(textAt(5)->visible);  // "CHARTING MODE"
    for (lumen::LumText* t : {&title, &difficulty, &deaths, menu->practiceText.get()})
        EXPECT_NEAR(t->x, 1280 - (t->get_width() + 20), 1e-6) << t->text;

    // The pause music starts silent somewhere in its first half and rises slowly.
    ASSERT_TRUE(menu->pauseMusic);
    EXPECT_TRUE(menu->pauseMusic->get_playing());
    EXPECT_NE(menu->pauseMusic->platformSound()->path().find("darkForest"), std::string::npos);
    EXPECT_LE(menu->pauseMusic->get_time(), menu->pauseMusic->get_length() / 2 + 100);
    EXPECT_LT(menu->pauseMusic->get_volume(), 0.001);

    // 0.26 s: nothing has slid in yet; 0.7 s: the title is in, the difficulty halfway, the
    // death count not started; 1.2 s: everything in place.
    settle(14);
    EXPECT_DOUBLE_EQ(title.alpha, 0);
    EXPECT_DOUBLE_EQ(title.y, 15);
    settle(26);
    EXPECT_GT(title.alpha, 0.9);
    EXPECT_GT(difficulty.alpha, 0.2);
    EXPECT_LT(difficulty.alpha, 0.8);
    EXPECT_DOUBLE_EQ(deaths.alpha, 0);
    settle(31);
    EXPECT_DOUBLE_EQ(title.alpha, 1);
    EXPECT_DOUBLE_EQ(title.y, 20);
    EXPECT_DOUBLE_EQ(difficulty.y, 52);
    EXPECT_DOUBLE_EQ(deaths.y, 84);
    EXPECT_DOUBLE_EQ(deaths.alpha, 1);
    EXPECT_DOUBLE_EQ(backdrop()->alpha, 0.6);
    EXPECT_NEAR(menu->pauseMusic->get_volume(), 0.04 * 72 * 0.017, 0.004);
    // It stops rising once past 0.8.
    menu->pauseMusic->set_volume(0.7995);
    settle(30);
    EXPECT_GT(menu->pauseMusic->get_volume(), 0.8);
    EXPECT_LT(menu->pauseMusic->get_volume(), 0.8 + 0.04 * 0.02);

    auto shot = keep("pause_menu");
    // The white play screen shows through the 0.6 black at 40 per cent.
    const uint32_t dim = at(*shot, 640, 120);
    EXPECT_NEAR(overlaytest::brightness(dim), 3 * 102, 30);
    // White text where the title and the highlighted "Resume" stand, dimmer rows below.
    EXPECT_GT(brightestIn(*shot, title.x, title.y, title.get_width(), title.get_height()), 700);
    Alphabet& resume = item(0);
    EXPECT_GT(brightestIn(*shot, resume.x, resume.y, resume.get_width(), resume.get_height()), 600);
    expectEveryRequestFound();
    EXPECT_TRUE(requested("sound", "darkForest"));
    EXPECT_TRUE(requested("sound", "scrollMenu"));
    EXPECT_TRUE(requested("font", "vcr.ttf"));
}

// The pause menu at the game's own size, its lists shown part by part so that every entry is
// on screen in one of the pictures (kept as artefacts/sub-screens/NAME.png): each entry in
// view stands whole within the screen's width, no letter falls back to the question mark and
// no text draws a missing-glyph box.
TEST_F(PauseMenu, EveryEntryStandsWholeOnScreen) {
    struct View {
        bool charting;
        const char* highlighted;
        bool open;  // accept it: the difficulty list
        const char* artefact;
        size_t inView;
    };
    const View views[] = {
        {false, "Restart Song", false, "pause_menu_entries", 4},
        {false, "Change Difficulty", true, "pause_menu_difficulties", 3},
        {true, "Leave Charting Mode", false, "pause_menu_charting_top", 5},
        {true, "Skip Time", false, "pause_menu_skip_time", 5},  // with its time beside it
        {true, "Toggle Botplay", false, "pause_menu_charting_bottom", 5},
    };
    ASSERT_NE(startSong(), nullptr);
    if (LumG::mouse) LumG::mouse->set_visible(false);
    // The play screen shows through the backdrop no brighter than 0.4 of white: brighter
    // pixels are the menu's text.
    constexpr int kText = 3 * 150;
    for (const View& v : views) {
        SCOPED_TRACE(v.artefact);
        if (menu) {
            menu->close();
            frame();
        }
        PlayState::chartingMode = v.charting;
        hush();
        menu = openOver(runtime::make<PauseSubState>(0, 0));
        select(v.highlighted);
        if (v.open) tap("Return");
        settle(60);
        auto shot = keep(v.artefact, true);
        ASSERT_TRUE(shot);
        EXPECT_EQ(bmtest::litOnEdges(*shot, kText, false), 0);
        const auto boxes = bmtest::missingGlyphBoxes(*shot, kText);
        EXPECT_TRUE(boxes.empty()) << boxes.size() << " boxes, the first at " << boxes[0].x << ", " << boxes[0].y;
        size_t inView = 0;
        for (const auto& entry : menu->grpMenuShit->members) {
            if (entry->y >= 720 || entry->y + entry->get_height() <= 0) continue;
            ++inView;
            SCOPED_TRACE(entry->text);
            EXPECT_GE(entry->x, 0);
            EXPECT_LE(entry->x + entry->get_width(), 1280);
            platform::Rect ink;
            bmtest::litIn(*shot, platform::Rect{0, int(entry->y), 1280, int(entry->get_height())}, kText, &ink);
            EXPECT_GT(ink.width, 0);
            EXPECT_LT(ink.right(), 1279);
            for (const auto& letter : entry->letters)
                EXPECT_NE(letter->animation->get_name().value_or("").rfind("question", 0), 0u);
        }
        EXPECT_EQ(inView, v.inView);
        if (menu->skipTimeText && menu->skipTimeText->visible) {
            lumen::LumText& time = *menu->skipTimeText;
            EXPECT_GE(time.x, 0);
            EXPECT_LE(time.x + time.get_width(), 1280);
        }
    }
}

TEST_F(PauseMenu, UpAndDownWrapAndEveryMovePlaysTheScrollSound) {
    ASSERT_NE(pause(), nullptr);
    EXPECT_EQ(menu->curSelected, 0);
    struct Step {
        const char* key;
        int32_t expected;
    };
    for (const Step& s : {Step{"Up", 3}, Step{"Down", 0}, Step{"Down", 1}, Step{"Down", 2}, Step{"Down", 3},
                          Step{"Down", 0}}) {
        hush();
        const int before = asked("scrollMenu");
        tap(s.key);
        EXPECT_EQ(menu->curSelected, s.expected) << s.key;
        EXPECT_EQ(asked("scrollMenu") - before, 1) << s.key;
        for (int32_t i = 0; i < 4; ++i) {
            EXPECT_EQ(item(size_t(i)).targetY, i - s.expected);
            EXPECT_DOUBLE_EQ(item(size_t(i)).alpha, i == s.expected ? 1.0 : 0.6);
        }
    }
    // The highlighted row glides to the middle slot, the others stack around it.
    tap("Down");
    settle(60);
    EXPECT_LT(item(1).y, item(2).y);
    EXPECT_NEAR(item(1).y, 0.48 * 720, 40);
}

TEST_F(PauseMenu, ResumeClosesTheMenuAndControllerModeIgnoresAnEarlyAccept) {
    ASSERT_NE(pause(), nullptr);
    tap("Return");  // at once, with controller mode off
    EXPECT_EQ(overlay(), nullptr);
    EXPECT_EQ(playing("darkForest"), 0);  // its music goes with it

    ClientPrefs::controllerMode = true;
    menu = openOver(runtime::make<PauseSubState>(0, 0));
    tap("Return");  // the second and third updates: 0.034 s in
    EXPECT_EQ(overlay(), menu);
    settle(4);
    tap("Return");
    EXPECT_EQ(overlay(), nullptr);
}

TEST_F(PauseMenu, RestartSilencesTheSongAndStartsItAgainThroughTheFade) {
    PlayState::deathCounter = 2;
    ASSERT_NE(pause(), nullptr);
    PlayState* old = play;
    select("Restart Song");
    tap("Return");
    EXPECT_TRUE(old->paused);
    EXPECT_DOUBLE_EQ(LumG::sound->music->get_volume(), 0);
    EXPECT_DOUBLE_EQ(old->vocals->get_volume(), 0);
    EXPECT_NE(dynamic_cast<CustomFadeTransition*>(old->subState.get()), nullptr);
    const int frames = waitForNewPlayScreen(old, 120);
    ASSERT_GE(frames, 0);
    EXPECT_NEAR(seconds(frames + 2), 0.6, 0.1);  // the fade-out
    EXPECT_EQ(PlayState::deathCounter, 2);       // a restart is no new run
}

TEST_F(PauseMenu, ExitToMenuLeavesForFreePlayAlsoInStoryModeAndStartsTheMenuMusic) {
    PlayState::isStoryMode = true;
    PlayState::deathCounter = 4;
    PlayState::seenCutscene = true;
    PlayState::changedDifficulty = true;
    PlayState::chartingMode = true;
    ASSERT_NE(pause(), nullptr);
    select("Exit to menu");
    tap("Return");
    EXPECT_EQ(PlayState::deathCounter, 0);
    EXPECT_FALSE(PlayState::seenCutscene);
    EXPECT_FALSE(PlayState::changedDifficulty);
    EXPECT_FALSE(PlayState::chartingMode);
    EXPECT_NE(musicPath().find("DadivOzar"), std::string::npos);
    EXPECT_TRUE(LumG::sound->music->get_playing());
    EXPECT_DOUBLE_EQ(LumG::sound->music->get_volume(), 1);
    const int frames = waitFor<FreeplayNew>(120);
    ASSERT_GE(frames, 0);
    EXPECT_NEAR(seconds(frames + 2), 0.6, 0.1);
    expectEveryRequestFound();
}

TEST_F(PauseMenu, TheListFollowsChartingModeTheCountdownAndTheDifficultyCount) {
    struct Case {
        bool charting, started;
        size_t difficulties;
        std::vector<std::string> items;
    };
    const std::vector<Case> cases = {
        {false, true, 3, {"Resume", "Restart Song", "Change Difficulty", "Exit to menu"}},
        {false, true, 1, {"Resume", "Restart Song", "Exit to menu"}},
        {true, true, 3,
         {"Resume", "Restart Song", "Leave Charting Mode", "Skip Time", "End Song", "Toggle Practice Mode",
          "Toggle Botplay", "Change Difficulty", "Exit to menu"}},
        {true, false, 3,
         {"Resume", "Restart Song", "Leave Charting Mode", "End Song", "Toggle Practice Mode", "Toggle Botplay",
          "Change Difficulty", "Exit to menu"}},
        {true, true, 1,
         {"Resume", "Restart Song", "Leave Charting Mode", "Skip Time", "End Song", "Toggle Practice Mode",
          "Toggle Botplay", "Exit to menu"}},
    };
    ASSERT_NE(startSong(), nullptr);
    for (const Case& c : cases) {
        PlayState::chartingMode = c.charting;
        play->startingSong = !c.started;
        CoolUtil::difficulties.assign(CoolUtil::defaultDifficulties.begin(),
                                      CoolUtil::defaultDifficulties.begin() + std::ptrdiff_t(c.difficulties));
        auto screen = runtime::make<PauseSubState>(0, 0);
        EXPECT_EQ(texts(screen->menuItems), c.items) << c.charting << c.started << c.difficulties;
        EXPECT_EQ(screen->grpMenuShit->length, int32_t(c.items.size()));
        EXPECT_EQ(bool(screen->skipTimeText), c.charting && c.started);
        screen->destroy();
    }
}

TEST_F(PauseMenu, TheDifficultyListReloadsTheChartOrGoesBack) {
    addChart("rizavu-hard", "3.3");
    ASSERT_NE(pause(), nullptr);
    select("Change Difficulty");
    tap("Return");
    EXPECT_EQ(menu->menuItems.identity(), menu->difficultyChoices.identity());
    EXPECT_EQ(texts(menu->menuItems), (std::vector<std::string>{"Easy", "Normal", "Hard", "BACK"}));
    EXPECT_EQ(menu->grpMenuShit->length, 4);
    EXPECT_EQ(menu->curSelected, 0);

    // "BACK": the main list again, its first entry highlighted.
    select("BACK");
    tap("Return");
    EXPECT_EQ(menu->menuItems.identity(), menu->menuItemsOG.identity());
    EXPECT_EQ(menu->curSelected, 0);
    EXPECT_EQ(item(0).text, "Resume");
    EXPECT_EQ(overlay(), menu);

    // "Easy" has no chart: the song goes on as it was and the menu stays.
    select("Change Difficulty");
    tap("Return");
    const Dynamic before = PlayState::SONG;
    tap("Return");
    EXPECT_EQ(PlayState::SONG.identity(), before.identity());
    EXPECT_EQ(PlayState::storyDifficulty, 1);
    EXPECT_EQ(overlay(), menu);
    EXPECT_TRUE(traced("Cannot change the difficulty to Easy"));

    PlayState* old = play;
    PlayState::chartingMode = true;
    select("Hard");
    tap("Return");
    EXPECT_DOUBLE_EQ(PlayState::SONG.rec().get("speed").toFloat(), 3.3);
    EXPECT_EQ(PlayState::storyDifficulty, 2);
    EXPECT_TRUE(PlayState::changedDifficulty);
    EXPECT_FALSE(PlayState::chartingMode);
    EXPECT_DOUBLE_EQ(LumG::sound->music->get_volume(), 0);
    EXPECT_GE(waitForNewPlayScreen(old, 120), 0);
}

// A difficulty without its chart is shown over the pause menu, which stays open: below the
// frame-rate counter and clear of the song's name on the right.
TEST_F(PauseMenu, ADifficultyWithoutItsChartIsShownOverTheMenu) {
    showCounter();
    ASSERT_NE(pause(), nullptr);
    select("Change Difficulty");
    tap("Return");
    select("Easy");
    tap("Return");
    EXPECT_TRUE(traced("Cannot change the difficulty to Easy"));
    ASSERT_EQ(overlay(), menu);
    expectShownThenGone(menu->onScreenTrace, "Cannot change the difficulty to Easy: ", "pause_menu_difficulty");
    EXPECT_EQ(overlay(), menu);
}

TEST_F(PauseMenu, PracticeAndBotplayToggleAndTheMenuStaysOpen) {
    PlayState::chartingMode = true;
    ASSERT_NE(startSong(), nullptr);
    play->botplayTxt = runtime::make<lumen::LumText>(0, 0, 0, std::string("BOTPLAY"), 32);
    play->botplayTxt->visible = false;
    play->botplayTxt->set_alpha(0.3);
    play->botplaySine = 7;
    pause();

    select("Toggle Practice Mode");
    tap("Return");
    EXPECT_TRUE(play->practiceMode);
    EXPECT_TRUE(menu->practiceText->visible);
    EXPECT_TRUE(PlayState::changedDifficulty);
    EXPECT_EQ(overlay(), menu);
    tap("Return");
    EXPECT_FALSE(play->practiceMode);
    EXPECT_FALSE(menu->practiceText->visible);

    PlayState::changedDifficulty = false;
    select("Toggle Botplay");
    tap("Return");
    EXPECT_TRUE(play->cpuControlled);
    EXPECT_TRUE(play->botplayTxt->visible);
    EXPECT_DOUBLE_EQ(play->botplayTxt->alpha, 1);
    EXPECT_DOUBLE_EQ(play->botplaySine, 0);
    EXPECT_TRUE(PlayState::changedDifficulty);
    EXPECT_EQ(overlay(), menu);
    tap("Return");
    EXPECT_FALSE(play->cpuControlled);
    EXPECT_FALSE(play->botplayTxt->visible);
}

TEST_F(PauseMenu, SkipTimeMovesItsTargetWrapsAndShowsItOnlyWhileHighlighted) {
    PlayState::chartingMode = true;
    ASSERT_NE(pause(30000), nullptr);
    ASSERT_TRUE(menu->skipTimeText);
    EXPECT_FALSE(menu->skipTimeText->visible);
    const double length = LumG::sound->music->get_length();
    ASSERT_GT(length, 40000);
    const std::string total = lumen::LumStringUtil::formatTime(std::floor(length / 1000));

    Conductor::songPosition = 31500;  // highlighting takes the position now
    select("Skip Time");
    EXPECT_DOUBLE_EQ(menu->curTime, 31500);
    EXPECT_TRUE(menu->skipTimeText->visible);
    EXPECT_EQ(menu->skipTimeText->text, "0:31 / " + total);
    EXPECT_NEAR(menu->skipTimeText->x, menu->skipTimeTracker->x + menu->skipTimeTracker->get_width() + 60, 1e-6);

    hush();
    const int before = asked("scrollMenu");
    tap("Left");
    EXPECT_DOUBLE_EQ(menu->curTime, 30500);
    EXPECT_EQ(asked("scrollMenu") - before, 1);
    tap("Right");
    tap("Right");
    EXPECT_DOUBLE_EQ(menu->curTime, 32500);
    EXPECT_EQ(menu->skipTimeText->text, "0:32 / " + total);

    // Held: nothing more for half a second, then 45 seconds per second.
    bmtest::pushNamedKeyDown("Right");
    settle(28);
    EXPECT_DOUBLE_EQ(menu->curTime, 33500);
    settle(22);
    const double step = LumG::elapsed;
    bmtest::pushNamedKeyUp("Right");
    frame();
    EXPECT_NEAR(menu->curTime, 33500 + 45000 * (50 * step - 0.5), 45000 * step * 1.5);

    // Below the start wraps to the end, past the end to the start.
    menu->curTime = 400;
    tap("Left");
    EXPECT_DOUBLE_EQ(menu->curTime, length - 600);
    tap("Right");
    EXPECT_DOUBLE_EQ(menu->curTime, 400);

    // Away from the entry the text hides; back on it the target is the position again.
    tap("Down");
    EXPECT_FALSE(menu->skipTimeText->visible);
    tap("Up");
    EXPECT_DOUBLE_EQ(menu->curTime, 31500);
    EXPECT_TRUE(menu->skipTimeText->visible);

    // A later target seeks there and closes the menu.
    tap("Right");
    tap("Return");
    EXPECT_EQ(overlay(), nullptr);
    EXPECT_DOUBLE_EQ(PlayState::startOnTime, 0);
}

TEST_F(PauseMenu, SkipTimeToThePositionItselfJustCloses) {
    PlayState::chartingMode = true;
    ASSERT_NE(pause(30000), nullptr);
    PlayState* old = play;
    select("Skip Time");
    tap("Return");
    EXPECT_EQ(overlay(), nullptr);
    settle(3);
    EXPECT_EQ(state<PlayState>(), old);
    EXPECT_DOUBLE_EQ(PlayState::startOnTime, 0);
}

TEST_F(PauseMenu, SkipTimeToAnEarlierPointRestartsThereWithoutAFade) {
    PlayState::chartingMode = true;
    ASSERT_NE(pause(30000), nullptr);
    PlayState* old = play;
    select("Skip Time");
    const double position = Conductor::songPosition;
    tap("Left");
    tap("Left");
    bmtest::pushNamedKeyDown("Return");
    frame();
    EXPECT_DOUBLE_EQ(PlayState::startOnTime, menu->curTime);
    EXPECT_DOUBLE_EQ(menu->curTime, position - 2000);
    EXPECT_TRUE(lumen::LumTransitionableState::skipNextTransOut);
    EXPECT_EQ(dynamic_cast<CustomFadeTransition*>(old->subState.get()), nullptr);
    // Taken at the start of the next step, with no fade either way.
    bmtest::pushNamedKeyUp("Return");
    ASSERT_EQ(waitForNewPlayScreen(old, 3), 1);
    EXPECT_EQ(dynamic_cast<CustomFadeTransition*>(state<PlayState>()->subState.get()), nullptr);
}

TEST_F(PauseMenu, EndSongClosesTheMenuAndChoosingTheDifficultyListHidesSkipTime) {
    PlayState::chartingMode = true;
    ASSERT_NE(pause(), nullptr);
    select("Change Difficulty");
    tap("Return");
    EXPECT_FALSE(menu->skipTimeText);
    EXPECT_FALSE(menu->skipTimeTracker);
    select("BACK");
    tap("Return");
    ASSERT_TRUE(menu->skipTimeText);  // rebuilt with the main list
    EXPECT_EQ(menu->skipTimeTracker.get(), &item(3));

    select("End Song");
    tap("Return");
    EXPECT_NE(overlay(), menu);
}

TEST_F(PauseMenu, RestartSongIsReachableByNameAndLeavingChartingModeRestartsToo) {
    PlayState::chartingMode = true;
    ASSERT_NE(pause(), nullptr);
    PlayState* old = play;
    select("Leave Charting Mode");
    tap("Return");
    EXPECT_FALSE(PlayState::chartingMode);
    EXPECT_NE(dynamic_cast<CustomFadeTransition*>(old->subState.get()), nullptr);
    ASSERT_GE(waitForNewPlayScreen(old, 120), 0);

    // The static as scripts call it: with the flag, no fade.
    play = state<PlayState>();
    old = play;
    const Dynamic flag[] = {Dynamic(true)};
    runtime::Reflect::callMethod(Dynamic::classValue(runtime::Type::resolveClass("PauseSubState")), "restartSong",
                                 flag);
    EXPECT_TRUE(lumen::LumTransitionableState::skipNextTransOut);
    ASSERT_EQ(waitForNewPlayScreen(old, 3), 1);
    EXPECT_EQ(dynamic_cast<CustomFadeTransition*>(state<PlayState>()->subState.get()), nullptr);
}

TEST_F(PauseMenu, ScriptsReachItsFieldsAndMethodsByName) {
    ASSERT_NE(pause(), nullptr);
    const Dynamic self = Dynamic::instance(menu);
    for (const char* name : {"grpMenuShit", "menuItems", "menuItemsOG", "difficultyChoices", "curSelected", "pauseMusic",
                             "practiceText", "skipTimeText", "skipTimeTracker", "curTime", "holdTime", "cantUnpause"})
        EXPECT_TRUE(runtime::Reflect::hasField(self, name)) << name;
    // The shown list is the main list itself, not a copy.
    EXPECT_EQ(runtime::Reflect::field(self, "menuItems").identity(), menu->menuItemsOG.identity());
    hush();
    const Dynamic two[] = {Dynamic(2)};
    runtime::Reflect::callMethod(self, "changeSelection", two);
    EXPECT_EQ(menu->curSelected, 2);
    EXPECT_EQ(playing("scrollMenu"), 1);
    const Dynamic cls = Dynamic::classValue(runtime::Type::resolveClass("PauseSubState"));
    runtime::Reflect::setField(cls, "songName", Dynamic("breakfast"));
    EXPECT_EQ(PauseSubState::songName.toString(), "breakfast");
}

}  // namespace
