#pragma once
// Test helpers for sound: Ogg Vorbis files made on the spot with libvorbisenc, and the
// mixer's wave-file output (OpenAL Soft's "wave" back end, configured through a file the
// test writes) read back as float samples per channel.

#include <vorbis/vorbisenc.h>

#include <chrono>
#include <cmath>
#include <cstdint>
#include <cstdio>
#include <cstdlib>
#include <cstring>
#include <filesystem>
#include <fstream>
#include <functional>
#include <string>
#include <thread>
#include <unistd.h>
#include <vector>

namespace soundtest {

namespace fs = std::filesystem;

// The folders go when the process ends, not before: the mixer may write its wave file until
// then. A forked child (a death test) leaves them to the process that made them.
inline void removeAtExit(const fs::path& dir) {
    static std::vector<fs::path>* dirs = nullptr;
    static pid_t maker = 0;
    if (!dirs) {
        dirs = new std::vector<fs::path>;
        maker = ::getpid();
        std::atexit([] {
            if (::getpid() != maker) return;
            for (const fs::path& d : *dirs) {
                std::error_code ec;
                fs::remove_all(d, ec);
            }
        });
    }
    for (const fs::path& d : *dirs)
        if (d == dir) return;
    dirs->push_back(dir);
}

inline fs::path tempDir(const std::string& tag) {
    fs::path dir = fs::temp_directory_path() / ("bm-sound-" + tag + "-" + std::to_string(::getpid()));
    fs::create_directories(dir);
    removeAtExit(dir);
    return dir;
}

// sample(frame, channel) in -1..1.
inline bool writeOgg(const fs::path& path, int rate, int channels, int64_t frames,
                     const std::function<float(int64_t, int)>& sample, const char* title = nullptr) {
    vorbis_info vi;
    vorbis_info_init(&vi);
    if (vorbis_encode_init_vbr(&vi, channels, rate, 0.6f) != 0) return false;
    vorbis_comment vc;
    vorbis_comment_init(&vc);
    if (title) vorbis_comment_add_tag(&vc, "TITLE", title);
    vorbis_dsp_state vd;
    vorbis_block vb;
    vorbis_analysis_init(&vd, &vi);
    vorbis_block_init(&vd, &vb);
    ogg_stream_state os;
    ogg_stream_init(&os, 1234);
    FILE* f = std::fopen(path.c_str(), "wb");
    if (!f) return false;
    ogg_packet h, hc, hcode;
    vorbis_analysis_headerout(&vd, &vc, &h, &hc, &hcode);
    ogg_stream_packetin(&os, &h);
    ogg_stream_packetin(&os, &hc);
    ogg_stream_packetin(&os, &hcode);
    ogg_page og;
    while (ogg_stream_flush(&os, &og)) {
        std::fwrite(og.header, 1, og.header_len, f);
        std::fwrite(og.body, 1, og.body_len, f);
    }
    auto drain = [&] {
        ogg_packet op;
        while (vorbis_analysis_blockout(&vd, &vb) == 1) {
            vorbis_analysis(&vb, nullptr);
            vorbis_bitrate_addblock(&vb);
            while (vorbis_bitrate_flushpacket(&vd, &op)) {
                ogg_stream_packetin(&os, &op);
                while (ogg_stream_pageout(&os, &og)) {
                    std::fwrite(og.header, 1, og.header_len, f);
                    std::fwrite(og.body, 1, og.body_len, f);
                }
            }
        }
    };
    int64_t done = 0;
    while (done < frames) {
        const int n = int(std::min<int64_t>(1024, frames - done));
        float** buf = vorbis_analysis_buffer(&vd, n);
        for (int i = 0; i < n; ++i)
            for (int c = 0; c < channels; ++c) buf[c][i] = sample(done + i, c);
        vorbis_analysis_wrote(&vd, n);
        drain();
        done += n;
    }
    vorbis_analysis_wrote(&vd, 0);
    drain();
    while (ogg_stream_flush(&os, &og)) {
        std::fwrite(og.header, 1, og.header_len, f);
        std::fwrite(og.body, 1, og.body_len, f);
    }
    std::fclose(f);
    ogg_stream_clear(&os);
    vorbis_block_clear(&vb);
    vorbis_dsp_clear(&vd);
    vorbis_comment_clear(&vc);
    vorbis_info_clear(&vi);
    return true;
}

inline bool writeTone(const fs::path& path, double hz, double seconds, float amplitude = 0.5f, int rate = 48000,
                      int channels = 1) {
    return writeOgg(path, rate, channels, int64_t(seconds * rate), [=](int64_t i, int) {
        return float(amplitude * std::sin(2 * M_PI * hz * double(i) / rate));
    });
}

// Points the mixer at a wave file; call before the first sound plays in the process.
struct WaveOutput {
    fs::path dir, file;
    explicit WaveOutput(const std::string& tag, int periodFrames = 128) {
        dir = tempDir(tag);
        file = dir / "mix.wav";
        fs::remove(file);
        const fs::path conf = dir / "alsoft.conf";
        std::ofstream out(conf);
        out << "[general]\ndrivers=wave\nfrequency=48000\nchannels=stereo\nsample-type=float32\n"
               "period_size="
            << periodFrames
            << "\nperiods=2\nhrtf=false\ndither=false\noutput-limiter=false\n[wave]\nfile=" << file.string()
            << "\n";
        out.close();
        ::setenv("ALSOFT_CONF", conf.c_str(), 1);
        ::setenv("ALSOFT_DRIVERS", "wave", 1);
    }
};

struct Mix {
    int rate = 0;
    std::vector<float> left, right;
    bool ok() const { return rate > 0 && !left.empty(); }
    size_t frames() const { return left.size(); }
};

// Reads a finished wave file (the device closed): PCM 16-bit or float 32-bit, 1 or 2 channels.
inline Mix readWave(const fs::path& path) {
    Mix m;
    std::ifstream in(path, std::ios::binary);
    std::vector<char> bytes((std::istreambuf_iterator<char>(in)), std::istreambuf_iterator<char>());
    if (bytes.size() < 12 || std::memcmp(bytes.data(), "RIFF", 4) != 0) return m;
    size_t at = 12;
    int format = 0, channels = 0, bits = 0;
    auto u16 = [&](size_t p) { return uint16_t(uint8_t(bytes[p]) | uint8_t(bytes[p + 1]) << 8); };
    auto u32 = [&](size_t p) { return uint32_t(u16(p)) | uint32_t(u16(p + 2)) << 16; };
    while (at + 8 <= bytes.size()) {
        const std::string id(bytes.data() + at, 4);
        uint32_t size = u32(at + 4);
        const size_t body = at + 8;
        if (id == "fmt ") {
            format = u16(body);
            channels = u16(body + 2);
            m.rate = int(u32(body + 4));
            bits = u16(body + 14);
            if (format == 0xFFFE) format = u16(body + 24);
        } else if (id == "data") {
            if (size == 0 || body + size > bytes.size()) size = uint32_t(bytes.size() - body);
            const int bytesPer = bits / 8;
            const size_t frames = size / (bytesPer * channels);
            m.left.resize(frames);
            m.right.resize(frames);
            for (size_t i = 0; i < frames; ++i)
                for (int c = 0; c < channels && c < 2; ++c) {
                    const size_t p = body + (i * channels + c) * bytesPer;
                    float v = 0;
                    if (format == 3 && bits == 32) std::memcpy(&v, bytes.data() + p, 4);
                    else if (format == 1 && bits == 16) v = int16_t(u16(p)) / 32768.f;
                    (c == 0 ? m.left : m.right)[i] = v;
                    if (channels == 1) m.right[i] = v;
                }
            return m;
        }
        at = body + size + (size & 1);
    }
    return m;
}

inline double rms(const std::vector<float>& s, size_t from, size_t to) {
    double sum = 0;
    to = std::min(to, s.size());
    if (to <= from) return 0;
    for (size_t i = from; i < to; ++i) sum += double(s[i]) * s[i];
    return std::sqrt(sum / double(to - from));
}

inline double peak(const std::vector<float>& s, size_t from, size_t to) {
    double p = 0;
    for (size_t i = from; i < std::min(to, s.size()); ++i) p = std::max(p, double(std::fabs(s[i])));
    return p;
}

// Frequency from rising zero crossings, over a window.
inline double frequency(const std::vector<float>& s, size_t from, size_t to, int rate) {
    to = std::min(to, s.size());
    int64_t first = -1, last = -1, count = 0;
    for (size_t i = from + 1; i < to; ++i)
        if (s[i - 1] < 0 && s[i] >= 0) {
            if (first < 0) first = int64_t(i);
            last = int64_t(i);
            ++count;
        }
    if (count < 2) return 0;
    return double(count - 1) * rate / double(last - first);
}

// Runs of sound: [start, end) frame ranges where either channel is not silent, gaps of at
// least minGap silent frames separating them.
inline std::vector<std::pair<size_t, size_t>> segments(const Mix& m, size_t minGap = 480, float floor = 1e-4f) {
    std::vector<std::pair<size_t, size_t>> out;
    size_t silentRun = 0;
    bool in = false;
    size_t start = 0, lastLoud = 0;
    for (size_t i = 0; i < m.frames(); ++i) {
        const bool loud = std::fabs(m.left[i]) > floor || std::fabs(m.right[i]) > floor;
        if (loud) {
            if (!in) {
                in = true;
                start = i;
            }
            lastLoud = i;
            silentRun = 0;
        } else if (in && ++silentRun >= minGap) {
            out.emplace_back(start, lastLoud + 1);
            in = false;
        }
    }
    if (in) out.emplace_back(start, lastLoud + 1);
    return out;
}

inline void sleepMs(double ms) { std::this_thread::sleep_for(std::chrono::microseconds(int64_t(ms * 1000))); }

}  // namespace soundtest

#include "platform/SoundDevice.hpp"

namespace soundtest {

// The mixer's configuration is read once per process: when an earlier test in the same
// process already opened another device, a wave test cannot run (ctest runs each alone).
// The wave writer makes its file when the device opens.
#define SOUNDTEST_REQUIRE_WAVE(wave)                                                       \
    do {                                                                                   \
        ASSERT_TRUE(platform::SoundDevice::open());                                        \
        if (!std::filesystem::exists((wave).file))                                         \
            GTEST_SKIP() << "another audio device is open in this process; run this test alone"; \
    } while (0)

}  // namespace soundtest
