#pragma once
// What collision asks of a tilemap: an object whose kind tag is the tilemap's, answering
// overlaps itself. Separation and the touch checks hand a tilemap the object and their own
// axis function as the callback, and return what overlapsWithCallback returns; how a map
// visits its tiles is its own business.

#include "lumen/LumObject.hpp"
#include "runtime/Callable.hpp"

namespace lumen {

class LumBaseTilemap : public LumObject {
    RT_CLASS(LumBaseTilemap)
public:
    // Called with (tile object, object), or (object, tile object) when flipped.
    using OverlapCallback = runtime::Callable<bool(LumObject*, LumObject*)>;

    LumBaseTilemap();

    // Whether the object meets the map (at `position` in place of the map's own when given),
    // calling the callback per tile met when there is one; the base has no tiles and raises
    // "overlapsWithCallback must be implemented".
    virtual bool overlapsWithCallback(LumObject* object, const OverlapCallback& callback = nullptr,
                                      bool flipCallbackParams = false,
                                      const runtime::Ref<LumPoint>& position = nullptr);

    // A group is searched member by member; an object goes to overlapsWithCallback.
    bool overlaps(LumBasic* objectOrGroup, bool inScreenSpace = false, LumCamera* camera = nullptr) override;
    bool overlapsAt(double x, double y, LumBasic* objectOrGroup, bool inScreenSpace = false,
                    LumCamera* camera = nullptr) override;

    // The tilemap behind a kind-tagged object, or null.
    static LumBaseTilemap* of(LumBasic* basic);
};

}  // namespace lumen
