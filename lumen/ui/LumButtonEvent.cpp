/*
 * Runs an optional callback and an optional sound for a button, and lets go of both in destroy.
 */
#include "lumen/ui/LumButtonEvent.hpp"

#include "lumen/system/LumSound.hpp"
#include "lumen/util/LumDestroyUtil.hpp"
#include "lumen/ui/ActionReflect.hpp"
#include "runtime/ClassBuilder.hpp"

namespace lumen {

LumButtonEvent::LumButtonEvent(Callback callback, runtime::Ref<LumSound> sound)
    : callback(std::move(callback)), sound(std::move(sound)) {}
// Defined here, where LumSound is a complete type; the header only forward-declares it.
LumButtonEvent::~LumButtonEvent() = default;

void LumButtonEvent::fire() {
    if (callback) callback();
    if (sound) sound->play(true);
}

// Dropping the callback also frees whatever it captured, which may include a reference back to the
// button's owner. A later fire then has no callback to run.
void LumButtonEvent::destroy() {
    callback = nullptr;
    sound = LumDestroyUtil::destroy(sound);
}

}  // namespace lumen


RT_REFLECT(lumen::LumButtonEvent, "lumen.ui.LumButtonEvent", void) {
    using lumen::LumButtonEvent;
    b.constructor<LumButtonEvent::Callback, runtime::Ref<lumen::LumSound>>(runtime::opt("Callback"),
                                                                          runtime::opt("sound"))
        .field("callback", &LumButtonEvent::callback, runtime::mayBeNull)
        .field("sound", &LumButtonEvent::sound)
        .method("fire", &LumButtonEvent::fire)
        .method("destroy", &LumButtonEvent::destroy);
}
