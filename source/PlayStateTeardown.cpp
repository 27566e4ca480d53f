#include "source/PlayState.hpp"

#include <tuple>

#include "lumen/LumG.hpp"
#include "lumen/animation/LumAnimationController.hpp"
#include "lumen/system/LumSound.hpp"
#include "lumen/system/frontEnds/SoundFrontEnd.hpp"
#include "lumen/tweens/LumTween.hpp"
#include "lumen/util/LumTimer.hpp"
#include "lumen/group/LumGroup.hpp"
#include "lumen/text/LumText.hpp"
#include "lumen/ui/LumBar.hpp"
#include "lumen/math/LumPoint.hpp"
#include "source/AttachedSprite.hpp"
#include "source/Boyfriend.hpp"
#include "source/Note.hpp"
#include "source/NoteSplash.hpp"
#include "source/Rating.hpp"
#include "source/StrumNote.hpp"
#include "source/DialogueBoxVireo.hpp"
#include "source/utils/EventHandler.hpp"
#include "source/Character.hpp"
#include "source/ClientPrefs.hpp"
#include "source/Conductor.hpp"
#include "source/DialogueBox.hpp"
#include "source/DiscordClient.hpp"
#include "source/HealthIcon.hpp"
#include "source/TambleLua.hpp"
#include "vlcvideo/VideoHandler.hpp"
#include "vlcvideo/VideoSprite.hpp"

using lumen::LumG;
using runtime::Dynamic;

namespace {

void resumeVideo(vlcvideo::VideoSprite* sprite) {
    if (sprite && sprite->bitmap) sprite->bitmap->resume();
}

template <class T>
void reactivate(const Dynamic& map) {
    if (!map.isMap()) return;
    for (auto& entry : map.smap().items)
        if (T* t = entry.second.as<T>()) t->active = true;
}

void reactivateTween(const Dynamic& tween) {
    if (lumen::LumTween* t = tween.as<lumen::LumTween>()) t->set_active(true);
}

}  // namespace

void PlayState::closeSubState() {
    // A close the request slot drops (a game-over screen stays) resumes nothing under it.
    const bool taken = takesSubState(nullptr);
    // First: its refusal (a game-over screen is not closed back into a dead screen) comes
    // before anything resumes.
    MusicBeatState::closeSubState();
    if (!taken) return;
    // What the pause took of the screen comes back with its close, before onResume may open
    // another sub-screen over it.
    if (updateBeforePause_) {
        std::tie(persistentUpdate, persistentDraw) = *updateBeforePause_;
        updateBeforePause_.reset();
    }
    if (paused) {
        frozen_ = false;
        if (LumG::sound->music && !startingSong) resyncVocals();
        if (pausedmidSongVideo) {
            resumeVideo(midSongVideo.get());
            resumeVideo(midSongVideo1.get());
            pausedmidSongVideo = false;
        }
        if (startTimer && !startTimer->finished) startTimer->active = true;
        if (finishTimer && !finishTimer->finished) finishTimer->active = true;
        if (songSpeedTween) songSpeedTween->set_active(true);
        for (Character* c : {static_cast<Character*>(boyfriend.get()), gf.get(), dad.get()})
            if (c) reactivateTween(c->colorTween);
        if (modchartTweens.isMap())
            for (auto& entry : modchartTweens.smap().items) reactivateTween(entry.second);
        reactivate<lumen::LumTimer>(modchartTimers);
        paused = false;
        callOnLuas("onResume", {});

        const std::string song = SONG.isRecord() ? SONG.rec().get("song").toString() : std::string();
        const std::string icon = iconP2 ? iconP2->getCharacter() : std::string();
        if (!startTimer || startTimer->finished)
            DiscordClient::changePresence(detailsText, song, icon, true,
                                          songLength - Conductor::songPosition - ClientPrefs::noteOffset, curPortrait);
        else
            DiscordClient::changePresence(detailsText, song, icon);
    }
}

void PlayState::destroy() {
    // onDestroy answers nothing the screen could act on: every script is stopped regardless.
    for (size_t i = 0; i < luaArray.size(); ++i) {
        // Held: a script's onDestroy may change the list, or destroy the screen again.
        const runtime::Ref<TambleLua> script = luaArray[i];
        if (!script) continue;
        script->call("onDestroy", {});
        script->stop();
    }
    luaArray.clear();
    TambleLua::endRemoved(this);
    TambleLua::iscript = nullptr;
    if (!ClientPrefs::controllerMode) unregisterKeyHandlers();
    lumen::LumAnimationController::globalSpeed = 1;
    if (LumG::sound && LumG::sound->music) LumG::sound->music->set_pitch(1);

    // The old-style box's callbacks name this screen; the box may outlive it in a cache.
    if (introDialogueBox) {
        introDialogueBox->finishThing = Dynamic();
        introDialogueBox->nextDialogueThing = Dynamic();
        introDialogueBox->skipDialogueThing = Dynamic();
    }
    MusicBeatState::destroy();
    releaseHeld();
}

// What the screen still holds once its members are gone: groups not in the member list,
// characters, maps of scripts' objects, the sound list's songs. Dropping them breaks the
// reference cycles through them (bars and closures name the screen).
void PlayState::releaseHeld() {
    if (LumG::sound && LumG::sound->get_list()) {
        if (vocals) {
            vocals->stop();
            LumG::sound->get_list()->remove(vocals.get(), true);
        }
    }
    boyfriendMap = dadMap = gfMap = Dynamic();
    boyfriendGroup = dadGroup = gfGroup = nullptr;
    dad = gf = nullptr;
    boyfriend = nullptr;
    notes = nullptr;
    // Notes name their neighbours and their hold pieces: only destroying them lets them go.
    for (const runtime::Ref<Note>& note : unspawnNotes)
        if (note) note->destroy();
    unspawnNotes.clear();
    eventNotes.clear();
    notesHeld.reset();
    eventsHeld.reset();
    runtimeShaders = Dynamic::stringMap();
    shaderTextsHeld.reset();
    strumLine = nullptr;
    strumLineNotes = opponentStrums = playerStrums = nullptr;
    grpNoteSplashes = nullptr;
    ratingsData.clear();
    scoreTxt = timeTxt = botplayTxt = nullptr;
    scoreTxtTween = songSpeedTween = cameraTwn = nullptr;
    healthBarBG = timeBarBG = nullptr;
    healthBar = timeBar = nullptr;
    iconP1 = iconP2 = nullptr;
    vocals = nullptr;
    startTimer = finishTimer = nullptr;
    countdownReady = countdownSet = countdownGo = nullptr;
    camFollow = nullptr;
    camFollowPos = nullptr;
    // Its lines name it: ended here even when a script took it out of the members.
    if (luaDebugGroup) luaDebugGroup->destroy();
    luaDebugGroup = nullptr;
    variables = modchartTweens = modchartSprites = modchartTimers = modchartSounds = modchartTexts = modchartSaves =
        Dynamic();
    eventHandler = nullptr;
    vireoDialogue = nullptr;
    introDialogueBox = nullptr;
    midSongVideo = midSongVideo1 = nullptr;
    endPreloads();
}

void PlayState::cancelMusicFadeTween() {
    if (!LumG::sound || !LumG::sound->music) return;
    lumen::LumSound* music = LumG::sound->music.get();
    if (music->fadeTween) music->fadeTween->cancel();
    music->fadeTween = nullptr;
}
