// The reset-score prompt over a menu in a real window, keys pushed as SDL events: "No" keeps
// the score, "Yes" clears the song's score and rating (or the week's score) at the prompt's
// difficulty only, back never clears; the slot the next start reads agrees. The prompt's
// layout, fades and choice display are checked on screen.

#include <gtest/gtest.h>

#include <cmath>
#include <string>
#include <vector>

#include "SubScreenWindow.hpp"
#include "lumen/animation/LumAnimation.hpp"
#include "lumen/animation/LumAnimationController.hpp"
#include "source/Alphabet.hpp"
#include "source/HealthIcon.hpp"
#include "source/ResetScoreSubState.hpp"
#include "source/WeekData.hpp"

namespace {

// Drives the prompt through real key events and checks both what it shows and what the save slot
// holds afterwards. Seeded scores differ by song, week and difficulty, so a value cleared or read
// at the wrong place shows up as a wrong number: Fresh on Normal is 2001, week1 on Hard is 5002.
class ResetScorePrompt : public chgtest::SubScreenWindow {
protected:
    void SetUp() override {
        SubScreenWindow::SetUp();
        // With no game from the base set-up there is nothing to seed, so the scores and the
        // registry are left alone.
        if (!game) return;
        for (int diff = 0; diff < 3; ++diff) {
            Highscore::saveScore("Bopeebo", 1000 + diff, diff, 0.9);
            Highscore::saveScore("Fresh", 2000 + diff, diff, 0.8);
            Highscore::saveWeekScore("week1", 5000 + diff, diff);
        }
        // The registry holds one week, at position 1.
        auto week = runtime::make<WeekData>();
        week->weekName = runtime::Dynamic(std::string("Daddy Dearest"));
        // A week number given to the prompt is a position in this list, so 1 means "week1".
        // Position 0 has a name but no entry in the loaded map.
        WeekData::weeksList = {"tutorial-none", "week1"};
        WeekData::weeksLoaded = runtime::Dynamic::stringMap();
        WeekData::weeksLoaded.smap().items["week1"] = runtime::Dynamic::instance(week.get());
    }
    // The week registry is static and would outlive this fixture, so it is emptied here for the
    // tests that follow.
    void TearDown() override {
        WeekData::weeksList.clear();
        WeekData::weeksLoaded = runtime::Dynamic();
        SubScreenWindow::TearDown();
    }
    // Leaving week at -1 gives song mode; a week position gives week mode, where the tests pass an
    // empty song and character. The prompt pointer is replaced on each call, so references taken
    // from an earlier prompt must not be used after it.
    ResetScoreSubState* openPrompt(const std::string& song, int diff, const std::string& character, int week = -1) {
        hush();
        prompt = open(runtime::make<ResetScoreSubState>(song, diff, character, week));
        return prompt;
    }
    // Scores as the next start of the game reads them from the main slot.
    void reload() {
        // The restart comes first so that the scores are read back from the slot; without it a
        // check could pass on values that were changed in memory but not saved.
        restart();
        Highscore::load();
    }
    ResetScoreSubState* prompt = nullptr;
};

TEST_F(ResetScorePrompt, SongModeLaysOutTheQuestionWithTheIconAndFadesIn) {
    openPrompt("Bopeebo", 1, "dad");
    ASSERT_EQ(prompt->alphabetArray.size(), 2u);
    Alphabet& first = *prompt->alphabetArray[0];
    Alphabet& second = *prompt->alphabetArray[1];
    EXPECT_EQ(first.text, "Reset the score of");
    EXPECT_EQ(second.text, "Bopeebo (Normal)?");
    EXPECT_DOUBLE_EQ(first.y, 180);
    EXPECT_DOUBLE_EQ(second.y, 270);
    EXPECT_DOUBLE_EQ(prompt->yesText->y, 420);
    EXPECT_DOUBLE_EQ(second.scaleX, 1);
    // The line is centred on the 1280-wide screen, then moved 60 right to make room for the icon
    // on its left. The icon overlaps the line's box by 10.
    EXPECT_NEAR(second.x, (1280 - second.get_width()) / 2 + 60, 0.5);
    ASSERT_TRUE(prompt->icon);
    EXPECT_NEAR(prompt->icon->x, second.x - prompt->icon->width + 10, 0.5);
    EXPECT_DOUBLE_EQ(prompt->icon->y, 240);
    EXPECT_EQ(prompt->icon->animation->get_curAnim()->curFrame, 0);
    // One update in: the backdrop fades at 1.5 a second, the heading at 2.5.
    const double e = lumen::LumG::elapsed;
    EXPECT_NEAR(prompt->bg->alpha, 1.5 * e, 1e-9);
    EXPECT_NEAR(first.alpha, 2.5 * e, 1e-9);
    EXPECT_NEAR(prompt->icon->alpha, 2.5 * e, 1e-9);
    // "No" selected: full size and alpha; "Yes" small and faint.
    EXPECT_FALSE(prompt->onYes);
    EXPECT_DOUBLE_EQ(prompt->noText->alpha, 1);
    EXPECT_DOUBLE_EQ(prompt->noText->scaleX, 1);
    EXPECT_DOUBLE_EQ(prompt->yesText->alpha, 0.6);
    EXPECT_DOUBLE_EQ(prompt->yesText->scaleX, 0.75);

    // Both fades need 0.4 s, 0.6 / 1.5 for the backdrop and 1 / 2.5 for the heading, and then hold
    // at their limits.
    settle(30);  // half a second: everything has faded in
    EXPECT_DOUBLE_EQ(prompt->bg->alpha, 0.6);
    EXPECT_DOUBLE_EQ(first.alpha, 1);
    EXPECT_DOUBLE_EQ(prompt->icon->alpha, 1);
    auto shot = this->shot();
    const uint32_t dim = at(*shot, 40, 680);
    // White (255) seen through black at 0.6 alpha leaves 255 * 0.4 = 102. The point sampled lies
    // away from the texts.
    EXPECT_NEAR(chgtest::channel(dim, 16), 102, 12);
    // Letters of the heading are drawn over the backdrop.
    int lit = 0;
    for (double x = first.x; x < first.x + first.get_width(); x += 4)
        for (double y = first.y; y < first.y + first.get_height(); y += 4)
            if (chgtest::channel(at(*shot, x, y), 8) > 160) ++lit;
    EXPECT_GT(lit, 10);

    tap("Right");
    EXPECT_TRUE(prompt->onYes);
    EXPECT_EQ(prompt->icon->animation->get_curAnim()->curFrame, 1);  // the losing face
    EXPECT_DOUBLE_EQ(prompt->yesText->alpha, 1);
    EXPECT_DOUBLE_EQ(prompt->noText->scaleX, 0.75);
}

TEST_F(ResetScorePrompt, LongNamesAreSqueezed) {
    CoolUtil::difficulties = {"Easy", "Normal", "Hard"};
    struct Case {
        const char* song;
        double factor;
    } cases[] = {{"Abcdefghij", 1.0} /* 18 with " (Hard)?" */, {"Abcdefghijk", 0.8}};
    // The limit lies between 18 and 19 characters, difficulty included: "Abcdefghijk (Hard)?" has
    // 19 and is squeezed to 0.8 in width only.
    for (const Case& c : cases) {
        SCOPED_TRACE(c.song);
        openPrompt(c.song, 2, "dad");
        Alphabet& second = *prompt->alphabetArray[1];
        EXPECT_DOUBLE_EQ(second.scaleX, c.factor);
        EXPECT_DOUBLE_EQ(second.scaleY, 1);
        HealthIcon& icon = *prompt->icon;
        // The icon shrinks with the text, and so does its overlap: 10 * 0.8 = 8. An unscaled icon
        // of the same character gives the width to compare with.
        EXPECT_NEAR(icon.x, second.x - icon.width + 10 * c.factor, 0.5);
        HealthIcon plain("dad");
        EXPECT_DOUBLE_EQ(icon.width, std::floor(plain.width * c.factor));
        tap("Escape");
        ASSERT_FALSE(isOpen());
    }
}

TEST_F(ResetScorePrompt, AnswersInSongMode) {
    struct Case {
        const char* what;
        std::vector<const char*> keys;
        bool cleared;
    } cases[] = {
        {"accept on No", {"Return"}, false},
        {"accept on Yes", {"Left", "Return"}, true},
        {"back on Yes", {"Right", "Escape"}, false},
        {"flipped twice", {"Right", "Left", "Return"}, false},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.what);
        // Seeded again for each case, because the case that answers "Yes" clears the Normal score
        // in the slot.
        for (int diff = 0; diff < 3; ++diff) Highscore::saveScore("Bopeebo", 1000 + diff, diff, 0.9);
        openPrompt("Bopeebo", 1, "dad");
        frame();
        for (const char* key : c.keys) {
            // Silencing before each key leaves only the last key's sounds to count, the one that
            // closes the prompt. Accepting and backing out both play cancelMenu.
            hush();
            tap(key);
        }
        EXPECT_FALSE(isOpen());
        EXPECT_EQ(playing("cancelMenu"), 1);
        reload();
        EXPECT_EQ(Highscore::getScore("Bopeebo", 1), c.cleared ? 0 : 1001);
        EXPECT_DOUBLE_EQ(Highscore::getRating("Bopeebo", 1), c.cleared ? 0.0 : 0.9);
        // Nothing else is touched.
        EXPECT_EQ(Highscore::getScore("Bopeebo", 0), 1000);
        EXPECT_EQ(Highscore::getScore("Bopeebo", 2), 1002);
        EXPECT_EQ(Highscore::getScore("Fresh", 1), 2001);
        EXPECT_EQ(Highscore::getWeekScore("week1", 1), 5001);
    }
}

