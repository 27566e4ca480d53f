#include "lumen/util/LumTimer.hpp"

#include "lumen/util/LumTimerManager.hpp"
#include "runtime/ClassBuilder.hpp"

namespace lumen {
runtime::Ref<LumTimerManager> LumTimer::globalManager;
}

using lumen::LumTimer;

RT_REFLECT(LumTimer, "lumen.util.LumTimer", void) { b.staticField("globalManager", &LumTimer::globalManager); }
