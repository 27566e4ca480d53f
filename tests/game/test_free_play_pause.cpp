// A song entered from the portrait free-play menu in a real window (xvfb-run), keys pushed as
// SDL events, then paused: the pause menu names the difficulty played and its difficulty list
// offers the song's week's difficulties (the default ones when the week gives none or leaves
// out the default one), and the score is kept under the chart that was played.

#include <gtest/gtest.h>

#include <algorithm>
#include <filesystem>
#include <fstream>
#include <string>
#include <vector>

#include "game/menus/MenuFixture.hpp"
#include "lumen/group/LumGroup.hpp"
#include "lumen/text/LumText.hpp"
#include "lumen/util/LumSave.hpp"
#include "source/Alphabet.hpp"
#include "source/CoolUtil.hpp"
#include "source/FreeplayNew.hpp"
#include "source/Highscore.hpp"
#include "source/PauseSubState.hpp"
#include "source/PlayState.hpp"

using lumen::LumG;
namespace fs = std::filesystem;

namespace {

int brightness(uint32_t c) { return int((c >> 16) & 0xFF) + int((c >> 8) & 0xFF) + int(c & 0xFF); }

struct WeekCase {
    const char* name;
    const char* modWeekDifficulties;  // a mod's copy of the song's week with this list; null: none
    std::vector<std::string> offered;
};

class FreePlayPause : public menutest::MenuWindow, public testing::WithParamInterface<WeekCase> {
protected:
    FreePlayPause() : MenuWindow(&FreeplayNew::staticClass()) {}
    void clearGlobals() override {
        MenuWindow::clearGlobals();
        CoolUtil::difficulties.clear();
        PlayState::storyDifficulty = 1;
        PlayState::instance = nullptr;
    }
    // The built-in week as a mod folder would replace it, with its own difficulty list.
    void writeModWeek(const std::string& difficulties) {
        const fs::path weeks = fs::path(folder_) / "mods" / "weeks";
        fs::create_directories(weeks);
        std::ofstream(weeks / "week1.json") << R"({"songs": [["Rizavu", "dad", [175, 102, 206]],)"
                                               R"( ["Dade Zaroze", "dad", [120, 60, 200]]],)"
                                               R"( "weekName": "Week 1", "startUnlocked": true, "difficulties": ")"
                                            << difficulties << "\"}";
    }
    std::vector<std::string> shownItems(PauseSubState& menu) const {
        std::vector<std::string> out;
        for (const auto& item : menu.grpMenuShit->members) out.push_back(item->text);
        return out;
    }
};

TEST_P(FreePlayPause, TheDifficultyTextShowsAndTheListOffersTheWeeksDifficulties) {
    const WeekCase& c = GetParam();
    if (c.modWeekDifficulties) writeModWeek(c.modWeekDifficulties);
    // As if a story run at Hard came before: free play plays the default chart all the same.
    PlayState::storyDifficulty = 2;
    // What the title screen does at a start: the main slot and the player's controls.
    ASSERT_TRUE(LumG::save->bind("tamble", "saltmarsh42"));
    PlayerSettings::init();
    ClientPrefs::reloadControls();

    settle(60);  // past the menu's fade-in
    ASSERT_NE(state<FreeplayNew>(), nullptr);
    tap("Return");
    ASSERT_GE(waitFor<PlayState>(300), 0) << "the song was not entered";
    PlayState* play = state<PlayState>();
    ASSERT_EQ(PlayState::SONG.rec().get("song").toString(), "Rizavu");
    for (int i = 0; i < 200 && !play->startedCountdown; ++i) frame();
    ASSERT_TRUE(play->startedCountdown);
    EXPECT_EQ(Highscore::formatSong("Rizavu", PlayState::storyDifficulty), "rizavu")
        << "the score would be kept under another chart";

    tap("Escape");
    auto* menu = dynamic_cast<PauseSubState*>(play->subState.get());
    ASSERT_NE(menu, nullptr) << "no pause menu";
    settle(70);  // the three texts have slid in after 1.1 seconds
    auto* difficulty = dynamic_cast<lumen::LumText*>(menu->members[2].get());
    ASSERT_NE(difficulty, nullptr);
    EXPECT_EQ(difficulty->text, "NORMAL");
    {
        auto s = shot();
        int best = 0;
        for (double y = difficulty->y; y < difficulty->y + difficulty->height; y += 2)
            for (double x = difficulty->x; x < difficulty->x + difficulty->width; x += 2)
                best = std::max(best, brightness(at(*s, x, y)));
        EXPECT_GT(best, 600) << "the difficulty text is not drawn";
    }

    std::vector<std::string> choices = c.offered;
    choices.push_back("BACK");
    EXPECT_EQ(shownItems(*menu), (std::vector<std::string>{"Resume", "Restart Song", "Change Difficulty", "Exit to menu"}));
    tap("Down");
    tap("Down");
    tap("Return");  // "Change Difficulty"
    EXPECT_EQ(shownItems(*menu), choices);
    EXPECT_EQ(menu->menuItems.identity(), menu->difficultyChoices.identity());
}

INSTANTIATE_TEST_SUITE_P(
    Weeks, FreePlayPause,
    testing::Values(WeekCase{"TheDefaultList", nullptr, {"Easy", "Normal", "Hard"}},
                    WeekCase{"TheWeeksOwnList", "Normal, Nightmare", {"Normal", "Nightmare"}},
                    // The menu plays the plain chart, which such a list does not name.
                    WeekCase{"AListWithoutTheDefault", "Easy, Hard", {"Easy", "Normal", "Hard"}}),
    [](const testing::TestParamInfo<WeekCase>& i) { return std::string(i.param.name); });

}  // namespace
