#include "platform/Sound.hpp"

#include <vorbis/vorbisfile.h>

#include <algorithm>
#include <cstdio>
#include <cstring>
#include <filesystem>
#include <system_error>

#include "platform/SoundChannel.hpp"
#include "platform/SoundVoice.hpp"
#include "runtime/GameFolders.hpp"
#include "runtime/Trace.hpp"

namespace platform {

struct StreamDecoder {
    OggVorbis_File file{};
    bool open = false;
};

namespace {

// Effects are decoded whole; anything longer than this is refused there (stream it).
constexpr int64_t kMaxDecodedFrames = int64_t(48000) * 60 * 20;

std::string vorbisError(int code) {
    switch (code) {
        case OV_EREAD: return "read error";
        case OV_ENOTVORBIS: return "not an Ogg Vorbis file";
        case OV_EVERSION: return "unsupported Vorbis version";
        case OV_EBADHEADER: return "bad Vorbis header";
        case OV_EFAULT: return "decoder fault";
        case OV_EBADLINK: return "damaged stream link";
        case OV_EINVAL: return "damaged stream";
        default: return "corrupt data (" + std::to_string(code) + ")";
    }
}

bool fail(std::string* error, const std::string& path, const std::string& why) {
    if (error) *error = "sound \"" + path + "\" not loaded: " + why;
    return false;
}

std::string comment(vorbis_comment* vc, const char* tag) {
    if (!vc) return {};
    const char* v = vorbis_comment_query(vc, tag, 0);
    return v ? v : "";
}

// Checks the header of an opened stream; fills rate, channels, frames and the comments.
bool readHeader(const std::string& path, OggVorbis_File& vf, SoundData& data, std::string* error) {
    vorbis_info* info = ov_info(&vf, -1);
    if (!info || info->channels < 1 || info->channels > 2 || info->rate < 1000 || info->rate > 192000) {
        ov_clear(&vf);
        return fail(error, path, "only mono or stereo sounds of 1 to 192 kHz play");
    }
    data.path = path;
    data.rate = int(info->rate);
    data.channels = info->channels;
    const ogg_int64_t total = ov_pcm_total(&vf, -1);
    data.frames = total > 0 ? total : 0;
    vorbis_comment* vc = ov_comment(&vf, -1);
    data.title = comment(vc, "TITLE");
    data.artist = comment(vc, "ARTIST");
    return true;
}

// Opens and checks the header; fills rate, channels, frames and the comments.
bool openFile(const std::string& path, OggVorbis_File& vf, SoundData& data, std::string* error) {
    if (!runtime::mayOpen(path)) return fail(error, path, "it leaves the game's folders");
    std::error_code ec;
    if (!std::filesystem::is_regular_file(path, ec)) return fail(error, path, "no such file");
    if (std::filesystem::file_size(path, ec) == 0 || ec) return fail(error, path, "empty file");
    FILE* f = std::fopen(path.c_str(), "rb");
    if (!f) return fail(error, path, "cannot be opened");
    const int rc = ov_open_callbacks(f, &vf, nullptr, 0, OV_CALLBACKS_DEFAULT);
    if (rc < 0) {
        std::fclose(f);
        return fail(error, path, vorbisError(rc));
    }
    return readHeader(path, vf, data, error);
}

// Bytes in memory read through the decoder's callbacks.
struct MemoryStream {
    const uint8_t* bytes;
    size_t length;
    size_t pos = 0;
};

size_t memoryRead(void* out, size_t size, size_t count, void* source) {
    auto* m = static_cast<MemoryStream*>(source);
    if (size == 0) return 0;
    const size_t n = std::min(count, (m->length - m->pos) / size);
    std::memcpy(out, m->bytes + m->pos, n * size);
    m->pos += n * size;
    return n;
}

int memorySeek(void* source, ogg_int64_t offset, int whence) {
    auto* m = static_cast<MemoryStream*>(source);
    const ogg_int64_t base = whence == SEEK_SET ? 0 : whence == SEEK_CUR ? ogg_int64_t(m->pos) : ogg_int64_t(m->length);
    const ogg_int64_t to = base + offset;
    if (to < 0 || to > ogg_int64_t(m->length)) return -1;
    m->pos = size_t(to);
    return 0;
}

long memoryTell(void* source) { return long(static_cast<MemoryStream*>(source)->pos); }

// Decodes frames into out (interleaved); 0 at the end, -1 on damage.
int64_t readFrames(OggVorbis_File& vf, int16_t* out, int64_t maxFrames, int channels) {
    int64_t got = 0;
    const int64_t frameBytes = 2 * channels;
    while (got < maxFrames) {
        int section = 0;
        const int64_t want = std::min<int64_t>((maxFrames - got) * frameBytes, 1 << 16);
        const long n = ov_read(&vf, reinterpret_cast<char*>(out + got * channels), int(want), 0, 2, 1, &section);
        if (n == OV_HOLE) continue;  // a gap in the data; the decoder resynchronises
        if (n < 0) return -1;
        if (n == 0) break;
        got += n / frameBytes;
    }
    return got;
}

}  // namespace

StreamDecoderPtr openStreamDecoder(const std::string& path) {
    StreamDecoderPtr d(new StreamDecoder);
    SoundData probe;
    if (!openFile(path, d->file, probe, nullptr)) return nullptr;
    d->open = true;
    return d;
}

int64_t decodeStream(StreamDecoder& d, int16_t* out, int64_t maxFrames, int channels) {
    return readFrames(d.file, out, maxFrames, channels);
}

bool seekStream(StreamDecoder& d, int64_t frame) { return ov_pcm_seek(&d.file, frame) == 0; }

void closeStreamDecoder(StreamDecoder* d) {
    if (d && d->open) ov_clear(&d->file);
    delete d;
}

namespace {

// Decodes the rest of an opened stream into data and closes it. A sound to be played is counted
// for its samples and the device's copy of them from the start, so playing it adds nothing: what
// the account admitted is all it holds, however many sounds are played later.
bool decodeWhole(const std::string& path, OggVorbis_File& vf, SoundData& data, std::string* error, bool played = true) {
    const int64_t copies = played ? 2 : 1;
    if (data.frames > kMaxDecodedFrames) {
        ov_clear(&vf);
        return fail(error, path, "too long to decode whole");
    }
    // Admitted from the header before anything is decoded: many sounds each under the length
    // limit must not hold more than the game's memory together.
    std::string refused;
    auto admit = [&](size_t samples) {
        if (data.held.resize(copies * int64_t(samples * sizeof(int16_t)), &refused)) return true;
        ov_clear(&vf);
        data.pcm = {};
        data.held.reset();
        return fail(error, path, refused);
    };
    // Lengths in the header can be missing (a stream cut short): grow as needed. A length that
    // is right fits with the room of one read to find the end, and is never grown.
    const size_t first = size_t(std::max<int64_t>(data.frames, 4096) + 4096) * data.channels;
    if (!admit(first)) return false;
    data.pcm.resize(first);
    int64_t got = 0;
    for (;;) {
        if (size_t(got + 4096) * data.channels > data.pcm.size()) {
            if (got + 4096 > kMaxDecodedFrames) break;
            if (!admit(data.pcm.size() * 2)) return false;
            data.pcm.resize(data.pcm.size() * 2);
        }
        const int64_t room = int64_t(data.pcm.size() / data.channels) - got;
        const int64_t n = readFrames(vf, data.pcm.data() + got * data.channels, room, data.channels);
        if (n < 0) {
            ov_clear(&vf);
            data.pcm = {};
            data.held.reset();
            return fail(error, path, "corrupt audio data");
        }
        if (n == 0) break;
        got += n;
    }
    ov_clear(&vf);
    if (got == 0) {
        data.pcm = {};
        data.held.reset();
        return fail(error, path, "no audio data");
    }
    data.frames = got;
    data.pcm.resize(size_t(got) * data.channels);
    data.pcm.shrink_to_fit();
    data.held.set(copies * int64_t(data.pcm.capacity() * sizeof(int16_t)));
    return true;
}

}  // namespace

runtime::Ref<Sound> Sound::load(const std::string& path, std::string* error) {
    auto data = std::make_shared<SoundData>();
    OggVorbis_File vf{};
    if (!openFile(path, vf, *data, error)) return nullptr;
    if (!decodeWhole(path, vf, *data, error)) return nullptr;
    registerSoundData(data);
    return runtime::make<Sound>(std::move(data));
}

bool Sound::loadCompressedDataFromByteArray(const uint8_t* bytes, size_t length, std::string* error) {
    const std::string name = "(bytes)";
    if (!bytes || length == 0) return fail(error, name, "no data");
    MemoryStream stream{bytes, length};
    const ov_callbacks callbacks{&memoryRead, &memorySeek, nullptr, &memoryTell};
    OggVorbis_File vf{};
    const int rc = ov_open_callbacks(&stream, &vf, nullptr, 0, callbacks);
    if (rc < 0) return fail(error, name, vorbisError(rc));
    auto data = std::make_shared<SoundData>();
    if (!readHeader(name, vf, *data, error) || !decodeWhole(name, vf, *data, error)) return false;
    registerSoundData(data);
    data_ = std::move(data);
    return true;
}

runtime::Ref<Sound> Sound::openStream(const std::string& path, std::string* error) {
    auto data = std::make_shared<SoundData>();
    OggVorbis_File vf{};
    if (!openFile(path, vf, *data, error)) return nullptr;
    // A stream whose first packet already fails to decode would only ever play silence.
    int16_t probe[512];
    const int64_t n = readFrames(vf, probe, 256 / data->channels, data->channels);
    ov_clear(&vf);
    if (n <= 0) {
        fail(error, path, n < 0 ? "corrupt audio data" : "no audio data");
        return nullptr;
    }
    data->streamed = true;
    return runtime::make<Sound>(std::move(data));
}

Sound::Sound() : data_(std::make_shared<SoundData>()) {}
Sound::Sound(std::shared_ptr<SoundData> data) : data_(std::move(data)) {}
Sound::~Sound() = default;

double Sound::length() const { return data_->rate ? double(data_->frames) * 1000.0 / data_->rate : 0; }
bool Sound::streamed() const { return data_->streamed; }
int Sound::sampleRate() const { return data_->rate; }
int Sound::channels() const { return data_->channels; }
const std::string& Sound::path() const { return data_->path; }
const std::string& Sound::title() const { return data_->title; }
const std::string& Sound::artist() const { return data_->artist; }

SampleBuffer Sound::decodedSamples() {
    SoundData& d = *data_;
    if (d.streamed && !d.wholeDecodeTried) {
        d.wholeDecodeTried = true;
        SoundData whole;
        OggVorbis_File vf{};
        std::string error;
        if (openFile(d.path, vf, whole, &error) && decodeWhole(d.path, vf, whole, &error, false)) {
            d.wholePcm = std::move(whole.pcm);
            d.held = std::move(whole.held);
        } else
            RT_TRACE(runtime::Dynamic("[WARNING] " + error));
    }
    const std::vector<int16_t>& pcm = d.streamed ? d.wholePcm : d.pcm;
    if (pcm.empty() || d.channels < 1) return {};
    return SampleBuffer{d.rate, d.channels, pcm.data(), int64_t(pcm.size() / size_t(d.channels))};
}

runtime::Ref<SoundChannel> Sound::play(double startMs, const SoundTransform& transform) {
    return SoundChannel::start(data_, startMs, transform);
}

}  // namespace platform
