#pragma once
// So far only the global manager that the plugin list makes and registers.

#include "runtime/Object.hpp"

namespace lumen {

class LumTimerManager;

class LumTimer : public runtime::Object {
    RT_CLASS(LumTimer)
public:
    static runtime::Ref<LumTimerManager> globalManager;
};

}  // namespace lumen
