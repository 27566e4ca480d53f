#pragma once
// Small video files made on the spot: YUV4MPEG2 (raw 4:4:4 pictures behind a text header),
// which libVLC plays with the plugins every install has, and files it cannot play.

#include <unistd.h>

#include <chrono>
#include <cstdint>
#include <thread>
#include <filesystem>
#include <fstream>
#include <string>
#include <vector>
#include "support/TempFolder.hpp"

namespace vlctest {

struct Yuv {
    uint8_t y, u, v;
};
// Full-intensity colours in studio-range BT.601.
constexpr Yuv kRedYuv{81, 90, 240};
constexpr Yuv kBlueYuv{41, 240, 110};

// `frames` pictures of one colour each, at `fps`.
inline void writeY4m(const std::string& path, int width, int height, int fps, const std::vector<Yuv>& frames) {
    std::ofstream out(path, std::ios::binary);
    out << "YUV4MPEG2 W" << width << " H" << height << " F" << fps << ":1 Ip A1:1 C444\n";
    const std::string plane(size_t(width) * height, '\0');
    for (const Yuv& c : frames) {
        out << "FRAME\n";
        for (uint8_t value : {c.y, c.u, c.v}) out << std::string(plane.size(), char(value));
    }
}

// A folder of its own, removed with the object.
struct TempDir {
    TempDir() {
        path = bmtest::makeTempFolder("bm_video");
    }
    ~TempDir() {
        std::error_code ec;
        std::filesystem::remove_all(path, ec);
    }
    std::string file(const std::string& name) const { return path + "/" + name; }
    std::string path;
};

// Red for the first half of `count` frames, blue for the rest.
inline std::vector<Yuv> redThenBlue(int count) {
    std::vector<Yuv> frames(size_t(count), kRedYuv);
    for (int i = count / 2; i < count; ++i) frames[size_t(i)] = kBlueYuv;
    return frames;
}

inline bool isRed(uint32_t argb) {
    return ((argb >> 16) & 0xFF) > 200 && ((argb >> 8) & 0xFF) < 60 && (argb & 0xFF) < 60;
}
inline bool isBlue(uint32_t argb) {
    return ((argb >> 16) & 0xFF) < 60 && ((argb >> 8) & 0xFF) < 60 && (argb & 0xFF) > 200;
}

// Runs `frame` until `done` holds or the time is up; libVLC plays in real time meanwhile.
template <class Frame, class Done>
bool pollUntil(Frame frame, Done done, double seconds) {
    const auto end = std::chrono::steady_clock::now() + std::chrono::duration<double>(seconds);
    while (std::chrono::steady_clock::now() < end) {
        frame();
        if (done()) return true;
        std::this_thread::sleep_for(std::chrono::milliseconds(5));
    }
    return false;
}

}  // namespace vlctest
