/*
 * Plays a video as a layer of the running game. Construction places the handler below the mouse,
 * playVideo hooks it to the stage's frames and the focus signals and starts the base bitmap, and
 * update then handles skip keys, size and volume on each frame. A skip, the end and an error all
 * meet in onVLCEndReached, which undoes the hooks through leave before it runs finishCallback;
 * endWithScreen leaves without telling the owner. The frame listener reaches the handler through a
 * shared cell that the destructor empties.
 */
#include "vlcvideo/VideoHandler.hpp"

#include <filesystem>

#include "lumen/LumG.hpp"
#include "lumen/LumGame.hpp"
#include "lumen/input/keyboard/LumKeyboard.hpp"
#include "lumen/system/LumSound.hpp"
#include "lumen/system/SoundReflect.hpp"
#include "lumen/system/frontEnds/SignalFrontEnd.hpp"
#include "lumen/system/frontEnds/SoundFrontEnd.hpp"
#include "lumen/ui/ActionReflect.hpp"
#include "lumen/util/LumSignal.hpp"
#include "platform/Event.hpp"
#include "platform/Stage.hpp"
#include "platform/System.hpp"
#include "runtime/ClassBuilder.hpp"
#include "runtime/GameFolders.hpp"

namespace vlcvideo {

using lumen::LumG;

namespace {

using FocusListener = lumen::LumSignal::Listener;

// Removing a hook needs a listener equal to the one added, so both are built only here.
FocusListener resumeHook(VideoHandler* h) { return FocusListener::method<&VLCBitmap::resume>(h); }
FocusListener pauseHook(VideoHandler* h) { return FocusListener::method<&VLCBitmap::pause>(h); }

}  // namespace

VideoHandler::VideoHandler(int32_t indexModifier) : handlerSelf_(std::make_shared<VideoHandler*>(this)) {
    onOpening = Callback::method<&VideoHandler::onVLCOpening>(this);
    onEndReached = Callback::method<&VideoHandler::onVLCEndReached>(this);
    onEncounteredError = Callback::method<&VideoHandler::onVLCEncounteredError>(this);
    // Without a game the handler is still made, but joins no display list and no stage.
    if (LumG::game) {
        LumG::addChildBelowMouse(this, indexModifier);
        if (platform::Stage* stage = LumG::get_stage()) onAddedToStage(*stage);
    }
}

VideoHandler::~VideoHandler() {
    *handlerSelf_ = nullptr;
    // Called whatever autoPause says now: leave skips the removal when autoPause was turned off
    // during the video.
    removeFocusHooks();  // the signals hold plain pointers to us
}

void VideoHandler::removeFocusHooks() {
    if (!LumG::signals) return;
    if (LumG::signals->focusGained && LumG::signals->focusGained->has(resumeHook(this)))
        LumG::signals->focusGained->remove(resumeHook(this));
    if (LumG::signals->focusLost && LumG::signals->focusLost->has(pauseHook(this)))
        LumG::signals->focusLost->remove(pauseHook(this));
}

void VideoHandler::playVideo(const std::string& path, bool loop, bool pauseMusic) {
    this->pauseMusic = pauseMusic;
    if (LumG::sound && LumG::sound->music && pauseMusic) LumG::sound->music->pause();
    // A non-zero id means the listener is in place, so playing again adds no second one.
    if (platform::Stage* stage = LumG::get_stage(); stage && !updateListener_) {
        updateListener_ = stage->addEventListener(platform::Event::ENTER_FRAME, [self = handlerSelf_](platform::Event&) {
            if (VideoHandler* h = *self) h->update();
        });
    }
    if (LumG::autoPause && LumG::signals) {
        LumG::signals->focusGained->add(resumeHook(this));
        LumG::signals->focusLost->add(pauseHook(this));
    }
    // With the error code a failed lookup gives an empty folder instead of throwing, and `full` is
    // then just the path.
    std::error_code ec;
    std::string dir = std::filesystem::current_path(ec).string();
    if (!dir.empty() && dir.back() != '/' && dir.back() != '\\') dir += '/';
    const std::string full = dir + path;
    // A video a script names outside the game's folders plays as a broken file does.
    if (!runtime::mayOpen(path)) return play(std::string(), loop);
    // In a working folder "/game", "videos/a.mp4" is tried as "/game/videos/a.mp4". If that does
    // not exist, the path goes on as given, which is how absolute paths get through.
    play(std::filesystem::exists(full, ec) ? full : path, loop);
}

void VideoHandler::update() {
    // A skip can run finishCallback, which may drop the owner's last reference while the lines
    // below still use members.
    runtime::Ref<VideoHandler> keep(this);
    if (canSkip && LumG::keys && LumG::keys->anyJustPressed(&skipKeys) && get_isPlaying() && get_isDisplaying())
        onVLCEndReached();
    if (canUseAutoResize && videoWidth > 0 && videoHeight > 0) {
        set_width(calcSize(0));
        set_height(calcSize(1));
    }
    applyVolume();
}

void VideoHandler::applyVolume() {
    const bool silent = !LumG::sound || LumG::sound->muted || !canUseSound;
    const double volume = LumG::sound ? LumG::sound->get_volume() : 0;
    // The cast cuts off fractions: 0.5 gives 50 and 0.125 gives 12.
    set_volume(int32_t((silent ? 0.0 : 1.0) * volume * 100));
}

// Each side is derived from the other side of the stage, then capped. For a 16:9 game on a 1000 x
// 1000 stage the width 1777 is cut to 1000 and the height is 562. Without a stage both are 0.
int32_t VideoHandler::calcSize(int32_t which) const {
    platform::Stage* stage = LumG::get_stage();
    const double stageWidth = stage ? stage->stageWidth() : 0;
    const double stageHeight = stage ? stage->stageHeight() : 0;
    double width = double(LumG::width) / LumG::height * stageHeight;
    double height = double(LumG::height) / LumG::width * stageWidth;
    if (stageHeight < height) height = stageHeight;
    if (stageWidth < width) width = stageWidth;
    switch (which) {
        case 0: return int32_t(width);
        case 1: return int32_t(height);
        default: return 0;
    }
}

void VideoHandler::onVLCOpening() {
    // A volume set by openingCallback lasts only until the next update.
    applyVolume();
    if (openingCallback) openingCallback();
}

// Callers hold a reference to the handler, since removeChild may release the game's. The listener
// id is cleared even without a stage, so a later playVideo can hook in again.
void VideoHandler::leave() {
    if (LumG::sound && LumG::sound->music && pauseMusic) LumG::sound->music->resume();
    if (platform::Stage* stage = LumG::get_stage(); stage && updateListener_) stage->removeEventListener(updateListener_);
    updateListener_ = 0;
    if (LumG::autoPause) removeFocusHooks();
    dispose();
    if (LumG::game && LumG::game->contains(this)) LumG::game->removeChild(this);
}

void VideoHandler::endWithScreen() {
    // Its owner went with the screen: nothing is told.
    runtime::Ref<VideoHandler> keep(this);
    leave();
}

void VideoHandler::onVLCEndReached() {
    runtime::Ref<VideoHandler> keep(this);
    leave();
    if (finishCallback) {
        // Runs from a copy, so the callback may replace or clear finishCallback while it is
        // running.
        Callback run = finishCallback;
        run();
    }
}

void VideoHandler::onVLCEncounteredError() {
    platform::alert("Error cannot be specified", "VLC Error!");
    // The owner gets the same finishCallback as for a normal end and cannot tell the two apart by
    // it.
    onVLCEndReached();
}

}  // namespace vlcvideo

