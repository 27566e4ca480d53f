#pragma once
// Range bounds for 2-D points: start and end bounds whose min and max are four points taken
// from the point pool at construction and given back by destroy(). set() changes their
// coordinates in place. After destroy() the four point fields are null.

#include <optional>
#include <string>

#include "lumen/math/LumPoint.hpp"
#include "lumen/util/ILumDestroyable.hpp"
#include "lumen/util/helpers/LumBounds.hpp"

namespace lumen {

class LumPointRangeBounds : public runtime::Object, public ILumDestroyable {
    RT_CLASS(LumPointRangeBounds)
public:
    using Opt = std::optional<double>;

    explicit LumPointRangeBounds(double startMinX, Opt startMinY = {}, Opt startMaxX = {}, Opt startMaxY = {},
                                 Opt endMinX = {}, Opt endMinY = {}, Opt endMaxX = {}, Opt endMaxY = {});

    runtime::Ref<LumBounds<LumPointRef>> start;
    runtime::Ref<LumBounds<LumPointRef>> end;
    bool active = true;

    // Each missing value falls back to one written before it, so one value sets all eight.
    LumPointRangeBounds* set(double startMinX, Opt startMinY = {}, Opt startMaxX = {}, Opt startMaxY = {},
                             Opt endMinX = {}, Opt endMinY = {}, Opt endMaxX = {}, Opt endMaxY = {});

    // Points compare within 1e-7 per coordinate; the other's weak points go back to the pool.
    bool equals(const LumPointRangeBounds& other) const;

    void destroy() override;
    std::string toString() const override;
};

}  // namespace lumen
