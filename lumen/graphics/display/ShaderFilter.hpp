#pragma once
// Shader filters are the platform's; the engine uses them under its own names.

#include "platform/ShaderFilter.hpp"

namespace lumen {
using platform::ShaderFilter;
}  // namespace lumen
