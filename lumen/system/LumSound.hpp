#pragma once
// One playable sound: a platform sound plus, while it plays, its channel. Adds its own
// volume, pitch and pan, looping from a loop time, an end time, fades, distance fall-off to
// a target, amplitude readings, one sound group and the persist flag. Times in ms.
// States: unloaded (exists false), loaded, playing (a channel, active), paused.

#include <optional>
#include <string>

#include "lumen/LumBasic.hpp"
#include "platform/SoundTransform.hpp"
#include "runtime/Callable.hpp"
#include "runtime/Dynamic.hpp"

namespace platform {
class Sound;
class SoundChannel;
struct SampleBuffer;
}  // namespace platform

namespace lumen {

class LumObject;
class LumSoundGroup;
class LumTween;

class LumSound : public LumBasic {
    RT_CLASS(LumSound)
public:
    using Callback = runtime::Callable<void()>;
    using TweenCallback = runtime::Callable<void(LumTween*)>;

    LumSound();
    ~LumSound() override;

    // ---- public fields, in declaration order ----
    double x = 0, y = 0;
    bool persist = false;
    std::optional<std::string> name;
    std::optional<std::string> artist;
    double amplitude = 0;
    double amplitudeLeft = 0, amplitudeRight = 0;
    bool autoDestroy = false;
    Callback onComplete;
    bool looped = false;
    double loopTime = 0;
    std::optional<double> endTime = 0.0;
    runtime::Ref<LumTween> fadeTween;

    // ---- properties ----
    LumSoundGroup* get_group() const { return group_; }
    LumSoundGroup* set_group(LumSoundGroup* group);
    bool get_playing() const { return _channel != nullptr; }
    double get_volume() const { return _volume; }
    double set_volume(double volume);
    double get_pitch() const { return _pitch; }
    double set_pitch(double pitch);
    double get_pan() const;
    double set_pan(double pan);
    double get_time() const { return _time; }
    double set_time(double time);
    double get_length() const { return _length; }

    // ---- operations; each returns the sound ----
    void reset();
    void destroy() override;
    void kill() override;
    void update(double elapsed) override;
    // asset: an id, a platform sound or a class of platform sounds.
    LumSound* loadEmbedded(const runtime::Dynamic& asset, bool looped = false, bool autoDestroy = false,
                           Callback onComplete = nullptr);
    // url: a file path (or file:// URL) of an Ogg file, streamed; onLoad runs at the next
    // engine step, when the file has been opened.
    LumSound* loadStream(const std::string& url, bool looped = false, bool autoDestroy = false,
                         Callback onComplete = nullptr, Callback onLoad = nullptr);
    LumSound* init(bool looped = false, bool autoDestroy = false, Callback onComplete = nullptr);
    LumSound* proximity(double x, double y, LumObject* target, double radius, bool pan = true);
    void setPosition(double x = 0, double y = 0);
    LumSound* play(bool forceRestart = false, double startTime = 0, std::optional<double> endTime = std::nullopt);
    LumSound* resume();
    LumSound* pause();
    LumSound* stop();
    LumSound* fadeIn(double duration = 1, double from = 0, double to = 1, TweenCallback onComplete = nullptr);
    LumSound* fadeOut(double duration = 1, std::optional<double> to = 0.0, TweenCallback onComplete = nullptr);
    double getActualVolume() const { return _volume * _volumeAdjust; }
    void updateTransform();
    void onFocusLost();
    void onFocus();
    std::string toString() const override;

    // ---- internal, used by the front end ----
    void startSound(double startTime);
    void stopped();
    void cleanup(bool destroySound, bool resetPosition = true);
    void gotID3();
    void volumeTween(double value) { set_volume(value); }
    // Finishes the stream loads started since the last call (the front end calls it each step).
    static void dispatchLoads();

    // The output volume last handed to the channel (read by tests and the amplitude).
    double outputVolume() const { return _transform ? _transform->volume : 0; }
    platform::Sound* platformSound() const { return _sound.get(); }
    // The loaded sound's samples, decoded whole once (platform/Sound.hpp); empty when none is loaded.
    platform::SampleBuffer decodedSamples() const;
    platform::SoundChannel* channel() const { return _channel.get(); }

    // ---- private state, reflected under these names ----
    runtime::Ref<platform::Sound> _sound;
    runtime::Ref<platform::SoundChannel> _channel;
    std::optional<platform::SoundTransform> _transform;
    bool _paused = false;
    double _volume = 1;
    double _time = 0;
    double _length = 0;
    double _pitch = 1;
    double _volumeAdjust = 1;
    runtime::Ref<LumObject> _target;
    double _radius = 0;
    bool _proximityPan = false;
    bool _alreadyPaused = false;

private:
    LumSoundGroup* group_ = nullptr;  // not owned: a group clears it when it goes
    friend class LumSoundGroup;
    Callback pendingLoad_;
    bool loadPending_ = false;
};

}  // namespace lumen
