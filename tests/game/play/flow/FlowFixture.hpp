#pragma once
// A play screen in a real window over the game's own assets, built by hand: receptor groups,
// the note group and a chart of notes placed at chosen times, with the song clock's pieces
// in place. The screen's own set-up is skipped so that only the song's flow runs. The game
// clock is the real one, so sounds, the music and the frame clock agree.

#include <gtest/gtest.h>

#include <chrono>
#include <functional>
#include <thread>
#include <vector>

#include "game/menus/MenuFixture.hpp"
#include "lumen/LumCamera.hpp"
#include "lumen/LumG.hpp"
#include "lumen/LumObject.hpp"
#include "lumen/group/LumGroup.hpp"
#include "lumen/math/LumPoint.hpp"
#include "lumen/system/LumSound.hpp"
#include "lumen/system/frontEnds/SoundFrontEnd.hpp"
#include "lumen/util/LumTimer.hpp"
#include "platform/Timer.hpp"
#include "runtime/ClassInfo.hpp"
#include "runtime/Reflect.hpp"
#include "source/Conductor.hpp"
#include "source/Note.hpp"
#include "source/PlayState.hpp"
#include "source/StrumNote.hpp"
#include "game/play/flow/HandBuiltPlay.hpp"

namespace flowtest {

using lumen::LumG;
using runtime::Dynamic;
using runtime::Ref;

inline int realMs() {
    using namespace std::chrono;
    static const steady_clock::time_point start = steady_clock::now();
    return int(duration_cast<milliseconds>(steady_clock::now() - start).count()) + 1000;
}

class FlowWindow : public menutest::MenuWindow {
protected:
    void SetUp() override {
        MenuWindow::SetUp();
        if (!game) return;
        platform::setTimerSource([] { return realMs(); });
        // One variable step per frame, as the play screen runs.
        LumG::fixedTimestep = false;
    }
    void clearGlobals() override {
        MenuWindow::clearGlobals();
        PlayState::startOnTime = 0;
        PlayState::storyPlaylist = Dynamic::array();
        PlayState::campaignScore = PlayState::campaignMisses = 0;
        PlayState::deathCounter = 0;
        PlayState::isPixelStage = false;
        PlayState::curStage.clear();
        lumen::LumTransitionableState::skipNextTransOut = true;
    }

    // The screen on the given chart, running, with its groups made and added.
    HandBuiltPlay* openPlay(const Dynamic& song, double bpm) {
        PlayState::SONG = song;
        Conductor::changeBPM(bpm);
        lumen::LumTransitionableState::skipNextTransOut = true;
        Ref<HandBuiltPlay> made = runtime::make<HandBuiltPlay>();
        LumG::switchState(made.get());
        for (int i = 0; i < 5 && game->_state.get() != made.get(); ++i) frame();
        HandBuiltPlay* play = dynamic_cast<HandBuiltPlay*>(game->_state.get());
        if (play != made.get()) {
            ADD_FAILURE() << "state now: " << (game->_state ? std::string(game->_state->classInfo()->name()) : std::string("none"));
            return nullptr;
        }
        play->build(song);
        return play;
    }

    // Frames at about 60 a second of real time, until `ms` have passed.
    void runFor(double ms) {
        const int until = realMs() + int(ms);
        while (realMs() < until) pacedFrame();
    }
    void pacedFrame() {
        const int next = lastFrame_ + 16;
        while (realMs() < next) std::this_thread::sleep_for(std::chrono::milliseconds(1));
        lastFrame_ = realMs();
        frame();
        if (afterFrame) afterFrame(lastFrame_, realMs());
    }
    // Runs after each paced frame with the real times the frame began and ended.
    std::function<void(int from, int to)> afterFrame;
    template <class Pred>
    bool runUntil(Pred done, double limitMs) {
        const int until = realMs() + int(limitMs);
        while (!done()) {
            if (realMs() > until) return false;
            pacedFrame();
        }
        return true;
    }

private:
    int lastFrame_ = 0;
};

}  // namespace flowtest
