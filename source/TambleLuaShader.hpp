#pragma once
// The shader host functions' bodies, looked up by name when a host registers its functions.

#include <string_view>

#include "runtime/Dynamic.hpp"

// Null for a name that is not a shader host function.
runtime::Dynamic (*shaderHostBody(std::string_view name))(runtime::Args);
