// A 720p video playing on a video sprite behind 1,000 moving sprites, against the same
// scene without the video, on a 1280 x 720 window. Frames are paced at 60 per second so
// the video plays in real time; the measure is the main thread's CPU milliseconds per
// frame (decoding runs on libVLC's threads, the picture's texture upload on this one).
// The two scenes alternate over several runs and the medians are compared:
//
//   video 720p sprites=1000 frames=<f> runs=<r> plain_main_ms=<a> video_main_ms=<b> ratio=<b/a> pictures=<n>
//
// pictures: the video pictures uploaded in the last video run (warm-up included).
//
//   video_bench [frames=180] [runs=3]

#include <algorithm>
#include <chrono>
#include <cstdio>
#include <cstdlib>
#include <filesystem>
#include <fstream>
#include <random>
#include <string>
#include <thread>
#include <vector>

#include "BenchSupport.hpp"
#include "lumen/LumG.hpp"
#include "lumen/LumGame.hpp"
#include "lumen/LumSprite.hpp"
#include "lumen/LumState.hpp"
#include "platform/Application.hpp"
#include "platform/BitmapData.hpp"
#include "platform/Timer.hpp"
#include "vlcvideo/VideoHandler.hpp"
#include "vlcvideo/VideoSprite.hpp"

namespace {

constexpr int kWidth = 1280;
constexpr int kHeight = 720;
constexpr int kSprites = 1000;

// 30 pictures of 1280 x 720 in 4:2:0, a moving grey ramp, at 30 per second.
void writeClip(const std::string& path) {
    std::ofstream out(path, std::ios::binary);
    out << "YUV4MPEG2 W" << kWidth << " H" << kHeight << " F30:1 Ip A1:1 C420jpeg\n";
    std::vector<char> y(size_t(kWidth) * kHeight), uv(size_t(kWidth / 2) * (kHeight / 2), char(128));
    for (int f = 0; f < 30; ++f) {
        for (int row = 0; row < kHeight; ++row)
            for (int col = 0; col < kWidth; ++col) y[size_t(row) * kWidth + col] = char((col + row + f * 8) & 0xFF);
        out << "FRAME\n";
        out.write(y.data(), std::streamsize(y.size()));
        out.write(uv.data(), std::streamsize(uv.size()));
        out.write(uv.data(), std::streamsize(uv.size()));
    }
}

struct Mover {
    lumen::LumSprite* sprite;
    double vx, vy;
};

double runScene(platform::Application& app, const std::string& clip, int frames, uint64_t* pictures) {
    auto* state = lumen::LumG::get_state();
    std::mt19937 rng(7);
    std::uniform_real_distribution<double> px(0, kWidth - 8), py(0, kHeight - 8), v(-120, 120);
    std::vector<Mover> movers;
    runtime::Ref<vlcvideo::VideoSprite> video;
    if (!clip.empty()) {
        video = runtime::make<vlcvideo::VideoSprite>(0, 0);
        state->add(video.get());
        video->playVideo(clip, true);
    }
    for (int i = 0; i < kSprites; ++i) {
        auto s = runtime::make<lumen::LumSprite>(px(rng), py(rng));
        s->makeGraphic(8, 8, int32_t(0xFF000000u | (uint32_t(i) * 2654435761u >> 8)));
        state->add(s.get());
        movers.push_back({s.get(), v(rng), v(rng)});
    }
    const uint64_t uploads0 = platform::BitmapData::textureUploads();
    double measured = 0;
    const int warmup = 30;
    auto next = std::chrono::steady_clock::now();
    for (int f = 0; f < warmup + frames; ++f) {
        for (Mover& m : movers) {
            m.sprite->x += m.vx / 60;
            m.sprite->y += m.vy / 60;
            if (m.sprite->x < 0 || m.sprite->x > kWidth - 8) m.vx = -m.vx;
            if (m.sprite->y < 0 || m.sprite->y > kHeight - 8) m.vy = -m.vy;
        }
        const double t0 = bench::cpuMs();
        app.step();
        if (f >= warmup) measured += bench::cpuMs() - t0;
        next += std::chrono::microseconds(16667);
        std::this_thread::sleep_until(next);
    }
    *pictures = platform::BitmapData::textureUploads() - uploads0;
    state->clear();
    if (video) video->bitmap->onVLCEndReached();
    return measured / frames;
}

double median(std::vector<double> v) {
    std::sort(v.begin(), v.end());
    return v[v.size() / 2];
}

}  // namespace

int main(int argc, char** argv) {
    const int frames = argc > 1 ? std::atoi(argv[1]) : 180;
    const int runs = argc > 2 ? std::atoi(argv[2]) : 3;
    const std::string clip = (std::filesystem::temp_directory_path() / "bm_video_bench_720p.y4m").string();
    writeClip(clip);

    platform::ApplicationConfig config;
    config.width = kWidth;
    config.height = kHeight;
    config.title = "video bench";
    platform::Application app(config);
    auto game = runtime::make<lumen::LumGame>(kWidth, kHeight, nullptr, 60, 60, true);
    game->addToStage(app.stage());
    lumen::LumG::autoPause = false;
    app.step();

    std::vector<double> plain, withVideo;
    // Texture uploads beyond the plain scene's (its sprites' own) are video pictures.
    uint64_t pictures = 0, plainUploads = 0, videoUploads = 0;
    for (int r = 0; r < runs; ++r) {
        plain.push_back(runScene(app, "", frames, &plainUploads));
        withVideo.push_back(runScene(app, clip, frames, &videoUploads));
        pictures = videoUploads - std::min(videoUploads, plainUploads);
    }
    const double a = median(plain), b = median(withVideo);
    std::printf("video 720p sprites=%d frames=%d runs=%d plain_main_ms=%.3f video_main_ms=%.3f ratio=%.3f pictures=%llu\n",
                kSprites, frames, runs, a, b, b / a, (unsigned long long)pictures);
    game = nullptr;
    lumen::LumG::staticInit();
    std::error_code ec;
    std::filesystem::remove(clip, ec);
    return 0;
}
