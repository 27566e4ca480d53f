#pragma once
// Connects a display object to the platform's preloading: it is told when it reaches the
// stage, of progress and of the end of loading, and answers "unload" when it is done. The
// application's preloader wrapper (the entry) drives it and listens for the answer.

#include <cstdint>
#include <functional>

#include "lumen/graphics/display/DisplaySprite.hpp"

namespace lumen {

class DefaultPreloader : public DisplaySprite {
    RT_CLASS(DefaultPreloader)
public:
    // The wrapper's "unload" listener.
    std::function<void()> onUnload;

    // "addedToStage": onInit, then onUpdate with the byte counts so far.
    void onAddedToStage(int32_t bytesLoaded = 0, int32_t bytesTotal = 0);
    void onProgress(double bytesLoaded, double bytesTotal);
    // The end of loading; true: the default is prevented (the wrapper waits for "unload").
    bool onComplete();

    virtual void onInit() {}
    virtual void onLoaded();
    virtual void onUpdate(int32_t bytesLoaded, int32_t bytesTotal) {}

protected:
    bool listening_ = false;
};

}  // namespace lumen
