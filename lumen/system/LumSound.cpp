/*
 * Plays one sound through a platform channel and keeps its volume, pan, position and end under
 * control. A load method resets the object, sets _sound and calls init, which makes it exist; play
 * then opens a channel through startSound. While a channel is open, update reads the position,
 * applies distance and pan, and ends playback at endTime. The natural end and endTime both lead to
 * stopped, which loops or cleans up. Streams report their load later, when dispatchLoads runs.
 */
#include "lumen/system/LumSound.hpp"

#include <algorithm>
#include <vector>

#include "lumen/LumG.hpp"
#include "lumen/LumObject.hpp"
#include "lumen/graphics/ClassRefConv.hpp"
#include "lumen/math/LumPoint.hpp"
#include "lumen/system/LumSoundGroup.hpp"
#include "lumen/system/SoundAssets.hpp"
#include "lumen/system/SoundReflect.hpp"
#include "lumen/system/frontEnds/SoundFrontEnd.hpp"
#include "lumen/tweens/LumTween.hpp"
#include "lumen/tweens/misc/NumTween.hpp"
#include "lumen/util/LabelValuePair.hpp"
#include "lumen/util/LumStringUtil.hpp"
#include "platform/Sound.hpp"
#include "platform/SoundChannel.hpp"
#include "runtime/ClassBuilder.hpp"
#include "runtime/ClassInfo.hpp"
#include "runtime/Trace.hpp"

