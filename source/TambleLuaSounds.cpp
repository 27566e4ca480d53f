// Music and sound effects started by scripts. A sound started with a tag is filed in
// TambleLua::modchartSounds until it ends, is stopped or is replaced; its natural end is
// announced to the scripts as onSoundFinished.
#include <memory>
#include <unordered_map>

#include "lumen/LumG.hpp"
#include "lumen/graphics/LumGraphic.hpp"
#include "platform/Sound.hpp"
#include "lumen/system/LumSound.hpp"
#include "lumen/system/frontEnds/SoundFrontEnd.hpp"
#include "lumen/tweens/LumTween.hpp"
#include "runtime/Reflect.hpp"
#include "source/CoolUtil.hpp"
#include "source/Paths.hpp"
#include "source/PlayState.hpp"
#include "source/TambleLua.hpp"
#include "source/TambleLuaBodies.hpp"

using lumen::LumG;
using lumen::LumSound;
using runtime::Args;
using runtime::Dynamic;

namespace tamblelua {
namespace {

// The play screen's sound tags; without a screen nothing is filed.
LumSound* tagged(const std::string& tag) { return byTag(&PlayState::modchartSounds, tag).as<LumSound>(); }

void unfile(const std::string& tag) {
    if (PlayState::instance) PlayState::instance->modchartSounds.smap().items.erase(tag);
}

LumSound* music() { return LumG::sound ? LumG::sound->music.get() : nullptr; }

// The tagged sound for a tag of at least one character, else the music.
LumSound* target(const std::string& tag) { return tag.empty() ? music() : tagged(tag); }

// Sent through the play screen to every script when there is one, else to the serving script.
void soundFinished(const std::string& tag) {
    if (PlayState* screen = PlayState::instance) screen->callOnLuas("onSoundFinished", {Dynamic(tag)});
    else if (TambleLua* host = servingHost()) host->call("onSoundFinished", {Dynamic(tag)});
}

double volumeArg(Args a, size_t i) { return arg(a, i).isNull() ? 1.0 : arg(a, i).toFloat(); }

Dynamic playMusic(Args a) {
    if (LumG::sound) LumG::sound->playMusic(Dynamic(Paths::music(argText(a, 0))), volumeArg(a, 1), arg(a, 2).toBool());
    return Dynamic();
}

Dynamic playSound(Args a) {
    if (!LumG::sound) return Dynamic();
    const Dynamic asset(Paths::sound(argText(a, 0)));
    const double volume = volumeArg(a, 1);
    std::string tag = argText(a, 2);
    if (tag.empty()) {
        LumG::sound->play(asset, volume);
        return Dynamic();
    }
    std::erase(tag, '.');
    if (LumSound* old = tagged(tag)) {
        old->onComplete = nullptr;  // replaced: no end is announced for it
        old->stop();
    }
    // A sound unfiled by a fade cancel still reports its end, but must not unfile a newer
    // sound filed under its tag since.
    auto self = std::make_shared<LumSound*>(nullptr);
    LumSound* sound = LumG::sound->play(asset, volume, false, nullptr, true, LumSound::Callback([tag, self] {
        if (tagged(tag) == *self) unfile(tag);
        soundFinished(tag);
    }));
    *self = sound;
    Dynamic* filed = screenMapToChange(&PlayState::modchartSounds);
    if (sound && filed) filed->smap().items[tag] = Dynamic(runtime::Ref<LumSound>(sound));
    return Dynamic();
}

// Stop, pause and resume take only tags of two characters or more.
LumSound* controlled(Args a) {
    const std::string tag = argText(a, 0);
    return tag.size() >= 2 ? tagged(tag) : nullptr;
}

Dynamic stopSound(Args a) {
    if (LumSound* s = controlled(a)) {
        const std::string tag = argText(a, 0);
        s->onComplete = nullptr;
        unfile(tag);
        s->stop();
    }
    return Dynamic();
}

Dynamic pauseSound(Args a) {
    if (LumSound* s = controlled(a)) s->pause();
    return Dynamic();
}

Dynamic resumeSound(Args a) {
    if (LumSound* s = controlled(a)) s->play();
    return Dynamic();
}

// Without music the music forms do nothing.
Dynamic soundFadeIn(Args a) {
    if (LumSound* s = target(argText(a, 0))) s->fadeIn(arg(a, 1).toFloat(), arg(a, 2).toFloat(), volumeArg(a, 3));
    return Dynamic();
}

Dynamic soundFadeOut(Args a) {
    if (LumSound* s = target(argText(a, 0))) s->fadeOut(arg(a, 1).toFloat(), arg(a, 2).toFloat());
    return Dynamic();
}

Dynamic soundFadeCancel(Args a) {
    const std::string tag = argText(a, 0);
    LumSound* s = target(tag);
    if (!s || !s->fadeTween) return Dynamic();
    s->fadeTween->cancel();
    s->fadeTween = nullptr;
    if (!tag.empty()) unfile(tag);
    return Dynamic();
}

Dynamic getSoundVolume(Args a) {
    LumSound* s = target(argText(a, 0));
    return Dynamic(s ? s->get_volume() : 0.0);
}

Dynamic setSoundVolume(Args a) {
    if (LumSound* s = target(argText(a, 0))) s->set_volume(arg(a, 1).toFloat());
    return Dynamic();
}

Dynamic getSoundTime(Args a) {
    const std::string tag = argText(a, 0);
    LumSound* s = tag.empty() ? nullptr : tagged(tag);
    return Dynamic(s ? s->get_time() : 0.0);
}

Dynamic setSoundTime(Args a) {
    const std::string tag = argText(a, 0);
    LumSound* s = tag.empty() ? nullptr : tagged(tag);
    if (!s) return Dynamic();
    const bool wasPlaying = s->get_playing();
    s->pause();
    s->set_time(arg(a, 1).toFloat());
    if (wasPlaying) s->play();
    return Dynamic();
}

Dynamic musicFadeIn(Args a) {
    if (LumSound* m = music()) m->fadeIn(arg(a, 0).toFloat(), arg(a, 1).toFloat(), volumeArg(a, 2));
    trace("musicFadeIn is deprecated! Use soundFadeIn instead.", 0xFFFFFFFF, true);
    return Dynamic();
}

Dynamic musicFadeOut(Args a) {
    if (LumSound* m = music()) m->fadeOut(arg(a, 0).toFloat(), arg(a, 1).toFloat());
    trace("musicFadeOut is deprecated! Use soundFadeOut instead.", 0xFFFFFFFF, true);
    return Dynamic();
}

Dynamic precacheSound(Args a) {
    CoolUtil::precacheSound(argText(a, 0));
    return Dynamic();
}

Dynamic precacheMusic(Args a) {
    CoolUtil::precacheMusic(argText(a, 0));
    return Dynamic();
}

Dynamic precacheImage(Args a) {
    Paths::returnGraphic(argText(a, 0));
    return Dynamic();
}
}  // namespace

const BodyTable& soundBodies() {
    static const BodyTable bodies = {
        {"playMusic", playMusic},
        {"playSound", playSound},
        {"stopSound", stopSound},
        {"pauseSound", pauseSound},
        {"resumeSound", resumeSound},
        {"soundFadeIn", soundFadeIn},
        {"soundFadeOut", soundFadeOut},
        {"soundFadeCancel", soundFadeCancel},
        {"getSoundVolume", getSoundVolume},
        {"setSoundVolume", setSoundVolume},
        {"getSoundTime", getSoundTime},
        {"setSoundTime", setSoundTime},
        {"musicFadeIn", musicFadeIn},
        {"musicFadeOut", musicFadeOut},
        {"precacheSound", precacheSound},
        {"precacheMusic", precacheMusic},
        {"precacheImage", precacheImage},
    };
    return bodies;
}

}  // namespace tamblelua
