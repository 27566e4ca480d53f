#pragma once
// So far only the global manager that the plugin list makes and registers.

#include "runtime/Object.hpp"

namespace lumen {

class LumTweenManager;

class LumTween : public runtime::Object {
    RT_CLASS(LumTween)
public:
    static runtime::Ref<LumTweenManager> globalManager;
};

}  // namespace lumen
