#pragma once
// The interaction tool behind the Delete key: kills every selected object and empties the
// selection; with Shift held it also takes each out of every group of the current state.
// It works whichever tool is active and has no button or cursor of its own.

#include "lumen/system/debug/interaction/tools/Tool.hpp"

namespace lumen {

class LumBasic;
class LumObject;
class LumTypedGroupBase;

class Eraser : public Tool {
    RT_CLASS(Eraser)
public:
    Eraser() = default;

    Tool* init(Interaction* brain) override;
    void update() override;
    // Erases at once and leaves no tool active.
    void activate() override;

    void doDeletion(bool remove);
    void findAndDelete(LumTypedGroupBase* members, bool remove = false);
    void removeFromMemory(LumBasic* object, LumTypedGroupBase* group);
};

}  // namespace lumen
