#pragma once
// One recorded swipe of a touch point or a mouse button; LumG::swipes lists them
// until the end of the step. Its contents come with the touch and mouse input.

#include "runtime/Object.hpp"

namespace lumen {

class LumSwipe : public runtime::Object {
    RT_CLASS(LumSwipe)
};

}  // namespace lumen
