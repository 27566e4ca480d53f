// What holds the song before its countdown (or before its end): the pixel-stage intro, the
// portrait dialogue, full-screen videos; and the two videos that play over the stage.
#include "source/PlayState.hpp"

#include <filesystem>
#include <memory>
#include <optional>

#include "lumen/LumCamera.hpp"
#include "lumen/LumG.hpp"
#include "lumen/LumSprite.hpp"
#include "lumen/animation/LumAnimationController.hpp"
#include "lumen/graphics/frames/LumAtlasFrames.hpp"
#include "lumen/math/LumPoint.hpp"
#include "lumen/system/LumSound.hpp"
#include "lumen/system/frontEnds/SoundFrontEnd.hpp"
#include "lumen/util/LumTimer.hpp"
#include "platform/Sound.hpp"
#include "runtime/Reflect.hpp"
#include "runtime/Trace.hpp"
#include "source/DialogueBox.hpp"
#include "source/DialogueBoxVireo.hpp"
#include "source/Paths.hpp"
#include "vlcvideo/VideoHandler.hpp"
#include "vlcvideo/VideoSprite.hpp"

using runtime::Dynamic;
using runtime::Ref;

namespace {

void showCamera(const Ref<lumen::LumCamera>& camera, bool shown) {
    if (camera) camera->visible = shown;
}

// Gives the charted song's name in path form, or empty text when there is no chart or no "song"
// field, so comparing it with a song name then simply fails.
std::string songPath() {
    const Dynamic name = PlayState::SONG.isNull() ? Dynamic() : runtime::Reflect::field(PlayState::SONG, "song");
    return name.isNull() ? std::string() : Paths::formatToSongPath(name.toString());
}

// The graphic is twice the screen in each direction and starts 100 pixels up and left. With a
// scroll factor of 0 it stays put when the camera scrolls, so no edge comes into view.
Ref<lumen::LumSprite> cover(uint32_t color) {
    auto sprite = runtime::make<lumen::LumSprite>(-100, -100);
    sprite->makeGraphic(lumen::LumG::width * 2, lumen::LumG::height * 2, int32_t(color));
    sprite->scrollFactor.set(0, 0);
    return sprite;
}

}  // namespace

// Returns as soon as the box is up. The song moves on later, from the box's finishThing, while a
// file without lines moves it on right here.
void PlayState::startDialogue(const Dynamic& dialogueFile, const std::string& song) {
    if (vireoDialogue) return;  // one portrait dialogue at a time
    // A file without lines (or no file at all) holds nothing up.
    if (!DialogueBoxVireo::hasLines(dialogueFile)) {
        if (endingSong) endSong();
        else startCountdown();
        return;
    }
    inCutscene = true;
    precacheList.smap().items.insert_or_assign("dialogue", Dynamic("sound"));
    precacheList.smap().items.insert_or_assign("dialogueClose", Dynamic("sound"));
    auto box = runtime::make<DialogueBoxVireo>(dialogueFile, song.empty() ? std::nullopt : std::optional(song));
    box->scrollFactor.set(0, 0);
    // Where the dialogue leads is fixed when it opens.
    const bool toTheEnd = endingSong;
    // The box reports back through three callbacks: this one leaves the dialogue, the other two
    // only pass its progress on to the scripts.
    box->finishThing = Dynamic::function([this, toTheEnd](runtime::Args) {
        // Cleared before the song moves on, because startDialogue refuses to open a box while this
        // is set.
        vireoDialogue = nullptr;
        if (toTheEnd) endSong();
        else startCountdown();
        return Dynamic();
    });
    box->nextDialogueThing = Dynamic::function([this](runtime::Args) {
        startNextDialogue();
        return Dynamic();
    });
    box->skipDialogueThing = Dynamic::function([this](runtime::Args) {
        skipDialogue();
        return Dynamic();
    });
    if (camHUD) box->set_cameras(std::make_shared<lumen::LumCameraList>(lumen::LumCameraList{camHUD}));
    add(box.get());
    vireoDialogue = box;
}

