#pragma once
// The Watch front end of the global access point; the system has no window for it.

#include "runtime/Object.hpp"

namespace lumen {

class WatchFrontEnd : public runtime::Object {
    RT_CLASS(WatchFrontEnd)
};

}  // namespace lumen
