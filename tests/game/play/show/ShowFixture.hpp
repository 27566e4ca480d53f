#pragma once
// A play screen put together by hand for the built-in songs' show: the five cameras, a red
// backdrop, the three characters in their groups, both receptor rows, the HUD pieces and the
// two mid-song video sprites, in a real window over the game's own assets. The screen's
// update only runs its members and the play screen's own tweens, so every change seen comes
// from the show.

#include <optional>
#include <gtest/gtest.h>

#include <cmath>
#include <filesystem>
#include <memory>
#include <string>
#include <vector>

#include "lumen/LumCamera.hpp"
#include "lumen/LumG.hpp"
#include "lumen/LumSprite.hpp"
#include "lumen/group/LumGroup.hpp"
#include "lumen/group/LumSpriteGroup.hpp"
#include "lumen/system/frontEnds/CameraFrontEnd.hpp"
#include "lumen/math/LumPoint.hpp"
#include "lumen/text/LumText.hpp"
#include "lumen/tweens/LumTween.hpp"
#include "lumen/tweens/LumTweenManager.hpp"
#include "lumen/ui/LumBar.hpp"
#include "platform/ShaderParameter.hpp"
#include "runtime/Trace.hpp"
#include "source/AttachedSprite.hpp"
#include "source/Boyfriend.hpp"
#include "source/Character.hpp"
#include "source/ClientPrefs.hpp"
#include "source/Conductor.hpp"
#include "source/HealthIcon.hpp"
#include "source/LumTweenPlayState.hpp"
#include "source/Paths.hpp"
#include "source/PlayState.hpp"
#include "source/StrumNote.hpp"
#include "source/utils/EventHandler.hpp"
#include "source/utils/ModShaders.hpp"
#include "support/GameFolderWindow.hpp"
#include "vlcvideo/VideoHandler.hpp"
#include "vlcvideo/VideoSprite.hpp"

namespace showtest {

namespace fs = std::filesystem;
using lumen::LumG;
using runtime::Ref;

inline constexpr uint32_t kBackdrop = 0xFFE02020;

inline lumen::LumCameraListRef only(lumen::LumCamera* camera) {
    return std::make_shared<lumen::LumCameraList>(lumen::LumCameraList{Ref<lumen::LumCamera>(camera)});
}

// The play screen with only what the show touches built, and an update that runs nothing of
// the play screen's own but its tween manager.
class ShowScreen : public PlayState {
public:
    Ref<lumen::LumSprite> backdrop;

    void create() override {
        instance = this;
        camGame = runtime::make<lumen::LumCamera>();
        LumG::cameras->reset(camGame.get());
        for (Ref<lumen::LumCamera>* c : {&camVideo, &camFlash, &camHUD, &camOther}) {
            *c = runtime::make<lumen::LumCamera>();
            (*c)->bgColor = 0;
            LumG::cameras->add(c->get(), false);
        }
        backdrop = runtime::make<lumen::LumSprite>(0, 0);
        backdrop->makeGraphic(LumG::width, LumG::height, int32_t(kBackdrop));
        backdrop->scrollFactor->set(0, 0);
        add(backdrop.get());

        gfGroup = runtime::make<lumen::LumTypedSpriteGroup>(GF_X, GF_Y);
        dadGroup = runtime::make<lumen::LumTypedSpriteGroup>(DAD_X, DAD_Y);
        boyfriendGroup = runtime::make<lumen::LumTypedSpriteGroup>(BF_X, BF_Y);
        add(gfGroup.get());
        add(dadGroup.get());
        add(boyfriendGroup.get());
        gf = runtime::make<Character>(0, 0, "gf");
        dad = runtime::make<Character>(0, 0, "dad");
        boyfriend = runtime::make<Boyfriend>(0, 0, "bf");
        gfGroup->add(gf.get());
        dadGroup->add(dad.get());
        boyfriendGroup->add(boyfriend.get());
        camFollow = runtime::make<lumen::LumPoint>();
        camFollowPos = runtime::make<lumen::LumObject>(0, 0, 1, 1);

        strumLineNotes = runtime::make<lumen::LumTypedGroup<StrumNote>>();
        opponentStrums = runtime::make<lumen::LumTypedGroup<StrumNote>>();
        playerStrums = runtime::make<lumen::LumTypedGroup<StrumNote>>();
        for (int player = 0; player < 2; ++player)
            for (int lane = 0; lane < 4; ++lane) {
                auto receptor = runtime::make<StrumNote>(100 + player * 640 + lane * 112, 50, lane, player);
                (player == 0 ? opponentStrums : playerStrums)->add(receptor.get());
                strumLineNotes->add(receptor.get());
            }
        strumLineNotes->set_cameras(only(camHUD.get()));
        add(strumLineNotes.get());

        timeBarBG = runtime::make<AttachedSprite>(std::string("timeBar"));
        timeBar = runtime::make<lumen::LumBar>(0, 20);
        timeTxt = runtime::make<lumen::LumText>(0, 20, 400, std::string("0:00"), 32);
        healthBarBG = runtime::make<AttachedSprite>(std::string("timeBar"));
        healthBar = runtime::make<lumen::LumBar>(340, 640, std::nullopt, 600, 20);
        iconP1 = runtime::make<HealthIcon>("bf", true);
        iconP2 = runtime::make<HealthIcon>("dad");
        scoreTxt = runtime::make<lumen::LumText>(0, 680, 1280, std::string("Score: 0 / Misses: 0"), 20);
        for (lumen::LumSprite* piece : hud()) {
            piece->set_cameras(only(camHUD.get()));
            add(piece);
        }
        midSongVideo = runtime::make<vlcvideo::VideoSprite>();
        midSongVideo1 = runtime::make<vlcvideo::VideoSprite>();
        for (vlcvideo::VideoSprite* video : {midSongVideo.get(), midSongVideo1.get()}) {
            video->set_cameras(only(camVideo.get()));
            add(video);
        }
    }
    void update(double elapsed) override {
        lumen::LumState::update(elapsed);
        if (utils::LumTweenPlayState::globalManager) utils::LumTweenPlayState::globalManager->update(elapsed);
    }
    void destroy() override { MusicBeatState::destroy(); }

