#pragma once
// The interaction tool that drags the selection with the pointer: while it is the active tool,
// or under any tool while Shift is held. A Shift-press under the Pointer cancels the area
// selection the same press started, so the press moves the selection instead of replacing it.

#include "lumen/math/LumPoint.hpp"
#include "lumen/system/debug/interaction/tools/Tool.hpp"

namespace lumen {

class Mover : public Tool {
    RT_CLASS(Mover)
public:
    Mover() = default;

    // ---- fields, in declaration order ----
    bool _dragging = false;
    // The pointer's world position at the end of the last update in which the tool ran.
    runtime::Ref<LumPoint> _lastCursorPosition;

    Tool* init(Interaction* brain) override;
    void update() override;

    void startDragging();
    void doDragging();
    void stopDragging();
};

}  // namespace lumen
