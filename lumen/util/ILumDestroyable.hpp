#pragma once
// Anything that can let go of what it holds. Game objects have a destroy() of their own on
// LumBasic instead, which spares each a second vptr; LumDestroyUtil::destroyAny takes either.

namespace lumen {

struct ILumDestroyable {
    virtual void destroy() = 0;
    virtual ~ILumDestroyable() = default;
};

}  // namespace lumen
