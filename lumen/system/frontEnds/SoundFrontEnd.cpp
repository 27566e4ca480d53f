/*
 * Plays, recycles and ends the engine's sounds and turns key releases into volume changes. Effect
 * sounds pass through recycleSound, which reuses a dead list member or adds one, then through
 * loadHelper for volume, group and start; music has one object of its own outside the list. update
 * runs once a step: it delivers finished playbacks and loads, updates the sounds, then reads the
 * keys. The heard volume and mute are stored apart from the player's own, which follow only after
 * a volume key or a restored setting. The reflection block at the end repeats the C++ default
 * arguments for scripts.
 */
#include "lumen/system/frontEnds/SoundFrontEnd.hpp"

#include <algorithm>
#include <cmath>

#include "lumen/LumG.hpp"
#include "lumen/LumGame.hpp"
#include "lumen/group/LumGroup.hpp"
#include "lumen/input/LumInput.hpp"
#include "lumen/input/keyboard/LumKeyboard.hpp"
#include "lumen/system/LumSound.hpp"
#include "lumen/system/LumSoundGroup.hpp"
#include "lumen/system/SoundAssets.hpp"
#include "lumen/system/ui/LumSoundTray.hpp"
#include "lumen/util/LumSave.hpp"
#include "platform/Sound.hpp"
#include "platform/SoundChannel.hpp"
#include "runtime/ClassBuilder.hpp"
#include "runtime/Reflect.hpp"
#include "lumen/system/SoundReflect.hpp"

