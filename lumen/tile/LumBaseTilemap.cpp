#include "lumen/tile/LumBaseTilemap.hpp"

#include "lumen/group/LumGroup.hpp"
#include "lumen/math/LumPoint.hpp"
#include "lumen/util/LumScriptArgs.hpp"
#include "runtime/ClassBuilder.hpp"
#include "runtime/Exception.hpp"

namespace lumen {

LumBaseTilemap::LumBaseTilemap() { lumenType = LUMEN_TYPE_TILEMAP; }

bool LumBaseTilemap::overlapsWithCallback(LumObject*, const OverlapCallback&, bool, const runtime::Ref<LumPoint>&) {
    throw runtime::Exception("overlapsWithCallback must be implemented");
}

// A group goes through the object's member search, which comes back here per member.
bool LumBaseTilemap::overlaps(LumBasic* target, bool inScreenSpace, LumCamera* camera) {
    if (LumTypedGroupBase::resolveGroup(target)) return LumObject::overlaps(target, inScreenSpace, camera);
    auto* object = dynamic_cast<LumObject*>(target);
    if (!object) runtime::throwNullObject();
    return overlapsWithCallback(object);
}

bool LumBaseTilemap::overlapsAt(double atX, double atY, LumBasic* target, bool inScreenSpace, LumCamera* camera) {
    if (LumTypedGroupBase::resolveGroup(target)) return LumObject::overlapsAt(atX, atY, target, inScreenSpace, camera);
    auto* object = dynamic_cast<LumObject*>(target);
    if (!object) runtime::throwNullObject();
    runtime::Ref<LumPoint> at = LumPoint::get(atX, atY);
    const bool hit = overlapsWithCallback(object, nullptr, false, at);
    at->put();
    return hit;
}

LumBaseTilemap* LumBaseTilemap::of(LumBasic* basic) {
    if (!basic || basic->lumenType != LUMEN_TYPE_TILEMAP) return nullptr;
    return dynamic_cast<LumBaseTilemap*>(basic);
}

}  // namespace lumen

using lumen::LumBaseTilemap;
using lumen::LumObject;

RT_REFLECT(LumBaseTilemap, "lumen.tile.LumBaseTilemap", lumen::LumObject) {
    b.rawMethod("overlapsWithCallback", [](LumBaseTilemap& map, runtime::Args a) {
        auto at = [&](size_t i) -> const runtime::Dynamic& { return lumen::scriptArg(a, i); };
        return runtime::Dynamic(map.overlapsWithCallback(at(0).as<LumObject>(),
                                                         LumBaseTilemap::OverlapCallback::fromDynamic(at(1)),
                                                         at(2).isNull() ? false : at(2).toBool(),
                                                         runtime::Ref<lumen::LumPoint>(at(3).as<lumen::LumPoint>())));
    });
}