// The count goes up before the call, so scripts receive the number of the step just reached. A
// skip reports the current count unchanged.
void PlayState::startNextDialogue() {
    ++dialogueCount;
    callOnLuas("onNextDialogue", {Dynamic(dialogueCount)});
}

void PlayState::skipDialogue() { callOnLuas("onSkipDialogue", {Dynamic(dialogueCount)}); }

// Only sets up the sprites and starts a timer; the rest runs as a chain. coverOut fades the black
// cover, then starts the countdown, adds the box, or for "thorns" hands over to portraitIn, whose
// sound leads to afterScream and the box.
void PlayState::schoolIntro(DialogueBox* dialogueBox) {
    inCutscene = true;
    // Held by the closures below, since the box is added only after this method has returned. It
    // may be null, in which case coverOut goes to the countdown.
    const Ref<DialogueBox> box(dialogueBox);
    Ref<lumen::LumSprite> black = cover(0xFF000000);
    add(black.get());
    Ref<lumen::LumSprite> red = cover(0xFFFF1B31);

    auto senpaiEvil = runtime::make<lumen::LumSprite>();
    senpaiEvil->set_frames(Paths::getSparrowAtlas("weeb/senpaiCrazy").get());
    senpaiEvil->animation->addByPrefix("idle", "Senpai Pre Explosion", 24, false);
    senpaiEvil->setGraphicSize(int32_t(senpaiEvil->width * 6));
    senpaiEvil->scrollFactor.set(0, 0);
    senpaiEvil->updateHitbox();
    senpaiEvil->screenCenter();
    senpaiEvil->x += 300;

    const std::string song = songPath();
    // These two songs never show the black cover, but its alpha still paces coverOut, so their
    // wait is as long as in other songs. "thorns" shows the red cover instead and hides the HUD
    // until afterScream.
    if (song == "roses" || song == "thorns") {
        remove(black.get());
        if (song == "thorns") {
            add(red.get());
            showCamera(camHUD, false);
        }
    }

    // The white flash after the scream, then the box with the HUD back.
    auto afterScream = [this, box, red, senpaiEvil] {
        remove(senpaiEvil.get());
        remove(red.get());
        // The box and the HUD wait for the fade's callback, after the portrait and the red cover
        // are gone.
        lumen::LumG::camera->fade(int32_t(0xFFFFFFFF), 0.01, true, [this, box] {
            add(box.get());
            showCamera(camHUD, true);
        }, true);
    };
    auto portraitIn = [this, senpaiEvil, afterScream](lumen::LumTimer* timer) {
        // Starting from 0, six ticks bring the alpha to about 0.9 and the seventh reaches 1, which
        // starts the animation and the sound.
        senpaiEvil->set_alpha(senpaiEvil->alpha + 0.15);
        if (senpaiEvil->alpha < 1) {
            timer->reset();
            return;
        }
        senpaiEvil->animation->play("idle");
        if (lumen::LumG::sound)
            lumen::LumG::sound->play(Dynamic(Paths::sound("Senpai_Dies")), 1, false, nullptr, true,
                                     lumen::LumSound::Callback(afterScream));
        // Runs beside the sound: the fade to white starts 3.2 seconds after the portrait is
        // complete, while afterScream waits for the sound's own callback.
        runtime::make<lumen::LumTimer>()->start(3.2, [](lumen::LumTimer*) {
            lumen::LumG::camera->fade(int32_t(0xFFFFFFFF), 1.6, false);
        });
    };
    auto coverOut = [this, box, black, senpaiEvil, song, portraitIn](lumen::LumTimer* timer) {
        // From full opacity, six ticks leave about 0.1 and the seventh ends the fade, so the next
        // stage comes after about 2.1 seconds.
        black->set_alpha(black->alpha - 0.15);
        if (black->alpha > 0) {
            timer->reset(0.3);
            return;
        }
        if (box && song == "thorns") {
            add(senpaiEvil.get());
            // portraitIn adds to the current alpha, so the portrait has to start from 0 to fade
            // in.
            senpaiEvil->set_alpha(0);
            runtime::make<lumen::LumTimer>()->start(0.3, portraitIn);
        } else if (box) {
            add(box.get());
        } else {
            startCountdown();
        }
        remove(black.get());
    };
    runtime::make<lumen::LumTimer>()->start(0.3, coverOut);
}

