#pragma once
// A sound: an Ogg Vorbis file, decoded whole (effects, shared by every playback) or opened
// for streaming (music, decoded by a background thread while it plays). Times in ms.

#include <cstddef>
#include <cstdint>
#include <memory>
#include <string>

#include "platform/SoundTransform.hpp"
#include "runtime/Object.hpp"

namespace platform {

class SoundChannel;
struct SoundData;

// A whole sound's decoded samples: 16-bit, channels interleaved (frame n of channel c is
// samples[n * channels + c]). Valid while the sound that gave it lives.
struct SampleBuffer {
    int sampleRate = 0;
    int channels = 0;
    const int16_t* samples = nullptr;
    int64_t frames = 0;
    bool empty() const { return !samples || frames <= 0; }
};

class Sound : public runtime::Object {
public:
    // Null, with a reason naming the file in *error, for a missing, empty or corrupt file.
    static runtime::Ref<Sound> load(const std::string& path, std::string* error = nullptr);
    // Reads the header only; the samples are decoded while a channel plays.
    static runtime::Ref<Sound> openStream(const std::string& path, std::string* error = nullptr);

    // A sound without samples (it plays nothing) until data is loaded into it.
    Sound();
    explicit Sound(std::shared_ptr<SoundData> data);
    ~Sound() override;

    // Decodes a whole Ogg Vorbis stream held in memory into this sound. False, with a reason
    // in *error, when the bytes are no playable stream; the sound is then left as it was.
    bool loadCompressedDataFromByteArray(const uint8_t* bytes, size_t length, std::string* error = nullptr);

    double length() const;  // ms
    bool streamed() const;
    int sampleRate() const;
    int channels() const;
    const std::string& path() const;
    // From the file's comments ("TITLE", "ARTIST"); empty when absent.
    const std::string& title() const;
    const std::string& artist() const;

    // The samples of the whole sound. A stream's file is decoded on the first call and the
    // result kept with the sound's data; empty for a sound without samples or a file that no
    // longer decodes (traced once).
    SampleBuffer decodedSamples();

    // A new playback from startMs; null when the sound cannot play at all. Without an audio
    // device the channel runs silently on the wall clock.
    runtime::Ref<SoundChannel> play(double startMs = 0, const SoundTransform& transform = {});

private:
    std::shared_ptr<SoundData> data_;
};

}  // namespace platform
