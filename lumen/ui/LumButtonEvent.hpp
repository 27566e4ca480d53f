#pragma once
// One event of a button: a callback and a sound, both optional.

#include "lumen/util/ILumDestroyable.hpp"
#include "runtime/Callable.hpp"
#include "runtime/Object.hpp"

namespace lumen {

class LumSound;

class LumButtonEvent : public runtime::Object, public ILumDestroyable {
    RT_CLASS(LumButtonEvent)
public:
    using Callback = runtime::Callable<void()>;
    explicit LumButtonEvent(Callback callback = nullptr, runtime::Ref<LumSound> sound = nullptr);
    ~LumButtonEvent() override;

    Callback callback;
    runtime::Ref<LumSound> sound;

    // The callback first, then the sound from its start.
    void fire();
    void destroy() override;
};

}  // namespace lumen
