/*
 * Runs a preloader from joining the stage to removal. showOn registers a frame listener and a
 * render callback, onInit builds the look through create(), and onEnterFrame passes progress to
 * update() until loading is done and the minimum time has passed. The final frame then answers
 * "unload", calls destroy() and leaves the stage. Subclasses supply only the look, through create,
 * update and destroy.
 */
#include "lumen/system/LumBasePreloader.hpp"

#include "lumen/graphics/ClassRefConv.hpp"
#include "lumen/graphics/display/DisplayBitmap.hpp"
#include "lumen/graphics/display/DisplayRenderer.hpp"
#include "platform/BitmapData.hpp"
#include "platform/Event.hpp"
#include "platform/Stage.hpp"
#include "platform/Timer.hpp"
#include "runtime/ClassInfo.hpp"

namespace lumen {

LumBasePreloader::LumBasePreloader(double minTime) {
    _loaded = false;
    _destroyed = false;
    _percent = 0;
    minDisplayTime = minTime;
    _startTime = platform::getTimer();
    // During construction this call reaches this class's onLoaded, not a subclass's override. It
    // sets the progress to 1, so only the minimum time holds the display back.
    onLoaded();
}

LumBasePreloader::~LumBasePreloader() { leaveStage(); }

void LumBasePreloader::onInit() {
    DefaultPreloader::onInit();
    if (stage_) {
        stage_->setScaleMode(platform::StageScaleMode::NO_SCALE);
        stage_->setAlign(platform::StageAlign::TOP_LEFT);
    }
    create();
    // Set last, so no frame can call update() before create() has built what it changes.
    framesOn_ = true;
}

void LumBasePreloader::onLoaded() {
    _loaded = true;
    _percent = 1;
}

void LumBasePreloader::onUpdate(int32_t bytesLoaded, int32_t bytesTotal) {
    DefaultPreloader::onUpdate(bytesLoaded, bytesTotal);
}

void LumBasePreloader::onEnterFrame() {
    if (!framesOn_) return;
    const double elapsed = platform::getTimer() - _startTime;
    const double min = minDisplayTime * 1000;
    double shown = _percent;
    // Time caps the progress shown. With a minimum of 2 seconds, 500 ms after construction gives
    // 500 / 2000 = 0.25. With a minimum of 0 the division is skipped and the first frame shows 1.
    if (min > 0 && elapsed / min < shown) shown = elapsed / min;
    if (!_destroyed) update(shown);
    if (_loaded && (min <= 0 || elapsed / min >= 1)) {
        framesOn_ = false;
        // Named with its class because the override here only marks loading as complete and would
        // not answer "unload".
        DefaultPreloader::onLoaded();  // "unload"
        destroy();
        _destroyed = true;
        leaveStage();
    }
}

void LumBasePreloader::showOn(platform::Stage& stage) {
    stage_ = &stage;
    // Both callbacks hold a plain pointer to this object, so they must be removed before it dies.
    // The destructor does that through leaveStage.
    frameListener_ = stage.addEventListener(platform::Event::ENTER_FRAME, [this](platform::Event&) { onEnterFrame(); });
    renderListener_ = stage.addRenderCallback([this](platform::Renderer& r) { DisplayRenderer::render(r, *this); });
    onAddedToStage();
}

void LumBasePreloader::leaveStage() {
    if (!stage_) return;
    stage_->removeEventListener(frameListener_);
    stage_->removeRenderCallback(renderListener_);
    // Clearing the pointer makes a second call do nothing, as when the destructor runs after the
    // normal end.
    stage_ = nullptr;
}

runtime::Ref<DisplayBitmap> LumBasePreloader::createBitmap(const runtime::ClassInfo* bitmapClass,
                                                           const std::function<void(DisplayBitmap*)>& onLoad) {
    // No callback is passed on here, as onLoad expects the finished display bitmap and not its
    // data.
    auto bitmap = runtime::make<DisplayBitmap>(loadBitmapData(bitmapClass, nullptr));
    if (onLoad) onLoad(bitmap.get());
    return bitmap;
}

runtime::Ref<platform::BitmapData> LumBasePreloader::loadBitmapData(
    const runtime::ClassInfo* bitmapClass, const std::function<void(platform::BitmapData*)>& onLoad) {
    runtime::Ref<platform::BitmapData> data;
    if (bitmapClass && bitmapClass->canConstruct()) {
        const runtime::Dynamic args[] = {runtime::Dynamic(0), runtime::Dynamic(0)};
        runtime::Ref<runtime::Object> made = bitmapClass->createInstance(runtime::Args(args, 2));
        data = runtime::Ref<platform::BitmapData>(dynamic_cast<platform::BitmapData*>(made.get()));
    }
    // Runs even when no bitmap was made, so the callback must accept null. That happens when the
    // class is null, cannot be constructed or makes another kind of object.
    if (onLoad) onLoad(data.get());
    return data;
}

}  // namespace lumen

using lumen::LumBasePreloader;
using runtime::arg;

RT_REFLECT(LumBasePreloader, "lumen.system.LumBasePreloader", lumen::DefaultPreloader) {
    b.constructor<double>(arg("minDisplayTime", 0.0))
        .field("minDisplayTime", &LumBasePreloader::minDisplayTime)
        .field("_percent", &LumBasePreloader::_percent)
        .field("_width", &LumBasePreloader::_width)
        .field("_height", &LumBasePreloader::_height)
        .field("_loaded", &LumBasePreloader::_loaded)
        .field("_destroyed", &LumBasePreloader::_destroyed)
        .field("_startTime", &LumBasePreloader::_startTime)
        .method("create", &LumBasePreloader::create)
        .method("destroy", &LumBasePreloader::destroy)
        .method("update", &LumBasePreloader::update, arg("percent"));
}
