/*
 * Runs one playback from start to stop or completion and turns the mixer's coarse frame counts
 * into a smooth position. start builds a voice, gives it an OpenAL source when a device opens, and
 * hands streamed voices to the decoding thread. A voice without a usable source still advances on
 * a steady clock, so position and completion work without sound. Live channels sit in a
 * main-thread list that stop and dispatchCompletions remove them from; both freeze the position
 * there.
 */
#include "platform/SoundChannel.hpp"

#include <AL/al.h>
#include <AL/alext.h>

#include <algorithm>
#include <chrono>
#include <cmath>
#include <vector>

#include "platform/SoundDevice.hpp"
#include "platform/SoundVoice.hpp"

namespace platform {

namespace {

int64_t nowNs() {
    return std::chrono::duration_cast<std::chrono::nanoseconds>(std::chrono::steady_clock::now().time_since_epoch())
        .count();
}

// Channels waiting for their completion, in start order; main thread only. Never destroyed:
// a sound held by another static (a script's screen in the inline runner) may stop its
// channel during the exit.
std::vector<SoundChannel*>& liveChannels() {
    static auto* list = new std::vector<SoundChannel*>;
    return *list;
}

constexpr double kMinPitch = 1.0 / 64;
constexpr float kHalfPi = 1.57079632679f;
constexpr float kSixthPi = 0.52359877559f;

}  // namespace

// The list holds a bare pointer, which stop or a completion must take out before the channel goes.
// The silent clock starts here at the starting frame, whether or not the voice has a source.
SoundChannel::SoundChannel(std::shared_ptr<Voice> voice) : voice_(std::move(voice)) {
    liveChannels().push_back(this);
    silentStartNs_ = nowNs();
    silentFrames_ = double(voice_->startFrame);
}

SoundChannel::~SoundChannel() {
    stop();
}

runtime::Ref<SoundChannel> SoundChannel::start(const std::shared_ptr<SoundData>& data, double startMs,
                                               const SoundTransform& transform) {
    if (!data || data->rate <= 0 || data->frames <= 0) return nullptr;
    auto voice = std::make_shared<Voice>();
    voice->data = data;
    const double start = std::isfinite(startMs) ? std::max(0.0, startMs) : 0.0;
    // A start past the end is held at the sound's frame count: 500 ms at 44100 Hz gives frame
    // 22050, but 20000 in a sound of 20000 frames.
    voice->startFrame = std::min<int64_t>(int64_t(start * data->rate / 1000.0), data->frames);
    voice->baseFrame = voice->startFrame;

    if (SoundDevice::open()) {
        voice->generation = SoundDevice::generation();
        alGetError();
        ALuint source = 0;
        alGenSources(1, &source);
        if (alGetError() != AL_NO_ERROR) source = 0;  // out of voices: this one runs silent
        voice->source = source;
        if (source) {
            alSourcei(source, AL_SOURCE_RELATIVE, AL_TRUE);
            alSourcef(source, AL_ROLLOFF_FACTOR, 0);
            if (!data->streamed) {
                const ALuint buffer = soundBuffer(*data);
                alSourcei(source, AL_BUFFER, ALint(buffer));
                alSourcei(source, AL_SAMPLE_OFFSET, ALint(voice->startFrame));
            }
        }
    }
    runtime::Ref<SoundChannel> channel = runtime::make<SoundChannel>(voice);
    channel->transform_ = transform;
    // Volume, pan and pitch are set before the voice can start, so its first samples already have
    // them.
    channel->applyTransform();
    if (voice->source) {
        registerVoice(voice);
        if (data->streamed) addStreamVoice(voice);  // the decoding thread starts it
        else if (voice->startFrame < data->frames) alSourcePlay(voice->source);
    }
    return channel;
}

void SoundChannel::applyTransform() {
    Voice& v = *voice_;
    if (!v.source || v.released || v.generation != SoundDevice::generation() || !SoundDevice::available()) return;
    const double vol = std::isfinite(transform_.volume) ? std::max(0.0, transform_.volume) : 0.0;
    alSourcef(v.source, AL_GAIN, float(vol));
    double pan = std::isfinite(transform_.pan) ? std::clamp(transform_.pan, -1.0, 1.0) : 0.0;
    if (v.data->channels == 1) {
        // The point stays on a unit circle in front of the listener: pan 0.6 gives (0.6, 0, -0.8).
        alSource3f(v.source, AL_POSITION, float(pan), 0, float(-std::sqrt(1 - pan * pan)));
    } else if (hasStereoAngles()) {
        const float p = float(pan);
        // Angles in radians, left channel first. Centre gives +30 and -30 degrees; pan 1 gives 30
        // - 120 and -30 - 60, so both channels sit at -90, fully right.
        const float angles[2] = {p >= 0 ? kSixthPi - p * 4 * kSixthPi : kSixthPi - p * 2 * kSixthPi,
                                 p >= 0 ? -kSixthPi - p * 2 * kSixthPi : -kSixthPi - p * 4 * kSixthPi};
        alSourcefv(v.source, AL_STEREO_ANGLES, angles);
        (void)kHalfPi;
    }
    alSourcef(v.source, AL_PITCH, float(pitch_));
}

void SoundChannel::setSoundTransform(const SoundTransform& transform) {
    // The engine hands the transform over every step; the mixer hears only changes.
    if (transform.volume == transform_.volume && transform.pan == transform_.pan) return;
    transform_ = transform;
    applyTransform();
}

void SoundChannel::setPitch(double rate) {
    const double p = std::isfinite(rate) ? std::max(rate, kMinPitch) : 1.0;
    if (p == pitch_) return;
    if (!voice_->source) {
        // Banks the frames played at the old rate before the new one applies: after one second at
        // 44100 Hz and pitch 1, doubling the pitch continues from 44100 instead of jumping to
        // 88200.
        silentFrames_ = double(rawFrames());
        silentStartNs_ = nowNs();
    }
    pitch_ = p;
    applyTransform();
}

int64_t SoundChannel::rawFrames() {
    Voice& v = *voice_;
    if (!v.source || v.generation != SoundDevice::generation()) {
        if (stopped_) return std::llround(silentFrames_);
        const double f = silentFrames_ + double(nowNs() - silentStartNs_) * 1e-9 * pitch_ * v.data->rate;
        return std::min<int64_t>(int64_t(f), v.data->frames);
    }
    return std::min<int64_t>(voiceFrames(v), v.data->frames);
}

double SoundChannel::position() {
    const SoundData& d = *voice_->data;
    const int64_t raw = rawFrames();
    const int64_t now = nowNs();
    if (raw != lastRaw_) {
        if (lastRaw_ >= 0 && raw > lastRaw_) {
            const double interval = double(now - lastChangeNs_);
            // A running average damps jitter: intervals of 20 ms and then 24 ms give 21 ms.
            reportIntervalNs_ = reportIntervalNs_ > 0 ? reportIntervalNs_ * 0.75 + interval * 0.25 : interval;
        }
        if (raw < lastRaw_) lastReturned_ = -1;
        lastRaw_ = raw;
        lastChangeNs_ = now;
    }
    double frames = double(raw);
    if (voice_->source && !stopped_ && raw < d.frames) {
        // Between the mixer's reports, move on with the clock, but never further than one
        // mixer update: a stalled mixer must not let the clock run away.
        const int64_t period = SoundDevice::updatePeriodNs();
        // Without a known device period, the cap is 1.25 times the measured interval, or 25 ms
        // before one exists, held between 2 and 60 ms.
        const double cap = period > 0 ? double(period)
                                      : std::clamp(reportIntervalNs_ > 0 ? reportIntervalNs_ * 1.25 : 25e6, 2e6, 60e6);
        const double ahead = std::min(double(now - lastChangeNs_), cap);
        frames += ahead * 1e-9 * pitch_ * d.rate;
    }
    // The floor hides overshoot: if the clock had carried the result to frame 1441 and the mixer
    // then reports 1400, 1441 is returned until the estimate passes it.
    frames = std::min(std::max(frames, lastReturned_), double(d.frames));
    lastReturned_ = frames;
    return frames * 1000.0 / d.rate;
}

double SoundChannel::leftPeak() const {
    // The peaks of whole sounds are read from the samples at the mixer's position.
    const Voice& v = *voice_;
    const SoundData& d = *v.data;
    if (stopped_) return 0;
    float peak = 0;
    // lastRaw_ moves only when position is called, so the peak belongs to the frame seen at that
    // call.
    const int64_t at = lastRaw_ < 0 ? v.startFrame : lastRaw_;
    if (!d.streamed) {
        const int64_t end = std::min<int64_t>(at + 512, d.frames);
        for (int64_t i = at; i < end; ++i) peak = std::max(peak, std::abs(float(d.pcm[size_t(i) * d.channels])));
        peak /= 32768.f;
    } else {
        std::lock_guard<std::mutex> g(v.lock);
        if (!v.queued.empty()) peak = v.queued.front().peakLeft;
    }
    const double pan = std::clamp(transform_.pan, -1.0, 1.0);
    return peak * std::max(0.0, transform_.volume) * (pan > 0 ? 1 - pan : 1);
}

double SoundChannel::rightPeak() const {
    const Voice& v = *voice_;
    const SoundData& d = *v.data;
    if (stopped_) return 0;
    float peak = 0;
    const int64_t at = lastRaw_ < 0 ? v.startFrame : lastRaw_;
    const int c = d.channels - 1;
    if (!d.streamed) {
        const int64_t end = std::min<int64_t>(at + 512, d.frames);
        for (int64_t i = at; i < end; ++i) peak = std::max(peak, std::abs(float(d.pcm[size_t(i) * d.channels + c])));
        peak /= 32768.f;
    } else {
        std::lock_guard<std::mutex> g(v.lock);
        if (!v.queued.empty()) peak = v.queued.front().peakRight;
    }
    const double pan = std::clamp(transform_.pan, -1.0, 1.0);
    return peak * std::max(0.0, transform_.volume) * (pan < 0 ? 1 + pan : 1);
}

void SoundChannel::stop() {
    if (stopped_) return;
    // Read before the voice is released: releasing clears the source, and rawFrames then answers
    // with this saved frame.
    silentFrames_ = double(rawFrames());
    stopped_ = true;
    releaseVoice(*voice_);
    auto& live = liveChannels();
    live.erase(std::remove(live.begin(), live.end(), this), live.end());
}

bool SoundChannel::reachedEnd() {
    Voice& v = *voice_;
    if (v.failed.load()) return true;
    if (!v.source || v.generation != SoundDevice::generation()) return rawFrames() >= v.data->frames;
    // A stopped source may only have run dry, so for streams the decoding thread's flag decides.
    if (v.data->streamed) return v.ended.load();
    // A voice started at the end was never played, so its source would report the initial state,
    // not a stopped one.
    if (v.startFrame >= v.data->frames) return true;
    ALint state = AL_STOPPED;
    alGetSourcei(v.source, AL_SOURCE_STATE, &state);
    return state == AL_STOPPED;
}

void SoundChannel::dispatchCompletions() {
    // Copied: a completion handler may start or stop channels.
    static std::vector<runtime::Ref<SoundChannel>> due;
    due.clear();
    for (SoundChannel* c : liveChannels())
        if (c->reachedEnd()) due.emplace_back(c);
    for (const runtime::Ref<SoundChannel>& c : due) {
        // A handler run earlier in this loop may have stopped this channel, which must then report
        // nothing.
        if (c->stopped_) continue;
        c->silentFrames_ = double(c->voice_->data->frames);
        c->lastReturned_ = c->silentFrames_;
        c->stopped_ = true;
        releaseVoice(*c->voice_);
        auto& live = liveChannels();
        live.erase(std::remove(live.begin(), live.end(), c.get()), live.end());
        if (c->onComplete_) {
            // Moved out first, so the handler runs at most once and whatever it captured is let go
            // after the call.
            std::function<void()> f = std::move(c->onComplete_);
            f();
        }
    }
    due.clear();
}

}  // namespace platform
