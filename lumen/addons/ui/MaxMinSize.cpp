#include "lumen/addons/ui/MaxMinSize.hpp"

#include "runtime/ClassBuilder.hpp"

RT_REFLECT(lumen::MaxMinSize, "lumen.addons.ui.MaxMinSize", void) {
    using lumen::MaxMinSize;
    b.field("min_width", &MaxMinSize::min_width)
        .field("min_height", &MaxMinSize::min_height)
        .field("max_width", &MaxMinSize::max_width)
        .field("max_height", &MaxMinSize::max_height);
}
