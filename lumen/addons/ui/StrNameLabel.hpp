#pragma once
// An identifier and the text shown for it: the items of the drop-down lists.

#include <cstdint>
#include <optional>
#include <string>

#include "runtime/Object.hpp"

namespace lumen {

class StrNameLabel : public runtime::Object {
    RT_CLASS(StrNameLabel)
public:
    // Null becomes the empty string.
    StrNameLabel(std::optional<std::string> name = std::string(), std::optional<std::string> label = std::string());

    std::optional<std::string> name;
    std::optional<std::string> label;

    runtime::Ref<StrNameLabel> copy() const;
    std::string toString() const override;

    // -1, 0 or 1, by character codes (case-sensitive); null orders first.
    static int32_t sortByName(const StrNameLabel* a, const StrNameLabel* b);
    static int32_t sortByLabel(const StrNameLabel* a, const StrNameLabel* b);
};

}  // namespace lumen
