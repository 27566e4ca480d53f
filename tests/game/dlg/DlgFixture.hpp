/*
 * Sets up what the portrait box and text box tests share. fillFolder writes the assets, SetUp runs
 * the base setup and then loads the controls and steps one frame, so a test body starts with the
 * game already running. Tests then hang counter values on a box's callbacks, press keys through
 * tap, and look for effects in fields, in soundStarted or in screenshot pixels split by channel.
 * PlayState::SONG outlives a single test, so TearDown resets it.
 */
#pragma once
// A game in a real window (xvfb-run) over a scratch folder holding the dialogue fixtures of
// tests/fixtures/dlg, small one-colour sheets drawn here (portraits, the speech bubble, the
// school box), the menu alphabet and the click sounds; key presses go in as SDL events.

#include <gtest/gtest.h>

#include <filesystem>
#include <fstream>
#include <string>
#include <vector>

#include "game/AlphabetAtlas.hpp"
#include "game/chars/CharFixture.hpp"
#include "game/NoteAtlas.hpp"
#include "lumen/LumG.hpp"
#include "lumen/LumSprite.hpp"
#include "lumen/LumState.hpp"
#include "lumen/animation/LumAnimation.hpp"
#include "lumen/animation/LumAnimationController.hpp"
#include "lumen/system/LumSound.hpp"
#include "lumen/system/frontEnds/SoundFrontEnd.hpp"
#include "platform/Sound.hpp"
#include "source/Paths.hpp"
#include <cmath>
#include "lumen/math/LumPoint.hpp"
#include "runtime/Trace.hpp"
#include "source/ClientPrefs.hpp"
#include "source/Conductor.hpp"
#include "source/PlayState.hpp"
#include "source/PlayerSettings.hpp"
#include "support/SoundTestSupport.hpp"
#include "support/GameFolderWindow.hpp"

namespace dlgtest {

namespace fs = std::filesystem;

// Colours are 0xAARRGGBB. Portrait tests tell speakers apart by channel in a screenshot: bf must
// be high in blue (shift 0), dad high in red (shift 16).
inline constexpr uint32_t kBfColor = 0xFF0000FF;
inline constexpr uint32_t kDadColor = 0xFFFF0000;
inline constexpr uint32_t kGfColor = 0xFF00FF00;
inline constexpr uint32_t kBubbleColor = 0xFFFFFF00;

using chartest::addFrames;
using chartest::playing;

class DlgWindow : public bmtest::GameFolderWindow {
protected:
    DlgWindow() : GameFolderWindow("bm_dlg") {}

