#pragma once
// The post-processing pass scripts can name. The engine draws nothing through it: every
// operation is accepted and has no effect.

#include <string>

#include "runtime/Dynamic.hpp"
#include "runtime/Object.hpp"

namespace platform {
struct Rect;
}

namespace lumen {

class PostProcess : public runtime::Object {
    RT_CLASS(PostProcess)
public:
    explicit PostProcess(const std::string& fragmentShader = {}) {}

    void capture() {}
    void enable(PostProcess* to) {}
    void rebuild() {}
    void update(double elapsed) {}
    void render(const runtime::Dynamic& rect) {}
    void setUniform(const std::string& name, double value) {}
    // The value is not kept.
    PostProcess* set_to(PostProcess* value) { return nullptr; }
};

}  // namespace lumen
