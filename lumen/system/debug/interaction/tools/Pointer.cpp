/*
 * Turns a press, drag and release of the pointer into a change of the host's selection. The press
 * fixes the start point, each update moves the end point and recomputes the area, and the release
 * collects the items in it and passes them to handleItemAddition. All points are in world
 * coordinates; draw takes the camera's scroll off to outline the area on screen. Another tool can
 * end the selection early through cancelSelection, which leaves a flag for the release to read.
 */
#include "lumen/system/debug/interaction/tools/Pointer.hpp"

#include "lumen/LumCamera.hpp"
#include "lumen/LumG.hpp"
#include "lumen/LumObject.hpp"
#include "lumen/system/debug/DebuggerIcons.hpp"
#include "lumen/system/debug/interaction/Interaction.hpp"
#include "lumen/util/LumSpriteCanvas.hpp"
#include "runtime/ClassBuilder.hpp"
#include "runtime/Need.hpp"

namespace lumen {

namespace {
constexpr int32_t kControl = 17;
}

Pointer::Pointer()
    : _selectionStartPoint(runtime::make<LumPoint>(0, 0)),
      _selectionEndPoint(runtime::make<LumPoint>(0, 0)),
      _selectionArea(runtime::make<LumRect>(0, 0, 0, 0)) {}

Tool* Pointer::init(Interaction* brain) {
    Tool::init(brain);
    // The name comes first: setButton puts it in the tooltip and setCursor registers the picture
    // under it.
    _name = "Pointer";
    setButton(&GraphicCursorCross::staticClass());
    setCursor(runtime::make<GraphicCursorCross>(0, 0).get());
    return this;
}

void Pointer::update() {
    if (!isActive()) return;
    // A press and a release seen in the same update still work: the selection starts here and is
    // finished below, with an area of no size.
    if (_brain->pointerJustPressed && !_selectionHappening) startSelection();
    if (_selectionHappening) {
        _selectionEndPoint->set_x(_brain->lumenPointer->x);
        _selectionEndPoint->set_y(_brain->lumenPointer->y);
        calculateSelectionArea();
    }
    if (!_brain->pointerJustReleased) return;
    if (_selectionHappening) stopSelection();
    // Finding nothing counts as a click on empty space and clears the selection, unless Control is
    // held or the selection was cancelled. After a cancel the list is still empty from
    // startSelection, so the flag alone tells the two cases apart.
    if (!_itemsInSelectionArea.empty())
        handleItemAddition(_itemsInSelectionArea);
    else if (!_brain->keyPressed(kControl) && !_selectionCancelled)
        _brain->clearSelection();
}

void Pointer::startSelection() {
    // A tool not yet given to the debugger's interaction has nothing to select with.
    const auto& pointer = runtime::need(runtime::need(_brain).lumenPointer);
    _selectionHappening = true;
    // The cancelled flag outlives stopSelection, because the release may come many updates later;
    // it is reset only here, at the next start.
    _selectionCancelled = false;
    _selectionStartPoint->set(pointer.x, pointer.y);
    _itemsInSelectionArea.clear();
    updateConsoleSelection();
}

// Reads the pointer once more so the area ends where the pointer is now. The search must come
// before the area is zeroed, and its results stay in the list for update to use. With findItems
// false the list is left as it was.
void Pointer::stopSelection(bool findItems) {
    if (!_selectionHappening) return;
    _selectionEndPoint->set(_brain->lumenPointer->x, _brain->lumenPointer->y);
    calculateSelectionArea();
    if (findItems) {
        _brain->findItemsWithinState(_itemsInSelectionArea, LumG::get_state(), _selectionArea.get());
        updateConsoleSelection();
    }
    _selectionHappening = false;
    _selectionArea->set(0, 0, 0, 0);
}

void Pointer::cancelSelection() {
    if (!_selectionHappening) return;
    _selectionCancelled = true;
    stopSelection(false);
}

// Makes width and height positive whichever way the pointer was dragged. From (50, 40) to (30, 70)
// the width is first -20; it becomes 20 and x moves back to 30, giving x 30, y 40, width 20,
// height 30.
void Pointer::calculateSelectionArea() {
    LumRect& a = *_selectionArea;
    a.x = _selectionStartPoint->x;
    a.y = _selectionStartPoint->y;
    a.width = _selectionEndPoint->x - a.x;
    a.height = _selectionEndPoint->y - a.y;
    if (a.width < 0) {
        a.width = -a.width;
        a.x -= a.width;
    }
    if (a.height < 0) {
        a.height = -a.height;
        a.y -= a.height;
    }
}

// Without Control the found items replace the selection. With Control each one is toggled: with A
// and B selected, finding B and C leaves A and C.
void Pointer::handleItemAddition(const std::vector<runtime::Ref<LumObject>>& items) {
    const bool control = _brain->keyPressed(kControl);
    if (items.empty()) return;
    LumTypedGroup<LumObject>& selected = *_brain->selectedItems;
    if (!control) _brain->clearSelection();
    // A copy: the list may be the tool's own, which the selection does not touch.
    const std::vector<runtime::Ref<LumObject>> found = items;
    for (const runtime::Ref<LumObject>& item : found) {
        if (control && selected.indexOf(item.get()) >= 0)
            selected.remove(item.get());
        else
            selected.add(item.get());
    }
}

void Pointer::draw() {
    LumSpriteCanvas* gfx = _brain ? _brain->getDebugGraphics() : nullptr;
    if (!gfx) return;
    if (_selectionHappening) {
        LumCamera* camera = LumG::camera.get();
        const double sx = camera && camera->scroll ? camera->scroll->x : 0;
        const double sy = camera && camera->scroll ? camera->scroll->y : 0;
        gfx->lineStyle(0.9, 0xBB0000, 1);
        gfx->drawRect(_selectionArea->x - sx, _selectionArea->y - sy, _selectionArea->width, _selectionArea->height);
    }
    drawDebugGraphicsOnCamera();
}

}  // namespace lumen

using lumen::Pointer;
using runtime::arg;
using runtime::Dynamic;

RT_REFLECT(Pointer, "lumen.system.debug.interaction.tools.Pointer", lumen::Tool) {
    b.field("_selectionStartPoint", &Pointer::_selectionStartPoint)
        .field("_selectionEndPoint", &Pointer::_selectionEndPoint)
        .field("_selectionHappening", &Pointer::_selectionHappening)
        .field("_selectionCancelled", &Pointer::_selectionCancelled)
        .field("_selectionArea", &Pointer::_selectionArea)
        .field(
            "_itemsInSelectionArea",
            [](Pointer& p) {
                // Reflection gets a newly built array, so adding to or removing from it does not
                // change the tool's own list.
                std::vector<Dynamic> out;
                for (const auto& o : p._itemsInSelectionArea) out.push_back(Dynamic::instance(o.get()));
                return Dynamic::array(std::move(out));
            },
            nullptr)
        .method("init", &Pointer::init, arg("brain"))
        .method("update", &Pointer::update)
        .method("draw", &Pointer::draw)
        .method("startSelection", &Pointer::startSelection)
        .method("stopSelection", &Pointer::stopSelection, arg("findItems", true))
        .method("cancelSelection", &Pointer::cancelSelection)
        .method("calculateSelectionArea", &Pointer::calculateSelectionArea)
        .method("updateConsoleSelection", &Pointer::updateConsoleSelection);
}