    void fillFolder() override {
        // Without the recursive option the fixture's subfolders would not be copied. Later paths
        // here are relative, so they depend on the current directory, unlike this one.
        fs::copy(fs::path(BM_FIXTURES) / "dlg", folder_, fs::copy_options::recursive);
        const fs::path images = "assets/images";
        std::vector<notetest::Frame> bf, dad, gf, bubble, school, senpai, bfPixel;
        // Frame size feeds the expected layout: 200 wide gives bf a width of 140, hence a resting
        // x of 1280 - 140 - 100 = 1040 and a hidden start at 1640.
        addFrames(bf, "BF talk", 4, 200, 200);
        addFrames(bf, "BF idle", 2, 200, 200);
        notetest::writeSparrow(images / "dialogue", "bfSheet", bf, kBfColor);
        addFrames(dad, "DAD talk", 3, 200, 200);
        addFrames(dad, "DAD idle", 2, 200, 200);
        notetest::writeSparrow(images / "dialogue", "dadSheet", dad, kDadColor);
        addFrames(gf, "GF talk", 2, 200, 200);
        addFrames(gf, "GF idle", 2, 200, 200);
        notetest::writeSparrow(images / "dialogue", "gfSheet", gf, kGfColor);
        // Eight prefixes with three frames each put 24 frames into one sheet, opening and looping
        // bubbles together.
        for (const char* p : {"speech bubble normal", "Speech Bubble Normal Open", "AHH speech bubble",
                              "speech bubble loud open", "speech bubble middle", "Speech Bubble Middle Open",
                              "AHH Speech Bubble middle", "speech bubble Middle loud open"})
            addFrames(bubble, p, 3, 400, 200);
        notetest::writeSparrow(images, "speech_bubble", bubble, kBubbleColor);
        // The school box: six opening frames, the fifth of which is the resting box.
        addFrames(school, "Text Box Appear instance 1", 6, 100, 40);
        // The missing-sheet test deletes this sheet's .xml and .png by name.
        notetest::writeSparrow(images / "weeb/pixelUI", "dialogueBox-pixel", school, kBubbleColor);
        std::vector<notetest::Frame> mad, evil;
        addFrames(mad, "SENPAI ANGRY IMPACT SPEECH instance 1", 6, 100, 40);
        notetest::writeSparrow(images / "weeb/pixelUI", "dialogueBox-senpaiMad", mad, kBubbleColor);
        addFrames(evil, "Spirit Textbox spawn instance 1", 12, 100, 40);
        notetest::writeSparrow(images / "weeb/pixelUI", "dialogueBox-evil", evil, kBubbleColor);
        runtime::make<platform::BitmapData>(10, 5, true, 0xFFFFFFFF)->savePng("assets/images/weeb/spiritFaceForward.png");
        addFrames(senpai, "Senpai Portrait Enter", 4, 20, 20);
        notetest::writeSparrow(images / "weeb", "senpaiPortrait", senpai, kDadColor);
        addFrames(bfPixel, "Boyfriend portrait enter", 4, 20, 20);
        notetest::writeSparrow(images / "weeb", "bfPortrait", bfPixel, kBfColor);
        runtime::make<platform::BitmapData>(4, 4, true, 0xFFFFFFFF)->savePng("assets/images/weeb/pixelUI/hand_textbox.png");
        std::ofstream(images / "alphabet.xml") << alphabet_test::atlasXml();
        alphabet_test::writeAtlasPng((images / "alphabet.png").string());
        fs::create_directories("assets/sounds");
        // A failed ASSERT_TRUE returns from fillFolder only, leaving the remaining sounds
        // unwritten.
        for (const char* s : {"dialogue", "dialogueClose", "clickText", "pixelText", "ANGRY_TEXT_BOX"})
            ASSERT_TRUE(soundtest::writeTone(std::string("assets/sounds/") + s + ".ogg", 440, 0.02));
    }
    void SetUp() override {
        GameFolderWindow::SetUp();
        // Without a game there is nothing to load controls for or to step.
        if (!game) return;
        loadControls();
        frame();
    }
    void TearDown() override {
        GameFolderWindow::TearDown();
        // The text box tests store a song record here, which would otherwise carry over into the
        // next test.
        PlayState::SONG = runtime::Dynamic();
    }
    // Enter, unless another key is named.
    void tap(const char* key = "Return") { GameFolderWindow::tap(key); }
    // A sound of the front end's list that was started with this sound asset and is alive.
    static bool soundStarted(const std::string& key, double volume) {
        const auto* list = lumen::LumG::sound ? lumen::LumG::sound->get_list() : nullptr;
        if (!list) return false;
        // Sounds are matched by asset pointer, not by name, so Paths::sound must return the same
        // object the game played.
        const platform::Sound* asset = Paths::sound(key).get();
        for (const auto& s : list->members)
            if (s && s->alive && s->platformSound() == asset && std::abs(s->get_volume() - volume) < 1e-9) return true;
        return false;
    }
    // A function value that counts its calls.
    static runtime::Dynamic counter(int& n) {
        // The counter is captured by reference, so n must outlive every call of the returned
        // value.
        return runtime::Dynamic::function([&n](runtime::Args) {
            ++n;
            return runtime::Dynamic();
        });
    }
};

// For 0xFFFF0000, shift 16 gives 255 and shift 0 gives 0.
inline int channel(uint32_t c, int shift) { return int((c >> shift) & 0xFF); }

}  // namespace dlgtest
