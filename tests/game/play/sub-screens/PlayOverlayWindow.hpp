#pragma once
// A play screen in a real window (xvfb-run) with a song's chart, instrumental and vocals set
// by hand, over which the pause menu and the game-over screen open as the play screen opens
// them. A white sprite on the play screen shows how much of it an overlay lets through.
// Every asset request is recorded; screenshots go under the build folder.

#include <gtest/gtest.h>

#include <filesystem>
#include <fstream>
#include <string>
#include <vector>

#include "game/menus/MenuFixture.hpp"
#include "lumen/LumSprite.hpp"
#include "lumen/LumSubState.hpp"
#include "lumen/group/LumGroup.hpp"
#include "lumen/math/LumPoint.hpp"
#include "lumen/system/LumSound.hpp"
#include "lumen/system/frontEnds/SoundFrontEnd.hpp"
#include "lumen/system/scaleModes/BaseScaleMode.hpp"
#include "lumen/util/LumSave.hpp"
#include "platform/BitmapData.hpp"
#include "platform/Sound.hpp"
#include "platform/TestWindow.hpp"
#include "source/CoolUtil.hpp"
#include "source/CustomFadeTransition.hpp"
#include "source/ManifestResources.hpp"
#include "source/PauseSubState.hpp"
#include "source/Paths.hpp"
#include "source/PlayState.hpp"
#include "source/Song.hpp"

namespace overlaytest {

namespace fs = std::filesystem;
using lumen::LumG;

using menutest::record;
using menutest::Request;
using menutest::requests;

inline int brightness(uint32_t c) { return int((c >> 16) & 0xFF) + int((c >> 8) & 0xFF) + int(c & 0xFF); }

class PlayOverlayWindow : public menutest::MenuWindow {
protected:
    void beforeGame() override {
        artefacts_ = home_ / "artefacts" / "sub-screens";
        fs::create_directories(artefacts_);
        fs::create_directories(fs::path(folder_) / "mods");
        // The asset libraries as the game registers them at start, so "shared" files resolve.
        if (!fs::exists(fs::path(folder_) / "manifest"))
            fs::create_directory_symlink(BM_SOURCE_DIR "/manifest", fs::path(folder_) / "manifest");
        requests().clear();
        Paths::requestHook = &record;
    }
    void TearDown() override {
        // A fade between screens still running when the game goes would switch screens from
        // its teardown: let it end first.
        for (int n = 0; game && n < 120; ++n) {
            lumen::LumState* current = game->_state.get();
            if (!current || !dynamic_cast<CustomFadeTransition*>(current->subState.get())) break;
            frame();
        }
        MenuWindow::TearDown();
        Paths::requestHook = nullptr;
    }
    void clearGlobals() override {
        MenuWindow::clearGlobals();
        PlayState::chartingMode = false;
        PlayState::changedDifficulty = false;
        PlayState::deathCounter = 0;
        PlayState::seenCutscene = false;
        PlayState::startOnTime = 0;
        PlayState::storyDifficulty = 1;
        CoolUtil::difficulties = CoolUtil::defaultDifficulties.copy();
        PauseSubState::songName = runtime::Dynamic("");
    }

    // The song "rizavu" at `position` milliseconds, its countdown over, paused by nothing yet.
    PlayState* startSong(double position = 30000) {
        titleStart();
        ManifestResources::init(runtime::Dynamic());
        std::vector<std::string> errors;
        EXPECT_TRUE(ManifestResources::loadLibraries(&errors)) << (errors.empty() ? "" : errors[0]);
        PlayState::SONG = Song::loadFromJson("rizavu", "rizavu");
        Paths::setCurrentLevel("shared");  // as the loading step leaves it for the song's stage
        lumen::LumTransitionableState::skipNextTransOut = true;
        play = open<PlayState>();
        if (!play) return nullptr;
        auto white = runtime::make<lumen::LumSprite>();
        white->makeGraphic(LumG::width, LumG::height, int32_t(0xFFFFFFFF));
        white->scrollFactor->set(0, 0);
        play->add(white.get());
        play->startingSong = false;
        // No notes: the menus are judged here, and notes passing by unhit would end in death.
        play->KillNotes();
        LumG::sound->playMusic(runtime::Dynamic(Paths::inst("rizavu")));
        play->vocals = runtime::make<lumen::LumSound>();
        play->vocals->loadEmbedded(runtime::Dynamic(Paths::voices("rizavu")));
        LumG::sound->get_list()->add(play->vocals.get());
        play->vocals->play();
        // The song clock follows the instrumental, so both sounds go there too.
        LumG::sound->music->set_time(position);
        play->vocals->set_time(position);
        Conductor::songPosition = position;
        return play;
    }
    // What the play screen does before it opens an overlay over a paused song.
    template <class S>
    S* openOver(const runtime::Ref<S>& screen, bool keepDrawing = true) {
        play->persistentUpdate = false;
        play->persistentDraw = keepDrawing;
        play->paused = true;
        play->openSubState(screen.get());
        frame();
        return screen.get();
    }
    lumen::LumSubState* overlay() const { return play ? play->subState.get() : nullptr; }

