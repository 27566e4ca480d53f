#pragma once
// A filter that runs a shader over the picture of the display object it is given to: the
// object is drawn into an off-screen bitmap first, which the shader then samples as its
// `bitmap` input while the result is drawn in the object's place.

#include "runtime/Object.hpp"

namespace platform {

class GraphicsShader;

class ShaderFilter : public runtime::Object {
    RT_CLASS(ShaderFilter)
public:
    explicit ShaderFilter(runtime::Ref<GraphicsShader> shader = nullptr);
    ~ShaderFilter() override;

    runtime::Ref<GraphicsShader> shader;
};

}  // namespace platform
