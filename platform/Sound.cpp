#include "platform/Sound.hpp"

#include <vorbis/vorbisfile.h>

#include <cstdio>
#include <filesystem>
#include <system_error>

#include "platform/SoundChannel.hpp"
#include "platform/SoundVoice.hpp"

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

// Opens and checks the header; fills rate, channels, frames and the comments.
bool openFile(const std::string& path, OggVorbis_File& vf, SoundData& data, std::string* error) {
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

runtime::Ref<Sound> Sound::load(const std::string& path, std::string* error) {
    auto data = std::make_shared<SoundData>();
    OggVorbis_File vf{};
    if (!openFile(path, vf, *data, error)) return nullptr;
    if (data->frames > kMaxDecodedFrames) {
        ov_clear(&vf);
        fail(error, path, "too long to decode whole");
        return nullptr;
    }
    // Lengths in the header can be missing (a stream cut short): grow as needed.
    data->pcm.resize(size_t(std::max<int64_t>(data->frames, 4096)) * data->channels);
    int64_t got = 0;
    for (;;) {
        if (size_t(got + 4096) * data->channels > data->pcm.size()) {
            if (got + 4096 > kMaxDecodedFrames) break;
            data->pcm.resize(data->pcm.size() * 2);
        }
        const int64_t room = int64_t(data->pcm.size() / data->channels) - got;
        const int64_t n = readFrames(vf, data->pcm.data() + got * data->channels, room, data->channels);
        if (n < 0) {
            ov_clear(&vf);
            fail(error, path, "corrupt audio data");
            return nullptr;
        }
        if (n == 0) break;
        got += n;
    }
    ov_clear(&vf);
    if (got == 0) {
        fail(error, path, "no audio data");
        return nullptr;
    }
    data->frames = got;
    data->pcm.resize(size_t(got) * data->channels);
    data->pcm.shrink_to_fit();
    registerSoundData(data);
    return runtime::make<Sound>(std::move(data));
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

Sound::Sound(std::shared_ptr<SoundData> data) : data_(std::move(data)) {}
Sound::~Sound() = default;

double Sound::length() const { return data_->rate ? double(data_->frames) * 1000.0 / data_->rate : 0; }
bool Sound::streamed() const { return data_->streamed; }
int Sound::sampleRate() const { return data_->rate; }
int Sound::channels() const { return data_->channels; }
const std::string& Sound::path() const { return data_->path; }
const std::string& Sound::title() const { return data_->title; }
const std::string& Sound::artist() const { return data_->artist; }

runtime::Ref<SoundChannel> Sound::play(double startMs, const SoundTransform& transform) {
    return SoundChannel::start(data_, startMs, transform);
}

}  // namespace platform
