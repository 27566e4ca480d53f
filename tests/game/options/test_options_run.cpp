// A player's way through the options from the main menu of an empty save, keys pushed as SDL
// events: each of the four categories, in each list a row of every kind it has changed with
// accept, left and right, held keys for the fast change and the reset key; every change in
// force at once, saved on the way out and read back by a second process started on the same
// save folder. Screenshots of the screen and each list are kept as artefacts/menus/options_*.png.

#include <gtest/gtest.h>

#include <algorithm>
#include <cstdlib>
#include <iostream>
#include <map>
#include <sstream>

#include "OptionsWindow.hpp"
#include "lumen/text/LumText.hpp"
#include "source/Alphabet.hpp"
#include "source/GameClasses.hpp"
#include "source/options/GameplaySettingsSubState.hpp"
#include "source/options/GraphicsSettingsSubState.hpp"
#include "source/options/VisualsUISubState.hpp"
#include "support/ChildProcess.hpp"

using lumen::LumG;
using runtime::Dynamic;

namespace optionstest {
namespace {

// The settings the run changes, as the second start prints them.
constexpr const char* kChanged[] = {"lowQuality",    "framerate",      "noteSplashes", "hideHud",
                                    "timeBarType",   "downScroll",     "hitsoundVolume", "ratingOffset",
                                    "sickWindow",    "safeFrames"};
constexpr const char* kChildSave = "BM_OPTIONS_CHILD_SAVE";

int channel(uint32_t c, int shift) { return int((c >> shift) & 0xFF); }

class OptionsRun : public OptionsWindow {
protected:
    // The tinted backdrop shows at a corner; the selected label's letters (white on the
    // screen, black in a list) fill its box, and a list's description shows in white.
    void checkShot(const char* name, const Alphabet& label, const lumen::LumText* description = nullptr) {
        auto shot = keep(name, true);
        ASSERT_TRUE(shot);
        // A full shot is at the game's own size, pixel for pixel.
        auto count = [&](double x0, double y0, double w, double h, bool white) {
            int n = 0;
            for (double y = std::max(0.0, y0); y < std::min(720.0, y0 + h); y += 2)
                for (double x = std::max(0.0, x0); x < std::min(1280.0, x0 + w); x += 2) {
                    const uint32_t c = shot->getPixel32(int(x), int(y));
                    const int r = channel(c, 16), g = channel(c, 8), b = channel(c, 0);
                    if (white ? (r > 230 && g > 230 && b > 230) : (r < 40 && g < 40 && b < 40)) ++n;
                }
            return n;
        };
        const uint32_t corner = shot->getPixel32(8, 8);
        EXPECT_GT(channel(corner, 0), channel(corner, 8) + 40) << name;  // blue over green: the purple tint
        EXPECT_GT(count(label.x, label.y, label.get_width(), label.get_height(), !description), 20) << name;
        EXPECT_GE(label.x, 0) << name;
        EXPECT_LE(label.x + label.get_width(), 1280) << name;
        if (description) {
            EXPECT_GT(count(description->x, description->y, description->get_width(), description->get_height(), true), 50)
                << name;
        }
    }
    template <class T>
    T* enter(const char* label) {
        tap("Return");
        settle(8);
        T* list = sub<T>();
        EXPECT_NE(list, nullptr) << label;
        return list;
    }
    void leave() {
        tap("Escape");
        frame();
    }
    Dynamic saved(const char* key) const { return LumG::save->data.rec().get(key); }
    // What the second start printed: "setting NAME = VALUE" lines.
    static std::map<std::string, std::string> settingsIn(const std::string& output) {
        std::map<std::string, std::string> out;
        std::istringstream lines(output);
        for (std::string line; std::getline(lines, line);) {
            if (line.rfind("setting ", 0) != 0) continue;
            const size_t eq = line.find(" = ");
            if (eq != std::string::npos) out[line.substr(8, eq - 8)] = line.substr(eq + 3);
        }
        return out;
    }
};

TEST_F(OptionsRun, EveryListChangesItsRowsWithTheKeysAndASecondStartReadsThemBack) {
    MainMenuState* menu = open<MainMenuState>();
    ASSERT_NE(menu, nullptr);
    settle(45);
    for (int i = 0; i < 3; ++i) tap("Down");
    ASSERT_EQ(menu->optionShit[size_t(MainMenuState::curSelected)], "options");
    tap("Return");
    ASSERT_GE(waitFor<options::OptionsState>(200), 0);
    auto* screen = state<options::OptionsState>();
    settle(50);  // the fade-in
    ASSERT_EQ(screen->subState, nullptr);
    EXPECT_EQ(options::OptionsState::curSelected, 0);
    checkShot("options_screen", *screen->grpOptions->members[0]);
    // The arrows stand beside the selected label.
    EXPECT_DOUBLE_EQ(screen->selectorLeft->x, screen->grpOptions->members[0]->x - 63);

    // Controls: the key binding menu is a class of its own, reached by name; where it is
    // there, back leaves it.
    tap("Return");
    settle(8);
    for (int n = 0; screen->subState && n < 10; ++n) {
        tap("Escape");
        settle(4);
    }
    ASSERT_EQ(screen->subState, nullptr);
    EXPECT_EQ(options::OptionsState::curSelected, 0);

    // Graphics: an on/off row and the frame rate, by a press and by a hold.
    tap("Down");
    ASSERT_EQ(options::OptionsState::curSelected, 1);
    auto* graphics = enter<options::GraphicsSettingsSubState>("Graphics");
    ASSERT_NE(graphics, nullptr);
    tap("Return");  // "Low Quality"
    EXPECT_TRUE(ClientPrefs::lowQuality);
    tap("Down");  // "Anti-Aliasing", with the preview character
    settle(20);
    ASSERT_TRUE(graphics->boyfriend);
    EXPECT_TRUE(graphics->boyfriend->visible);
    checkShot("options_graphics", *graphics->grpOptions->members[1], graphics->descText.get());
    tap("Down");
    tap("Down");
    ASSERT_EQ(graphics->curOption->variable, "framerate");
    tap("Right");
    EXPECT_EQ(ClientPrefs::framerate, 61);
    EXPECT_EQ(graphics->curOption->get_text().toString(), "61 FPS");
    EXPECT_EQ(LumG::drawFramerate, 61);
    EXPECT_EQ(LumG::updateFramerate, 61);
    hold("Right", 45);  // a step, past half a second, then 50 a second
    const int32_t rate = ClientPrefs::framerate;
    EXPECT_GT(rate, 64);
    EXPECT_LT(rate, 80);
    EXPECT_EQ(LumG::drawFramerate, rate);
    EXPECT_EQ(LumG::updateFramerate, rate);
    leave();
    EXPECT_EQ(screen->subState, nullptr);
    EXPECT_EQ(saved("framerate"), Dynamic(rate));  // saved as the list closed
    EXPECT_EQ(saved("lowQuality"), Dynamic(true));

    // Visuals and UI: an on/off row put back by the reset key, another one and a choice.
    tap("Down");
    auto* visuals = enter<options::VisualsUISubState>("Visuals and UI");
    ASSERT_NE(visuals, nullptr);
    tap("Return");  // "Note Splashes"
    EXPECT_FALSE(ClientPrefs::noteSplashes);
    hush();
    tap("R");
    EXPECT_TRUE(ClientPrefs::noteSplashes);
    EXPECT_EQ(asked("cancelMenu"), 1);
    tap("Down");
    tap("Return");  // "Hide HUD"
    EXPECT_TRUE(ClientPrefs::hideHud);
    tap("Down");
    tap("Right");  // "Time Bar:"
    EXPECT_EQ(ClientPrefs::timeBarType, "Time Elapsed");
    EXPECT_EQ(visuals->curOption->get_text().toString(), "Time Elapsed");
    settle(20);
    checkShot("options_visuals", *visuals->grpOptions->members[2], visuals->descText.get());
    leave();
    EXPECT_EQ(saved("timeBarType"), Dynamic("Time Elapsed"));

    // Gameplay: an on/off row, the percent, an integer held down, another pressed, a real.
    tap("Down");
    auto* gameplay = enter<options::GameplaySettingsSubState>("Gameplay");
    ASSERT_NE(gameplay, nullptr);
    tap("Down");
    tap("Return");  // "Downscroll"
    EXPECT_TRUE(ClientPrefs::downScroll);
    for (int i = 0; i < 5; ++i) tap("Down");
    hush();
    tap("Right");  // "Hitsound Volume"
    EXPECT_DOUBLE_EQ(ClientPrefs::hitsoundVolume, 0.1);
    EXPECT_EQ(gameplay->curOption->get_text().toString(), "10%");
    EXPECT_EQ(asked("hitsound"), 1);
    tap("Down");
    hold("Left", 45);  // "Rating Offset": a step, then 20 a second
    const int32_t offset = ClientPrefs::ratingOffset;
    EXPECT_LT(offset, -1);  // more than the one step of the press
    EXPECT_GT(offset, -9);
    EXPECT_EQ(gameplay->curOption->get_text().toString(), std::to_string(offset) + "ms");
    tap("Down");
    tap("Left");  // "Sick! Hit Window"
    EXPECT_EQ(ClientPrefs::sickWindow, 44);
    EXPECT_EQ(gameplay->curOption->get_text().toString(), "44ms");
    for (int i = 0; i < 3; ++i) tap("Down");
    tap("Left");  // "Safe Frames"
    EXPECT_DOUBLE_EQ(ClientPrefs::safeFrames, 9.9);
    settle(20);
    checkShot("options_gameplay", *gameplay->grpOptions->members[11], gameplay->descText.get());
    leave();

    tap("Escape");
    ASSERT_GE(waitFor<MainMenuState>(120), 0);

    // A second start of the game on the same save folder reads every change back.
    const bmtest::ChildResult child =
        bmtest::runTestInChild("OptionsNextStart.ReadsTheSavedSettings", kChildSave,
                               {std::string(kChildSave) + "=" + saveDir}, folder_ + "/options_child.log");
    ASSERT_EQ(child.status, 0) << child.output;
    ASSERT_NE(child.output.find("[  PASSED  ] 1 test."), std::string::npos) << child.output;  // ran, not skipped
    const std::map<std::string, std::string> read = settingsIn(child.output);
    const std::map<std::string, std::string> expected = {
        {"lowQuality", "true"},       {"framerate", std::to_string(rate)},
        {"noteSplashes", "true"},     {"hideHud", "true"},
        {"timeBarType", "Time Elapsed"}, {"downScroll", "true"},
        {"hitsoundVolume", "0.1"},    {"ratingOffset", std::to_string(offset)},
        {"sickWindow", "44"},         {"safeFrames", "9.9"},
        {"drawFramerate", std::to_string(rate)},
    };
    for (const auto& [name, value] : expected) {
        ASSERT_EQ(read.count(name), 1u) << name << "\n" << child.output;
        EXPECT_EQ(read.at(name), value) << name;
    }
}

// The second start: the save folder it is given, read as the title screen reads it.
class OptionsNextStart : public OptionsWindow {};

TEST_F(OptionsNextStart, ReadsTheSavedSettings) {
    const char* folder = std::getenv(kChildSave);
    if (!folder) GTEST_SKIP() << "runs only as the second start of OptionsRun";
    setenv("BRIGHTMORROW_SAVE_DIR", folder, 1);
    LumG::save = runtime::make<lumen::LumSave>();
    ASSERT_TRUE(LumG::save->bind("tamble", "saltmarsh42"));
    ClientPrefs::loadPrefs();
    for (const char* name : kChanged) std::cout << "setting " << name << " = " << gameStatic("ClientPrefs", name).toString() << "\n";
    std::cout << "setting drawFramerate = " << LumG::drawFramerate << std::endl;
}

}  // namespace
}  // namespace optionstest
