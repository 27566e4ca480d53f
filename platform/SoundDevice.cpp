/*
 * Owns the audio device, its mixing context and a thread that decodes streams into short queues of
 * buffers. open makes all three, and sources and buffers created afterwards are freed by
 * releaseVoice, SoundData's destructor or close. streamsLock guards the stream list, and each
 * voice's own lock keeps decoding and releasing apart. The generation rises on open and on close,
 * so ids stamped with an older value are recognised as dead and left alone.
 */
#include "platform/SoundDevice.hpp"

#include <AL/al.h>
#include <AL/alc.h>
#include <AL/alext.h>

#include <algorithm>
#include <chrono>
#include <condition_variable>
#include <cstdlib>
#include <thread>
#include <vector>

#include "platform/SoundVoice.hpp"
#include "runtime/Trace.hpp"

namespace platform {

namespace {

// Four buffers of 4096 frames hold 16384 frames, about 370 ms at 44100 Hz and normal pitch, which
// is roughly how late the thread may be before the sound breaks off.
constexpr int kStreamBuffers = 4;
constexpr int64_t kStreamBufferFrames = 4096;

struct DeviceState {
    ALCdevice* device = nullptr;
    ALCcontext* context = nullptr;
    bool tried = false;
    bool stereoAngles = false;
    int64_t periodNs = 0;
    uint32_t generation = 0;
    // Weak, so these lists keep no voice or sound alive; close uses them to find what still holds
    // device objects.
    std::vector<std::weak_ptr<Voice>> voices;
    std::vector<std::weak_ptr<SoundData>> sounds;

