#pragma once
// Sampler inputs of shaders are the platform's; the engine uses them under its own names.

#include "platform/ShaderInput.hpp"

namespace lumen {
using platform::ShaderInput;
using platform::ShaderInputFilter;
}  // namespace lumen
