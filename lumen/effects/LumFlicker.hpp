#pragma once
// Blinks a game object: toggles its visibility every interval for a duration, then leaves it
// with a chosen visibility. One flicker per object; flickers are pooled and each is driven by
// a countdown timer of the global timer manager.

#include <unordered_map>

#include "lumen/util/ILumDestroyable.hpp"
#include "lumen/util/LumPool.hpp"
#include "runtime/Callable.hpp"
#include "runtime/Object.hpp"

namespace lumen {

class LumObject;
class LumTimer;

class LumFlicker : public runtime::Object, public ILumDestroyable {
    RT_CLASS(LumFlicker)
public:
    using Callback = runtime::Callable<void(LumFlicker*)>;
    using Pool = LumPool<LumFlicker>;
    using BoundMap = std::unordered_map<LumObject*, runtime::Ref<LumFlicker>>;

    LumFlicker() = default;
    ~LumFlicker() override;

    static runtime::Ref<Pool> _pool;
    static BoundMap _boundObjects;

    runtime::Ref<LumObject> object;
    bool endVisibility = true;
    runtime::Ref<LumTimer> timer;
    Callback completionCallback;
    Callback progressCallback;
    double duration = 0;
    double interval = 0;

    static runtime::Ref<LumFlicker> flicker(LumObject* object, double duration = 1.0, double interval = 0.04,
                                            bool endVisibility = true, bool forceRestart = true,
                                            Callback completionCallback = nullptr, Callback progressCallback = nullptr);
    static bool isFlickering(LumObject* object);
    static void stopFlickering(LumObject* object);

    void start(LumObject* object, double duration, double interval, bool endVisibility, Callback completionCallback,
               Callback progressCallback);
    void flickerProgress(LumTimer* timer);
    void stop();
    void release();
    void destroy() override;
};

template <>
runtime::ClassInfo& LumPool<LumFlicker>::staticClass();

}  // namespace lumen
