/*
 * Creates the four effect shaders and sets one parameter of each to zero, so the values are
 * present before anyone reads or animates them. After that the object just holds the shaders, and
 * update moves the noise shader's time forward by the elapsed time it is given.
 */
#include "source/utils/ModShaders.hpp"

#include "platform/ShaderParameter.hpp"
#include "runtime/ClassBuilder.hpp"
#include "source/utils/Bloom.hpp"
#include "source/utils/ChromaticAberration.hpp"
#include "source/utils/ContrastShader.hpp"
#include "source/utils/NoiseShader.hpp"

namespace utils {

ModShaders::ModShaders() {
    contrast = runtime::make<ContrastShader>();
    chroma = runtime::make<ChromaticAberration>();
    bloom = runtime::make<Bloom>();
    noise = runtime::make<NoiseShader>();
    noise->iTime->value = std::vector<double>{0.0};
    bloom->intensity->value = std::vector<double>{0.0};
    chroma->aberrationAmount->value = std::vector<double>{0.0};
    contrast->intensity->value = std::vector<double>{0.0};
}

ModShaders::~ModShaders() = default;

void ModShaders::update(double elapsed) {
    auto& time = noise->iTime->value;
    // The value can be replaced from outside, so a null or empty one restarts at zero before
    // element 0 is touched. Two calls with 0.5 then leave it at 1.0.
    if (!time || time->empty()) time = std::vector<double>{0.0};
    (*time)[0] += elapsed;
}

}  // namespace utils

RT_REFLECT(utils::ModShaders, "utils.ModShaders", utils::Effect) {
    using M = utils::ModShaders;
    b.constructor<>()
        .field("noise", &M::noise)
        .field("bloom", &M::bloom)
        .field("chroma", &M::chroma)
        .field("contrast", &M::contrast)
        .method("update", &M::update, runtime::arg("elapsed"));
}
