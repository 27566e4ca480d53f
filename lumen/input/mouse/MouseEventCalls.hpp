#pragma once
// The by-name calls that the mouse event manager and the static front end of LumMouseEvent
// both offer, each written once against a manager.

#include <functional>
#include <string>
#include <utility>
#include <vector>

#include "runtime/Dynamic.hpp"

namespace lumen {

class LumMouseEventManager;

using MouseEventCall = std::function<runtime::Dynamic(LumMouseEventManager&, runtime::Args)>;
std::vector<std::pair<std::string, MouseEventCall>> mouseEventCalls();

}  // namespace lumen