namespace lumen {

using runtime::Dynamic;
using runtime::Ref;

namespace {

// Answers false while there is no keyboard object, so the volume keys are simply idle then.
bool keyboardReleased(const std::vector<int32_t>& keys) {
    return LumG::keys && LumG::keys->checkKeyArrayState(keys, LumInputStatus::JUST_RELEASED);
}

}  // namespace

SoundFrontEnd::KeysReleased SoundFrontEnd::keysReleased = &keyboardReleased;

SoundFrontEnd::SoundFrontEnd()
    : defaultMusicGroup(runtime::make<LumSoundGroup>()),
      defaultSoundGroup(runtime::make<LumSoundGroup>()),
      list_(runtime::make<LumTypedGroup<LumSound>>(0)) {
    // No volumeHandler can be set at this point, so a restored volume is stored without a call to
    // one. With no bound save the field defaults stay: volume 1, not muted.
    loadSavedPrefs();
}

SoundFrontEnd::~SoundFrontEnd() = default;

LumSoundTray* SoundFrontEnd::get_soundTray() const { return LumG::game ? LumG::game->soundTray.get() : nullptr; }

// Clamps to 0..1, stores and returns the result. The handler hears the audible level, not the
// stored one: set_volume(0.7) while muted reports 0 but keeps 0.7 for the unmute.
double SoundFrontEnd::set_volume(double volume) {
    double v = std::clamp(volume, 0.0, 1.0);
    // NaN compares false with both bounds and so comes through clamp unchanged; it is turned into
    // silence here.
    if (std::isnan(v)) v = 0;
    if (volumeHandler) volumeHandler(muted ? 0 : v);
    volume_ = v;
    return v;
}

// Reuses the one music object from track to track, stopping it first if it is active. A null group
// means the default music group.
void SoundFrontEnd::playMusic(const Dynamic& asset, double volume, bool looped, LumSoundGroup* group) {
    if (!music) music = runtime::make<LumSound>();
    else if (music->active) music->stop();
    music->loadEmbedded(asset, looped);
    music->set_volume(volume);
    // Persistent music outlives destroy(false); only a forced destroy ends it.
    music->persist = true;
    music->set_group(group ? group : defaultMusicGroup.get());
    music->play();
}

// The first listed sound that does not exist and that nothing but the list and its group
// holds, revived; else a new one added. A dead sound that a screen or a script still keeps
// (an unloaded vocal track) stays theirs: handed out, their later calls would change the
// sound that plays.
Ref<LumSound> SoundFrontEnd::recycleSound() {
    for (const Ref<LumSound>& member : list_->members) {
        LumSound* s = member.get();
        if (!s || s->exists) continue;
        // One reference is the list's and one more the group's, if the sound has a group. A
        // grouped dead sound with a count of 2 is therefore free, while a count of 3 means someone
        // else still keeps it and it is passed over.
        const int32_t ownRefs = 1 + (s->get_group() ? 1 : 0);
        if (s->refCount() > ownRefs) continue;
        s->revive();
        return member;
    }
    return list_->recycleCreateObject(LumClass::of<LumSound>());
}

// Loads from the asset if there is one, else streams from the url; with neither it returns null
// before taking a sound from the list. When both are given the asset wins and the url is ignored.
LumSound* SoundFrontEnd::load(const Dynamic& asset, double volume, bool looped, LumSoundGroup* group, bool autoDestroy,
                              bool autoPlay, const std::optional<std::string>& url, Callback onComplete,
                              Callback onLoad) {
    if (asset.isNull() && !url) return nullptr;
    Ref<LumSound> sound = recycleSound();
    if (!asset.isNull()) {
        sound->loadEmbedded(asset, looped, autoDestroy, std::move(onComplete));
        loadHelper(sound.get(), volume, group, autoPlay);
        // An embedded asset is loaded by now, so onLoad runs before load returns, and only if a
        // platform sound came of it.
        if (onLoad && sound->platformSound()) onLoad();
    } else {
        Callback loaded = onLoad;
        // A stream has nothing to play until its data has arrived, so autoPlay moves into the load
        // callback. Playback is started before the caller's onLoad runs.
        if (autoPlay) {
            LumSound* s = sound.get();
            loaded = Callback([s, onLoad] {
                s->play();
                if (onLoad) onLoad();
            });
        }
        sound->loadStream(*url, looped, autoDestroy, std::move(onComplete), std::move(loaded));
        // autoPlay is left at false here: only volume and group are set, and the callback above
        // does the starting.
        loadHelper(sound.get(), volume, group);
    }
    return sound.get();
}

// Shared last step of load and play. The volume is set before playback starts, so the sound does
// not begin at the level left by its previous use; a null group means the default sound group.
LumSound* SoundFrontEnd::loadHelper(LumSound* sound, double volume, LumSoundGroup* group, bool autoPlay) {
    sound->set_volume(volume);
    if (autoPlay) sound->play();
    sound->set_group(group ? group : defaultSoundGroup.get());
    return sound;
}

// Accepts an id listed as either a sound or music, and gives null for an unknown id instead of
// asking for an asset that is not there.
Ref<platform::Sound> SoundFrontEnd::cache(const std::string& id) {
    if (SoundAssets::exists(id, SoundAssets::SOUND) || SoundAssets::exists(id, SoundAssets::MUSIC))
        return SoundAssets::getSound(id, true);
    return nullptr;
}

// Walks the ids listed as sounds only; assets listed just as music are left to be cached one at a
// time.
void SoundFrontEnd::cacheAll() {
    for (const std::string& id : SoundAssets::list(SoundAssets::SOUND)) cache(id);
}

// A string is taken as an asset id and resolved through cache; any other value goes to the sound
// as it is. Unlike load, this has no early return: an unknown id becomes a null asset, and a sound
// is still taken from the list and handed back.
LumSound* SoundFrontEnd::play(const Dynamic& asset, double volume, bool looped, LumSoundGroup* group, bool autoDestroy,
                              Callback onComplete) {
    Dynamic resolved = asset;
    if (asset.isString()) {
        Ref<platform::Sound> s = cache(asset.str());
        resolved = s ? Dynamic(Ref<runtime::Object>(s)) : Dynamic();
    }
    Ref<LumSound> sound = recycleSound();
    sound->loadEmbedded(resolved, looped, autoDestroy, std::move(onComplete));
    return loadHelper(sound.get(), volume, group, true);
}

LumSound* SoundFrontEnd::stream(const std::string& url, double volume, bool looped, LumSoundGroup* group,
                                bool autoDestroy, Callback onComplete, Callback onLoad) {
    // The null asset steers load into its url branch, and autoPlay is true, so the sound starts
    // once its data is in.
    return load(Dynamic(), volume, looped, group, autoDestroy, true, url, std::move(onComplete), std::move(onLoad));
}

// Pauses the music and the listed sounds that both exist and are active. The list is walked by
// index with its length read anew, so a change to it during the walk does not invalidate an
// iterator.
void SoundFrontEnd::pause() {
    if (music && music->exists && music->active) music->pause();
    for (size_t i = 0; i < list_->members.size(); ++i) {
        LumSound* s = list_->members[i].get();
        if (s && s->exists && s->active) s->pause();
    }
}

// Asks every existing sound, active or not, unlike pause, which skips inactive ones.
void SoundFrontEnd::resume() {
    if (music && music->exists) music->resume();
    for (size_t i = 0; i < list_->members.size(); ++i) {
        LumSound* s = list_->members[i].get();
        if (s && s->exists) s->resume();
    }
}

void SoundFrontEnd::destroy(bool forceDestroy) {
    if (music && (forceDestroy || !music->persist)) {
        destroySound(music.get());
        // Dropping the reference makes the next playMusic create a fresh object instead of loading
        // into the destroyed one.
        music = nullptr;
    }
    for (size_t i = 0; i < list_->members.size(); ++i) {
        LumSound* s = list_->members[i].get();
        // The loop itself takes nothing out of the list, so the slots stay there for recycleSound.
        if (s && (forceDestroy || !s->persist)) destroySound(s);
    }
}

// Must use the same test as destroy: a condition changed in one has to change in the other, or the
// answer no longer matches what is ended.
std::vector<const runtime::Object*> SoundFrontEnd::endedByDestroy(bool forceDestroy) const {
    std::vector<const runtime::Object*> out;
    if (music && (forceDestroy || !music->persist)) out.push_back(music.get());
    for (const auto& s : list_->members)
        if (s && (forceDestroy || !s->persist)) out.push_back(s.get());
    return out;
}

void SoundFrontEnd::destroySound(LumSound* sound) {
    if (!sound) return;
    // Leaving the groups may drop references to the sound, so this one keeps it alive until
    // destroy has returned.
    Ref<LumSound> keep(sound);
    defaultMusicGroup->remove(sound);
    defaultSoundGroup->remove(sound);
    sound->destroy();
}

// volume_ is untouched by muting: at 0.6 the handler hears 0 on mute and 0.6 again on unmute.
void SoundFrontEnd::toggleMuted() {
    muted = !muted;
    if (volumeHandler) volumeHandler(muted ? 0 : volume_);
    showSoundTray(true);
}

void SoundFrontEnd::changeVolume(double amount) {
    // Any volume step also unmutes, and it does so before set_volume so that the handler hears the
    // new level and not 0. From a muted 0.5, a step of 0.1 gives an audible 0.6; from 0.95 it is
    // clamped to 1.
    muted = false;
    set_volume(volume_ + amount);
    showSoundTray(amount > 0);
}

void SoundFrontEnd::showSoundTray(bool up) {
    if (LumSoundTray* tray = get_soundTray(); tray && soundTrayEnabled) tray->show(up);
}

// An empty key list switches its action off, as does a null keysReleased.
bool SoundFrontEnd::released(const std::vector<int32_t>& keys) const {
    return keysReleased && !keys.empty() && keysReleased(keys);
}

void SoundFrontEnd::update(double elapsed) {
    // Ends of playbacks and finished stream loads arrive here, on the main thread.
    platform::SoundChannel::dispatchCompletions();
    LumSound::dispatchLoads();
    if (music && music->active) music->update(elapsed);
    if (list_ && list_->active) list_->update(elapsed);
    // At most one action is taken per step: mute wins over up, and up over down.
    if (released(muteKeys)) toggleMuted();
    else if (released(volumeUpKeys)) changeVolume(0.1);
    else if (released(volumeDownKeys)) changeVolume(-0.1);
    else return;
    // Reached only after a key acted, which makes the current state the player's own. If a script
    // had set 0.3 and the player then steps up, 0.4 becomes the player's volume.
    playerVolume_ = volume_;
    playerMuted_ = muted;
}

// Keeps the clamped result, so a saved 1.5 is remembered as 1.
void SoundFrontEnd::restorePlayerVolume(double volume) { playerVolume_ = set_volume(volume); }

void SoundFrontEnd::restorePlayerMuted(bool mute) {
    muted = mute;
    playerMuted_ = mute;
}

// Passed to every listed sound, existing or not, so each decides for itself what losing focus
// means.
void SoundFrontEnd::onFocusLost() {
    if (music) music->onFocusLost();
    for (size_t i = 0; i < list_->members.size(); ++i)
        if (LumSound* s = list_->members[i].get()) s->onFocusLost();
}

void SoundFrontEnd::onFocus() {
    if (music) music->onFocus();
    for (size_t i = 0; i < list_->members.size(); ++i)
        if (LumSound* s = list_->members[i].get()) s->onFocus();
}

// A setting that reads back as null is skipped, leaving the current value in place; volume and
// mute are independent of each other.
void SoundFrontEnd::loadSavedPrefs() {
    LumSave* save = LumG::save.get();
    if (!save || !save->isBound()) return;
    const Dynamic v = runtime::Reflect::field(save->data, "volume");
    if (!v.isNull()) restorePlayerVolume(v.toFloat());
    const Dynamic m = runtime::Reflect::field(save->data, "mute");
    if (!m.isNull()) restorePlayerMuted(m.toBool());
}

}  // namespace lumen

