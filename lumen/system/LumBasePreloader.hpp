#pragma once
// The engine's preloader life cycle: a minimum display time counted from construction, the
// loading progress (complete from the start: the engine's libraries are loaded before it is
// shown), a per-frame step that hands the shown progress to update(), and the end, which
// answers "unload" and destroys the look.

#include <functional>

#include "lumen/system/_LumBasePreloader/DefaultPreloader.hpp"

namespace platform {
class BitmapData;
class DisplayBitmap;
class Stage;
}  // namespace platform

namespace runtime {
class ClassInfo;
}

namespace lumen {

using platform::DisplayBitmap;

class LumBasePreloader : public DefaultPreloader {
    RT_CLASS(LumBasePreloader)
public:
    explicit LumBasePreloader(double minDisplayTime = 0);
    ~LumBasePreloader() override;

    double minDisplayTime = 0;  // seconds
    double _percent = 0;
    int32_t _width = 0;
    int32_t _height = 0;
    bool _loaded = false;
    bool _destroyed = false;
    double _startTime = 0;  // ms of the platform clock

    void onInit() override;
    void onLoaded() override;
    void onUpdate(int32_t bytesLoaded, int32_t bytesTotal) override;

    virtual void create() {}
    virtual void destroy() {}
    virtual void update(double percent) {}

    // Once per frame while on the stage.
    void onEnterFrame();

    // Puts the preloader on the stage as the platform's preloader wrapper does: it joins the
    // stage, is stepped and drawn every frame, and leaves the stage when it answers "unload".
    void showOn(platform::Stage& stage);
    bool onStage() const { return stage_ != nullptr; }

    // An instance of the bitmap-data class made with (0, 0), wrapped in a bitmap.
    runtime::Ref<DisplayBitmap> createBitmap(const runtime::ClassInfo* bitmapClass,
                                             const std::function<void(DisplayBitmap*)>& onLoad);
    runtime::Ref<platform::BitmapData> loadBitmapData(const runtime::ClassInfo* bitmapClass,
                                                      const std::function<void(platform::BitmapData*)>& onLoad);

protected:
    platform::Stage* stage_ = nullptr;

private:
    void leaveStage();
    bool framesOn_ = false;
    uint64_t frameListener_ = 0;
    uint64_t renderListener_ = 0;
};

}  // namespace lumen
