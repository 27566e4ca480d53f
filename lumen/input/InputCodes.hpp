#pragma once
// Key codes and button ids as scripts pass them: an array of numbers, or none.

#include <cstdint>
#include <optional>
#include <vector>

#include "runtime/Dynamic.hpp"

namespace lumen {

inline std::optional<std::vector<int32_t>> inputCodesOf(const runtime::Dynamic& v) {
    if (!v.isArray()) return std::nullopt;
    std::vector<int32_t> codes;
    for (const runtime::Dynamic& item : v.arr().items) codes.push_back(item.toInt());
    return codes;
}

}  // namespace lumen
