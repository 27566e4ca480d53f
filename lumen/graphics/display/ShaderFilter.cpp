/*
 * Defines the filter's constructor and destructor where the shader's header is included, and lets
 * scripts create the filter, with or without a shader, and reach its shader field.
 */
#include "lumen/graphics/display/ShaderFilter.hpp"

#include "lumen/graphics/tile/LumGraphicsShader.hpp"
#include "runtime/ClassBuilder.hpp"

namespace lumen {

ShaderFilter::ShaderFilter(runtime::Ref<LumGraphicsShader> shader) : shader(std::move(shader)) {}
ShaderFilter::~ShaderFilter() = default;

}  // namespace lumen

RT_REFLECT(lumen::ShaderFilter, "openfl.filters.ShaderFilter", void) {
    using lumen::ShaderFilter;
    b.constructor<runtime::Ref<lumen::LumGraphicsShader>>(runtime::opt("shader")).field("shader", &ShaderFilter::shader);
}
