/*
 * Wires a VideoHandler to the sprite that shows its pictures. playVideo() only starts the handler;
 * update() then checks each frame until a picture exists, loads it as the graphic and latches
 * oneTime. The finish hook clears that latch before it calls the owner, so a later video gets its
 * own bitmap loaded.
 */
#include "vlcvideo/VideoSprite.hpp"

#include "lumen/LumG.hpp"
#include "lumen/LumGame.hpp"
#include "lumen/graphics/LumGraphic.hpp"
#include "lumen/graphics/frames/LumImageFrame.hpp"
#include "lumen/system/frontEnds/BitmapFrontEnd.hpp"
#include "lumen/ui/ActionReflect.hpp"
#include "platform/BitmapData.hpp"
#include "runtime/ClassBuilder.hpp"
#include "vlcvideo/VideoHandler.hpp"

namespace vlcvideo {

using lumen::LumG;

VideoSprite::VideoSprite(double x, double y) : lumen::LumSprite(x, y) {
    makeGraphic(1, 1, 0);
    bitmap = runtime::make<VideoHandler>(0);
    bitmap->canUseAutoResize = false;
    bitmap->visible = false;
    // The handler lives as long as the sprite and no longer calls back once the sprite is
    // gone (the destructor clears these).
    bitmap->openingCallback = [this] {
        if (openingCallback) openingCallback();
    };
    // The Ref keeps the sprite alive through kill() even if the owner's callback drops the last
    // other reference.
    bitmap->finishCallback = [this] {
        runtime::Ref<VideoSprite> keep(this);
        oneTime = false;
        if (finishCallback) {
            // Run from a copy, as the callback may clear or replace finishCallback while it runs.
            Callback run = finishCallback;
            run();
        }
        kill();
    };
}

VideoSprite::~VideoSprite() {
    if (!bitmap) return;
    // Cleared before the handler is ended below: the finish hook would otherwise take a Ref to a
    // sprite already being destroyed.
    bitmap->openingCallback = nullptr;
    bitmap->finishCallback = nullptr;
    // A handler whose video has not ended would otherwise stay in the game, and go on
    // playing, after the sprite that shows it is gone.
    if (LumG::game && LumG::game->contains(bitmap.get())) bitmap->onVLCEndReached();
}

void VideoSprite::playVideo(const std::string& path, bool loop, bool pauseMusic) {
    bitmap->playVideo(path, loop, pauseMusic);
}

void VideoSprite::update(double elapsed) {
    lumen::LumSprite::update(elapsed);
    // isDisplaying turns true on the decoder's thread, while bitmapData is made later by the
    // handler's own frame on the main thread, so both are checked.
    if (oneTime || !bitmap->get_isPlaying() || !bitmap->get_isDisplaying() || !bitmap->bitmapData) return;
    runtime::Ref<lumen::LumGraphic> graphic =
        LumG::bitmap->add(runtime::Dynamic::instance(bitmap->bitmapData.get()), false, bitmap->get_mrl());
    // Returning with oneTime still false makes the next update try again.
    if (!graphic || !graphic->get_imageFrame() || !graphic->get_imageFrame()->get_frame()) return;
    loadGraphic(runtime::Dynamic::instance(graphic.get()));
    // Tests that both are set, not that they are nonzero: a width of 640 with no height leaves the
    // graphic's size alone.
    if (canvasWidth && canvasHeight) {
        setGraphicSize(*canvasWidth, *canvasHeight);
        updateHitbox();
    }
    if (graphicLoadedCallback) graphicLoadedCallback();
    oneTime = true;
}

}  // namespace vlcvideo

RT_REFLECT(vlcvideo::VideoSprite, "vlcvideo.VideoSprite", lumen::LumSprite) {
    using runtime::arg;
    using runtime::Dynamic;
    using vlcvideo::VideoSprite;
    // Builds a getter and setter in which a script's null stands for the empty optional: null
    // resets the member, 640 stores 640. The member pointer is captured by value because the
    // lambdas outlive this call.
    auto optionalInt = [](std::optional<int32_t> VideoSprite::*member) {
        return std::make_pair(
            [member](VideoSprite& s) { return (s.*member) ? Dynamic(*(s.*member)) : Dynamic(); },
            [member](VideoSprite& s, const Dynamic& v) {
                if (v.isNull()) (s.*member).reset();
                else s.*member = v.toInt();
            });
    };
    auto [getW, setW] = optionalInt(&VideoSprite::canvasWidth);
    auto [getH, setH] = optionalInt(&VideoSprite::canvasHeight);
    // Defaults are repeated from the header, since a member function pointer carries none; change
    // both together.
    b.constructor<double, double>(arg("x", 0.0), arg("y", 0.0))
        .field("bitmap", &VideoSprite::bitmap)
        .field("canvasWidth", getW, setW)
        .field("canvasHeight", getH, setH)
        .field("openingCallback", &VideoSprite::openingCallback, runtime::mayBeNull)
        .field("graphicLoadedCallback", &VideoSprite::graphicLoadedCallback, runtime::mayBeNull)
        .field("finishCallback", &VideoSprite::finishCallback, runtime::mayBeNull)
        .field("oneTime", &VideoSprite::oneTime)
        .method("playVideo", &VideoSprite::playVideo, arg("path"), arg("loop", false), arg("pauseMusic", false));
}
