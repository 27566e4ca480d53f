/*
 * Extends the sprite group so that its size follows its members. add and remove let the base class
 * change the member list first and then run calcBounds, unless autoBounds is off. The other
 * methods walk the same list and skip null slots. The block at the end publishes the class to the
 * runtime's reflection.
 */
#include "lumen/addons/ui/LumUIGroup.hpp"

#include <algorithm>
#include <cmath>
#include <limits>

#include "lumen/addons/ui/interfaces/WidgetReflect.hpp"
#include "lumen/math/LumPoint.hpp"
#include "lumen/math/LumRect.hpp"
#include "runtime/ClassBuilder.hpp"

namespace lumen {

using runtime::Ref;

LumUIGroup::LumUIGroup(double x, double y) : LumTypedSpriteGroup(x, y, 0) {}

LumUIGroup::~LumUIGroup() = default;

LumSprite* LumUIGroup::add(LumSprite* sprite) {
    LumSprite* added = LumTypedSpriteGroup::add(sprite);
    // Each call walks all members again. For many additions, autoBounds can be turned off and
    // calcBounds called once at the end.
    if (autoBounds) calcBounds();
    return added;
}

Ref<LumSprite> LumUIGroup::remove(LumSprite* sprite, bool splice) {
    Ref<LumSprite> removed = LumTypedSpriteGroup::remove(sprite, splice);
    if (autoBounds) calcBounds();
    return removed;
}

void LumUIGroup::calcBounds(LumRect* rect) {
    if (!_sprites || _sprites->empty()) {
        // An empty group gets size 0 and returns here, so a rectangle passed in keeps its old
        // values.
        set_width(set_height(0));
        return;
    }
    // Starting from opposite infinities lets the first member set all four edges, wherever it
    // lies.
    double left = std::numeric_limits<double>::infinity(), right = -left;
    double top = left, bottom = -left;
    for (size_t i = 0; _sprites && i < _sprites->size(); ++i) {
        LumSprite* member = (*_sprites)[i].get();
        if (!member) continue;
        double w = 0, h = 0;
        // A plain sprite counts by its position alone.
        if (dynamic_cast<ILumUIWidget*>(member)) {
            // A widget at x 10 with width 50 and a plain sprite at x 100 give left 10 and right
            // 100, hence a width of 90 whatever the sprite's own width.
            w = member->get_width();
            h = member->get_height();
        }
        left = std::min(left, member->x);
        right = std::max(right, member->x + w);
        top = std::min(top, member->y);
        bottom = std::max(bottom, member->y + h);
    }
    set_width(right - left);
    set_height(bottom - top);
    if (rect) {
        rect->x = left;
        rect->y = top;
        // Read back from the group, so the caller gets the size the group reports after the
        // setters ran.
        rect->width = get_width();
        rect->height = get_height();
    }
}

void LumUIGroup::setScrollFactor(double x, double y) {
    for (size_t i = 0; _sprites && i < _sprites->size(); ++i) {
        LumSprite* member = (*_sprites)[i].get();
        if (!member || !member->scrollFactor) continue;
        member->scrollFactor.setX(x);
        member->scrollFactor.setY(y);
    }
}

bool LumUIGroup::hasThis(LumSprite* thing) const {
    if (!_sprites) return false;
    return std::any_of(_sprites->begin(), _sprites->end(), [thing](const Ref<LumSprite>& m) { return m.get() == thing; });
}

void LumUIGroup::floorAll() {
    for (size_t i = 0; _sprites && i < _sprites->size(); ++i) {
        // The copied reference keeps the member alive while its setters run.
        Ref<LumSprite> member = (*_sprites)[i];
        if (!member) continue;
        // Floor rounds towards negative infinity: 3.7 becomes 3 and -0.5 becomes -1.
        member->set_x(std::floor(member->x));
        member->set_y(std::floor(member->y));
    }
}

void LumUIGroup::destroy() { LumTypedSpriteGroup::destroy(); }

RT_REFLECT(LumUIGroup, "lumen.addons.ui.LumUIGroup", lumen::LumTypedSpriteGroup) {
    using namespace lumen;
    using G = LumUIGroup;
    using runtime::arg;
    // These defaults repeat the ones in the header's constructor, so change both together.
    b.constructor<double, double>(arg("X", 0.0), arg("Y", 0.0));
    reflect::widgetName<G>(b);
    reflect::widgetBroadcast<G>(b);
    b.field("autoBounds", &G::autoBounds)
        .method("calcBounds", &G::calcBounds, runtime::opt("rect"))
        .method("setScrollFactor", &G::setScrollFactor, arg("X"), arg("Y"))
        .method("hasThis", &G::hasThis, arg("thing"))
        .method("floorAll", &G::floorAll)
        .method("destroy", &G::destroy);
}

}  // namespace lumen