namespace lumen {

using runtime::Dynamic;
using runtime::Ref;

namespace {

// Streams opened since the last engine step, waiting for their load callback.
std::vector<Ref<LumSound>>& pendingLoads() {
    // The references keep a sound alive until dispatchLoads has handled it, even if its owner lets
    // go first.
    static std::vector<Ref<LumSound>> list;
    return list;
}

std::string pathOfUrl(const std::string& url) {
    constexpr std::string_view scheme = "file://";
    return url.compare(0, scheme.size(), scheme) == 0 ? url.substr(scheme.size()) : url;
}

}  // namespace

LumSound::LumSound() {
    _alreadyPaused = false;
    _volumeAdjust = 1;
    _pitch = 1;
    _length = 0;
    _time = 0;
    loopTime = 0;
    // reset runs destroy, so a new sound does not exist yet and play does nothing until init has
    // run.
    reset();
}

LumSound::~LumSound() {
    // The fade's function points at this sound.
    if (fadeTween) fadeTween->cancel();
    if (_channel) {
        // The completion function holds a plain pointer to this sound, so it is cleared before the
        // channel is stopped.
        _channel->setOnComplete(nullptr);
        _channel->stop();
    }
    if (group_) {
        // The list is edited directly because set_group would take a new reference to an object
        // already being destroyed.
        auto& s = group_->sounds;
        s.erase(std::remove_if(s.begin(), s.end(), [&](const Ref<LumSound>& m) { return m.get() == this; }), s.end());
    }
}

LumSoundGroup* LumSound::set_group(LumSoundGroup* group) {
    if (group != group_) {
        LumSoundGroup* old = group_;
        // The references keep both groups and the sound alive while the lists change, as removal
        // may drop the last one.
        Ref<LumSoundGroup> keepOld(old), keepNew(group);
        Ref<LumSound> keep(this);
        // Set before the lists change, so a nested call for the same group stops at the comparison
        // above.
        group_ = group;
        if (old) old->remove(this);
        if (group) group->add(this);
        // The group's volume is a factor of the final volume, so it has to be computed again.
        updateTransform();
    }
    return group;
}

double LumSound::get_pan() const { return _transform ? _transform->pan : 0; }

double LumSound::set_volume(double volume) {
    _volume = std::clamp(volume, 0.0, 1.0);
    // std::clamp lets NaN through, as each comparison with it is false; NaN is the only value not
    // equal to itself.
    if (!(_volume == _volume)) _volume = 0;  // NaN
    updateTransform();
    // Returns the argument, not the stored value: setting 1.5 stores 1 and returns 1.5.
    return volume;
}

// An open channel gets the new pitch at the next updateTransform, which update calls on each step.
double LumSound::set_pitch(double pitch) { return _pitch = pitch; }

double LumSound::set_pan(double pan) {
    // A destroyed sound has no transform until it is loaded again.
    if (_transform) _transform->pan = pan;
    return pan;
}

double LumSound::set_time(double time) {
    // A playing sound is restarted at the new position. A paused one only stores it, and resume
    // starts there. For a stopped one, play overwrites it with its own start time.
    if (get_playing()) {
        cleanup(false, true);
        startSound(time);
    }
    return _time = time;
}

void LumSound::updateTransform() {
    if (!_transform) return;
    const SoundFrontEnd* front = LumG::sound.get();
    const double master = front ? (front->muted ? 0 : 1) * front->get_volume() : 1;
    // All factors multiply: a master of 0.5, a group of 0.8, an own volume of 1 and a distance
    // factor of 0.5 give 0.2. Muting makes the product 0 and leaves the stored volumes alone.
    _transform->volume = master * (group_ ? group_->get_volume() : 1) * _volume * _volumeAdjust;
    if (_channel) {
        _channel->setSoundTransform(*_transform);
        _channel->setPitch(_pitch);
    }
}

void LumSound::update(double elapsed) {
    if (!_channel) return;
    _time = _channel->position();

    double factor = 1;
    if (_target) {
        Ref<LumPoint> at = _target->getPosition();
        Ref<LumPoint> self = LumPoint::get(x, y);
        const double distance = at->distanceTo(self.get());
        // A radius of 0 has no fall-off zone: anywhere but the target's own point is silent.
        const double ratio = _radius > 0 ? distance / _radius : (distance > 0 ? 1 : 0);
        // Volume falls in a straight line to 0 at the radius: at distance 50 with radius 200 the
        // ratio is 0.25 and the factor 0.75.
        factor = 1 - std::clamp(ratio, 0.0, 1.0);
        if (_proximityPan && _transform) {
            // Negative when the sound is left of the target, so 50 to the left with radius 200
            // pans to -0.25.
            const double dx = x - at->x;
            _transform->pan = _radius > 0 ? std::clamp(dx / _radius, -1.0, 1.0) : (dx > 0 ? 1 : dx < 0 ? -1 : 0);
        }
        // Both points are handed back once the distance and pan are done; neither may be used
        // after this.
        at->put();
        self->put();
    }
    // Without a target the factor is 1, so an earlier fall-off does not linger.
    _volumeAdjust = factor;
    updateTransform();
    if (!_channel) return;

    const double out = outputVolume();
    if (out > 0) {
        // Dividing by the output volume makes the amplitude independent of it: a peak of 0.2 at
        // volume 0.5 reads as 0.4. Silence is handled apart to avoid dividing by 0.
        amplitudeLeft = _channel->leftPeak() / out;
        amplitudeRight = _channel->rightPeak() / out;
        amplitude = (amplitudeLeft + amplitudeRight) * 0.5;
    } else {
        amplitudeLeft = amplitudeRight = amplitude = 0;
    }
    // An early end takes the same path as the channel's own completion, including onComplete and
    // looping.
    if (endTime && _time >= *endTime) stopped();
}

platform::SampleBuffer LumSound::decodedSamples() const {
    return _sound ? _sound->decodedSamples() : platform::SampleBuffer{};
}

// Overwrites _channel without stopping an earlier one, so callers must have cleaned up or know
// that nothing is playing.
void LumSound::startSound(double startTime) {
    if (!_sound) return;
    _time = startTime;
    _paused = false;
    _channel = _sound->play(_time, _transform.value_or(platform::SoundTransform{}));
    if (_channel) {
        // Captures a plain pointer; cleanup, destroy and the destructor clear it before they drop
        // the channel.
        _channel->setOnComplete([this] { stopped(); });
        active = true;
        _channel->setPitch(_pitch);
    } else {
        // Without a channel the sound stops existing, and play ignores it until init runs again.
        exists = false;
        active = false;
    }
}

LumSound* LumSound::play(bool forceRestart, double startTime, std::optional<double> end) {
    if (!exists) return this;
    // cleanup also clears the paused state, so a forced restart begins at startTime. A paused
    // sound without force continues at its stored position and ignores startTime.
    if (forceRestart) cleanup(false, true);
    else if (get_playing()) return this;
    if (_paused) resume();
    else startSound(startTime);
    // Each start replaces the end time, so leaving the argument out clears the value set by init
    // and the sound runs to its natural end.
    endTime = end;
    return this;
}

LumSound* LumSound::resume() {
    if (_paused) startSound(_time);
    return this;
}

LumSound* LumSound::pause() {
    if (!_channel) return this;
    // The position must be read before cleanup drops the channel. cleanup is then told to keep it,
    // along with the paused flag, for resume.
    _time = _channel->position();
    _paused = true;
    cleanup(false, false);
    return this;
}

LumSound* LumSound::stop() {
    cleanup(autoDestroy, true);
    return this;
}

void LumSound::stopped() {
    // onComplete may release the last outside reference, and the members are still needed after
    // it.
    Ref<LumSound> keep(this);
    if (onComplete) onComplete();
    // Read after onComplete, so the callback can still turn looping on or off.
    if (looped) {
        cleanup(false);
        // Repeats start at loopTime, not at the first start position. endTime is passed on because
        // play would otherwise clear it.
        play(false, loopTime, endTime);
    } else {
        cleanup(autoDestroy);
    }
}

// With destroySound it resets everything, including the loaded sound. Otherwise it only releases
// the channel, and the sound can be played again.
void LumSound::cleanup(bool destroySound, bool resetPosition) {
    if (destroySound) {
        reset();
        return;
    }
    if (_channel) {
        _channel->setOnComplete(nullptr);
        _channel->stop();
        _channel = nullptr;
    }
    active = false;
    if (resetPosition) {
        _time = 0;
        _paused = false;
    }
}

// Back to defaults, with nothing loaded. The transform is made again after destroy has dropped it,
// so pan can be set before the next load. The group is left as it is.
void LumSound::reset() {
    destroy();
    x = y = 0;
    _time = 0;
    _paused = false;
    _volume = 1;
    _pitch = 1;
    _volumeAdjust = 1;
    looped = false;
    loopTime = 0;
    endTime = 0.0;
    _target = nullptr;
    _radius = 0;
    _proximityPan = false;
    visible = false;
    amplitude = amplitudeLeft = amplitudeRight = 0;
    autoDestroy = false;
    if (!_transform) _transform.emplace();
    _transform->pan = 0;
}

void LumSound::destroy() {
    _transform.reset();
    exists = false;
    active = false;
    _target = nullptr;
    name.reset();
    artist.reset();
    if (_channel) {
        _channel->setOnComplete(nullptr);
        _channel->stop();
        _channel = nullptr;
    }
    _sound = nullptr;
    // Clearing the flag makes dispatchLoads skip an entry that is still queued for this sound.
    loadPending_ = false;
    pendingLoad_ = nullptr;
    onComplete = nullptr;
    LumBasic::destroy();
}

void LumSound::kill() {
    LumBasic::kill();
    cleanup(false);
}

// The last step of both load methods. It needs _sound in place, since the length and the default
// end time come from it.
LumSound* LumSound::init(bool loop, bool autoDestroySound, Callback complete) {
    looped = loop;
    autoDestroy = autoDestroySound;
    updateTransform();
    exists = true;
    onComplete = std::move(complete);
    _length = _sound ? _sound->length() : 0;
    endTime = _length;
    return this;
}

LumSound* LumSound::loadEmbedded(const Dynamic& asset, bool loop, bool autoDestroySound, Callback complete) {
    // A null asset returns before the cleanup, so the current sound is kept.
    if (asset.isNull()) return this;
    cleanup(true);
    // The asset may be a sound object, a class to construct or an asset id. If none of them yields
    // a sound, init still makes the object exist, with length 0, and startSound then does nothing.
    if (platform::Sound* s = asset.as<platform::Sound>()) {
        _sound = Ref<platform::Sound>(s);
    } else if (asset.isClass()) {
        const runtime::ClassInfo* cls = asset.classInfo();
        Ref<runtime::Object> made = cls && cls->canConstruct() ? cls->createInstance({}) : nullptr;
        _sound = Ref<platform::Sound>(dynamic_cast<platform::Sound*>(made.get()));
    } else if (asset.isString()) {
        const std::string& id = asset.str();
        if (SoundAssets::exists(id, SoundAssets::SOUND) || SoundAssets::exists(id, SoundAssets::MUSIC))
            _sound = SoundAssets::getSound(id);
    }
    return init(loop, autoDestroySound, std::move(complete));
}

LumSound* LumSound::loadStream(const std::string& url, bool loop, bool autoDestroySound, Callback complete,
                               Callback onLoad) {
    cleanup(true);
    std::string error;
    _sound = platform::Sound::openStream(pathOfUrl(url), &error);
    if (!_sound) RT_TRACE(Dynamic("[WARNING] " + error));
    // Stored after cleanup, which would have cleared it. If opening fails, nothing is queued and
    // onLoad is not called.
    pendingLoad_ = std::move(onLoad);
    loadPending_ = _sound != nullptr;
    _length = 0;
    // The length counts from the load's completion, at the next step.
    Ref<platform::Sound> opened = _sound;
    // Hidden from init so that _length and endTime both start at 0; dispatchLoads fills in the
    // length later.
    _sound = nullptr;
    init(loop, autoDestroySound, std::move(complete));
    _sound = opened;
    if (loadPending_) pendingLoads().emplace_back(this);
    return this;
}

void LumSound::dispatchLoads() {
    if (pendingLoads().empty()) return;
    std::vector<Ref<LumSound>> due;
    // Swapping first lets a callback open another stream: it joins the new queue and waits for the
    // next call, without disturbing this loop.
    due.swap(pendingLoads());
    for (const Ref<LumSound>& s : due) {
        // A sound loaded twice before this runs is queued twice; the first entry clears the flag,
        // so the second is skipped and only the latest onLoad runs.
        if (!s->loadPending_) continue;  // reloaded or reset meanwhile
        s->loadPending_ = false;
        s->_length = s->_sound ? s->_sound->length() : 0;
        s->gotID3();
        // Moved out before the call, so the callback may load this sound again and store a new
        // function.
        Callback cb = std::move(s->pendingLoad_);
        if (cb) cb();
    }
}

void LumSound::gotID3() {
    if (!_sound) return;
    // An empty tag leaves the earlier value in place.
    if (!_sound->title().empty()) name = _sound->title();
    if (!_sound->artist().empty()) artist = _sound->artist();
}

// Only stores the settings; volume and pan follow at the next update with an open channel. A null
// target turns the distance effect off.
LumSound* LumSound::proximity(double px, double py, LumObject* target, double radius, bool pan) {
    x = px;
    y = py;
    _target = Ref<LumObject>(target);
    _radius = radius;
    _proximityPan = pan;
    return this;
}

void LumSound::setPosition(double px, double py) {
    x = px;
    y = py;
}

LumSound* LumSound::fadeIn(double duration, double from, double to, TweenCallback complete) {
    // A paused sound is resumed by this, since play continues from the stored position.
    if (!get_playing()) play();
    if (fadeTween) fadeTween->cancel();
    Ref<LumSound> self(this);
    TweenOptions options;
    options.onComplete = std::move(complete);
    fadeTween = LumTween::num(from, to, duration, options, [this](double v) { volumeTween(v); });
    return this;
}

LumSound* LumSound::fadeOut(double duration, std::optional<double> to, TweenCallback complete) {
    if (fadeTween) fadeTween->cancel();
    TweenOptions options;
    options.onComplete = std::move(complete);
    // Starts at the current volume, so a fade that interrupts another one does not jump.
    fadeTween = LumTween::num(_volume, to.value_or(0), duration, options, [this](double v) { volumeTween(v); });
    return this;
}

void LumSound::onFocusLost() {
    // Remembers a pause made before focus was lost, so onFocus does not undo it. A stopped sound
    // is not marked as paused, so resume leaves it alone.
    _alreadyPaused = _paused;
    pause();
}

void LumSound::onFocus() {
    if (!_alreadyPaused) resume();
}

std::string LumSound::toString() const {
    return LumStringUtil::getDebugString({LabelValuePair::weak("playing", get_playing()), LabelValuePair::weak("time", _time),
                                          LabelValuePair::weak("length", _length), LabelValuePair::weak("volume", _volume),
                                          LabelValuePair::weak("pitch", _pitch)});
}

}  // namespace lumen

