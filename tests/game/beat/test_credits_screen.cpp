// The credits screen in a real window (xvfb-run), driven by key events pushed into it: mod
// rows first, titles skipped by the selection, the background tinted toward the selected
// row's colour, the description box, accept opening the link, back to the main menu.

#include <gtest/gtest.h>

#include <chrono>
#include <cstdlib>
#include <filesystem>
#include <fstream>
#include <sstream>
#include <thread>

#include <sys/stat.h>

#include "game/AlphabetAtlas.hpp"
#include "lumen/LumG.hpp"
#include "lumen/LumSprite.hpp"
#include "lumen/addons/transition/LumTransitionableState.hpp"
#include "lumen/math/LumPoint.hpp"
#include "lumen/text/LumText.hpp"
#include "source/Alphabet.hpp"
#include "source/AttachedSprite.hpp"
#include "source/ClientPrefs.hpp"
#include "source/Conductor.hpp"
#include "source/CreditsState.hpp"
#include "source/CustomFadeTransition.hpp"
#include "source/MainMenuState.hpp"
#include "source/PlayerSettings.hpp"
#include "support/SoundTestSupport.hpp"
#include "runtime/Trace.hpp"
#include "support/GameFolderWindow.hpp"

using lumen::LumG;
namespace fs = std::filesystem;

namespace {

int channel(uint32_t c, int shift) { return int((c >> shift) & 0xFF); }

class CreditsScreen : public bmtest::GameFolderWindow {
protected:
    CreditsScreen() : GameFolderWindow("bm_credits") {}

    void fillFolder() override {
        fs::copy(fs::path(BM_FIXTURES) / "beat/credits", folder_, fs::copy_options::recursive);
        fs::create_directories("mods/images");
        fs::create_directories("mods/sounds");
        fs::create_directories("mods/beta/images/credits");
        std::ofstream("mods/images/alphabet.xml") << alphabet_test::atlasXml();
        alphabet_test::writeAtlasPng("mods/images/alphabet.png");
        runtime::make<platform::BitmapData>(1280, 720, true, 0xFFFFFFFF)->savePng("mods/images/menuDesat.png");
        runtime::make<platform::BitmapData>(24, 24, true, 0xFF00FF00)->savePng("mods/beta/images/credits/bea.png");
        for (const char* s : {"scrollMenu", "cancelMenu"})
            ASSERT_TRUE(soundtest::writeTone(std::string("mods/sounds/") + s + ".ogg", 440, 0.05));
        // The desktop's opener, standing in: writes the address it was given.
        {
            std::ofstream opener("xdg-open");
            opener << "#!/bin/sh\nprintf '%s' \"$1\" > \"" << folder_ << "/opened.part\"\nmv \"" << folder_
                   << "/opened.part\" \"" << folder_ << "/opened.txt\"\n";
        }
        chmod("xdg-open", 0755);
        if (const char* p = std::getenv("PATH")) oldPath_ = p;
        setenv("PATH", (folder_ + ":" + oldPath_).c_str(), 1);
    }
    void SetUp() override {
        GameFolderWindow::SetUp();
        if (!game) return;
        loadControls();
        LumG::switchState(runtime::make<CreditsState>().get());
        frame();
        screen = dynamic_cast<CreditsState*>(game->_state.get());
        ASSERT_NE(screen, nullptr);
    }
    void TearDown() override {
        screen = nullptr;
        GameFolderWindow::TearDown();
        if (!oldPath_.empty()) setenv("PATH", oldPath_.c_str(), 1);
    }
    void clearGlobals() override {
        GameFolderWindow::clearGlobals();
        lumen::LumTransitionableState::skipNextTransIn = false;
        lumen::LumTransitionableState::skipNextTransOut = false;
        CustomFadeTransition::finishCallback = nullptr;
    }
    std::string opened() const {
        const std::string file = folder_ + "/opened.txt";
        for (int i = 0; i < 300 && !fs::exists(file); ++i) std::this_thread::sleep_for(std::chrono::milliseconds(10));
        std::ifstream in(file);
        std::stringstream s;
        s << in.rdbuf();
        return s.str();
    }

