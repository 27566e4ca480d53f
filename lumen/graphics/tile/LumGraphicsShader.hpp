#pragma once
// The engine's default sprite shader: the platform's default program with the per-quad
// inputs of the batched renderer. Nothing touches GL until the program is first used, so
// every graphic can own one.

#include "platform/Shader.hpp"

namespace lumen {

class LumGraphicsShader : public platform::Shader {
    RT_CLASS(LumGraphicsShader)
public:
    LumGraphicsShader();
};

}  // namespace lumen
