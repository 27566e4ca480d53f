#pragma once
// Shader parameters are the platform's; the engine uses them under its own names.

#include "platform/ShaderParameter.hpp"

namespace lumen {
using platform::ShaderParameter;
}  // namespace lumen