using lumen::LumObject;
using lumen::LumSound;
using lumen::LumSoundGroup;
using lumen::scriptArg;
using lumen::sound_reflect::boolAt;
using lumen::sound_reflect::callbackAt;
using lumen::sound_reflect::callableToDynamic;
using lumen::sound_reflect::numAt;
using runtime::arg;
using runtime::Args;
using runtime::Dynamic;
using runtime::opt;

// Scripts set pitch within kMinRate and kMaxRate, while set_pitch itself applies no limit to C++
// callers.
RT_REFLECT(LumSound, "lumen.system.LumSound", lumen::LumBasic) {
    b.field("x", &LumSound::x)
        .field("y", &LumSound::y)
        .field("persist", &LumSound::persist)
        .field("name", &LumSound::name)
        .field("artist", &LumSound::artist)
        .field("amplitude", &LumSound::amplitude)
        .field("amplitudeLeft", &LumSound::amplitudeLeft)
        .field("amplitudeRight", &LumSound::amplitudeRight)
        .field("autoDestroy", &LumSound::autoDestroy)
        .field<LumSound::Callback>(
            "onComplete", [](LumSound& s) { return callableToDynamic(s.onComplete); },
            [](LumSound& s, const Dynamic& v) { s.onComplete = LumSound::Callback::fromDynamic(v); }, runtime::mayBeNull)
        .field("looped", &LumSound::looped)
        .field("loopTime", &LumSound::loopTime)
        .field("endTime", &LumSound::endTime)
        .field("fadeTween", &LumSound::fadeTween)
        .field("_paused", &LumSound::_paused)
        .field("_volume", &LumSound::_volume)
        .field("_time", &LumSound::_time)
        .field("_length", &LumSound::_length)
        .field("_pitch", &LumSound::_pitch, runtime::within(lumen::LumG::kMinRate, lumen::LumG::kMaxRate))
        .field("_volumeAdjust", &LumSound::_volumeAdjust)
        .field("_target", &LumSound::_target)
        .field("_radius", &LumSound::_radius)
        .field("_proximityPan", &LumSound::_proximityPan)
        .field("_alreadyPaused", &LumSound::_alreadyPaused)
        .property("group", &LumSound::get_group, &LumSound::set_group, runtime::mayBeNull)
        .property("playing", &LumSound::get_playing)
        .property("volume", &LumSound::get_volume, &LumSound::set_volume)
        .property("pitch", &LumSound::get_pitch, &LumSound::set_pitch,
                  runtime::within(lumen::LumG::kMinRate, lumen::LumG::kMaxRate))
        .property("pan", &LumSound::get_pan, &LumSound::set_pan)
        .property("time", &LumSound::get_time, &LumSound::set_time)
        .property("length", &LumSound::get_length)
        .method("reset", &LumSound::reset)
        .method("destroy", &LumSound::destroy)
        .method("kill", &LumSound::kill)
        .method("update", &LumSound::update, arg("elapsed"))
        .rawMethod("loadEmbedded",
                   [](LumSound& s, Args a) {
                       return Dynamic::instance(
                           s.loadEmbedded(scriptArg(a, 0), boolAt(a, 1, false), boolAt(a, 2, false), callbackAt(a, 3)));
                   })
        .rawMethod("loadStream",
                   [](LumSound& s, Args a) {
                       // A null url becomes an empty string here instead of being turned into
                       // text.
                       return Dynamic::instance(s.loadStream(scriptArg(a, 0).isNull() ? "" : scriptArg(a, 0).toString(),
                                                             boolAt(a, 1, false), boolAt(a, 2, false), callbackAt(a, 3),
                                                             callbackAt(a, 4)));
                   })
        .rawMethod("init",
                   [](LumSound& s, Args a) {
                       return Dynamic::instance(s.init(boolAt(a, 0, false), boolAt(a, 1, false), callbackAt(a, 2)));
                   })
        .method("proximity", &LumSound::proximity, arg("x"), arg("y"), arg("targetObject"), arg("radius"),
                arg("pan", true))
        .method("setPosition", &LumSound::setPosition, arg("x", 0.0), arg("y", 0.0))
        .method("play", &LumSound::play, arg("forceRestart", false), arg("startTime", 0.0), opt("endTime"))
        .method("resume", &LumSound::resume)
        .method("pause", &LumSound::pause)
        .method("stop", &LumSound::stop)
        .rawMethod("fadeIn",
                   [](LumSound& s, Args a) {
                       return Dynamic::instance(s.fadeIn(numAt(a, 0, 1), numAt(a, 1, 0), numAt(a, 2, 1),
                                                         LumSound::TweenCallback::fromDynamic(scriptArg(a, 3))));
                   })
        .rawMethod("fadeOut",
                   [](LumSound& s, Args a) {
                       return Dynamic::instance(s.fadeOut(numAt(a, 0, 1), numAt(a, 1, 0),
                                                          LumSound::TweenCallback::fromDynamic(scriptArg(a, 2))));
                   })
        .method("getActualVolume", &LumSound::getActualVolume)
        .method("updateTransform", &LumSound::updateTransform)
        .method("onFocusLost", &LumSound::onFocusLost)
        .method("onFocus", &LumSound::onFocus)
        .method("toString", &LumSound::toString);
}
