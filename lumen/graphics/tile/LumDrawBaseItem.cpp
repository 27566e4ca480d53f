#include "lumen/graphics/tile/LumDrawBaseItem.hpp"

#include "runtime/ClassBuilder.hpp"

namespace lumen {
int32_t LumDrawBaseItem::drawCalls = 0;
}

using lumen::LumDrawBaseItem;

RT_REFLECT(LumDrawBaseItem, "lumen.graphics.tile.LumDrawBaseItem", void) {
    b.staticField("drawCalls", &LumDrawBaseItem::drawCalls);
}
