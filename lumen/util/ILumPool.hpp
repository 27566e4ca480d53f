#pragma once
// A pool handled without knowing its element type.

#include <cstdint>
#include <vector>

#include "runtime/Object.hpp"

namespace lumen {

class ILumPool : public runtime::Object {
    RT_CLASS(ILumPool)
public:
    virtual void preAllocate(int32_t count) = 0;
    // Forgets every object; returns the old storage, available and stale slots alike.
    virtual std::vector<runtime::Ref<runtime::Object>> clearObjects() = 0;
};

}  // namespace lumen