    std::vector<lumen::LumSprite*> hud() const {
        return {timeBarBG.get(), timeBar.get(), timeTxt.get(), healthBarBG.get(), healthBar.get(),
                iconP1.get(), iconP2.get(), scoreTxt.get()};
    }
    // The pieces the show fades in and out as one.
    std::vector<lumen::LumSprite*> scoreHud() const {
        return {healthBar.get(), healthBarBG.get(), iconP1.get(), iconP2.get(), scoreTxt.get()};
    }
};

class ShowWindow : public bmtest::GameFolderWindow {
protected:
    ShowWindow() : GameFolderWindow("bm_show") {}

    void fillFolder() override { linkSource("assets"); }
    void SetUp() override {
        GameFolderWindow::SetUp();
        if (!game) return;
        LumG::switchState(runtime::make<ShowScreen>().get());
        frame();
        screen = dynamic_cast<ShowScreen*>(game->_state.get());
        ASSERT_NE(screen, nullptr);
    }
    void TearDown() override {
        screen = nullptr;
        handler = nullptr;
        GameFolderWindow::TearDown();
    }
    void clearGlobals() override {
        GameFolderWindow::clearGlobals();
        PlayState::SONG = runtime::Dynamic();
        if (utils::LumTweenPlayState::globalManager) utils::LumTweenPlayState::globalManager->clear();
    }

    // The handler the set-up makes at its end, then its set-up.
    utils::EventHandler& start(const std::string& song) {
        handler = runtime::make<utils::EventHandler>(song);
        screen->eventHandler = handler;
        handler->onStart();
        return *handler;
    }
    // Runs the play screen's tweens for `seconds`, in small steps as frames would.
    void tweens(double seconds) {
        if (!utils::LumTweenPlayState::globalManager) return;
        const int frames = int(std::lround(seconds * 60));
        for (int i = 0; i < frames; ++i) utils::LumTweenPlayState::globalManager->update(1.0 / 60);
    }
    // Tweens of the play screen's manager acting on `object`.
    int tweensOf(runtime::Object* object) const {
        int n = 0;
        if (!utils::LumTweenPlayState::globalManager) return 0;
        for (const Ref<lumen::LumTween>& t : utils::LumTweenPlayState::globalManager->_tweens)
            if (t && t->active && t->isTweenOf(runtime::Dynamic::instance(object))) ++n;
        return n;
    }
    int tweenCount() const {
        int n = 0;
        if (!utils::LumTweenPlayState::globalManager) return 0;
        for (const Ref<lumen::LumTween>& t : utils::LumTweenPlayState::globalManager->_tweens) n += t && t->active;
        return n;
    }
    // Steps `from` + 1 .. `to`, one hook call each, as the play screen calls it.
    void stepsTo(int to) {
        for (int s = handler->lastStep + 1; s <= to; ++s) handler->onStep(s);
    }
    static double uniform(const platform::ShaderParameter* p) {
        return p && p->value && !p->value->empty() ? (*p->value)[0] : NAN;
    }

    ShowScreen* screen = nullptr;
    Ref<utils::EventHandler> handler;
};

inline int brightness(uint32_t c) { return int((c >> 16) & 0xFF) + int((c >> 8) & 0xFF) + int(c & 0xFF); }

}  // namespace showtest
