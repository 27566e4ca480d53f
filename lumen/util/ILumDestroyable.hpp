#pragma once
// Anything that can let go of what it holds.

namespace lumen {

struct ILumDestroyable {
    virtual void destroy() = 0;
    virtual ~ILumDestroyable() = default;
};

}  // namespace lumen
