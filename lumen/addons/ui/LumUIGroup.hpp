#pragma once
// A sprite group that is a widget: adding and removing members keeps its bounds current
// (while autoBounds is on), and it can pin, floor and look up its members.
//
// Bounds count a widget member's box but only a plain sprite's position.

#include <cstdint>

#include "lumen/addons/ui/interfaces/ILumUIWidget.hpp"
#include "lumen/group/LumSpriteGroup.hpp"

namespace lumen {

class LumRect;

class LumUIGroup : public LumTypedSpriteGroup, public ILumUIWidget {
    RT_CLASS(LumUIGroup)
public:
    explicit LumUIGroup(double x = 0, double y = 0);
    ~LumUIGroup() override;

    // Whether add and remove call calcBounds.
    bool autoBounds = true;

    LUM_UI_SIZE_ACCESSORS(LumTypedSpriteGroup)

    using LumTypedSpriteGroup::add;
    LumSprite* add(LumSprite* sprite) override;
    runtime::Ref<LumSprite> remove(LumSprite* sprite, bool splice = false) override;
    // Sets the group's size from its members; a given rectangle receives the bounds.
    void calcBounds(LumRect* rect = nullptr);
    // Every present member's scroll factor; the group's own stays, so later members keep theirs.
    void setScrollFactor(double x, double y);
    // Whether that very object is a member.
    bool hasThis(LumSprite* thing) const;
    void floorAll();
    void destroy() override;
};

}  // namespace lumen
