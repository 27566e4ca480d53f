#pragma once
// A play screen in a real window (xvfb-run) with only what the key handler and the judging
// read: four receptors per side, the player's character, a score line, the four tiers and
// the lane keys, over the shipped assets. Its own set-up is skipped; its frame update runs
// (song clock, input step, note pass, death check). Notes are placed by the test, the song
// clock is put where a press should land, and keys arrive as SDL events.

#include <gtest/gtest.h>

#include <filesystem>
#include <string>

#include "lumen/LumCamera.hpp"
#include "lumen/LumG.hpp"
#include "lumen/addons/transition/LumTransitionableState.hpp"
#include "lumen/group/LumGroup.hpp"
#include "lumen/system/frontEnds/CameraFrontEnd.hpp"
#include "lumen/math/LumPoint.hpp"
#include "lumen/text/LumText.hpp"
#include "platform/BitmapData.hpp"
#include "runtime/Json.hpp"
#include "source/Boyfriend.hpp"
#include "source/Character.hpp"
#include "source/ClientPrefs.hpp"
#include "source/Conductor.hpp"
#include "source/Note.hpp"
#include "source/NoteSplash.hpp"
#include "source/PlayState.hpp"
#include "source/PlayerSettings.hpp"
#include "source/Rating.hpp"
#include "source/StrumNote.hpp"
#include "support/GameFolderWindow.hpp"

namespace judgetest {

namespace fs = std::filesystem;

// The play screen without its set-up: the fixture gives it what the set-up would.
class HandBuiltPlay : public PlayState {
public:
    void create() override {
        instance = this;
        recordStart();
        MusicBeatState::create();
    }
};

class JudgeWindow : public bmtest::GameFolderWindow {
protected:
    JudgeWindow() : GameFolderWindow("bm_judge") {}

    void fillFolder() override { shippedAssets(); }
    void SetUp() override {
        GameFolderWindow::SetUp();
        if (!game) return;
        ASSERT_NO_FATAL_FAILURE(titleStart());
        ClientPrefs::ghostTapping = false;
        ClientPrefs::scoreZoom = true;
        PlayState::SONG = runtime::parseJson(
            R"({"song":"Judge Test","needsVoices":false,"arrowSkin":"","splashSkin":null,"bpm":150,"speed":1,"notes":[]})");
        Conductor::changeBPM(150);
        Conductor::safeZoneOffset = ClientPrefs::safeFrames / 60.0 * 1000;

        lumen::LumTransitionableState::skipNextTransIn = true;
        lumen::LumTransitionableState::skipNextTransOut = true;
        lumen::LumG::fixedTimestep = false;  // one variable step per frame, as the play screen runs
        ps = runtime::make<HandBuiltPlay>();
        lumen::LumG::switchState(ps.get());
        frame();
        ASSERT_EQ(game->_state.get(), ps.get());
        build();
    }
    void TearDown() override {
        kept.clear();
        if (ps) ps->unregisterKeyHandlers();
        ps = nullptr;
        PlayState::SONG = runtime::Dynamic();
        PlayState::lastRating = nullptr;
        PlayState::lastCombo = nullptr;
        PlayState::lastScore = runtime::Dynamic::array();
        PlayState::deathCounter = 0;
        GameFolderWindow::TearDown();
    }

    // What the set-up makes for the judging, made by hand.
    void build() {
        using namespace lumen;
        ps->camHUD = runtime::make<LumCamera>();
        ps->camHUD->bgColor = 0;
        LumG::cameras->add(ps->camHUD.get(), false);
        auto hud = std::make_shared<LumCameraList>(LumCameraList{ps->camHUD});

        ps->strumLineNotes = runtime::make<LumTypedGroup<StrumNote>>();
        ps->opponentStrums = runtime::make<LumTypedGroup<StrumNote>>();
        ps->playerStrums = runtime::make<LumTypedGroup<StrumNote>>();
        ps->strumLineNotes->set_cameras(hud);
        for (int side = 0; side < 2; ++side)
            for (int lane = 0; lane < 4; ++lane) {
                auto s = runtime::make<StrumNote>(side == 0 ? 42 + 112 * lane : 682 + 112 * lane, 50, lane, side);
                s->postAddedToGroup();
                ps->strumLineNotes->add(s.get());
                (side == 0 ? ps->opponentStrums : ps->playerStrums)->add(s.get());
            }
        ps->add(ps->strumLineNotes.get());
        ps->grpNoteSplashes = runtime::make<LumTypedGroup<NoteSplash>>();
        ps->grpNoteSplashes->set_cameras(hud);
        ps->add(ps->grpNoteSplashes.get());
        ps->notes = runtime::make<LumTypedGroup<Note>>();
        ps->notes->set_cameras(hud);
        ps->add(ps->notes.get());

        ps->boyfriend = runtime::make<Boyfriend>(770, 100, "bf");
        ps->add(ps->boyfriend.get());
        ps->scoreTxt = runtime::make<LumText>(0, 680, 1280, "", 20);
        ps->scoreTxt->set_cameras(hud);
        ps->add(ps->scoreTxt.get());

        for (const char* name : {"sick", "good", "bad", "shit"}) ps->ratingsData.push_back(runtime::make<Rating>(name));
        const double mods[4] = {1, 0.7, 0.4, 0};
        const int32_t scores[4] = {350, 200, 100, 50};
        for (size_t i = 0; i < 4; ++i) {
            ps->ratingsData[i]->ratingMod = mods[i];
            ps->ratingsData[i]->score = scores[i];
            ps->ratingsData[i]->noteSplash = i == 0;
        }
        ps->keysArray.clear();
        for (const char* action : {"note_left", "note_down", "note_up", "note_right"})
            ps->keysArray.push_back(runtime::TypedArray<int32_t>(ClientPrefs::copyKeyList(action)));
        ps->controlArray = {"NOTE_LEFT", "NOTE_DOWN", "NOTE_UP", "NOTE_RIGHT"};
        ps->keysPressed.assign(4, false);
        ps->startedCountdown = true;
        ps->generatedMusic = true;
        ps->registerKeyHandlers();
    }

    // A player note (or a sustain piece after `prev`) already spawned.
    Note* note(double time, int lane, Note* prev = nullptr, bool sustain = false) {
        auto n = runtime::make<Note>(time, lane, prev, sustain);
        n->mustPress = true;
        ps->notes->add(n.get());
        kept.push_back(n);  // a hit note leaves the group and would be freed under the test
        return n.get();
    }
    // One frame that ends with the song clock at `ms` (each frame moves it on by frameMs).
    void at(double ms) {
        Conductor::songPosition = ms - frameMs;
        frame();
    }
    // A key that arrives at song time `ms`: the frame before leaves the clock one frame short
    // of it, and the press is judged at its arrival in the next.
    void down(const char* key, double ms) {
        at(ms - frameMs);
        bmtest::pushNamedKeyDown(key);
        frame();
    }
    void up(const char* key) {
        bmtest::pushNamedKeyUp(key);
        frame();
    }
    void tapAt(const char* key, double ms) {
        down(key, ms);
        up(key);
    }
    std::string receptor(int lane) const { return ps->playerStrums->members[size_t(lane)]->currentAnimation(); }
    // The window pixel over a point of the game (`at` here is the song clock).
    uint32_t pixel(const platform::BitmapData& shot, double gx, double gy) const {
        return GameFolderWindow::at(shot, gx, gy);
    }

    static constexpr double frameMs = 17;
    runtime::Ref<PlayState> ps;
    std::vector<runtime::Ref<Note>> kept;
};

}  // namespace judgetest
