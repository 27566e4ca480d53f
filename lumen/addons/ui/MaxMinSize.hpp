#pragma once
// The size limits of a layout widget: its smallest and largest width and height. A maximum of
// positive infinity means no upper limit. Scripts read the four fields by name.

#include <limits>

#include "runtime/Object.hpp"

namespace lumen {

class MaxMinSize : public runtime::Object {
    RT_CLASS(MaxMinSize)
public:
    static constexpr double NO_LIMIT = std::numeric_limits<double>::infinity();

    MaxMinSize(double min_width = 0, double min_height = 0, double max_width = NO_LIMIT, double max_height = NO_LIMIT)
        : min_width(min_width), min_height(min_height), max_width(max_width), max_height(max_height) {}

    double min_width;
    double min_height;
    double max_width;
    double max_height;
};

}  // namespace lumen
