#pragma once
// One axis of an anchor: the side of the destination taken, the side of the placed object put
// there, and an offset added at the end.

#include <optional>
#include <string>

#include "runtime/Object.hpp"

namespace lumen {

class AnchorPoint : public runtime::Object {
    RT_CLASS(AnchorPoint)
public:
    AnchorPoint(double offset = 0, std::optional<std::string> side = std::nullopt,
                std::optional<std::string> flush = std::nullopt)
        : offset(offset), side(std::move(side)), flush(std::move(flush)) {}

    double offset = 0;
    std::optional<std::string> side;
    std::optional<std::string> flush;
};

}  // namespace lumen
