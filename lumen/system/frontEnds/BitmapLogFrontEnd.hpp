#pragma once
// The BitmapLog front end of the global access point; the system has no window for it.

#include "runtime/Object.hpp"

namespace lumen {

class BitmapLogFrontEnd : public runtime::Object {
    RT_CLASS(BitmapLogFrontEnd)
};

}  // namespace lumen
