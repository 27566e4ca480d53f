#include "lumen/input/mouse/LumMouseEvent.hpp"

#include "lumen/input/mouse/LumMouseEventManager.hpp"
#include "runtime/ClassBuilder.hpp"

namespace lumen {
runtime::Ref<LumMouseEventManager> LumMouseEvent::globalManager;
}

using lumen::LumMouseEvent;

RT_REFLECT(LumMouseEvent, "lumen.input.mouse.LumMouseEvent", void) { b.staticField("globalManager", &LumMouseEvent::globalManager); }
