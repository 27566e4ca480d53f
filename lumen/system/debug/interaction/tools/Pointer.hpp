#pragma once
// The selection tool: while it is the active tool, a click or a dragged area in the game
// selects the sprites under it into the host's selection (with Control held the found ones
// are toggled in and out instead). The area is outlined while it is dragged.

#include <vector>

#include "lumen/math/LumPoint.hpp"
#include "lumen/math/LumRect.hpp"
#include "lumen/system/debug/interaction/tools/Tool.hpp"

namespace lumen {

class LumObject;

class Pointer : public Tool {
    RT_CLASS(Pointer)
public:
    Pointer();

    // ---- fields, in declaration order ----
    runtime::Ref<LumPoint> _selectionStartPoint;
    runtime::Ref<LumPoint> _selectionEndPoint;
    bool _selectionHappening = false;
    bool _selectionCancelled = false;
    runtime::Ref<LumRect> _selectionArea;
    std::vector<runtime::Ref<LumObject>> _itemsInSelectionArea;

    Tool* init(Interaction* brain) override;
    void update() override;
    void draw() override;

    void startSelection();
    void stopSelection(bool findItems = true);
    // Ends the selection under way without collecting; the release that follows then neither
    // adds to nor clears the selection (the mover's Shift-drag uses it).
    void cancelSelection();
    void calculateSelectionArea();
    void handleItemAddition(const std::vector<runtime::Ref<LumObject>>& items);
    void updateConsoleSelection() {}
};

}  // namespace lumen
