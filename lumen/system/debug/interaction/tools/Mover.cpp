#include "lumen/system/debug/interaction/tools/Mover.hpp"

#include "lumen/LumObject.hpp"
#include "lumen/system/debug/DebuggerIcons.hpp"
#include "lumen/system/debug/interaction/Interaction.hpp"
#include "lumen/system/debug/interaction/tools/Pointer.hpp"
#include "runtime/ClassBuilder.hpp"

namespace lumen {

namespace {
constexpr int32_t kShift = 16;
}  // namespace

Tool* Mover::init(Interaction* brain) {
    Tool::init(brain);
    _lastCursorPosition = runtime::make<LumPoint>(_brain->lumenPointer->x, _brain->lumenPointer->y);
    _name = "Mover";
    _shortcut = "Shift";
    setButton(&GraphicMoverTool::staticClass());
    setCursor(runtime::make<GraphicMoverTool>(0, 0).get());
    return this;
}

void Mover::update() {
    if (!isActive() && !_brain->keyPressed(kShift)) return;
    if (_brain->pointerPressed && !_dragging)
        startDragging();
    else if (_brain->pointerPressed && _dragging)
        doDragging();
    else if (_brain->pointerJustReleased)
        stopDragging();
    _lastCursorPosition->set_x(_brain->lumenPointer->x);
    _lastCursorPosition->set_y(_brain->lumenPointer->y);
}

void Mover::startDragging() {
    if (_dragging) return;
    _dragging = true;
    // Working through Shift under the Pointer: the press just began an area selection there.
    if (_brain->activeTool.get() != this)
        if (auto* pointer = dynamic_cast<Pointer*>(_brain->activeTool.get())) pointer->cancelSelection();
}

void Mover::doDragging() {
    const double dx = _brain->lumenPointer->x - _lastCursorPosition->x;
    const double dy = _brain->lumenPointer->y - _lastCursorPosition->y;
    auto& members = _brain->selectedItems->members;
    for (size_t i = 0; i < members.size(); ++i) {
        LumObject* member = members[i].get();
        if (!member) continue;
        member->set_x(member->x + dx);
        member->set_y(member->y + dy);
    }
}

void Mover::stopDragging() { _dragging = false; }

RT_REFLECT(Mover, "lumen.system.debug.interaction.tools.Mover", Tool) {
    b.constructor<>()
        .field("_dragging", &Mover::_dragging)
        .field("_lastCursorPosition", &Mover::_lastCursorPosition)
        .method("startDragging", &Mover::startDragging)
        .method("doDragging", &Mover::doDragging)
        .method("stopDragging", &Mover::stopDragging);
}

}  // namespace lumen
