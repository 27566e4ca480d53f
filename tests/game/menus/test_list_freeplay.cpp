// The list free-play menu in a real window (xvfb-run) over the game's assets, with keys
// pushed as SDL events: the songs it lists, selection and difficulty rules, the score line,
// the preview (heard through the mixer's wave output), and Enter reaching the play screen
// with the chart loaded.

#include <gtest/gtest.h>

#include <algorithm>
#include <optional>
#include <string>
#include <vector>

#include "game/menus/ListMenuFixture.hpp"
#include "lumen/LumSprite.hpp"
#include "lumen/group/LumGroup.hpp"
#include "lumen/system/LumSound.hpp"
#include "lumen/system/frontEnds/SoundFrontEnd.hpp"
#include "lumen/text/LumText.hpp"
#include "platform/Sound.hpp"
#include "source/Alphabet.hpp"
#include "source/GameplayChangersSubstate.hpp"
#include "source/HealthIcon.hpp"
#include "source/Highscore.hpp"
#include "source/MainMenuState.hpp"
#include "source/MenuWeeks.hpp"
#include "source/ResetScoreSubState.hpp"
#include "source/WeekData.hpp"
#include "source/editors/ChartingState.hpp"
#include "support/SoundTestSupport.hpp"

namespace {

using listmenu::ListMenuWindow;
using lumen::LumG;

// Drives the list free-play menu through key and wheel events and reads back its public fields,
// the recorded asset requests and the trace. A test writes its week files first and then opens the
// menu, because the song list is built on opening. Selection, remembered difficulty, preview
// vocals and the loaded chart are statics that outlive a menu, so a step can depend on what an
// earlier one left there, and the window fixture resets them around each test. Sound counts are
// compared with a number taken beforehand, since opening the menu already plays the scroll sound.
class ListFreeplay : public ListMenuWindow {
protected:
    // Keeps the menu's own order, so one comparison checks both which songs are listed and where
    // they stand.
    std::vector<std::string> names(const FreeplayState& menu) const {
        std::vector<std::string> out;
        for (const auto& s : menu.songs) out.push_back(s->songName);
        return out;
    }
    // A week of eight made-up songs after week1, for the moves.
    void longWeek() {
        // The week joins the game's own week1 and its two songs, which makes ten songs with
        // indices 0 to 9.
        weekOrder("long\n");
        week("long", R"("songs":[["S1","bf",[0,0,0]],["S2","bf"],["S3","bf"],["S4","bf"],["S5","bf"],)"
                     R"(["S6","bf"],["S7","bf"],["S8","bf"]],"startUnlocked":true)",
             false);
    }
};

TEST_F(ListFreeplay, ListsTheSongsOfOpenWeeksWithTheirColoursIconsAndFolders) {
    weekOrder("locked\nhiddenfp\nodd\n");
    // The fixture starts with no completed week, so a week that waits for week1 is locked here.
    week("locked", R"("songs":[["Locked Song","dad"]],"weekBefore":"week1","startUnlocked":false)", false);
    week("hiddenfp", R"("songs":[["Hidden Song","dad"]],"startUnlocked":true,"hideFreeplay":true)", false);
    // Colours: clamped channels, too short a list, none at all; and entries that name no song.
    week("odd", R"("songs":[["Bright","gf",[300,-5,17.9]],["Short","bf",[1,2]],["Plain","nobody"],5,[],[7]],)"
                R"("startUnlocked":true)",
         false);
    FreeplayState* menu = open<FreeplayState>();
    ASSERT_NE(menu, nullptr);
    EXPECT_EQ(soundsNamed("scrollMenu"), 1) << "opening selects once, with the sound";
    EXPECT_FALSE(PlayState::isStoryMode);
    // The locked and the hidden week add nothing, and the entries 5, [] and [7] are dropped
    // without disturbing the songs around them.
    EXPECT_EQ(names(*menu), (std::vector<std::string>{"Rizavu", "Dade Zaroze", "Bright", "Short", "Plain"}));
    EXPECT_EQ(menu->songs[0]->color, int32_t(0xFFAF66CE));
    EXPECT_EQ(menu->songs[1]->color, int32_t(0xFF783CC8));
    // From [300, -5, 17.9]: 300 is held to 255 (FF), -5 to 0, and 17.9 loses its fraction to give
    // 17 (hex 11).
    EXPECT_EQ(menu->songs[2]->color, int32_t(0xFFFF0011));
    // Two channels are not enough for a colour, so a short list gives the same default as a
    // missing one.
    EXPECT_EQ(menu->songs[3]->color, SongMetadata::kDefaultColor);
    EXPECT_EQ(menu->songs[4]->color, SongMetadata::kDefaultColor);
    // The locked week takes a place although its songs are not listed, while the week hidden from
    // free play takes none.
    EXPECT_EQ(menu->songs[2]->week, 2);  // its place in the registry: week1, locked, odd
    EXPECT_EQ(menu->songs[0]->week, 0);
    ASSERT_EQ(menu->iconArray.size(), 5u);
    EXPECT_EQ(menu->iconArray[2]->getCharacter(), "gf");
    // The icon follows its song's line, so it has to track the line at the same index.
    EXPECT_EQ(menu->iconArray[0]->sprTracker.get(), menu->grpSongs->members[0].get());
    EXPECT_EQ(Paths::currentModDirectory, "");

    settle(60);
    // Lines sit in their list slots; the chosen one is bright, the rest dimmed.
    for (size_t i = 0; i < 3; ++i) {
        const Alphabet& line = *menu->grpSongs->members[i];
        // Slots step by 20 across and 156 down, so the third line, at index 2, rests at x 130 and
        // y 632.
        EXPECT_EQ(line.targetY, int32_t(i));
        EXPECT_NEAR(line.x, 90 + 20.0 * double(i), 1) << i;
        EXPECT_NEAR(line.y, 320 + 156.0 * double(i), 1) << i;
        EXPECT_DOUBLE_EQ(line.alpha, i == 0 ? 1 : 0.6);
        EXPECT_DOUBLE_EQ(menu->iconArray[i]->alpha, i == 0 ? 1 : 0.6);
        EXPECT_NEAR(menu->iconArray[i]->x, line.x + line.get_width() + 12, 1);
    }

    // Finishing week1 opens the locked week's songs on the next visit.
    StoryMenuState::weekCompleted.smap().items["week1"] = runtime::Dynamic(true);
    menu = open<FreeplayState>();
    // The unlocked week's song appears between the others because the list follows the week order,
    // not the order of unlocking.
    EXPECT_EQ(names(*menu), (std::vector<std::string>{"Rizavu", "Dade Zaroze", "Locked Song", "Bright", "Short", "Plain"}));
}

// The mod folder is global state that follows the selection: it must be set on reaching the mod's
// song and emptied on leaving it, or later asset lookups would use the wrong folder.
TEST_F(ListFreeplay, ASongOfAModsWeekCarriesItsFolderIntoTheSelection) {
    put("modsList.txt", "mymod|1\n");
    put("mods/mymod/weeks/modweek.json", R"({"songs":[["Mod Song","bf",[1,2,3]]],"startUnlocked":true})");
    FreeplayState* menu = open<FreeplayState>();
    ASSERT_NE(menu, nullptr);
    ASSERT_EQ(names(*menu), (std::vector<std::string>{"Rizavu", "Dade Zaroze", "Mod Song"}));
    EXPECT_EQ(menu->songs[0]->folder, "");
    EXPECT_EQ(menu->songs[2]->folder, "mymod");
    EXPECT_EQ(Paths::currentModDirectory, "");
    // Up from the first song wraps to the last, which is the mod's.
    tap("Up");
    EXPECT_EQ(Paths::currentModDirectory, "mymod");
    EXPECT_EQ(WeekData::getWeekFileName().toString(), "modweek");
    tap("Down");
    EXPECT_EQ(Paths::currentModDirectory, "");
}

TEST_F(ListFreeplay, SelectionMovesWrapsByThreeWithShiftAndRepeatsWhileHeld) {
    longWeek();
    FreeplayState* menu = open<FreeplayState>();
    ASSERT_NE(menu, nullptr);
    ASSERT_EQ(menu->songs.size(), 10u);
    const int scrolls = soundsNamed("scrollMenu");
    tap("Up");
    EXPECT_EQ(FreeplayState::curSelected, 9) << "up from the first song selects the last";
    EXPECT_EQ(soundsNamed("scrollMenu"), scrolls + 1);
    tap("Down");
    EXPECT_EQ(FreeplayState::curSelected, 0);

    // With shift each press moves three places, wrapping once at the ends.
    bmtest::pushNamedKeyDown("Left Shift");
    // A frame with shift already down, so that the next key press is read with it held.
    frame();
    tap("Up");
    // A step of three from 0 would be -3; it stops at the last song, 9, and does not carry the
    // remainder on to 7.
    EXPECT_EQ(FreeplayState::curSelected, 9);
    tap("Down");
    EXPECT_EQ(FreeplayState::curSelected, 0);
    tap("Down");
    tap("Down");
    tap("Down");
    // Three steps of three: 0, 3, 6, 9.
    EXPECT_EQ(FreeplayState::curSelected, 9);
    tap("Down");
    // 9 + 3 is 12, past the end, so the selection becomes 0 rather than 2.
    EXPECT_EQ(FreeplayState::curSelected, 0) << "past the end lands on the first song";
    bmtest::pushNamedKeyUp("Left Shift");
    frame();

    // Held down: one move on the press, then one at each tenth of a second from 0.5 s on.
    // 40 frames of 17 ms hold 0.68 s: 0.5 and 0.6 have passed.
    hold("Down", 40);
    // One move for the press and two repeats, counted from song 0.
    EXPECT_EQ(FreeplayState::curSelected, 3);

    // The wheel moves against its turn, quietly but for the wheel's own sound.
    const int before = soundsNamed("scrollMenu");
    bmtest::pushWheel(-2);
    frame();
    frame();
    // A turn of -2 moves two places down the list, from 3 to 5.
    EXPECT_EQ(FreeplayState::curSelected, 5);
    // The two-place move makes one scroll sound, not one for each place.
    EXPECT_EQ(soundsNamed("scrollMenu"), before + 1);
}

TEST_F(ListFreeplay, WithOneSongNothingMovesButTheDifficultyLineRefreshes) {
    weekOrder("solo\n");
    week("solo", R"("songs":[["Solo","bf"]],"startUnlocked":true,"hideStoryMode":false)", false);
    // The mods copy of week1 is read first: locked, it lists nothing.
    put("mods/weeks/week1.json", R"({"songs":[["Rizavu","dad"]],"startUnlocked":false,"weekBefore":"never"})");
    FreeplayState* menu = open<FreeplayState>();
    ASSERT_NE(menu, nullptr);
    ASSERT_EQ(names(*menu), (std::vector<std::string>{"Solo"}));
    // A marker text: the selection cannot move, so its replacement is what shows that the input
    // still refreshed the line.
    menu->diffText->set_text("stale");
    tap("Down");
    hold("Up", 40);
    bmtest::pushWheel(1);
    frame();
    EXPECT_EQ(FreeplayState::curSelected, 0);
    EXPECT_EQ(menu->diffText->text, "< NORMAL >");
}

TEST_F(ListFreeplay, DifficultyWrapsIsKeptAcrossSongsAndFollowsTheWeeksOwnList) {
    weekOrder("twodiff\nnh\n");
    week("twodiff", R"("songs":[["Two","bf"]],"startUnlocked":true,"difficulties":"Easy, Hard")", false);
    week("nh", R"("songs":[["Nh","bf"]],"startUnlocked":true,"difficulties":"Normal,Hard")", false);
    FreeplayState* menu = open<FreeplayState>();
    ASSERT_NE(menu, nullptr);
    EXPECT_EQ(FreeplayState::lastDifficultyName, "Normal");
    EXPECT_EQ(menu->diffText->text, "< NORMAL >");
    EXPECT_EQ(PlayState::storyDifficulty, 1);
    tap("Right");
    EXPECT_EQ(menu->diffText->text, "< HARD >");
    EXPECT_EQ(PlayState::storyDifficulty, 2);
    tap("Right");
    // Difficulty indices wrap in both directions: right from 2 gives 0, and left from 0 gives 2.
    EXPECT_EQ(menu->diffText->text, "< EASY >") << "right from the last wraps";
    tap("Left");
    EXPECT_EQ(menu->diffText->text, "< HARD >") << "left from the first wraps";
    // The difficulty line sits centred under the score box.
    EXPECT_NEAR(menu->diffText->x + menu->diffText->get_width() * 0.5,
                std::trunc(menu->scoreBG->x + menu->scoreBG->width * 0.5), 1);
    // The score line is held by its right edge, 6 pixels inside the 1280-pixel screen, so a longer
    // score grows to the left.
    EXPECT_NEAR(menu->scoreText->x + menu->scoreText->get_width(), 1274, 0.5);

    // "Easy, Hard" keeps Hard; "Normal,Hard" keeps it too.
    tap("Down");
    tap("Down");
    ASSERT_EQ(menu->songs[size_t(FreeplayState::curSelected)]->songName, "Two");
    // Selecting a song replaces the global difficulty list with its week's. Hard is kept by name,
    // since its index changes from 2 to 1 here.
    EXPECT_EQ(CoolUtil::difficulties, (std::vector<std::string>{"Easy", "Hard"}));
    EXPECT_EQ(menu->diffText->text, "< HARD >");
    tap("Down");
    EXPECT_EQ(CoolUtil::difficulties, (std::vector<std::string>{"Normal", "Hard"}));
    EXPECT_EQ(menu->diffText->text, "< HARD >");
    // A name the week lacks: "Normal" where the week has it, at its own place.
    FreeplayState::lastDifficultyName = "Easy";
    menu->changeSelection(0, false);
    menu->changeDiff();
    // Easy is not in this week's list, so Normal is chosen at index 0, where this list has it, and
    // not at its usual index 1.
    EXPECT_EQ(menu->diffText->text, "< NORMAL >");
    tap("Up");
    // This week has Easy and Hard, so it opens on Easy whether Easy or the absent Normal is the
    // remembered name.
    EXPECT_EQ(menu->diffText->text, "< EASY >");
}

TEST_F(ListFreeplay, TheWeekDifficultyTextGivesTheList) {
    const struct {
        const char* text;
        std::vector<std::string> list;
    } cases[] = {
        {"", {"Easy", "Normal", "Hard"}},
        {"   ", {"Easy", "Normal", "Hard"}},
        {"  Easy , ,Hard  ", {"Easy ", "Hard"}},
        {"Easy, Hard", {"Easy", "Hard"}},
        {",Hard", {"Easy", "Normal", "Hard"}},
        {"Erect", {"Erect"}},
        {"Normal,Hard,", {"Normal", "Hard"}},
    };
    // Blank text, or text that starts with a comma, gives the default list. Otherwise empty pieces
    // are dropped and the space before a name is removed, but a space before a comma stays in the
    // name, as in "Easy ".
    for (const auto& c : cases) {
        // The week is built in memory from a single field, so no file is involved.
        auto week = runtime::make<WeekData>(runtime::Dynamic::record({{"difficulties", runtime::Dynamic(c.text)}}), "w");
        menuweeks::applyWeekDifficulties(week.get());
        EXPECT_EQ(CoolUtil::difficulties, c.list) << '"' << c.text << '"';
    }
    const struct {
        std::vector<std::string> list;
        const char* last;
        int32_t opens;
    } openings[] = {
        {{"Easy", "Normal", "Hard"}, "Hard", 2},
        {{"Easy", "Hard"}, "Normal", 0},
        {{"Normal", "Hard"}, "Erect", 0},  // "Normal" at its own place, not at the default's
        {{"Normal", "Hard"}, "Hard", 1},
        {{"Easy", "Normal"}, "", 1},
    };
    // The remembered name wins if the list has it, then Normal, then index 0. With Easy and Hard
    // and "Normal" remembered, neither name is found and the result is 0.
    for (const auto& o : openings) {
        // The function is given just the remembered name, so the list has to be in the global
        // before the call.
        CoolUtil::difficulties = o.list;
        EXPECT_EQ(menuweeks::openingDifficulty(o.last), o.opens) << o.last;
    }
}

TEST_F(ListFreeplay, TheScoreLineEasesToTheBestAndShowsTwoDecimals) {
    FreeplayState* menu = open<FreeplayState>();
    ASSERT_NE(menu, nullptr);
    settle(5);
    EXPECT_EQ(menu->scoreText->text, "PERSONAL BEST: 0 (0.00%)");
    const struct {
        double rating;
        const char* shown;
    } cases[] = {{0.9534, "(95.34%)"}, {0.9, "(90.00%)"}, {0.07, "(7.00%)"}, {0, "(0.00%)"}};
    for (const auto& c : cases) {
        // Scores are stored under the lower-case song name, and the entry without a suffix is the
        // one the menu shows at Normal.
        Highscore::setRating("rizavu", c.rating);
        Highscore::setScore("rizavu", 12345);
        // Selecting the same song again makes the menu take up the newly stored best.
        menu->changeSelection(0, false);
        // The shown numbers ease towards their target, so the text is compared after they have had
        // time to arrive.
        settle(40);
        EXPECT_EQ(menu->scoreText->text, std::string("PERSONAL BEST: 12345 ") + c.shown);
    }
    // The score box reaches from the line's left edge to the right of the screen.
    EXPECT_NEAR(menu->scoreBG->x - menu->scoreBG->scale->x * 0.5, menu->scoreText->x - 6, 0.5);
}

TEST_F(ListFreeplay, SpacePlaysThePreviewOnceAndEnterReachesThePlayScreenWithTheChart) {
    FreeplayState* menu = open<FreeplayState>();
    ASSERT_NE(menu, nullptr);
    settle(40);
    tap("Down");
    ASSERT_EQ(FreeplayState::curSelected, 1);
    // 65 frames of 17 ms are about 1.1 s, enough to outlast the tween.
    settle(65);  // the background's one-second colour tween
    EXPECT_EQ(menu->bg->color & 0xFFFFFF, 0x783CC8);
    EXPECT_FALSE(menu->colorTween);

    tap("Space");
    ASSERT_TRUE(FreeplayState::vocals);
    // A plain pointer kept to compare identity: a restarted preview would be a different object.
    lumen::LumSound* vocals = FreeplayState::vocals.get();
    EXPECT_TRUE(vocals->get_playing());
    EXPECT_TRUE(vocals->persist);
    EXPECT_TRUE(vocals->looped);
    EXPECT_DOUBLE_EQ(vocals->get_volume(), 0.7);
    ASSERT_TRUE(LumG::sound->music);
    EXPECT_TRUE(LumG::sound->music->get_playing());
    EXPECT_GE(LumG::sound->music->get_volume(), 0.7);
    // Holds the index of the song being previewed, which is how a second press on the same song
    // can be told from a new request.
    EXPECT_EQ(menu->instPlaying, 1);
    EXPECT_FALSE(state<PlayState>()) << "space is not accept here";
    // The preview loads its chart into the same global that the play screen uses, so accepting
    // another song later has to replace it.
    EXPECT_EQ(PlayState::SONG.rec().get("song").toString(), "Dade Zaroze");
    tap("Space");
    EXPECT_EQ(FreeplayState::vocals.get(), vocals) << "the same song's preview is not restarted";
    tap("Right");
    EXPECT_EQ(FreeplayState::vocals.get(), vocals) << "nor by a difficulty change";
    // Back to Normal, the difficulty the game has a chart for; accepting below depends on it.
    tap("Left");

    // The preview still belongs to the second song while the first is selected, so accepting must
    // load a chart of its own.
    tap("Up");
    settle(65);
    auto shot = keep("list_free_play");
    {
        // The background carries the song's tint; the info bar darkens the bottom edge.
        const uint32_t c = at(*shot, 1000, 400);
        // This song's colour is AF66CE, so in the tinted background red and blue both stand
        // clearly above green.
        EXPECT_GT(listmenu::red(c), listmenu::green(c) + 20) << std::hex << c;
        EXPECT_GT(listmenu::blue(c), listmenu::green(c) + 20) << std::hex << c;
        const auto bright = [](uint32_t p) { return listmenu::red(p) + listmenu::green(p) + listmenu::blue(p); };
        int darker = 0, seen = 0;
        // Takes 80 samples along the bottom. More than half must be under half the background's
        // brightness, which leaves room for the bar's own light letters.
        for (int x = 8; x < 1280; x += 16, ++seen) darker += bright(at(*shot, x, 708)) < bright(c) / 2;
        EXPECT_GT(darker, seen / 2) << "no info bar along the bottom";
        int lit = 0;  // the selected line's letters
        // Reads a row through the selected line. A few bright samples are enough, as most may fall
        // between the letters.
        for (int x = 90; x < 400; x += 6) lit += listmenu::red(at(*shot, x, 350)) > 200;
        EXPECT_GT(lit, 3);
    }

    tap("Return");
    EXPECT_FALSE(menu->persistentUpdate);
    EXPECT_FALSE(FreeplayState::vocals) << "accept ends the preview";
    EXPECT_TRUE(traced("rizavu"));
    EXPECT_TRUE(traced("CURRENT WEEK: week1"));
    const int n = waitFor<PlayState>(120);
    ASSERT_GE(n, 0);
    EXPECT_NEAR(seconds(n + 1), 0.6, 0.1);  // just the fade-out
    ASSERT_TRUE(PlayState::SONG.isRecord());
    // Replaces the chart of "Dade Zaroze" that the preview had left in the global.
    EXPECT_EQ(PlayState::SONG.rec().get("song").toString(), "Rizavu");
    EXPECT_FALSE(PlayState::isStoryMode);
    EXPECT_EQ(PlayState::storyDifficulty, 1);
    EXPECT_EQ(PlayState::storyWeek, 0);
    expectEveryAssetFound();
}

TEST_F(ListFreeplay, ThePreviewOutlivesTheMenuAndTheMainMenuRaisesItWithTheMusic) {
    FreeplayState* menu = open<FreeplayState>();
    ASSERT_NE(menu, nullptr);
    settle(5);
    tap("Space");
    ASSERT_TRUE(FreeplayState::vocals);
    // A counted reference keeps the sound object alive after it is destroyed below, so its state
    // can still be read.
    runtime::Ref<lumen::LumSound> vocals = FreeplayState::vocals;
    ASSERT_TRUE(open<MainMenuState>());
    ASSERT_EQ(FreeplayState::vocals, vocals);
    EXPECT_TRUE(vocals->get_playing());
    // Taken after the main menu's first frame, so the rise measured below covers exactly the six
    // frames that follow.
    const double voice = vocals->get_volume();
    // A precondition of the measurement: the vocals are raised while the music is below 0.8.
    ASSERT_LT(LumG::sound->music->get_volume(), 0.8);
    settle(6);
    // Half a unit a second while the music is under 0.8 (the music has its own fade as well).
    EXPECT_NEAR(vocals->get_volume() - voice, 6 * 0.5 * 0.017, 0.005);
    FreeplayState::destroyFreeplayVocals();
    EXPECT_FALSE(vocals->exists);
    EXPECT_FALSE(vocals->get_playing());
    EXPECT_NO_THROW(FreeplayState::destroyFreeplayVocals()) << "with nothing left to destroy";
}

TEST_F(ListFreeplay, ShiftWithAcceptOpensTheChartEditorOnTheChosenChart) {
    FreeplayState* menu = open<FreeplayState>();
    ASSERT_NE(menu, nullptr);
    settle(5);
    bmtest::pushNamedKeyDown("Left Shift");
    frame();
    tap("Return");
    bmtest::pushNamedKeyUp("Left Shift");
    EXPECT_FALSE(traced("[WARNING] no chart editor"));
    ASSERT_GE(waitFor<editors::ChartingState>(240), 0);
    EXPECT_EQ(PlayState::SONG.rec().get("song").toString(), "Rizavu");
    // The editor must work on the very record in the global, not on an equal copy, or its edits
    // would not reach the chart being played.
    EXPECT_EQ(state<editors::ChartingState>()->_song.identity(), PlayState::SONG.identity());
}

TEST_F(ListFreeplay, AMissingChartIsReportedAndTheMenuStays) {
    FreeplayState* menu = open<FreeplayState>();
    ASSERT_NE(menu, nullptr);
    settle(5);
    tap("Right");  // Hard: the game ships no hard chart
    ASSERT_EQ(menu->diffText->text, "< HARD >");
    // Cleared first, so that a chart left in the global by the failed load would be noticed.
    PlayState::SONG = runtime::Dynamic();
    tap("Return");
    // The difficulty becomes a suffix of the chart's name, and the report names the file that was
    // looked for.
    EXPECT_TRUE(traced("rizavu-hard"));
    EXPECT_TRUE(traced("[ERROR]"));
    EXPECT_TRUE(menu->persistentUpdate);
    EXPECT_TRUE(PlayState::SONG.isNull());
    tap("Space");
    EXPECT_FALSE(FreeplayState::vocals);
    // The preview needs the same chart, so it fails too and no song is marked as playing.
    EXPECT_EQ(menu->instPlaying, -1);
    // About one second, longer than the 0.6 s fade to another state, so a switch begun by mistake
    // would have finished by now.
    settle(60);
    EXPECT_EQ(state<FreeplayState>(), menu);
    tap("Down");
    EXPECT_EQ(FreeplayState::curSelected, 1) << "the menu still answers";
}

TEST_F(ListFreeplay, ControlAndResetOpenTheirScreensAndClosingRefreshesTheScore) {
    Highscore::setScore("rizavu", 4321);
    FreeplayState* menu = open<FreeplayState>();
    ASSERT_NE(menu, nullptr);
    settle(40);
    EXPECT_EQ(menu->lerpScore, 4321);
    tap("Left Ctrl");
    // The menu stops updating beneath the opened screen, so keys meant for that screen do not also
    // move the list.
    EXPECT_FALSE(menu->persistentUpdate);
    ASSERT_TRUE(dynamic_cast<GameplayChangersSubstate*>(menu->subState.get()));
    tap("Escape");
    settle(3);
    // Closing the screen has to set this again, or the menu would stay frozen.
    EXPECT_TRUE(menu->persistentUpdate);
    EXPECT_EQ(state<FreeplayState>(), menu);

    tap("R");
    auto* prompt = dynamic_cast<ResetScoreSubState*>(menu->subState.get());
    ASSERT_NE(prompt, nullptr);
    EXPECT_EQ(prompt->song, "Rizavu");
    EXPECT_EQ(prompt->difficulty, 1);
    // Counted after the prompt has opened, so the single sound expected below is that of moving to
    // its other answer.
    const int scrolls = soundsNamed("scrollMenu");
    tap("Left");
    tap("Return");
    settle(3);
    EXPECT_EQ(soundsNamed("scrollMenu"), scrolls + 1) << "only the prompt's own move sounds";
    EXPECT_EQ(Highscore::getScore("Rizavu", 1), 0);
    // The target changes as soon as the prompt closes; the shown number eases down to it
    // afterwards.
    EXPECT_EQ(menu->intendedScore, 0);
    settle(30);
    EXPECT_EQ(menu->scoreText->text, "PERSONAL BEST: 0 (0.00%)");

    tap("Escape");
    ASSERT_GE(waitFor<MainMenuState>(120), 0);
}

// The mixer writes to a wave file from the game's first sound on.
class ListFreeplayHeard : public ListFreeplay {
protected:
    // The wave output is set up before the game exists, so that the mixer is already directed to
    // the file when the first sound opens the device.
    void beforeGame() override {
        ListFreeplay::beforeGame();
        wave_.emplace("listfreeplay");
    }
    // Optional because it can be made no earlier than beforeGame, after the fixture itself has
    // been constructed.
    std::optional<soundtest::WaveOutput> wave_;
};

TEST_F(ListFreeplayHeard, ThePreviewIsHeardAndDestroyingItSilencesTheVocals) {
    ASSERT_TRUE(wave_);
    soundtest::WaveOutput& wave = *wave_;
    SOUNDTEST_REQUIRE_WAVE(wave);
    FreeplayState* menu = open<FreeplayState>();
    ASSERT_NE(menu, nullptr);
    settle(5);
    tap("Space");
    ASSERT_TRUE(FreeplayState::vocals);
    // The mixer runs in real time while a frame moves just the test clock, so each frame is paired
    // with a real wait. 30 waits of 17 ms give about half a second of sound.
    for (int i = 0; i < 30; ++i) {
        frame();
        soundtest::sleepMs(17);
    }
    const double vocalsOut = FreeplayState::vocals->outputVolume();
    EXPECT_GT(vocalsOut, 0.3);
    FreeplayState::destroyFreeplayVocals();
    EXPECT_FALSE(FreeplayState::vocals);
    // The instrumental is a separate sound that destroying the vocals does not stop, and it has to
    // end as well for the file to finish in silence.
    LumG::sound->music->stop();
    // Some 170 ms of real time with nothing playing, more than the last twentieth of a second that
    // is checked for silence.
    for (int i = 0; i < 10; ++i) {
        frame();
        soundtest::sleepMs(17);
    }
    // The device is closed before the file is read, so the recording has ended and its length is
    // final.
    platform::SoundDevice::close();
    const soundtest::Mix m = soundtest::readWave(wave.file);
    ASSERT_TRUE(m.ok());
    const auto seg = soundtest::segments(m, 4800);
    ASSERT_FALSE(seg.empty()) << "the preview made no sound";
    size_t longest = 0;
    for (const auto& [from, to] : seg) longest = std::max(longest, to - from);
    // Of the half second played, one unbroken stretch must last over 0.3 s, which a mere click at
    // the start would not.
    EXPECT_GT(double(longest) / m.rate, 0.3) << "the preview plays on";
    EXPECT_GT(soundtest::rms(m.left, seg.front().first, seg.front().second), 0.01);
    // Silence after both tracks stopped.
    EXPECT_LT(soundtest::peak(m.left, m.frames() - m.rate / 20, m.frames()), 1e-3);
}

}  // namespace
