#pragma once
// Where one object is placed against another, per axis: a side of the destination, the side
// of the object flush with it, and an offset. Side words are matched exactly; any other word
// (null included) places as "left" / "top" would and flushes nothing. A plain value: it holds
// no reference to the objects it places.

#include <optional>
#include <string>

#include "lumen/addons/ui/AnchorPoint.hpp"
#include "lumen/util/ILumDestroyable.hpp"
#include "runtime/Object.hpp"

namespace lumen {

class LumObject;

class Anchor : public runtime::Object, public ILumDestroyable {
    RT_CLASS(Anchor)
public:
    static const std::string LEFT;
    static const std::string RIGHT;
    static const std::string TOP;
    static const std::string BOTTOM;
    static const std::string CENTER;
    static const std::string UNKNOWN;

    // Both offsets, both sides, then both flushes.
    Anchor(double xOffset = 0, double yOffset = 0, std::optional<std::string> xSide = std::nullopt,
           std::optional<std::string> ySide = std::nullopt, std::optional<std::string> xFlush = std::nullopt,
           std::optional<std::string> yFlush = std::nullopt);

    runtime::Ref<AnchorPoint> x;
    runtime::Ref<AnchorPoint> y;

    // Moves thing against destination (neither may be null).
    void anchorThing(LumObject* thing, LumObject* destination) const;
    // The mirrored anchor; written into `target` (which may be this anchor) when given.
    runtime::Ref<Anchor> getFlipped(bool flipX, bool flipY, Anchor* target = nullptr) const;
    runtime::Ref<Anchor> clone() const;
    static std::optional<std::string> flipAnchorSide(const std::optional<std::string>& side);
    void destroy() override;
};

}  // namespace lumen