    CreditsState* screen = nullptr;

private:
    std::string oldPath_;
};

TEST_F(CreditsScreen, ModRowsComeFirstAndTheFirstPersonIsSelected) {
    const auto& rows = screen->creditsStuff;
    ASSERT_EQ(rows.size(), 15u);
    EXPECT_EQ(rows[0], (CreditsState::Row{"Beta Crew"}));
    EXPECT_EQ(rows[1], (CreditsState::Row{"Bea", "bea", "Made beta\nwith love", "https://beta.example/bea", "FF0000", "beta"}));
    EXPECT_EQ(rows[2], (CreditsState::Row{""}));  // the file's last line break
    EXPECT_EQ(rows[3], (CreditsState::Row{""}));  // the spacer after every file
    EXPECT_EQ(rows[4][0], "Al");                 // not in the list: read in folder order
    EXPECT_EQ(rows[4].back(), "alpha");
    EXPECT_EQ(rows[6], CreditsState::builtInRows()[0]);
    for (const auto& row : rows) EXPECT_NE(row[0], "Gam");  // disabled in the list

    EXPECT_EQ(screen->curSelected, 1);
    EXPECT_EQ(screen->intendedColor, int32_t(0xFFFF0000));
    EXPECT_EQ(screen->grpOptions->members.size(), 15u);
    EXPECT_TRUE(screen->grpOptions->members[0]->bold);
    EXPECT_FALSE(screen->grpOptions->members[1]->bold);
    EXPECT_EQ(screen->iconArray.size(), 9u);  // Bea, Al and the seven built-in people
    EXPECT_TRUE(Paths::currentModDirectory.empty());
    EXPECT_EQ(screen->descText->text, "Made beta\nwith love");

    settle(60);  // the fade-in has gone
    auto shot = this->shot();
    // Red at once, without a tween.
    const uint32_t bg = at(*shot, 1250, 360);
    EXPECT_GT(channel(bg, 16), 240);
    EXPECT_LT(channel(bg, 8), 16);
    EXPECT_LT(channel(bg, 0), 16);
    // The description box darkens the background behind the two-line description.
    const uint32_t box = at(*shot, 80, screen->descText->y + 5);
    EXPECT_NEAR(channel(box, 16), 102, 30);
    EXPECT_GT(screen->descBox->height, screen->descText->height + 20);
    EXPECT_DOUBLE_EQ(screen->descBox->x, screen->descText->x - 10);
    // Bea's icon follows her line.
    Alphabet* bea = screen->grpOptions->members[1].get();
    EXPECT_DOUBLE_EQ(screen->iconArray[0]->y, bea->y);
    EXPECT_EQ(screen->iconArray[0]->frameWidth, 24);
}

TEST_F(CreditsScreen, SelectionSkipsTitlesAndWrapsAndTheBackgroundFollows) {
    settle(60);
    tap("Down");
    EXPECT_EQ(screen->curSelected, 4);  // the two spacers are passed
    EXPECT_EQ(screen->intendedColor, int32_t(0xFF0000FF));
    settle(28);
    {
        // Half-way through the one-second tween from red to blue.
        const uint32_t mid = at(*shot(), 1250, 360);
        EXPECT_GT(channel(mid, 16), 60);
        EXPECT_LT(channel(mid, 16), 200);
        EXPECT_GT(channel(mid, 0), 60);
        EXPECT_LT(channel(mid, 0), 200);
    }
    settle(40);
    {
        const uint32_t done = at(*shot(), 1250, 360);
        EXPECT_LT(channel(done, 16), 16);
        EXPECT_GT(channel(done, 0), 240);
        EXPECT_FALSE(screen->colorTween);
    }
    EXPECT_EQ(screen->descText->text, "Alpha person");
    EXPECT_DOUBLE_EQ(screen->grpOptions->members[4]->alpha, 1.0);
    EXPECT_DOUBLE_EQ(screen->grpOptions->members[1]->alpha, 0.6);
    EXPECT_DOUBLE_EQ(screen->iconArray[1]->alpha, 1.0);  // the icons follow their line's alpha
    EXPECT_DOUBLE_EQ(screen->iconArray[0]->alpha, 0.6);

    const struct {
        const char* key;
        uint16_t mod;
        int32_t want;
    } moves[] = {
        {"Up", 0, 1},                       // back over the spacers
        {"Up", 0, 14},                      // past the title at the top: to the last row
        {"Down", 0, 1},                     // past the end to row 0, a title, then on
        {"Down", bmtest::sdl::MOD_SHIFT, 4},  // three at a time with Shift
        {"Up", bmtest::sdl::MOD_SHIFT, 1},
        {"Up", bmtest::sdl::MOD_SHIFT, 14},   // below 0 lands on the last row itself, not 3 from the end
    };
    for (const auto& m : moves) {
        const int32_t from = screen->curSelected;
        if (m.mod) bmtest::pushNamedKeyDown("Left Shift");
        frame();
        tap(m.key, m.mod);
        if (m.mod) bmtest::pushNamedKeyUp("Left Shift");
        frame();
        EXPECT_EQ(screen->curSelected, m.want) << m.key << " from " << from;
    }
}

TEST_F(CreditsScreen, HoldingRepeatsAfterHalfASecondThenEveryTenth) {
    settle(60);
    ASSERT_EQ(screen->curSelected, 1);
    tap("Down");
    tap("Down");  // past the spacer and the title: Wren, the first built-in person
    ASSERT_EQ(screen->curSelected, 7);
    bmtest::pushNamedKeyDown("Down");
    frame();
    EXPECT_EQ(screen->curSelected, 8);
    while (screen->holdTime < 0.48) frame();
    EXPECT_EQ(screen->curSelected, 8);
    while (screen->holdTime < 0.56) frame();
    EXPECT_EQ(screen->curSelected, 9);
    while (screen->holdTime < 0.66) frame();
    EXPECT_EQ(screen->curSelected, 10);
    bmtest::pushNamedKeyUp("Down");
    frame();
    frame();
    EXPECT_EQ(screen->curSelected, 10);
}

TEST_F(CreditsScreen, AcceptOpensTheLinkAndBackReturnsToTheMainMenu) {
    settle(60);
    tap("Return");
    EXPECT_EQ(opened(), "https://beta.example/bea");

    tap("Escape");
    EXPECT_TRUE(screen->quitting);
    tap("Down");  // taken no more
    EXPECT_EQ(screen->curSelected, 1);
    int waited = 0;
    while (!dynamic_cast<MainMenuState*>(game->_state.get()) && waited < 80) {
        frame();
        ++waited;
    }
    EXPECT_NE(dynamic_cast<MainMenuState*>(game->_state.get()), nullptr);
}

TEST_F(CreditsScreen, MissingPicturesAreReportedNotFatal) {
    // The built-in people's icons are not in this folder.
    for (const auto& icon : screen->iconArray) EXPECT_TRUE(icon->graphic);
    EXPECT_TRUE(traced("credits/wren"));
    settle(60);
    EXPECT_EQ(game->_state.get(), screen);  // still running
}

}  // namespace

