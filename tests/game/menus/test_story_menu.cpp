// The story menu in a real window (xvfb-run) over the game's assets and weeks of the test's
// own under mods/, with keys pushed as SDL events: which weeks it lists and locks, what a
// locked week refuses, the difficulty selector, and a chosen week reaching the play screen
// with its first chart and the story statics set.

#include <gtest/gtest.h>

#include <string>
#include <vector>

#include "game/menus/ListMenuFixture.hpp"
#include "lumen/LumSprite.hpp"
#include "lumen/animation/LumAnimationController.hpp"
#include "lumen/graphics/LumGraphic.hpp"
#include "lumen/group/LumGroup.hpp"
#include "lumen/system/LumSound.hpp"
#include "lumen/text/LumText.hpp"
#include "source/GameplayChangersSubstate.hpp"
#include "source/Highscore.hpp"
#include "source/MainMenuState.hpp"
#include "source/MenuCharacter.hpp"
#include "source/MenuItem.hpp"
#include "source/ResetScoreSubState.hpp"
#include "source/WeekData.hpp"
#include "runtime/Reflect.hpp"

namespace {

using listmenu::ListMenuWindow;
using lumen::LumG;

class StoryMenu : public ListMenuWindow {
protected:
    // week1 of the game, then: a week locked behind week1, a week hidden until it unlocks, a
    // file that is not JSON, a week with no songs, and a week with no predecessor.
    void standardWeeks() {
        weekOrder("locked\nhidden\nbroken\nnosongs\nafter\n");
        week("locked", R"("songs":[["Rizavu","dad",[10,20,30]]],"weekCharacters":["dad","bf","gf"],)"
                       R"("weekBackground":"stage","weekBefore":"week1","storyName":"Locked Week","startUnlocked":false)");
        week("hidden", R"("songs":[["Rizavu","dad"]],"weekBefore":"locked","startUnlocked":false,)"
                       R"("hiddenUntilUnlocked":true,"storyName":"Hidden")");
        put("mods/weeks/broken.json", "{ \"songs\": [[\"Rizavu\" ");
        week("nosongs", R"("songs":[],"startUnlocked":true,"storyName":"Empty")");
        week("after", R"("songs":[["Dade Zaroze","dad"],["Rizavu","dad"]],"weekCharacters":["gf"],)"
                      R"("weekBackground":"","weekBefore":"","startUnlocked":false,"storyName":"After",)"
                      R"("difficulties":" Easy, ,Hard ")");
    }
    std::vector<std::string> shownWeeks(const StoryMenuState& menu) const {
        std::vector<std::string> names;
        for (const auto& w : menu.loadedWeeks) names.push_back(w->fileName);
        return names;
    }
};

TEST_F(StoryMenu, ListsTheWeeksLocksWhatFollowsAnUnfinishedWeekAndSkipsBrokenFiles) {
    standardWeeks();
    StoryMenuState* menu = open<StoryMenuState>();
    ASSERT_NE(menu, nullptr);
    settle(60);

    EXPECT_EQ(shownWeeks(*menu), (std::vector<std::string>{"week1", "locked", "after"}));
    EXPECT_TRUE(traced("broken.json")) << "a broken week file is reported";
    EXPECT_TRUE(traced("[ERROR] week \"nosongs\"")) << "a week without songs is reported";
    ASSERT_EQ(menu->grpWeekText->members.size(), 3u);  // the hidden week leaves no gap
    for (size_t k = 0; k < 3; ++k) EXPECT_NEAR(menu->grpWeekText->members[k]->y, 480 + 120 * double(k), 2) << k;

    // One lock, right of the locked week's title, shown only below the middle of the screen.
    ASSERT_EQ(menu->grpLocks->members.size(), 1u);
    lumen::LumSprite& lock = *menu->grpLocks->members[0];
    MenuItem& lockedTitle = *menu->grpWeekText->members[1];
    EXPECT_EQ(lock.ID, 1);
    EXPECT_DOUBLE_EQ(lock.x, lockedTitle.x + lockedTitle.width + 10);
    EXPECT_DOUBLE_EQ(lock.y, lockedTitle.y);
    EXPECT_TRUE(lock.visible);

    // The first week: bright title, its name top right, its songs in the track list.
    EXPECT_DOUBLE_EQ(menu->grpWeekText->members[0]->alpha, 1);
    EXPECT_EQ(menu->txtWeekTitle->text, "BRIGHTMORROW");
    EXPECT_NEAR(menu->txtWeekTitle->x + menu->txtWeekTitle->get_width(), 1270, 0.5);
    EXPECT_EQ(menu->txtTracklist->text, "RIZAVU\nDADE ZAROZE\n");
    EXPECT_TRUE(menu->difficultySelectors->visible);
    EXPECT_EQ(PlayState::storyWeek, 0);

    // The locked week: dimmed even when chosen, no difficulty selector, and accept refuses.
    tap("Down");
    EXPECT_EQ(StoryMenuState::curWeek, 1);
    EXPECT_EQ(PlayState::storyWeek, 1);  // its place in the registry
    EXPECT_DOUBLE_EQ(menu->grpWeekText->members[1]->alpha, 0.6);
    EXPECT_FALSE(menu->difficultySelectors->visible);
    EXPECT_EQ(menu->txtWeekTitle->text, "LOCKED WEEK");
    const int cancels = soundsNamed("cancelMenu");
    tap("Return");
    EXPECT_EQ(soundsNamed("cancelMenu"), cancels + 1);
    EXPECT_FALSE(menu->selectedWeek);
    EXPECT_FALSE(menu->stopspamming);
    EXPECT_FALSE(menu->grpWeekText->members[1]->isFlashing);
    settle(90);
    EXPECT_EQ(state<StoryMenuState>(), menu) << "a locked week starts nothing";

    // A week with no predecessor is open even though it does not start unlocked; its missing
    // characters are the default one and it shows no background.
    tap("Down");
    EXPECT_EQ(StoryMenuState::curWeek, 2);
    EXPECT_DOUBLE_EQ(menu->grpWeekText->members[2]->alpha, 1);
    EXPECT_TRUE(menu->difficultySelectors->visible);
    EXPECT_FALSE(menu->bgSprite->visible);
    ASSERT_EQ(menu->grpWeekCharacters->members.size(), 3u);
    EXPECT_EQ(menu->grpWeekCharacters->members[0]->character.toString(), "gf");
    EXPECT_EQ(menu->grpWeekCharacters->members[1]->character.toString(), "bf");
    EXPECT_EQ(menu->grpWeekCharacters->members[2]->character.toString(), "bf");
    EXPECT_EQ(CoolUtil::difficulties, (std::vector<std::string>{"Easy", "Hard"}));

    // Down from the last wraps to the first, up from the first to the last.
    tap("Down");
    EXPECT_EQ(StoryMenuState::curWeek, 0);
    tap("Up");
    EXPECT_EQ(StoryMenuState::curWeek, 2);

    // Finishing week1 opens the locked week on the next visit; the hidden one still waits.
    StoryMenuState::weekCompleted.smap().items["week1"] = runtime::Dynamic(true);
    StoryMenuState::curWeek = 1;
    menu = open<StoryMenuState>();
    settle(30);
    EXPECT_EQ(shownWeeks(*menu), (std::vector<std::string>{"week1", "locked", "after"}));
    EXPECT_TRUE(menu->grpLocks->members.empty());
    EXPECT_DOUBLE_EQ(menu->grpWeekText->members[1]->alpha, 1);
    StoryMenuState::weekCompleted.smap().items["locked"] = runtime::Dynamic(true);
    menu = open<StoryMenuState>();
    settle(5);
    EXPECT_EQ(shownWeeks(*menu), (std::vector<std::string>{"week1", "locked", "hidden", "after"}));

    expectEveryAssetFound();
}

TEST_F(StoryMenu, TheDifficultySelectorWrapsAndKeepsItsChoiceAcrossWeeks) {
    standardWeeks();
    StoryMenuState* menu = open<StoryMenuState>();
    ASSERT_NE(menu, nullptr);
    settle(10);
    EXPECT_EQ(menu->curDifficulty, 1);
    EXPECT_EQ(StoryMenuState::lastDifficultyName, "Normal");
    const lumen::LumGraphic* normal = menu->sprDifficulty->graphic.get();
    ASSERT_NE(normal, nullptr);
    // The picture drops in from 15 above the arrow to 15 below it, fading in.
    EXPECT_NEAR(menu->sprDifficulty->y, menu->leftArrow->y + 15, 0.01);
    EXPECT_DOUBLE_EQ(menu->sprDifficulty->alpha, 1);
    EXPECT_DOUBLE_EQ(menu->sprDifficulty->x, menu->leftArrow->x + 60 + (308 - menu->sprDifficulty->width) / 3);

    tap("Right");
    EXPECT_EQ(StoryMenuState::lastDifficultyName, "Hard");
    tap("Right");
    EXPECT_EQ(StoryMenuState::lastDifficultyName, "Easy") << "right from the last wraps to the first";
    tap("Left");
    tap("Left");
    EXPECT_EQ(StoryMenuState::lastDifficultyName, "Normal");
    EXPECT_EQ(menu->sprDifficulty->graphic.get(), normal);

    // Held right shows the pressed arrow; released, it is idle again on the next frame.
    bmtest::pushNamedKeyDown("Right");
    settle(3);
    EXPECT_EQ(menu->rightArrow->animation->get_name().value_or(""), "press");
    bmtest::pushNamedKeyUp("Right");
    frame();
    EXPECT_EQ(menu->rightArrow->animation->get_name().value_or(""), "idle");
    EXPECT_EQ(StoryMenuState::lastDifficultyName, "Hard");

    // "after" lists Easy and Hard: Hard is kept; a name it lacks falls back to its first.
    tap("Up");
    EXPECT_EQ(menu->loadedWeeks[size_t(StoryMenuState::curWeek)]->fileName, "after");
    EXPECT_EQ(CoolUtil::difficulties[size_t(menu->curDifficulty)], "Hard");
    StoryMenuState::lastDifficultyName = "Normal";
    menu->changeWeek();
    EXPECT_EQ(menu->curDifficulty, 0);

    // The week score eases toward the saved one and settles on it.
    Highscore::setWeekScore("week1", 5000);  // Normal: no suffix
    StoryMenuState::lastDifficultyName = "Normal";
    tap("Down");
    ASSERT_EQ(StoryMenuState::curWeek, 0);
    EXPECT_EQ(menu->intendedScore, 5000);
    EXPECT_LT(menu->lerpScore, 5000);
    settle(30);
    EXPECT_EQ(menu->scoreText->text, "WEEK SCORE:5000");
}

TEST_F(StoryMenu, ChoosingAWeekSetsTheStoryRunAndReachesThePlayScreenWithItsFirstChart) {
    StoryMenuState* menu = open<StoryMenuState>();
    ASSERT_NE(menu, nullptr);
    settle(60);
    ASSERT_EQ(menu->loadedWeeks.size(), 1u);
    auto shot = keep("story_menu");
    {
        // The black bar across the top, the week's background on the band below it, and the
        // week's title picture in its slot under the band.
        const uint32_t bar = at(*shot, 640, 30);
        EXPECT_LT(listmenu::red(bar) + listmenu::green(bar) + listmenu::blue(bar), 40);
        int lit = 0;
        for (int x = 20; x < 1280; x += 40) {
            const uint32_t c = at(*shot, x, 250);
            lit += listmenu::red(c) + listmenu::green(c) + listmenu::blue(c) > 60;
        }
        EXPECT_GT(lit, 16) << "the week's background is not drawn";
        const uint32_t title = at(*shot, 640, 480 + 33);
        EXPECT_GT(listmenu::red(title) + listmenu::green(title) + listmenu::blue(title), 60) << "no week title";
    }

    // A preview left playing by the list free-play menu ends with the switch.
    FreeplayState::vocals = runtime::make<lumen::LumSound>();
    PlayState::campaignScore = 77;
    PlayState::campaignMisses = 3;
    PlayState::isStoryMode = false;
    const int confirms = soundsNamed("confirmMenu");
    tap("Return");
    EXPECT_TRUE(menu->selectedWeek);
    EXPECT_TRUE(menu->stopspamming);
    EXPECT_TRUE(menu->grpWeekText->members[0]->isFlashing);
    EXPECT_EQ(soundsNamed("confirmMenu"), confirms + 1);
    EXPECT_TRUE(PlayState::isStoryMode);
    EXPECT_EQ(PlayState::storyWeek, 0);
    EXPECT_EQ(PlayState::storyDifficulty, 1);
    EXPECT_EQ(PlayState::campaignScore, 0);
    EXPECT_EQ(PlayState::campaignMisses, 0);
    ASSERT_TRUE(PlayState::storyPlaylist.isArray());
    ASSERT_EQ(PlayState::storyPlaylist.arr().items.size(), 2u);
    EXPECT_EQ(PlayState::storyPlaylist.arr().items[0].toString(), "Rizavu");
    EXPECT_EQ(PlayState::storyPlaylist.arr().items[1].toString(), "Dade Zaroze");
    ASSERT_TRUE(PlayState::SONG.isRecord());
    EXPECT_EQ(PlayState::SONG.rec().get("song").toString(), "Rizavu");
    // The characters that have one play their confirm animation.
    for (const auto& c : menu->grpWeekCharacters->members)
        if (c->hasConfirmAnimation) { EXPECT_EQ(c->animation->get_name().value_or(""), "confirm"); }

    // Input is over: a second accept, back and moves change nothing.
    tap("Return");
    tap("Escape");
    tap("Right");
    EXPECT_EQ(soundsNamed("confirmMenu"), confirms + 1);
    EXPECT_FALSE(menu->movedBack);
    EXPECT_EQ(StoryMenuState::lastDifficultyName, "Normal");

    const int n = waitFor<PlayState>(200);
    ASSERT_GE(n, 0);
    EXPECT_NEAR(seconds(n + 7), 1.6, 0.15);  // one second, then the fade-out
    EXPECT_FALSE(FreeplayState::vocals);
    EXPECT_EQ(PlayState::SONG.rec().get("song").toString(), "Rizavu");
    expectEveryAssetFound();
}

TEST_F(StoryMenu, AWeekWhoseFirstChartIsMissingStartsNothing) {
    weekOrder("nochart\n");
    week("nochart", R"("songs":[["Not A Song","dad"]],"startUnlocked":true,"storyName":"No Chart")");
    StoryMenuState* menu = open<StoryMenuState>();
    ASSERT_NE(menu, nullptr);
    tap("Down");
    ASSERT_EQ(menu->loadedWeeks[size_t(StoryMenuState::curWeek)]->fileName, "nochart");
    PlayState::SONG = runtime::Dynamic();
    const int cancels = soundsNamed("cancelMenu");
    tap("Return");
    EXPECT_TRUE(traced("[ERROR]"));
    EXPECT_EQ(soundsNamed("cancelMenu"), cancels + 1);
    EXPECT_FALSE(menu->selectedWeek);
    EXPECT_TRUE(PlayState::SONG.isNull());
    tap("Up");
    EXPECT_EQ(StoryMenuState::curWeek, 0) << "the menu still answers";
}

TEST_F(StoryMenu, ControlOpensTheChangersAndResetTheWeekPromptOverAFrozenMenu) {
    StoryMenuState* menu = open<StoryMenuState>();
    ASSERT_NE(menu, nullptr);
    settle(50);
    tap("Left Ctrl");
    EXPECT_FALSE(menu->persistentUpdate);
    ASSERT_TRUE(dynamic_cast<GameplayChangersSubstate*>(menu->subState.get()));
    tap("Escape");
    settle(3);
    EXPECT_FALSE(menu->subState);
    EXPECT_TRUE(menu->persistentUpdate);
    EXPECT_EQ(state<StoryMenuState>(), menu) << "back closes the changers, not the menu";

    Highscore::setWeekScore("week1", 900);
    menu->changeWeek();
    settle(30);
    EXPECT_EQ(menu->lerpScore, 900);
    tap("R");
    auto* prompt = dynamic_cast<ResetScoreSubState*>(menu->subState.get());
    ASSERT_NE(prompt, nullptr);
    EXPECT_EQ(prompt->week, 0);
    EXPECT_EQ(prompt->difficulty, 1);
    EXPECT_FALSE(menu->persistentUpdate);
    tap("Left");  // yes
    tap("Return");
    settle(3);
    EXPECT_FALSE(menu->subState);
    EXPECT_EQ(Highscore::getWeekScore("week1", 1), 0);
    EXPECT_EQ(menu->intendedScore, 0);
    settle(30);
    EXPECT_EQ(menu->scoreText->text, "WEEK SCORE:0");

    tap("Escape");
    EXPECT_TRUE(menu->movedBack);
    ASSERT_GE(waitFor<MainMenuState>(120), 0);
}

TEST_F(StoryMenu, ScriptsMakeBothMenusByNameAndReachTheirFieldsAndStatics) {
    for (const char* name : {"StoryMenuState", "FreeplayState"}) {
        const runtime::ClassInfo* c = runtime::Type::resolveClass(name);
        ASSERT_NE(c, nullptr) << name;
        const runtime::Dynamic made = runtime::Type::createInstance(c, {});
        auto* screen = dynamic_cast<MusicBeatState*>(made.as<runtime::Object>());
        ASSERT_NE(screen, nullptr) << name;
        LumG::switchState(screen);
        settle(3);
        ASSERT_EQ(game->_state.get(), screen) << name;
        EXPECT_EQ(runtime::Reflect::getProperty(made, "curDifficulty").toInt(), 1) << name;
        const runtime::Dynamic cls = runtime::Dynamic::classValue(c);
        EXPECT_EQ(runtime::Reflect::getProperty(cls, "lastDifficultyName").toString(), "Normal") << name;
        const runtime::Dynamic one[] = {runtime::Dynamic(1)};
        runtime::Reflect::callMethod(made, name[0] == 'F' ? "changeDiff" : "changeDifficulty", runtime::Args(one));
        EXPECT_EQ(runtime::Reflect::getProperty(cls, "lastDifficultyName").toString(), "Hard") << name;
    }
    // The story map the title screen restores is still reachable where it was.
    const runtime::Dynamic story = runtime::Dynamic::classValue(runtime::Type::resolveClass("StoryMenuState"));
    EXPECT_TRUE(runtime::Reflect::getProperty(story, "weekCompleted").isMap());
    const runtime::Dynamic args[] = {runtime::Dynamic("week1")};
    EXPECT_EQ(runtime::Reflect::callMethod(runtime::Dynamic::instance(game->_state.get()), "weekIsLocked",
                                           runtime::Args(args)),
              runtime::Dynamic(false));
}

}  // namespace
