/*
 * Writes one number into a shader parameter found by name, doing nothing for a null shader.
 */
#include "source/utils/Effect.hpp"

#include "platform/GraphicsShader.hpp"
#include "platform/ShaderParameter.hpp"
#include "runtime/ClassBuilder.hpp"

namespace utils {

Effect::Effect() = default;
Effect::~Effect() = default;

void Effect::setValue(platform::GraphicsShader* shader, const std::string& variable, double value) {
    if (!shader) return;
    // Replaces the whole value list with a single element, so a parameter holding several numbers
    // loses the others.
    if (platform::ShaderParameter* p = shader->getParameter(variable)) p->value = std::vector<double>{value};
}

}  // namespace utils

RT_REFLECT(utils::Effect, "utils.Effect", void) {
    using runtime::arg;
    b.constructor<>().method("setValue", &utils::Effect::setValue, arg("shader"), arg("variable"), arg("value"));
}
