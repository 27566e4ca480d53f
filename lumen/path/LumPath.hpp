#pragma once
// A path that steers one object. This is what objects rely on of it: whether it runs, the
// object it drives (set by the object when the path is assigned to it) and its per-step update,
// which the object calls before its own motion. The base path goes nowhere.

#include "lumen/util/ILumDestroyable.hpp"
#include "runtime/Object.hpp"

namespace lumen {

class LumObject;

class LumPath : public runtime::Object, public ILumDestroyable {
    RT_CLASS(LumPath)
public:
    LumPath() = default;
    ~LumPath() override;

    bool active = true;
    LumObject* object = nullptr;  // not owned: the object owns its path link

    virtual void update(double elapsed) {}
    void destroy() override { object = nullptr; }
};

}  // namespace lumen
