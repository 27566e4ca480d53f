#pragma once
// A video as a sprite of the game world: a hidden VideoHandler plays the file, and from its
// first picture on the sprite's graphic is the handler's texture-backed bitmap, so every
// picture the handler uploads shows wherever the sprite is drawn.

#include <cstdint>
#include <optional>
#include <string>

#include "lumen/LumSprite.hpp"
#include "runtime/Callable.hpp"

namespace vlcvideo {

class VideoHandler;

class VideoSprite : public lumen::LumSprite {
    RT_CLASS(VideoSprite)
public:
    using Callback = runtime::Callable<void()>;

    explicit VideoSprite(double x = 0, double y = 0);
    ~VideoSprite() override;

    runtime::Ref<VideoHandler> bitmap;
    std::optional<int32_t> canvasWidth;
    std::optional<int32_t> canvasHeight;
    Callback openingCallback;
    Callback graphicLoadedCallback;
    Callback finishCallback;
    bool oneTime = false;

    void playVideo(const std::string& path, bool loop = false, bool pauseMusic = false);
    void update(double elapsed) override;
};

}  // namespace vlcvideo
