#pragma once
// How long the texts that become code may be: a script's (Lua or inline) and a shader's. A
// parse or a driver's compile runs without a look at any budget and takes memory many times
// its text, so the text itself is bounded, far above what hand-written or generated ones need.

#include <cstddef>
#include <string>
#include <string_view>

namespace runtime {

constexpr size_t kMaxScriptText = size_t(2) << 20;
constexpr size_t kMaxShaderText = size_t(256) << 10;

// "<name>: <what> is longer than <limit> bytes, the most it may have"; no "<name>: " for an empty name.
std::string textTooLong(std::string_view name, std::string_view what, size_t limit);

}  // namespace runtime
