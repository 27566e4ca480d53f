#pragma once
// So far only the global manager that the plugin list makes and registers.

#include "runtime/Object.hpp"

namespace lumen {

class LumMouseEventManager;

class LumMouseEvent : public runtime::Object {
    RT_CLASS(LumMouseEvent)
public:
    static runtime::Ref<LumMouseEventManager> globalManager;
};

}  // namespace lumen
