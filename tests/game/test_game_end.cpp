// The game ending while a screen change is under way (xvfb-run): the window closed mid-fade and
// the process's end, or the game object let go after the engine's globals, leave cleanly. The
// change the fade would have made at its end is dropped: no new screen is made or created.

#include <gtest/gtest.h>

#include <cstdlib>
#include <filesystem>
#include <string>

#include "game/menus/MenuFixture.hpp"
#include "lumen/LumG.hpp"
#include "lumen/LumGame.hpp"
#include "lumen/LumState.hpp"
#include "platform/Timer.hpp"
#include "runtime/ClassBuilder.hpp"
#include "runtime/Exception.hpp"
#include "source/ApplicationMainExit.hpp"
#include "source/CustomFadeTransition.hpp"
#include "source/FreeplayNew.hpp"
#include "source/MusicBeatState.hpp"
#include "source/PlayState.hpp"

using lumen::LumG;

namespace {

// A plain screen that counts how often one is made and created.
class CountedScreen : public MusicBeatState {
    RT_CLASS(CountedScreen)
public:
    static inline int made = 0;
    static inline int created = 0;
    CountedScreen() { ++made; }
    void create() override {
        ++created;
        MusicBeatState::create();
    }
};

// A screen whose end fails.
class BrokenScreen : public lumen::LumState {
    RT_CLASS(BrokenScreen)
public:
    void destroy() override {
        LumState::destroy();
        throw runtime::Exception("broken on the way out");
    }
};

enum class End { CloseWindow, GlobalsThenGame };

class GameEnd : public menutest::MenuWindow {
protected:
    GameEnd() : MenuWindow(&CountedScreen::staticClass()) {}

    void TearDown() override {
        const bool gone = !game;
        MenuWindow::TearDown();
        // The fixture's own end of a game that the test already let go.
        if (gone) {
            clearGlobals();
            platform::resetTimerSource();
            unsetenv("BRIGHTMORROW_SAVE_DIR");
            std::error_code ec;
            std::filesystem::remove_all(saveDir, ec);
        }
    }
    void clearGlobals() override {
        MenuWindow::clearGlobals();
        PlayState::instance = nullptr;
    }

    CustomFadeTransition* fade() const {
        return game && game->_state ? dynamic_cast<CustomFadeTransition*>(game->_state->subState.get()) : nullptr;
    }

