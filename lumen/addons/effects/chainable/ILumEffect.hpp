#pragma once
// One link of an effect sprite's chain: it is advanced by update, and apply takes a bitmap
// (owned by the effect from then on) and hands back a new one that the caller owns. An effect
// that is not active is neither updated nor applied; its offset (none, or how far its output
// is moved against its input) is added to the sprite's screen position.

#include "lumen/util/ILumDestroyable.hpp"
#include "runtime/Object.hpp"

namespace platform {
class BitmapData;
}

namespace lumen {

class LumPoint;

class ILumEffect : public runtime::Object, public ILumDestroyable {
    RT_CLASS(ILumEffect)
public:
    virtual void update(double elapsed) = 0;
    virtual runtime::Ref<platform::BitmapData> apply(platform::BitmapData* bitmap) = 0;
    virtual bool get_active() const = 0;
    virtual LumPoint* get_offset() const = 0;
};

}  // namespace lumen
