#pragma once
// The hover-tooltip service of one UI state: widgets and plain objects are registered with a
// tooltip record; every frame the manager counts how long the pointer rests on each
// registered button and, past a delay, shows the state's single tooltip widget beside it,
// mirroring the anchor when the box would leave the game area. A plain object gets an
// invisible proxy button of its size, so every registration is driven by a button's hover
// state and the manager never reads the pointer itself.
//
// The owning state passes itself (or its sub-state) to the constructor, calls `init` after
// its layout is loaded, `update` after its members have updated, and `destroy` on its way
// out; it provides `onShowTooltip`, called after every fresh display.

#include <cstdint>
#include <memory>
#include <optional>
#include <vector>

#include "lumen/LumCameraList.hpp"
#include "lumen/util/ILumDestroyable.hpp"
#include "runtime/Object.hpp"

namespace lumen {

class Anchor;
class LumObject;
class LumPoint;
class LumSprite;
class LumUIState;
class LumUISubState;
class LumUITooltip;
class LumUITooltipEntry;
class LumUITypedButton;
class TooltipRecord;
class TooltipStyle;

// Each fresh display is placed against `object` with `anchor` instead of the hovered widget.
struct TooltipFixedPosition {
    runtime::Ref<LumObject> object;
    runtime::Ref<Anchor> anchor;
};

class LumUITooltipManager : public runtime::Object, public ILumDestroyable {
    RT_CLASS(LumUITooltipManager)
public:
    // A state passes itself and null, a sub-state null and itself; the sub-state is kept only
    // without a state.
    LumUITooltipManager(LumUIState* state = nullptr, LumUISubState* subState = nullptr);
    ~LumUITooltipManager() override;

    bool autoFlipAnchor = true;
    runtime::Ref<Anchor> defaultAnchor;
    std::optional<TooltipFixedPosition> fixedPosition;  // written through set_fixedPosition
    runtime::Ref<TooltipStyle> defaultStyle;
    double delay = 0.1;
    bool showTooltipArrow = false;  // written through set_showTooltipArrow
    LumCameraListRef cameras;  // null: the default cameras; written through set_cameras
    std::vector<runtime::Ref<LumUITooltipEntry>> list;
    runtime::Ref<LumUITooltip> tooltip;
    int32_t current = -1;
    runtime::Ref<LumPoint> lastPosition;
    // The owner; not owned (the owner owns the manager).
    LumUIState* state = nullptr;
    LumUISubState* subState = nullptr;

    // Takes over the root layout's "default:tooltip" style as the default style.
    void init();
    // Registers the thing (a button, or any object through a proxy button) or, when it is
    // registered already, gives its entry the new record and restarts its hover count.
    void add(LumObject* thing, TooltipRecord* data);
    void remove(LumObject* thing);
    // Destroys every entry; a shown tooltip stays up and proxy buttons stay in the state.
    void clear();
    bool enableTooltipFor(LumObject* thing, bool enabled);
    void showTooltipFor(LumObject* thing, bool show = true);
    void stickyTooltipFor(LumObject* thing, bool sticky = true);
    void show(int32_t index);
    void hide(int32_t index);
    void hideCurrent();
    bool isVisible() const { return current >= 0; }
    void update(double elapsed);
    int32_t findThing(LumObject* thing) const;
    int32_t findBtn(LumUITypedButton* btn) const;
    int32_t findObj(LumObject* obj) const;
    // Mirrors the anchor (the tooltip's own when none is given) in place when the tooltip
    // leaves the game area; true when it did.
    bool checkAutoFlip(LumUITooltip* tooltip, Anchor* anchor = nullptr);
    bool doesCurrentTooltipBelongTo(LumSprite* thing, bool recursive = true);

    const std::optional<TooltipFixedPosition>& set_fixedPosition(std::optional<TooltipFixedPosition> value);
    bool set_showTooltipArrow(bool value);
    LumCameraListRef set_cameras(LumCameraListRef value);

    void destroy() override;

private:
    // The owner's side: its members and its hook.
    void addToOwner(LumSprite* sprite);
    void removeFromOwner(LumSprite* sprite);
    void notifyShown();
};

// One registration; private to the manager (reflected so scripts can read its entries).
class LumUITooltipEntry : public runtime::Object, public ILumDestroyable {
    RT_CLASS(LumUITooltipEntry)
public:
    // Fills a missing delay (-1) and moving flag (false) of the record in place.
    LumUITooltipEntry(LumUITypedButton* btn, TooltipRecord* data, LumObject* obj = nullptr);
    ~LumUITooltipEntry() override;

    runtime::Ref<LumObject> obj;  // null when the registered thing is itself the button
    runtime::Ref<LumUITypedButton> btn;
    double count = 0;
    runtime::Ref<TooltipRecord> data;
    bool enabled = true;
    bool sticky = false;

    void destroy() override;
};

}  // namespace lumen