namespace lumen::sound_reflect {

// Anything but an array gives an empty list, which released treats as no keys, so a script can
// assign null to disable a volume key action.
std::vector<int32_t> keysFromDynamic(const runtime::Dynamic& value) {
    std::vector<int32_t> keys;
    if (!value.isArray()) return keys;
    for (const runtime::Dynamic& k : value.arr().items) keys.push_back(k.toInt());
    return keys;
}

}  // namespace lumen::sound_reflect

using lumen::LumSoundGroup;
using lumen::SoundFrontEnd;
using lumen::scriptArg;
using lumen::sound_reflect::boolAt;
using lumen::sound_reflect::callbackAt;
using lumen::sound_reflect::callableToDynamic;
using lumen::sound_reflect::numAt;
using lumen::sound_reflect::keysFromDynamic;
using lumen::sound_reflect::keysToDynamic;
using runtime::arg;
using runtime::Args;
using runtime::Dynamic;

namespace {

// A null result is passed on as it is and lets the called method pick its default group.
LumSoundGroup* groupAt(Args a, size_t i) { return scriptArg(a, i).as<LumSoundGroup>(); }

// One template serves the three key lists. The setter stores a new vector, so edits a script later
// makes to the array it assigned do not reach the field until it is assigned again.
template <std::vector<int32_t> SoundFrontEnd::*Keys>
void keysField(runtime::ClassBuilder<SoundFrontEnd>& b, const char* name) {
    b.field(
        name, [](SoundFrontEnd& f) { return keysToDynamic(f.*Keys); },
        [](SoundFrontEnd& f, const Dynamic& v) { f.*Keys = keysFromDynamic(v); });
}

}  // namespace