TEST_F(ResetScorePrompt, BothDirectionsInOneFrameFlipOnce) {
    openPrompt("Bopeebo", 1, "dad");
    frame();
    hush();
    // Both presses are queued before a single update. Two flips would end on "No" again with two
    // sounds, so "Yes" with one sound shows they count as one.
    bmtest::pushNamedKeyDown("Left");
    bmtest::pushNamedKeyDown("Right");
    frame();
    EXPECT_TRUE(prompt->onYes);
    EXPECT_EQ(playing("scrollMenu"), 1);
}

TEST_F(ResetScorePrompt, WeekModeShowsTheWeekNameAndClearsOnlyTheWeekScore) {
    openPrompt("", 2, "", 1);
    Alphabet& second = *prompt->alphabetArray[1];
    EXPECT_EQ(second.text, "Daddy Dearest (Hard)?");
    EXPECT_DOUBLE_EQ(second.scaleX, 0.8);  // 21 characters
    // Without an icon the line is centred exactly, with no shift of 60.
    EXPECT_NEAR(second.x, (1280 - second.get_width()) / 2, 0.5);
    EXPECT_FALSE(prompt->icon);
    settle(30);
    auto shot = this->shot();
    EXPECT_NEAR(chgtest::channel(at(*shot, 40, 680), 16), 102, 12);

    tap("Right");
    tap("Return");
    EXPECT_FALSE(isOpen());
    reload();
    EXPECT_EQ(Highscore::getWeekScore("week1", 2), 0);
    EXPECT_EQ(Highscore::getWeekScore("week1", 1), 5001);
    EXPECT_EQ(Highscore::getScore("Bopeebo", 2), 1002);  // the week's songs keep theirs
}

TEST_F(ResetScorePrompt, AWeekTheRegistryDoesNotHoldClearsNothing) {
    // Position 7 is past the end of the two-entry week list, so the name part of the question is
    // empty and the text starts with the space before the difficulty. Answering "Yes" still closes
    // the prompt, and the stored week score stays at 5001.
    openPrompt("", 1, "", 7);
    EXPECT_EQ(prompt->alphabetArray[1]->text, " (Normal)?");
    tap("Right");
    tap("Return");
    EXPECT_FALSE(isOpen());
    reload();
    EXPECT_EQ(Highscore::getWeekScore("week1", 1), 5001);
}

}  // namespace
