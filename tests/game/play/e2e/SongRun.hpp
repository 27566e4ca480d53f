#pragma once
// A built-in song played on the real play screen, entered as the free-play menu enters it: the
// chart loaded into SONG, then the engine's state switch. The game clock is real time. To keep a
// run short the song plays at a higher playback rate (the song-speed setting a player can
// choose): the instrumental plays faster, the song clock still follows its playback position,
// and the song ends when the instrumental completes. Every asset request is recorded.

#include <gtest/gtest.h>

#include <chrono>
#include <functional>
#include <string>
#include <vector>

#include "game/play/sub-screens/PlayOverlayWindow.hpp"
#include "lumen/LumCamera.hpp"
#include "lumen/animation/LumAnimationController.hpp"
#include "lumen/system/LumSound.hpp"
#include "lumen/system/frontEnds/SoundFrontEnd.hpp"
#include "lumen/util/LumSave.hpp"
#include "platform/Timer.hpp"
#include "runtime/Reflect.hpp"
#include "source/ClientPrefs.hpp"
#include "source/Conductor.hpp"
#include "source/FreeplayNew.hpp"
#include "source/GameOverSubstate.hpp"
#include "source/Highscore.hpp"
#include "source/LoadingState.hpp"
#include "source/PauseSubState.hpp"
#include "source/PlayState.hpp"
#include "source/PlayerSettings.hpp"
#include "source/Song.hpp"

namespace e2etest {

using lumen::LumG;
using runtime::Dynamic;

inline int realMs() {
    using namespace std::chrono;
    static const steady_clock::time_point start = steady_clock::now();
    return int(duration_cast<milliseconds>(steady_clock::now() - start).count()) + 1000;
}

class SongRun : public overlaytest::PlayOverlayWindow {
protected:
    void SetUp() override {
        PlayOverlayWindow::SetUp();
        if (!game) return;
        platform::setTimerSource([] { return realMs(); });
        LumG::fixedTimestep = false;
    }
    void clearGlobals() override {
        PlayOverlayWindow::clearGlobals();
        PlayState::isPixelStage = false;
        PlayState::curStage.clear();
        PlayState::prevCamFollow = nullptr;
        PlayState::prevCamFollowPos = nullptr;
        PlayState::storyPlaylist = Dynamic::array();
        PlayState::campaignScore = PlayState::campaignMisses = 0;
        GameOverSubstate::resetVariables();
        lumen::LumAnimationController::globalSpeed = 1;
    }

    // A fixture's change to the loaded chart before the screen is built.
    virtual void shapeChart(Dynamic& /*song*/) {}
    // The song on a fresh play screen, at `rate` times its speed, auto-played or not.
    PlayState* enterSong(const std::string& song, double rate, bool autoPlay) {
        // What the title screen does at a start: the main slot and the player's controls.
        EXPECT_TRUE(LumG::save->bind("tamble", "saltmarsh42"));
        PlayerSettings::init();
        ClientPrefs::reloadControls();
        ClientPrefs::gameplaySettings.smap().items["songspeed"] = Dynamic::floatExact(rate);
        ClientPrefs::gameplaySettings.smap().items["botplay"] = Dynamic(false);
        PlayState::isStoryMode = false;
        PlayState::storyDifficulty = 1;
        PlayState::SONG = Song::loadFromJson(song, song);
        shapeChart(PlayState::SONG);
        lumen::LumTransitionableState::skipNextTransOut = true;
        // As free play goes on once a song is chosen.
        LoadingState::loadAndSwitchState(runtime::make<PlayState>().get(), true);
        for (int i = 0; i < 60 && !state<PlayState>(); ++i) frame();
        play = state<PlayState>();
        if (play) play->cpuControlled = autoPlay;
        return play;
    }
    // Frames as fast as they come, on real time, until `done` or `limitMs` of real time.
    bool runUntil(const std::function<bool()>& done, int limitMs, const std::function<void()>& each = {}) {
        const int until = realMs() + limitMs;
        while (!done()) {
            if (realMs() > until) return false;
            frame();
            if (each) each();
        }
        return true;
    }
    // The times of the player's head notes in the chart, in chart order.
    static std::vector<double> playerNoteTimes(const Dynamic& song) {
        std::vector<double> times;
        for (const Dynamic& section : runtime::Reflect::field(song, "notes").arr().items) {
            const bool mustHit = runtime::Reflect::field(section, "mustHitSection").toBool();
            for (const Dynamic& note : runtime::Reflect::field(section, "sectionNotes").arr().items) {
                const int32_t data = note.arr().items[1].toInt();
                if (data >= 0 && ((data > 3) != mustHit)) times.push_back(note.arr().items[0].toFloat());
            }
        }
        return times;
    }
    static int playerNotes(const Dynamic& song) { return int(playerNoteTimes(song).size()); }
    bool songPlaying() const { return play && !play->startingSong && LumG::sound->music && LumG::sound->music->get_playing(); }
};

}  // namespace e2etest