RT_REFLECT(SoundFrontEnd, "lumen.system.frontEnds.SoundFrontEnd", void) {
    SoundFrontEnd::staticClass().setOneOfAKind();  // LumG's own, made once as the game starts
    b.field("music", &SoundFrontEnd::music, runtime::mayBeNull)
        .field("muted", &SoundFrontEnd::muted)
        .field<SoundFrontEnd::VolumeHandler>(
            "volumeHandler", [](SoundFrontEnd& f) { return callableToDynamic(f.volumeHandler); },
            [](SoundFrontEnd& f, const Dynamic& v) { f.volumeHandler = SoundFrontEnd::VolumeHandler::fromDynamic(v); },
            runtime::mayBeNull);
    keysField<&SoundFrontEnd::volumeUpKeys>(b, "volumeUpKeys");
    keysField<&SoundFrontEnd::volumeDownKeys>(b, "volumeDownKeys");
    keysField<&SoundFrontEnd::muteKeys>(b, "muteKeys");
    b.field("soundTrayEnabled", &SoundFrontEnd::soundTrayEnabled)
        .field("defaultMusicGroup", &SoundFrontEnd::defaultMusicGroup, runtime::readOnly)
        .field("defaultSoundGroup", &SoundFrontEnd::defaultSoundGroup, runtime::readOnly)
        .property("soundTray", &SoundFrontEnd::get_soundTray)
        .property("list", &SoundFrontEnd::get_list)
        .property("volume", &SoundFrontEnd::get_volume, &SoundFrontEnd::set_volume)
        .rawMethod("playMusic",
                   [](SoundFrontEnd& f, Args a) {
                       f.playMusic(scriptArg(a, 0), numAt(a, 1, 1), boolAt(a, 2, true), groupAt(a, 3));
                       return Dynamic();
                   })
        .rawMethod("load",
                   [](SoundFrontEnd& f, Args a) {
                       std::optional<std::string> url;
                       if (!scriptArg(a, 6).isNull()) url = scriptArg(a, 6).toString();
                       return Dynamic::instance(f.load(scriptArg(a, 0), numAt(a, 1, 1), boolAt(a, 2, false), groupAt(a, 3),
                                                       boolAt(a, 4, false), boolAt(a, 5, false), url, callbackAt(a, 7),
                                                       callbackAt(a, 8)));
                   })
        .rawMethod("play",
                   [](SoundFrontEnd& f, Args a) {
                       // autoDestroy defaults to true here and in stream but to false in load, as
                       // in the C++ declarations; the two sets of defaults have to be changed
                       // together.
                       return Dynamic::instance(f.play(scriptArg(a, 0), numAt(a, 1, 1), boolAt(a, 2, false), groupAt(a, 3),
                                                       boolAt(a, 4, true), callbackAt(a, 5)));
                   })
        .rawMethod("stream",
                   [](SoundFrontEnd& f, Args a) {
                       return Dynamic::instance(f.stream(scriptArg(a, 0).isNull() ? "" : scriptArg(a, 0).toString(), numAt(a, 1, 1),
                                                         boolAt(a, 2, false), groupAt(a, 3), boolAt(a, 4, true),
                                                         callbackAt(a, 5), callbackAt(a, 6)));
                   })
        .method("cache", &SoundFrontEnd::cache, arg("embeddedSound"))
        .method("cacheAll", &SoundFrontEnd::cacheAll)
        .method("pause", &SoundFrontEnd::pause)
        .method("resume", &SoundFrontEnd::resume)
        .method("update", &SoundFrontEnd::update, arg("elapsed"))
        .method("destroy", &SoundFrontEnd::destroy, arg("forceDestroy", false))
        .method("destroySound", &SoundFrontEnd::destroySound, arg("sound"))
        .ends("destroySound",
              [](SoundFrontEnd&, runtime::Args a) {
                  // Names the argument as the object the call ends; a call without arguments
                  // yields a single null entry.
                  return std::vector<const runtime::Object*>{a.empty() ? nullptr : a[0].as<lumen::LumSound>()};
              })
        .method("toggleMuted", &SoundFrontEnd::toggleMuted)
        .method("changeVolume", &SoundFrontEnd::changeVolume, arg("Amount"))
        .method("showSoundTray", &SoundFrontEnd::showSoundTray, arg("up", false))
        .method("onFocusLost", &SoundFrontEnd::onFocusLost)
        .method("onFocus", &SoundFrontEnd::onFocus)
        .method("loadSavedPrefs", &SoundFrontEnd::loadSavedPrefs);
}
