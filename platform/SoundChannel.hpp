#pragma once
// One playback of a sound. The position comes from the mixer's sample offset and moves on
// smoothly between the mixer's updates, so it can serve as a song clock. Completion is
// reported on the main thread by dispatchCompletions (the engine calls it every step).

#include <cstdint>
#include <functional>
#include <memory>

#include "platform/SoundTransform.hpp"
#include "runtime/Object.hpp"

namespace platform {

struct SoundData;
struct Voice;

class SoundChannel : public runtime::Object {
public:
    ~SoundChannel() override;

    // Playback position in ms, never past the sound's end and never moving backwards.
    double position();
    // Peak amplitude (0..1) near the position, output volume and pan applied.
    double leftPeak() const;
    double rightPeak() const;

    const SoundTransform& soundTransform() const { return transform_; }
    void setSoundTransform(const SoundTransform& transform);
    double pitch() const { return pitch_; }
    // Playback rate of this playback; values near or below 0 are held at a small minimum.
    void setPitch(double rate);
    // Ends the playback at once; no completion is reported afterwards.
    void stop();
    bool stopped() const { return stopped_; }

    // Called once, from dispatchCompletions, when the playback reaches the end.
    void setOnComplete(std::function<void()> onComplete) { onComplete_ = std::move(onComplete); }
    static void dispatchCompletions();

    // Sound::play; null when the sound cannot play.
    static runtime::Ref<SoundChannel> start(const std::shared_ptr<SoundData>& data, double startMs,
                                            const SoundTransform& transform);

    explicit SoundChannel(std::shared_ptr<Voice> voice);

private:
    bool reachedEnd();
    int64_t rawFrames();
    void applyTransform();

    std::shared_ptr<Voice> voice_;
    SoundTransform transform_;
    double pitch_ = 1;
    bool stopped_ = false;
    std::function<void()> onComplete_;

    // The position's smoothing: the mixer's last reported frame and when it changed.
    int64_t lastRaw_ = -1;
    int64_t lastChangeNs_ = 0;
    double reportIntervalNs_ = 0;
    double lastReturned_ = -1;  // frames
    // A silent voice's clock.
    int64_t silentStartNs_ = 0;
    double silentFrames_ = 0;
};

}  // namespace platform
