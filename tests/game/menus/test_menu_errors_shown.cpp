// Errors the menus recover from are shown on the menu that stays, not only traced: a chart
// that cannot be read (list free play, portrait free play, story menu), a week file refused
// and a song without its audio files; with the frame-rate counter up, below it. Each line is checked on a full-size screenshot and
// after its six seconds on the game's clock.

#include <gtest/gtest.h>

#include <string>

#include "game/ShownErrors.hpp"
#include "game/menus/ListMenuFixture.hpp"
#include "source/FreeplayNew.hpp"
#include "source/FreeplayState.hpp"
#include "source/PlayState.hpp"
#include "source/Song.hpp"
#include "source/StoryMenuState.hpp"

namespace {

using lumen::LumG;

// Breaks or leaves out a file that a menu or the play screen needs, opens that screen, presses
// keys where opening alone does not trigger the load, and checks that the error reaches the
// player. Bad files are put in place before the screen opens. After looking for the traced line, a
// test hands the screen's onScreenTrace to expectShownThenGone with a piece of the text and a
// screenshot name. Where a chart is refused, the same menu object must still be the current state.
class MenuErrorsShown : public shownerrors::ShownErrorsWindow<listmenu::ListMenuWindow> {
protected:
    // A chart of one section for a song of a test's own.
    void chart(const std::string& folder, bool needsVoices) {
        // Folder and file share one name, as in hushed/hushed.json. The chart is valid but has no
        // notes; needsVoices decides whether a voices file is wanted beside the instrumental.
        put("mods/data/" + folder + "/" + folder + ".json",
            std::string(R"({"song":{"song":"Hushed","bpm":120,"speed":1,"needsVoices":)") +
                (needsVoices ? "true" : "false") +
                R"(,"player1":"bf","player2":"dad","events":[],"notes":[{"sectionNotes":[],"sectionBeats":4,"mustHitSection":true}]}})");
    }
};

TEST_F(MenuErrorsShown, AMissingChartInTheListFreePlayIsShownOverTheMenu) {
    showCounter();
    FreeplayState* menu = open<FreeplayState>();
    ASSERT_NE(menu, nullptr);
    settle(50);  // past the fade in
    tap("Right");  // Hard: the game ships no hard chart
    ASSERT_EQ(menu->diffText->text, "< HARD >");
    tap("Return");
    // The same pointer, so the menu was neither left nor rebuilt when the chart failed to load.
    ASSERT_EQ(state<FreeplayState>(), menu);
    EXPECT_TRUE(traced("[ERROR]"));
    expectShownThenGone(menu->onScreenTrace, "rizavu-hard", "list_free_play_missing_chart");
    EXPECT_EQ(state<FreeplayState>(), menu);
}

TEST_F(MenuErrorsShown, ASongWithoutItsAudioFilesIsShownWhenItsPreviewStaysSilent) {
    weekOrder("quiet\n");
    week("quiet", R"("songs":[["Hushed","bf",[0,0,0]]],"startUnlocked":true)", false);
    chart("hushed", true);
    FreeplayState* menu = open<FreeplayState>();
    ASSERT_NE(menu, nullptr);
    settle(50);
    int index = -1;
    for (size_t i = 0; i < menu->songs.size(); ++i)
        if (menu->songs[i]->songName == "Hushed") index = int(i);
    ASSERT_GE(index, 0);
    // The cap makes a selection that never arrives fail at the next assertion instead of looping
    // forever.
    for (int guard = 0; guard < 20 && FreeplayState::curSelected != index; ++guard) tap("Down");
    ASSERT_EQ(FreeplayState::curSelected, index);
    tap("Space");
    EXPECT_TRUE(traced("Inst.ogg\" not loaded"));
    const auto* lines = menu->onScreenTrace.lines();
    ASSERT_TRUE(lines);
    EXPECT_EQ(lines->members.size(), 2u) << "the voices and the instrumental";
    expectShownThenGone(menu->onScreenTrace, "Inst.ogg\" not loaded", "list_free_play_song_without_audio");
}

TEST_F(MenuErrorsShown, ASongWithoutItsAudioFilesIsShownOnThePlayScreen) {
    chart("hushed", true);
    titleStart();
    // No menu picks the song here, so the static chart is filled before the play screen opens.
    PlayState::SONG = Song::loadFromJson("hushed", "hushed");
    Paths::setCurrentLevel("shared");
    lumen::LumTransitionableState::skipNextTransOut = true;
    PlayState* play = open<PlayState>();
    ASSERT_NE(play, nullptr);
    EXPECT_TRUE(traced("Inst.ogg\" not loaded"));
    expectShownThenGone(play->onScreenTrace, "Inst.ogg\" not loaded", "play_screen_song_without_audio");
}

TEST_F(MenuErrorsShown, ARefusedWeekFileIsShownOnTheStoryMenu) {
    weekOrder("broken\n");
    // Cut short: the songs array and the object are never closed, so parsing fails.
    put("mods/weeks/broken.json", "{\"songs\": [[\"Rizavu\", \"dad\"]");
    StoryMenuState* menu = open<StoryMenuState>();
    ASSERT_NE(menu, nullptr);
    EXPECT_TRUE(traced("[ERROR] week file"));
    // The line is there without a key being pressed, since the week file is read as the menu
    // opens. lines() is checked before it is dereferenced on the next line.
    ASSERT_TRUE(menu->onScreenTrace.lines());
    EXPECT_EQ(menu->onScreenTrace.lines()->members.size(), 1u) << "a line traced twice is shown once";
    settle(50);
    expectShownThenGone(menu->onScreenTrace, "broken.json", "story_menu_week_refused");
}

TEST_F(MenuErrorsShown, AWeekWhoseChartCannotBeReadIsShownOnTheStoryMenu) {
    StoryMenuState* menu = open<StoryMenuState>();
    ASSERT_NE(menu, nullptr);
    settle(50);
    tap("Right");  // Hard
    tap("Return");
    EXPECT_TRUE(traced("[ERROR]"));
    ASSERT_EQ(state<StoryMenuState>(), menu);
    // Matching just the suffix keeps the test independent of which of the week's songs is read.
    expectShownThenGone(menu->onScreenTrace, "-hard", "story_menu_missing_chart");
}

TEST_F(MenuErrorsShown, ABrokenChartInThePortraitFreePlayIsShownWhenTheMenuComesBack) {
    // Ends inside the notes array, so the chart cannot be parsed.
    put("mods/data/rizavu/rizavu.json", R"({"song":{"song":"Rizavu","bpm":120,"notes":[)");
    showCounter();
    FreeplayNew* menu = open<FreeplayNew>();
    ASSERT_NE(menu, nullptr);
    settle(50);
    tap("Return");
    ASSERT_TRUE(menu->isEntering);
    // Return first starts the flicker, and a failed load clears isEntering. The 70 frames leave a
    // little room past that second; a menu that stays stuck ends the loop and fails the next
    // check.
    for (int i = 0; i < 70 && menu->isEntering; ++i) frame();  // the one-second flicker
    ASSERT_FALSE(menu->isEntering) << "the menu did not come back";
    EXPECT_TRUE(traced("[ERROR]"));
    ASSERT_EQ(state<FreeplayNew>(), menu);
    expectShownThenGone(menu->onScreenTrace, "rizavu.json", "portrait_free_play_broken_chart");
    // The focus must move from portrait 0 to 1, or the menu would be back in view but deaf to
    // keys.
    tap("Right");
    EXPECT_EQ(menu->curFocusedIdx, 1) << "the menu still answers";
}

TEST_F(MenuErrorsShown, AChartWithAHoldLongerThanTheSongIsShownWhenTheMenuComesBack) {
    // Well-formed JSON refused for its content: the note starts at 3000 ms and is held for 1e9 ms,
    // more than eleven days.
    put("mods/data/rizavu/rizavu.json",
        R"({"song":{"song":"Rizavu","bpm":120,"speed":1,"needsVoices":false,"player1":"bf","player2":"dad",)"
        R"("notes":[{"sectionNotes":[[3000,0,1e9]],"mustHitSection":true,"sectionBeats":4}]}})");
    showCounter();
    FreeplayNew* menu = open<FreeplayNew>();
    ASSERT_NE(menu, nullptr);
    settle(50);
    tap("Return");
    for (int i = 0; i < 70 && menu->isEntering; ++i) frame();
    ASSERT_FALSE(menu->isEntering) << "the menu did not come back";
    ASSERT_EQ(state<FreeplayNew>(), menu);
    expectShownThenGone(menu->onScreenTrace, "a hold of 1e+09 ms is longer than the song", "portrait_free_play_hold_too_long");
}

}  // namespace
