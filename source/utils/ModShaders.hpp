#pragma once
// One of each camera effect shader, zeroed at construction, for the play screen's
// choreography and the game-over screen to put on cameras; update advances the noise clock.

#include "source/utils/Effect.hpp"

namespace utils {

class Bloom;
class ChromaticAberration;
class ContrastShader;
class NoiseShader;

class ModShaders : public Effect {
    RT_CLASS(ModShaders)
public:
    ModShaders();
    ~ModShaders() override;

    runtime::Ref<NoiseShader> noise;
    runtime::Ref<Bloom> bloom;
    runtime::Ref<ChromaticAberration> chroma;
    runtime::Ref<ContrastShader> contrast;

    void update(double elapsed);
};

}  // namespace utils