    // The decoding thread and the streams it feeds.
    std::mutex streamsLock;
    std::condition_variable wake;
    std::vector<std::shared_ptr<Voice>> streams;
    std::thread streamer;
    bool quit = false;
    bool closesAtExit = false;
};

// Never destroyed: sounds held by other statics may still let go of their voices after the
// device closed at exit.
DeviceState& state() {
    static DeviceState* s = new DeviceState;
    return *s;
}

void closeAtExit() { SoundDevice::close(); }

void peaks(const int16_t* pcm, int64_t frames, int channels, QueuedBuffer& out) {
    int l = 0, r = 0;
    for (int64_t i = 0; i < frames; ++i) {
        // Widening to int lets -32768 become 32768, a peak of exactly 1. In mono both indexes name
        // the same sample.
        l = std::max(l, std::abs(int(pcm[i * channels])));
        r = std::max(r, std::abs(int(pcm[i * channels + channels - 1])));
    }
    out.peakLeft = float(l) / 32768.f;
    out.peakRight = float(r) / 32768.f;
}

// Decodes into one buffer and queues it; false at the end of the file or on damage.
bool queueOne(Voice& v, ALuint buffer, std::vector<int16_t>& scratch) {
    const SoundData& d = *v.data;
    scratch.resize(size_t(kStreamBufferFrames) * d.channels);
    const int64_t n = decodeStream(*v.decoder, scratch.data(), kStreamBufferFrames, d.channels);
    if (n < 0) {
        RT_TRACE(runtime::Dynamic("[WARNING] sound \"" + d.path + "\": corrupt audio data, playback ends"));
        v.failed = true;
        v.eof = true;
        return false;
    }
    if (n == 0) {
        v.eof = true;
        return false;
    }
    alBufferData(buffer, d.channels == 1 ? AL_FORMAT_MONO16 : AL_FORMAT_STEREO16, scratch.data(),
                 ALsizei(n * d.channels * 2), d.rate);
    QueuedBuffer q;
    q.id = buffer;
    q.frames = n;
    peaks(scratch.data(), n, d.channels, q);
    alSourceQueueBuffers(v.source, 1, &buffer);
    v.queued.push_back(q);
    return true;
}

// One round of the decoding thread for one stream; voice lock held.
void service(Voice& v, std::vector<int16_t>& scratch) {
    // The main thread may have released the voice after the thread copied its list.
    if (v.released) return;
    const SoundData& d = *v.data;
    if (!v.started) {
        // The file is opened and sought here, on the decoding thread, so starting a channel
        // doesn't wait for the disk.
        v.decoder = openStreamDecoder(d.path);
        if (!v.decoder || (v.startFrame > 0 && !seekStream(*v.decoder, v.startFrame))) {
            RT_TRACE(runtime::Dynamic("[WARNING] sound \"" + d.path + "\" cannot be streamed"));
            v.failed = true;
            return;
        }
        std::vector<ALuint> ids(kStreamBuffers);
        alGenBuffers(kStreamBuffers, ids.data());
        // A buffer leaves spare only after it was queued; one left over at the end of the file
        // stays there for releaseVoice to delete.
        v.spare.assign(ids.begin(), ids.end());
        while (!v.spare.empty() && queueOne(v, v.spare.back(), scratch)) v.spare.pop_back();
        v.started = true;
        if (v.queued.empty()) {
            v.ended = true;
            return;
        }
        alSourcePlay(v.source);
        return;
    }
    ALint processed = 0;
    alGetSourcei(v.source, AL_BUFFERS_PROCESSED, &processed);
    for (ALint i = 0; i < processed && !v.queued.empty(); ++i) {
        ALuint id = 0;
        alSourceUnqueueBuffers(v.source, 1, &id);
        // The source counts its offset from the front of its queue, so frames that leave the queue
        // move into baseFrame. Two full buffers played from frame 0 make it 8192, and an offset of
        // 100 then means frame 8292.
        v.baseFrame += v.queued.front().frames;
        v.queued.pop_front();
        v.spare.push_back(id);
    }
    while (!v.eof && !v.spare.empty() && queueOne(v, v.spare.back(), scratch)) v.spare.pop_back();
    ALint st = AL_PLAYING;
    alGetSourcei(v.source, AL_SOURCE_STATE, &st);
    if (st == AL_STOPPED) {
        if (v.queued.empty() && v.eof) v.ended = true;
        else if (!v.queued.empty()) alSourcePlay(v.source);  // ran dry while the thread was late
    }
}

void streamerLoop() {
    DeviceState& s = state();
    std::vector<int16_t> scratch;
    std::vector<std::shared_ptr<Voice>> work;
    std::unique_lock<std::mutex> g(s.streamsLock);
    while (!s.quit) {
        // Works on a copy with the list unlocked, so addStreamVoice isn't held up by decoding and
        // the shared pointers keep the voices alive meanwhile.
        work = s.streams;
        g.unlock();
        for (const auto& v : work) {
            std::lock_guard<std::mutex> vg(v->lock);
            service(*v, scratch);
        }
        work.clear();
        g.lock();
        s.streams.erase(std::remove_if(s.streams.begin(), s.streams.end(),
                                       [](const std::shared_ptr<Voice>& v) { return v->released || v->ended; }),
                        s.streams.end());
        // Polls every 8 ms, well within the 93 ms one buffer lasts at 44100 Hz; a new stream or
        // close wakes it sooner.
        s.wake.wait_for(g, std::chrono::milliseconds(8));
    }
}

template <class T>
void prune(std::vector<std::weak_ptr<T>>& list) {
    list.erase(std::remove_if(list.begin(), list.end(), [](const std::weak_ptr<T>& w) { return w.expired(); }),
               list.end());
}

}  // namespace

bool SoundDevice::open() {
    DeviceState& s = state();
    if (s.context) return true;
    if (s.tried) return false;
    // One failed attempt is remembered, so later sounds run silent without trying the device again
    // until close resets this.
    s.tried = true;
    s.device = alcOpenDevice(nullptr);
    if (!s.device) {
        RT_TRACE(runtime::Dynamic("[WARNING] no audio device could be opened; the game runs silent"));
        return false;
    }
    s.context = alcCreateContext(s.device, nullptr);
    if (!s.context || !alcMakeContextCurrent(s.context)) {
        RT_TRACE(runtime::Dynamic("[WARNING] the audio device refused a mixing context; the game runs silent"));
        if (s.context) alcDestroyContext(s.context);
        alcCloseDevice(s.device);
        s.context = nullptr;
        s.device = nullptr;
        return false;
    }
    // Volume and pan are set per source; distance plays no part.
    alDistanceModel(AL_NONE);
    s.stereoAngles = alIsExtensionPresent("AL_EXT_STEREO_ANGLES");
    ALCint refresh = 0;
    alcGetIntegerv(s.device, ALC_REFRESH, 1, &refresh);
    // A refresh of 50 Hz gives 20,000,000 ns. 0 means unknown, and SoundChannel::position then
    // measures the interval itself.
    s.periodNs = refresh > 0 ? int64_t(1e9 / refresh) : 0;
    ++s.generation;
    s.quit = false;
    // Started last, once the context is current and quit is false, since the loop relies on both
    // from its first round.
    s.streamer = std::thread(streamerLoop);
    // Registered after the statics that hold sounds were made, so it runs before they go.
    if (!s.closesAtExit) s.closesAtExit = std::atexit(closeAtExit) == 0;
    return true;
}

bool SoundDevice::available() { return state().context != nullptr; }

uint32_t SoundDevice::generation() { return state().generation; }

int64_t SoundDevice::updatePeriodNs() { return state().context ? state().periodNs : 0; }

void SoundDevice::close() {
    DeviceState& s = state();
    if (s.streamer.joinable()) {
        {
            // Set under the lock, so the thread can't miss it between testing quit and starting to
            // wait.
            std::lock_guard<std::mutex> g(s.streamsLock);
            s.quit = true;
        }
        s.wake.notify_all();
        s.streamer.join();
    }
    s.streams.clear();
    if (s.context) {
        // Runs while the generation and context still match, or releaseVoice would only forget the
        // ids. Voices go before sounds because OpenAL refuses to delete a buffer that a source
        // still uses.
        for (auto& w : s.voices)
            if (auto v = w.lock()) releaseVoice(*v);
        for (auto& w : s.sounds)
            if (auto d = w.lock()) {
                if (d->buffer && d->bufferGeneration == s.generation) alDeleteBuffers(1, &d->buffer);
                d->buffer = 0;
            }
        alcMakeContextCurrent(nullptr);
        alcDestroyContext(s.context);
        alcCloseDevice(s.device);
    }
    s.voices.clear();
    s.context = nullptr;
    s.device = nullptr;
    s.tried = false;
    ++s.generation;
}

void addStreamVoice(const std::shared_ptr<Voice>& voice) {
    DeviceState& s = state();
    {
        std::lock_guard<std::mutex> g(s.streamsLock);
        s.streams.push_back(voice);
    }
    s.wake.notify_all();
}

void releaseVoice(Voice& v) {
    // Waits for a decoding round in progress, so the source isn't deleted under it; a second call
    // does nothing.
    std::lock_guard<std::mutex> g(v.lock);
    if (v.released) return;
    v.released = true;
    if (!v.source || v.generation != state().generation || !state().context) {
        v.source = 0;
        return;
    }
    alSourceStop(v.source);
    alSourcei(v.source, AL_BUFFER, 0);  // also unqueues every streamed buffer
    alDeleteSources(1, &v.source);
    for (const QueuedBuffer& q : v.queued) alDeleteBuffers(1, &q.id);
    if (!v.spare.empty()) alDeleteBuffers(ALsizei(v.spare.size()), v.spare.data());
    v.queued.clear();
    v.spare.clear();
    v.decoder.reset();
    v.source = 0;
}

int64_t voiceFrames(Voice& v) {
    std::lock_guard<std::mutex> g(v.lock);
    if (!v.source || v.released) return v.baseFrame;
    if (v.data->streamed && !v.started) return v.startFrame;
    ALint offset = 0;
    alGetSourcei(v.source, AL_SAMPLE_OFFSET, &offset);
    if (!v.data->streamed) {
        ALint st = AL_PLAYING;
        alGetSourcei(v.source, AL_SOURCE_STATE, &st);
        if (st == AL_STOPPED) return v.data->frames;  // a stopped source reports offset 0
        return offset;
    }
    if (v.ended) return v.data->frames;
    return v.baseFrame + offset;
}

void registerVoice(const std::shared_ptr<Voice>& voice) {
    DeviceState& s = state();
    if (s.voices.size() > 64) prune(s.voices);
    s.voices.push_back(voice);
}

void registerSoundData(const std::shared_ptr<SoundData>& data) {
    DeviceState& s = state();
    if (s.sounds.size() > 64) prune(s.sounds);
    s.sounds.push_back(data);
}

unsigned soundBuffer(SoundData& d) {
    DeviceState& s = state();
    if (!s.context) return 0;
    // Playbacks of a whole sound share one buffer, uploaded on first use and again after the
    // device is reopened.
    if (d.buffer && d.bufferGeneration == s.generation) return d.buffer;
    ALuint id = 0;
    alGetError();
    alGenBuffers(1, &id);
    alBufferData(id, d.channels == 1 ? AL_FORMAT_MONO16 : AL_FORMAT_STEREO16, d.pcm.data(),
                 ALsizei(d.pcm.size() * 2), d.rate);
    if (alGetError() != AL_NO_ERROR) {
        alDeleteBuffers(1, &id);
        return 0;
    }
    d.buffer = id;
    d.bufferGeneration = s.generation;
    // The device's copy was counted with the samples when they were decoded.
    return id;
}

SoundData::~SoundData() {
    DeviceState& s = state();
    // After a close the id is gone with its device, and the same number may name another buffer in
    // a newer one.
    if (buffer && bufferGeneration == s.generation && s.context) alDeleteBuffers(1, &buffer);
}

bool hasStereoAngles() { return state().stereoAngles; }

}  // namespace platform