    // Ends the game the given way; returns normally only if nothing escaped.
    void endGame(End how) {
        if (how == End::CloseWindow) {
            // As the player closes the window: the loop ends, then the process's end.
            bmtest::pushWindow(bmtest::sdl::WINDOWEVENT_CLOSE);
            EXPECT_EQ(app->run(), 0);
            EXPECT_TRUE(app->exitRequested());
            endApplicationRun();
            EXPECT_FALSE(LumG::game);
            EXPECT_TRUE(game->ended());
        } else {
            // The engine's globals first (as their reset ends them), the game object after.
            LumG::staticInit();
            game = nullptr;
        }
        EXPECT_FALSE(traced("[ERROR]")) << "an error on the way out";
    }
};

struct FadeOutCase {
    const char* name;
    bool reset;  // a reset of the screen, else a change to a new one
    End how;
};
class GameEndMidFadeOut : public GameEnd, public testing::WithParamInterface<FadeOutCase> {};

TEST_P(GameEndMidFadeOut, DropsTheChange) {
    const FadeOutCase& c = GetParam();
    ASSERT_TRUE(game);
    settle(50);  // past the first screen's fade-in
    ASSERT_EQ(fade(), nullptr);
    runtime::Ref<CountedScreen> next = c.reset ? nullptr : runtime::make<CountedScreen>();
    const int made = CountedScreen::made, created = CountedScreen::created;
    if (c.reset) MusicBeatState::resetState();
    else MusicBeatState::switchState(next.get());
    settle(15);  // a quarter of a second into the 0.6-second fade-out
    ASSERT_NE(fade(), nullptr);
    ASSERT_FALSE(fade()->isTransIn);

    endGame(c.how);
    EXPECT_EQ(CountedScreen::made, made) << "a screen was made at the end";
    EXPECT_EQ(CountedScreen::created, created) << "a screen was created at the end";
    EXPECT_FALSE(CustomFadeTransition::finishCallback) << "the change outlives the game";
    if (game) { EXPECT_EQ(game->_requestedState, game->_state) << "a switch was still requested"; }
}

INSTANTIATE_TEST_SUITE_P(Cases, GameEndMidFadeOut,
                         testing::Values(FadeOutCase{"ChangeWindowClosed", false, End::CloseWindow},
                                         FadeOutCase{"ChangeGlobalsThenGame", false, End::GlobalsThenGame},
                                         FadeOutCase{"ResetWindowClosed", true, End::CloseWindow},
                                         FadeOutCase{"ResetGlobalsThenGame", true, End::GlobalsThenGame}),
                         [](const testing::TestParamInfo<FadeOutCase>& i) { return std::string(i.param.name); });

struct FreeplayCase {
    const char* name;
    int frames;  // after free play's first frame
    bool enter;  // Return at frame 45: the portrait flickers for a second, then the fade-out
    End how;
};
class GameEndInFreePlay : public GameEnd, public testing::WithParamInterface<FreeplayCase> {};

TEST_P(GameEndInFreePlay, LeavesCleanly) {
    const FreeplayCase& c = GetParam();
    ASSERT_TRUE(game);
    // What the title screen does at a start: the player's controls.
    PlayerSettings::init();
    ClientPrefs::reloadControls();
    FreeplayNew* menu = open<FreeplayNew>();
    ASSERT_NE(menu, nullptr);
    for (int i = 1; i < c.frames; ++i) {
        if (c.enter && i == 45) tap("Return");
        else frame();
    }
    if (c.enter) { ASSERT_TRUE(menu->isEntering); }
    if (c.frames == 10) { ASSERT_TRUE(fade() && fade()->isTransIn) << "not in the fade-in"; }
    if (c.frames == 120) { ASSERT_TRUE(fade() && !fade()->isTransIn) << "not in the fade-out"; }

    endGame(c.how);
    EXPECT_EQ(PlayState::instance, nullptr) << "the play screen was created at the end";
    EXPECT_FALSE(CustomFadeTransition::finishCallback);
    if (game) { EXPECT_EQ(game->_requestedState, game->_state); }
}

INSTANTIATE_TEST_SUITE_P(Cases, GameEndInFreePlay,
                         testing::Values(FreeplayCase{"FadeInWindowClosed", 10, false, End::CloseWindow},
                                         FreeplayCase{"FadeInGlobalsThenGame", 10, false, End::GlobalsThenGame},
                                         FreeplayCase{"FlickerWindowClosed", 70, true, End::CloseWindow},
                                         FreeplayCase{"FlickerGlobalsThenGame", 70, true, End::GlobalsThenGame},
                                         FreeplayCase{"FadeOutWindowClosed", 120, true, End::CloseWindow},
                                         FreeplayCase{"FadeOutGlobalsThenGame", 120, true, End::GlobalsThenGame}),
                         [](const testing::TestParamInfo<FreeplayCase>& i) { return std::string(i.param.name); });

TEST_F(GameEnd, AScreenFailingAtTheEndIsReportedNotThrownFromTheGamesDestructor) {
    ASSERT_NE(open<BrokenScreen>(), nullptr);
    LumG::staticInit();
    game = nullptr;  // the process would end here if the error left the destructor
    EXPECT_TRUE(traced("[ERROR] ending the game: broken on the way out"));
}

}  // namespace

RT_REFLECT(BrokenScreen, "test.end.BrokenScreen", lumen::LumState) { b.constructor<>(); }
RT_REFLECT(CountedScreen, "test.end.CountedScreen", MusicBeatState) { b.constructor<>(); }
