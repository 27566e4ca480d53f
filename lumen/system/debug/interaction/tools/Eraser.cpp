/*
 * Kills the objects in the host's selection and, when asked, takes them out of the current state's
 * group tree as well. The Delete key in update and a call to activate both lead to doDeletion,
 * with Shift deciding whether the objects are also removed. The selection is walked by
 * findAndDelete, which hands each killed object to removeFromMemory if needed, and is emptied
 * last.
 */
#include "lumen/system/debug/interaction/tools/Eraser.hpp"

#include <algorithm>

#include "lumen/LumG.hpp"
#include "lumen/LumObject.hpp"
#include "lumen/LumState.hpp"
#include "lumen/group/LumGroup.hpp"
#include "lumen/system/debug/interaction/Interaction.hpp"
#include "runtime/ClassBuilder.hpp"

namespace lumen {

using runtime::arg;

namespace {
constexpr int32_t kShift = 16;
constexpr int32_t kDelete = 46;
}  // namespace

Tool* Eraser::init(Interaction* brain) {
    Tool::init(brain);
    _name = "Eraser";
    return this;
}

void Eraser::update() {
    if (host().keyJustPressed(kDelete)) doDeletion(host().keyPressed(kShift));
}

void Eraser::activate() {
    doDeletion(host().keyPressed(kShift));
    host().setActiveTool(nullptr);
}

void Eraser::doDeletion(bool remove) {
    LumTypedGroupBase* selection = host().selectedItems.get();
    if (!selection) return;
    findAndDelete(selection, remove);
    // Cleared only after the walk, which reads the selection's own slots.
    selection->clear();
}

void Eraser::findAndDelete(LumTypedGroupBase* members, bool remove) {
    if (!members) return;
    // Only the members present when the walk starts.
    const size_t count = std::min(members->slotCount(), size_t(std::max(members->length, 0)));
    for (size_t i = 0; i < count; ++i) {
        // The Ref keeps hold of the object while it is killed and taken out of its groups.
        runtime::Ref<LumBasic> member(members->slotAt(i));
        // A group inside the selection is passed over, not searched or killed.
        if (!member || dynamic_cast<LumTypedGroupBase*>(member.get())) continue;
        member->kill();
        if (remove) removeFromMemory(member.get(), LumG::get_state());
    }
}

// Walks nested groups depth first and does not stop at a match, so an object that sits in several
// groups is taken out of each.
void Eraser::removeFromMemory(LumBasic* object, LumTypedGroupBase* group) {
    if (!object || !group) return;
    // The count is read again at every step: the slots stay, only emptied.
    for (size_t i = 0; i < group->slotCount(); ++i) {
        LumBasic* member = group->slotAt(i);
        if (!member) continue;
        if (auto* inner = dynamic_cast<LumTypedGroupBase*>(member))
            removeFromMemory(object, inner);
        else if (member == object)
            group->removeBasic(object, false);
    }
}

RT_REFLECT(Eraser, "lumen.system.debug.interaction.tools.Eraser", Tool) {
    b.constructor<>()
        .method("doDeletion", &Eraser::doDeletion, arg("Remove"))
        .method("findAndDelete", &Eraser::findAndDelete, arg("Members"), arg("Remove", false))
        .method("removeFromMemory", &Eraser::removeFromMemory, arg("Object"), arg("Group"));
}

}  // namespace lumen