    // The playing sounds whose file path holds `name`, music included.
    int playing(const std::string& name) const { return soundsPlaying(name); }
    // The loudest playing effect sound of that name (0 when none).
    double volumeOf(const std::string& name) const {
        double v = 0;
        auto* list = LumG::sound->get_list();
        for (size_t i = 0; list && i < list->members.size(); ++i) {
            lumen::LumSound* s = list->members[i].get();
            if (s && s->get_playing() && s->platformSound() && s->platformSound()->path().find(name) != std::string::npos)
                v = std::max(v, s->get_volume());
        }
        return v;
    }
    // How many times a sound of this name was asked for: each play asks once, however short
    // the sound is and however slow the frames.
    int asked(const std::string& name) const {
        int n = 0;
        for (const Request& r : requests()) n += r.kind == "sound" && r.key.find(name) != std::string::npos;
        return n;
    }
    void hush() {
        auto* list = LumG::sound->get_list();
        for (size_t i = 0; list && i < list->members.size(); ++i)
            if (list->members[i] && list->members[i].get() != play->vocals.get()) list->members[i]->stop();
    }
    std::string musicPath() const {
        lumen::LumSound* m = LumG::sound->music.get();
        return m && m->platformSound() ? m->platformSound()->path() : std::string();
    }

    // The brightest pixel over a box of the game.
    int brightestIn(const platform::BitmapData& shot, double x0, double y0, double w, double h) const {
        int best = 0;
        for (double y = y0; y < y0 + h; y += 2)
            for (double x = x0; x < x0 + w; x += 2) best = std::max(best, brightness(at(shot, x, y)));
        return best;
    }
    runtime::Ref<platform::BitmapData> keep(const char* name) {
        runtime::Ref<platform::BitmapData> s = shot();
        s->savePng((artefacts_ / (std::string(name) + ".png")).string());
        return s;
    }
    void pressButton(uint8_t button) {
        bmtest::pushButton(bmtest::sdl::MOUSEBUTTONDOWN, button, 160, 120);
        frame();
    }
    void releaseButton(uint8_t button) {
        bmtest::pushButton(bmtest::sdl::MOUSEBUTTONUP, button, 160, 120);
        frame();
    }
    void click(uint8_t button) {
        pressButton(button);
        releaseButton(button);
    }
    // Frames until the play screen is a new one (at most `limit`); -1 when it never came.
    int waitForNewPlayScreen(const PlayState* old, int limit) {
        for (int n = 0; n <= limit; ++n) {
            auto* now = state<PlayState>();
            if (now && now != old) return n;
            frame();
        }
        return -1;
    }
    // Every asset the screens asked for was there.
    void expectEveryRequestFound() const {
        for (const Request& r : requests()) EXPECT_TRUE(r.found) << r.kind << " " << r.key;
    }
    bool requested(const std::string& kind, const std::string& fragment) const {
        for (const Request& r : requests())
            if (r.kind == kind && r.key.find(fragment) != std::string::npos) return true;
        return false;
    }
    // A chart for one more difficulty of the song, in the mods folder.
    void addChart(const std::string& file, const std::string& speed) {
        std::ifstream in(BM_SOURCE_DIR "/assets/data/rizavu/rizavu.json");
        std::string text((std::istreambuf_iterator<char>(in)), std::istreambuf_iterator<char>());
        const std::string from = "\"speed\": 2.4";
        const size_t at = text.find(from);
        ASSERT_NE(at, std::string::npos);
        text.replace(at, from.size(), "\"speed\": " + speed);
        fs::create_directories(fs::path(folder_) / "mods/data/rizavu");
        std::ofstream(fs::path(folder_) / "mods/data/rizavu" / (file + ".json")) << text;
    }

    PlayState* play = nullptr;
    fs::path artefacts_;
};

}  // namespace overlaytest
