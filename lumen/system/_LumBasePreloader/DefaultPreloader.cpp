/*
 * Turns the wrapper's loading events into the overridable hooks, with listening_ deciding whether
 * progress and completion still count.
 */
#include "lumen/system/_LumBasePreloader/DefaultPreloader.hpp"

#include "runtime/ClassBuilder.hpp"

namespace lumen {

void DefaultPreloader::onAddedToStage(int32_t bytesLoaded, int32_t bytesTotal) {
    onInit();
    onUpdate(bytesLoaded, bytesTotal);
    // Set last: progress or completion arriving while the two hooks run is ignored.
    listening_ = true;
}

void DefaultPreloader::onProgress(double bytesLoaded, double bytesTotal) {
    if (listening_) onUpdate(int32_t(bytesLoaded), int32_t(bytesTotal));
}

bool DefaultPreloader::onComplete() {
    if (!listening_) return false;
    // Cleared before onLoaded, so a second completion, even from inside the hook, returns false.
    listening_ = false;
    onLoaded();
    return true;
}

void DefaultPreloader::onLoaded() {
    if (onUnload) onUnload();
}

}  // namespace lumen

using lumen::DefaultPreloader;

RT_REFLECT(DefaultPreloader, "lumen.system._LumBasePreloader.DefaultPreloader", lumen::DisplaySprite) {
    b.method("onInit", &DefaultPreloader::onInit).method("onLoaded", &DefaultPreloader::onLoaded);
}