// The two callbacks may be set to null, which is why they are tested before each call.
RT_REFLECT(vlcvideo::VideoHandler, "vlcvideo.VideoHandler", vlcvideo::VLCBitmap) {
    using runtime::arg;
    using vlcvideo::VideoHandler;
    b.constructor<int32_t>(arg("indexModifier", 0))
        .field("canSkip", &VideoHandler::canSkip)
        .field(
            "skipKeys", [](VideoHandler& h) { return lumen::sound_reflect::keysToDynamic(h.skipKeys); },
            [](VideoHandler& h, const runtime::Dynamic& v) { h.skipKeys = lumen::sound_reflect::keysFromDynamic(v); })
        .field("canUseSound", &VideoHandler::canUseSound)
        .field("canUseAutoResize", &VideoHandler::canUseAutoResize)
        .field("openingCallback", &VideoHandler::openingCallback, runtime::mayBeNull)
        .field("finishCallback", &VideoHandler::finishCallback, runtime::mayBeNull)
        .field("pauseMusic", &VideoHandler::pauseMusic)
        .method("playVideo", &VideoHandler::playVideo, arg("path"), arg("loop", false), arg("pauseMusic", false))
        .method("update", &VideoHandler::update)
        .method("calcSize", &VideoHandler::calcSize, arg("which"))
        .method("onVLCOpening", &VideoHandler::onVLCOpening)
        .method("onVLCEndReached", &VideoHandler::onVLCEndReached)
        .method("onVLCEncounteredError", &VideoHandler::onVLCEncounteredError);
}