// The main menu's credits entry opens the credits.
class MainMenuToCredits : public lumen::test::GameWindow {
protected:
    MainMenuToCredits() : GameWindow(1280, 720) {}
    void clearGlobals() override {
        PlayerSettings::reset();
        ClientPrefs::staticInit();
        MainMenuState::curSelected = 0;
        lumen::LumTransitionableState::skipNextTransIn = false;
        lumen::LumTransitionableState::skipNextTransOut = false;
        CustomFadeTransition::finishCallback = nullptr;
    }
};

TEST_F(MainMenuToCredits, CreditsEntryOpensTheCreditsScreen) {
    PlayerSettings::init();
    ClientPrefs::reloadControls();
    LumG::switchState(runtime::make<MainMenuState>().get());
    for (int i = 0; i < 50; ++i) frame();
    auto* menu = dynamic_cast<MainMenuState*>(game->_state.get());
    ASSERT_NE(menu, nullptr);
    for (int i = 0; i < 2; ++i) {
        bmtest::pushNamedKeyDown("Down");
        frame();
        bmtest::pushNamedKeyUp("Down");
        frame();
    }
    ASSERT_EQ(menu->optionShit[size_t(MainMenuState::curSelected)], "credits");
    bmtest::pushNamedKeyDown("Return");
    frame();
    bmtest::pushNamedKeyUp("Return");
    int waited = 0;
    while (!dynamic_cast<CreditsState*>(game->_state.get()) && waited < 160) {
        frame();
        ++waited;
    }
    EXPECT_NE(dynamic_cast<CreditsState*>(game->_state.get()), nullptr);
    EXPECT_GE(waited, 60);  // behind the entry's one-second flicker and the fade-out
}
