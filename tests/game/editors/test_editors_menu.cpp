// The editors menu in a real window over the game's assets with two mod folders, keys pushed
// as SDL events: its six entries, the wrapping selection, the mod-folder line and the folder
// it makes current (and leaves current), back to the main menu, and the chart editor opened
// by its registered class name.

#include <gtest/gtest.h>

#include <algorithm>
#include <filesystem>
#include <string>
#include <vector>

#include "game/menus/MenuFixture.hpp"
#include "lumen/LumCamera.hpp"
#include "lumen/group/LumGroup.hpp"
#include "lumen/input/mouse/LumMouse.hpp"
#include "lumen/system/LumSound.hpp"
#include "lumen/system/frontEnds/SoundFrontEnd.hpp"
#include "lumen/text/LumText.hpp"
#include "runtime/Reflect.hpp"
#include "source/Alphabet.hpp"
#include "source/Paths.hpp"
#include "source/editors/MasterEditorMenu.hpp"

using editors::MasterEditorMenu;
using lumen::LumG;

namespace {

namespace fs = std::filesystem;

class EditorsMenu : public menutest::ControlledMenuWindow {
protected:
    void fillFolder() override {
        ControlledMenuWindow::fillFolder();
        fs::create_directories(fs::path(folder_) / "mods" / "alpha");
        fs::create_directories(fs::path(folder_) / "mods" / "beta");
    }
    void SetUp() override {
        menutest::recordRequests();
        ControlledMenuWindow::SetUp();
    }
    void TearDown() override {
        ControlledMenuWindow::TearDown();
        menutest::stopRecording();
    }
    // The menu entered straight, its fade-in over.
    MasterEditorMenu* openMenu() {
        auto* menu = open<MasterEditorMenu>();
        settle(50);
        return menu;
    }
    static int asked(const std::string& name) { return menutest::soundsAsked(name); }
    static std::string line(const MasterEditorMenu& m) { return m.directoryTxt->text; }
    // The mod folders as the menu lists them after element 0.
    static std::vector<std::string> folders() { return Paths::getModDirectories(); }
    static std::string upper(std::string s) {
        for (char& c : s) c = char(std::toupper(static_cast<unsigned char>(c)));
        return s;
    }
    const char* runningClass() const {
        static std::string name;
        name = runtime::Type::getClassName(runtime::Type::getClass(runtime::Dynamic(game->_state.get())));
        return name.c_str();
    }
};

TEST_F(EditorsMenu, ListsTheSixEditorsWithTheFirstBright) {
    MasterEditorMenu* menu = open<MasterEditorMenu>();
    ASSERT_NE(menu, nullptr);
    // changeDirectory(0) and changeSelection(0) in the same frame.
    EXPECT_EQ(asked("scrollMenu"), 2);
    settle(50);
    const std::vector<std::string> labels = {"Week Editor",      "Menu Character Editor", "Dialogue Editor",
                                             "Dialogue Portrait Editor", "Character Editor", "Chart Editor"};
    EXPECT_EQ(menu->options, labels);
    ASSERT_EQ(menu->grpTexts->members.size(), 6u);
    for (size_t i = 0; i < 6; ++i) {
        const Alphabet& t = *menu->grpTexts->members[i];
        EXPECT_EQ(t.text, labels[i]);
        EXPECT_EQ(t.targetY, int(i));
        EXPECT_DOUBLE_EQ(t.alpha, i == 0 ? 1.0 : 0.6) << i;
    }
    EXPECT_NEAR(menu->grpTexts->members[0]->x, 90, 0.5);
    EXPECT_NEAR(menu->grpTexts->members[0]->y, 320, 0.5);
    EXPECT_GT(menu->grpTexts->members[1]->y, 320 + 100);
    EXPECT_EQ(menu->directories.size(), 3u);
    EXPECT_EQ(menu->directories[0], std::nullopt);
    EXPECT_EQ(line(*menu), "< NO MOD DIRECTORY LOADED >");
    EXPECT_DOUBLE_EQ(menu->directoryTxt->y, 720 - 38);
    EXPECT_FALSE(LumG::mouse->visible);
    EXPECT_EQ(uint32_t(LumG::camera->bgColor), 0xFF000000u);

    const auto s = shot();
    // The bright first entry, a dimmed one and the strip with its line.
    auto lum = [&](double x, double y) {
        const uint32_t p = at(*s, x, y);
        return int((p >> 16) & 0xFF) + int((p >> 8) & 0xFF) + int(p & 0xFF);
    };
    int brightest = 0, dimmed = 0;
    for (int x = 90; x < 500; x += 4) {
        brightest = std::max(brightest, lum(x, 350));
        dimmed = std::max(dimmed, lum(x + 20, 506));
    }
    EXPECT_GT(brightest, dimmed);
    EXPECT_LT(lum(20, 700), 60);  // the dark strip
    keep("editors_menu", true);     // kept at the game's own size
}

TEST_F(EditorsMenu, TheSelectionWraps) {
    MasterEditorMenu* menu = openMenu();
    tap("Up");
    EXPECT_EQ(menu->curSelected, 5);  // "Chart Editor"
    EXPECT_DOUBLE_EQ(menu->grpTexts->members[5]->alpha, 1.0);
    EXPECT_DOUBLE_EQ(menu->grpTexts->members[0]->alpha, 0.6);
    EXPECT_EQ(menu->grpTexts->members[5]->targetY, 0);
    tap("Down");
    EXPECT_EQ(menu->curSelected, 0);
    tap("Down");
    EXPECT_EQ(menu->curSelected, 1);
    EXPECT_EQ(menu->grpTexts->members[0]->targetY, -1);
}

TEST_F(EditorsMenu, TheChosenModFolderBecomesCurrentAndStaysAfterLeaving) {
    const std::vector<std::string> mods = folders();
    ASSERT_EQ(mods.size(), 2u);
    Paths::currentModDirectory.clear();
    MasterEditorMenu* menu = openMenu();
    ASSERT_EQ(menu->directories.size(), 3u);
    EXPECT_EQ(menu->directories[1], mods[0]);
    EXPECT_EQ(menu->directories[2], mods[1]);

    tap("Right");
    EXPECT_EQ(Paths::currentModDirectory, mods[0]);
    EXPECT_EQ(line(*menu), "< LOADED MOD DIRECTORY: " + upper(mods[0]) + " >");
    tap("Right");
    EXPECT_EQ(Paths::currentModDirectory, mods[1]);
    tap("Right");  // wraps to no mod folder
    EXPECT_EQ(menu->curDirectory, 0);
    EXPECT_EQ(Paths::currentModDirectory, "");
    EXPECT_EQ(line(*menu), "< NO MOD DIRECTORY LOADED >");
    tap("Left");  // wraps back to the last
    EXPECT_EQ(Paths::currentModDirectory, mods[1]);
    EXPECT_EQ(line(*menu), "< LOADED MOD DIRECTORY: " + upper(mods[1]) + " >");

    // Back leaves for the main menu with that folder still current (the main menu then loads
    // its own first enabled mod).
    tap("Backspace");
    EXPECT_EQ(Paths::currentModDirectory, mods[1]);
    ASSERT_GE(waitFor<MainMenuState>(120), 0);

    // Opened while a folder is current, the menu starts on it and keeps it.
    Paths::currentModDirectory = mods[1];
    MasterEditorMenu* again = openMenu();
    EXPECT_EQ(again->curDirectory, 2);
    EXPECT_EQ(again->curSelected, 0);
    EXPECT_EQ(Paths::currentModDirectory, mods[1]);
    EXPECT_EQ(line(*again), "< LOADED MOD DIRECTORY: " + upper(mods[1]) + " >");
}

TEST_F(EditorsMenu, WithoutModFoldersTheLineStaysOnNone) {
    fs::remove_all(fs::path(folder_) / "mods");
    Paths::currentModDirectory = "gone";
    MasterEditorMenu* menu = openMenu();
    EXPECT_EQ(menu->directories.size(), 1u);
    tap("Right");
    tap("Left");
    EXPECT_EQ(menu->curDirectory, 0);
    EXPECT_EQ(Paths::currentModDirectory, "");
    EXPECT_EQ(line(*menu), "< NO MOD DIRECTORY LOADED >");
}

TEST_F(EditorsMenu, AcceptOpensTheEditorByItsClassName) {
    struct Case {
        int downs;
        const char* label;
        const char* className;
    } cases[] = {
        {0, "Week Editor", "editors.WeekEditorState"},
        {1, "Menu Character Editor", "editors.MenuCharacterEditorState"},
        {2, "Dialogue Editor", "editors.DialogueEditorState"},
        {3, "Dialogue Portrait Editor", "editors.DialogueCharacterEditorState"},
        {4, "Character Editor", "editors.CharacterEditorState"},
        {5, "Chart Editor", "editors.ChartingState"},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.label);
        Paths::currentModDirectory.clear();  // an editor left before may have kept its folder
        MasterEditorMenu* menu = openMenu();
        for (int i = 0; i < c.downs; ++i) tap("Down");
        ASSERT_EQ(menu->options[size_t(menu->curSelected)], c.label);
        tap("Right");  // the first mod folder, which the editor then finds first
        const std::string mod = Paths::currentModDirectory;
        ASSERT_FALSE(mod.empty());
        LumG::sound->playMusic(runtime::Dynamic(Paths::music("freakyMenu")), 1, true);
        traces.clear();
        tap("Return");
        ASSERT_TRUE(runtime::Type::resolveClass(c.className));
        EXPECT_DOUBLE_EQ(LumG::sound->music->get_volume(), 0);
        for (int n = 0; n < 120 && game->_state.get() == menu; ++n) frame();
        EXPECT_STREQ(runningClass(), c.className);
        EXPECT_EQ(Paths::currentModDirectory, mod);
    }
}

}  // namespace

namespace {

// The chart editor entered from here comes back here on Backspace, with the menu music.
TEST_F(EditorsMenu, BackspaceInTheChartEditorReturnsHere) {
    if (!runtime::Type::resolveClass("editors.ChartingState")) GTEST_SKIP() << "no chart editor in this build";
    MasterEditorMenu* menu = openMenu();
    tap("Up");
    ASSERT_EQ(menu->options[size_t(menu->curSelected)], "Chart Editor");
    tap("Return");
    for (int n = 0; n < 120 && game->_state.get() == menu; ++n) frame();
    ASSERT_STREQ(runningClass(), "editors.ChartingState");
    settle(50);
    tap("Backspace");
    ASSERT_GE(waitFor<MasterEditorMenu>(120), 0);
    EXPECT_EQ(state<MasterEditorMenu>()->curSelected, 0);
    ASSERT_TRUE(LumG::sound->music);
    EXPECT_TRUE(LumG::sound->music->get_playing());
    EXPECT_NE(LumG::sound->music->platformSound()->path().find("freakyMenu"), std::string::npos);
}

}  // namespace
