#pragma once
// Internal to the platform's sound files: the decoded or streamed samples of a sound and
// one playback of them (a voice). Voices are shared with the streaming thread, so nothing
// here is a runtime object; the audio library's handles are plain unsigned ids.

#include <atomic>
#include <cstdint>
#include <deque>
#include <memory>
#include <mutex>
#include <string>
#include <vector>

#include "runtime/MemoryAccount.hpp"

namespace platform {

struct SoundData {
    std::string path;
    bool streamed = false;
    int rate = 0;
    int channels = 0;
    int64_t frames = 0;
    std::vector<int16_t> pcm;  // whole sounds only: interleaved samples
    // Streams: the whole file decoded once on request (the chart editor's waveform), then kept.
    std::vector<int16_t> wholePcm;
    bool wholeDecodeTried = false;
    // What the decoded samples (pcm or wholePcm) count in the memory account; a whole sound's
    // count holds the device's copy of them too, from its decoding on.
    runtime::MemoryAccount::Share held{runtime::MemoryAccount::Kind::Sounds};
    std::string title, artist;

    // Whole sounds: the uploaded buffer of the current device (0 when none yet). The device
    // keeps a copy of the samples of its own while the buffer lives.
    unsigned buffer = 0;
    uint32_t bufferGeneration = 0;

    SoundData() = default;
    SoundData(const SoundData&) = delete;
    SoundData& operator=(const SoundData&) = delete;
    ~SoundData();  // frees the buffer on the device that has it
};

// Opens a streamed sound's file for one playback; null when it cannot be read.
struct StreamDecoder;
void closeStreamDecoder(StreamDecoder* decoder);
struct StreamDecoderDeleter {
    void operator()(StreamDecoder* d) const { closeStreamDecoder(d); }
};
using StreamDecoderPtr = std::unique_ptr<StreamDecoder, StreamDecoderDeleter>;
StreamDecoderPtr openStreamDecoder(const std::string& path);
// Decodes up to maxFrames interleaved frames; 0 at the end, -1 on an error.
int64_t decodeStream(StreamDecoder& decoder, int16_t* out, int64_t maxFrames, int channels);
bool seekStream(StreamDecoder& decoder, int64_t frame);

struct QueuedBuffer {
    unsigned id = 0;
    int64_t frames = 0;
    float peakLeft = 0, peakRight = 0;
};

struct Voice {
    std::shared_ptr<SoundData> data;
    uint32_t generation = 0;
    unsigned source = 0;       // 0: silent voice (no device), timed by the wall clock
    int64_t startFrame = 0;

    // Streams: the decoding thread fills and queues buffers; both threads take the lock.
    mutable std::mutex lock;
    StreamDecoderPtr decoder;
    std::deque<QueuedBuffer> queued;
    std::vector<unsigned> spare;  // buffers made but not queued
    int64_t baseFrame = 0;        // frames played out of buffers already unqueued
    bool started = false;         // the first buffers are queued and the source was started
    bool eof = false;
    std::atomic<bool> failed{false};
    std::atomic<bool> ended{false};
    bool released = false;  // the source and buffers are gone (stop or device close)
};

// The decoding thread's share of the work (in SoundDevice.cpp).
void addStreamVoice(const std::shared_ptr<Voice>& voice);
// Stops the voice's source and frees its source and buffers; safe to call more than once.
void releaseVoice(Voice& voice);
// The voice's frames played so far, from the mixer (start frame included).
int64_t voiceFrames(Voice& voice);
// Live channels register so a closing device can release their voices.
void registerVoice(const std::shared_ptr<Voice>& voice);
// Whole sounds register so a closing device can drop their buffers.
void registerSoundData(const std::shared_ptr<SoundData>& data);
// The buffer of a whole sound on the open device, uploading it first; 0 without a device.
unsigned soundBuffer(SoundData& data);
// Whether the mixer has stereo angles (panning of two-channel sounds).
bool hasStereoAngles();

}  // namespace platform
