/*
 * Moves the selected objects by the distance the pointer has travelled since the tool's previous
 * update. A press first passes through startDragging, later updates with the button held go to
 * doDragging, and the release ends the drag. The last pointer position links one update to the
 * next, so it is stored only after the move has been worked out.
 */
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
    _lastCursorPosition = runtime::make<LumPoint>(host().lumenPointer->x, host().lumenPointer->y);
    // Name and shortcut are set before setButton, which builds the tooltip "Mover (Shift)" from
    // them.
    _name = "Mover";
    _shortcut = "Shift";
    setButton(&GraphicMoverTool::staticClass());
    setCursor(runtime::make<GraphicMoverTool>(0, 0).get());
    return this;
}

void Mover::update() {
    Interaction& brain = host();
    if (!isActive() && !brain.keyPressed(kShift)) return;
    if (brain.pointerPressed && !_dragging)
        startDragging();
    else if (brain.pointerPressed && _dragging)
        doDragging();
    else if (brain.pointerJustReleased)
        stopDragging();
    // Stored last: before doDragging, it would make every offset zero.
    if (!_lastCursorPosition) _lastCursorPosition = runtime::make<LumPoint>();
    _lastCursorPosition->set_x(brain.lumenPointer->x);
    _lastCursorPosition->set_y(brain.lumenPointer->y);
}

// The update that starts a drag moves nothing. cancelSelection acts only on a selection already
// under way, so the Pointer needs its update before this one in the same turn.
void Mover::startDragging() {
    if (_dragging) return;
    _dragging = true;
    // Working through Shift under the Pointer: the press just began an area selection there.
    Tool* active = host().activeTool.get();
    if (active != this)
        if (auto* pointer = dynamic_cast<Pointer*>(active)) pointer->cancelSelection();
}

// Adds the same offset to each member, which keeps their spacing: a pointer going from x 100 to
// 104 moves them all by 4.
void Mover::doDragging() {
    Interaction& brain = host();
    if (!_lastCursorPosition || !brain.selectedItems) return;
    const double dx = brain.lumenPointer->x - _lastCursorPosition->x;
    const double dy = brain.lumenPointer->y - _lastCursorPosition->y;
    auto& members = brain.selectedItems->members;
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