// Hides both cameras for the length of the video. A missing file and a finished video take the
// same way out: cameras back on, then startAndEnd.
void PlayState::startVideo(const std::string& name) {
    inCutscene = true;
    showCamera(camGame, false);
    showCamera(camHUD, false);
    const std::string file = Paths::video(name);
    // With an error code the check does not throw on a file system error; it answers false, and
    // the video counts as missing.
    std::error_code ec;
    if (!std::filesystem::is_regular_file(file, ec)) {
        showCamera(camGame, true);
        showCamera(camHUD, true);
        startAndEnd();
        return;
    }
    auto video = runtime::make<vlcvideo::VideoHandler>();
    video->skipKeys = {32, 13};  // SPACE, ENTER
    video->finishCallback = [this] {
        // Has to stay ahead of the other statements, which use this screen's members.
        if (instance != this) return;  // the screen was left while the video played
        showCamera(camGame, true);
        showCamera(camHUD, true);
        startAndEnd();
    };
    video->playVideo(file);
}

// Unlike startVideo, this leaves inCutscene and the cameras alone, so the stage stays visible.
// Without a midSongVideo the call does nothing.
void PlayState::playVideo(const std::string& name) {
    if (midSongVideo) midSongVideo->playVideo(Paths::video(name));
}

void PlayState::playVideo1(const std::string& name) {
    if (midSongVideo1) midSongVideo1->playVideo(Paths::video(name));
}

// The sprite is never added to the screen. The list holds the sprite and the sprite's
// finishCallback holds the list, and this circle keeps both alive after the method returns.
void PlayState::preloadvideo(const std::string& name) {
    // Held only by this one-element list, which the video's end empties.
    auto holder = std::make_shared<std::vector<Ref<vlcvideo::VideoSprite>>>(1);
    (*holder)[0] = runtime::make<vlcvideo::VideoSprite>(0, 0);
    vlcvideo::VideoSprite& video = *(*holder)[0];
    video.graphicLoadedCallback = [] { RT_TRACE(Dynamic("videoloaded")); };
    // Emptying the slot breaks the circle, so the sprite and its list can go.
    video.finishCallback = [holder] { (*holder)[0] = nullptr; };
    // Drops the entries of videos that have already ended, so repeated preloads do not pile up.
    std::erase_if(preloads_, [](const Preload& p) { return p.list.expired(); });
    preloads_.push_back({instance, holder});
    video.playVideo(Paths::video(name));
}

// Shared by all screens, so each entry notes the screen it was made under. It refers to the list
// without keeping it alive.
std::vector<PlayState::Preload> PlayState::preloads_;

// Lets go of the preloads still running for this screen. Entries of other screens stay unless
// their video has already ended.
void PlayState::endPreloads() {
    std::vector<Preload> mine;
    std::erase_if(preloads_, [&](const Preload& p) {
        if (p.screen != this) return p.list.expired();
        mine.push_back(p);
        return true;
    });
    // Sprites are released only after the erase is complete, so nothing their end sets off meets
    // preloads_ halfway through a change. A list that is already gone is passed over.
    for (const Preload& p : mine) {
        // The list is held while its sprite goes: the sprite's callback holds the list.
        if (auto list = p.list.lock()) (*list)[0] = nullptr;
    }
}
