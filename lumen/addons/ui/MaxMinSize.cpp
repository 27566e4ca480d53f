/*
 * Registers the four limits with the runtime's reflection, each under its own field name and with
 * the anyNumber rule, so that they can be reached by name.
 */
#include "lumen/addons/ui/MaxMinSize.hpp"

#include "runtime/ClassBuilder.hpp"

RT_REFLECT(lumen::MaxMinSize, "lumen.addons.ui.MaxMinSize", void) {
    using lumen::MaxMinSize;
    // No limit is an infinity (MaxMinSize::NO_LIMIT).
    b.field("min_width", &MaxMinSize::min_width, runtime::anyNumber)
        .field("min_height", &MaxMinSize::min_height, runtime::anyNumber)
        .field("max_width", &MaxMinSize::max_width, runtime::anyNumber)
        .field("max_height", &MaxMinSize::max_height, runtime::anyNumber);
}
