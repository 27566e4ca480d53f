/*
 * Builds and destroys the filter where the shader class is complete, and reflects its constructor,
 * whose shader argument may be omitted, and its shader field.
 */
#include "platform/ShaderFilter.hpp"

#include "platform/GraphicsShader.hpp"
#include "runtime/ClassBuilder.hpp"

namespace platform {

ShaderFilter::ShaderFilter(runtime::Ref<GraphicsShader> shader) : shader(std::move(shader)) {}
ShaderFilter::~ShaderFilter() = default;

}  // namespace platform

RT_REFLECT(platform::ShaderFilter, "openfl.filters.ShaderFilter", void) {
    using platform::ShaderFilter;
    b.constructor<runtime::Ref<platform::GraphicsShader>>(runtime::opt("shader")).field("shader", &ShaderFilter::shader);
}
