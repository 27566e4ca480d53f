/*
 * Holds the state and default behaviour shared by the draw item kinds. The camera fills the batch
 * fields and links items into chains. Derived kinds add geometry and draw it, then come back to
 * the base render to be counted. Between uses reset readies an item for its next batch, while
 * dispose also takes its kind away. The registration opens the same members to scripts, with blend
 * and type converted on the way.
 */
#include "lumen/graphics/tile/LumDrawBaseItem.hpp"

#include "lumen/LumCamera.hpp"
#include "lumen/LumSprite.hpp"
#include "lumen/graphics/LumGraphic.hpp"
#include "lumen/graphics/frames/LumFrame.hpp"
#include "lumen/graphics/tile/DrawItemReflect.hpp"
#include "lumen/math/LumMatrix.hpp"
#include "runtime/ClassBuilder.hpp"

namespace lumen {

// One counter for all kinds: derived renders reach it through the base render.
int32_t LumDrawBaseItem::drawCalls = 0;

LumDrawBaseItem::LumDrawBaseItem() = default;
// Defaulted here and not in the header, which only forward-declares LumGraphic; its full type is
// included above.
LumDrawBaseItem::~LumDrawBaseItem() = default;

// The type stays, so a reused item keeps its kind. Both links are dropped, so code walking a chain
// must read the next item before resetting this one.
void LumDrawBaseItem::reset() {
    graphics = nullptr;
    antialiasing = false;
    nextTyped = nullptr;
    next = nullptr;
}

void LumDrawBaseItem::dispose() {
    graphics = nullptr;
    next = nullptr;
    // This empties the optional; it is not the item's own reset.
    type.reset();
    nextTyped = nullptr;
}

// Derived renders call this last, after their early returns, so an item that draws nothing is not
// counted.
void LumDrawBaseItem::render(LumCamera*) { ++drawCalls; }

}  // namespace lumen

using lumen::LumDrawBaseItem;
using runtime::arg;
using runtime::Dynamic;

RT_REFLECT(LumDrawBaseItem, "lumen.graphics.tile.LumDrawBaseItem", void) {
    using namespace lumen::reflect;
    // Writing blend index 1 reads back as "add"; an unknown name or an index out of range leaves
    // the blend empty, and it then reads as null.
    b.staticField("drawCalls", &LumDrawBaseItem::drawCalls)
        .staticMethod("blendToInt", +[](Dynamic blend) { return LumDrawBaseItem::blendToInt(blendFromDynamic(blend)); },
                      arg("blend"))
        .field("nextTyped", &LumDrawBaseItem::nextTyped)
        .field("next", &LumDrawBaseItem::next)
        .field("graphics", &LumDrawBaseItem::graphics)
        .field("antialiasing", &LumDrawBaseItem::antialiasing)
        .field("colored", &LumDrawBaseItem::colored)
        .field("hasColorOffsets", &LumDrawBaseItem::hasColorOffsets)
        .field("blending", &LumDrawBaseItem::blending)
        .field("blend", [](LumDrawBaseItem& i) { return blendToDynamic(i.blend); },
               [](LumDrawBaseItem& i, const Dynamic& v) { i.blend = blendFromDynamic(v); })
        .field("type", [](LumDrawBaseItem& i) { return itemTypeToDynamic(i.type); },
               [](LumDrawBaseItem& i, const Dynamic& v) { i.type = itemTypeFromDynamic(v); })
        .method("reset", &LumDrawBaseItem::reset)
        .method("dispose", &LumDrawBaseItem::dispose)
        .method("render", &LumDrawBaseItem::render, arg("camera"))
        .rawMethod("addQuad",
                   [](LumDrawBaseItem& i, runtime::Args a) {
                       lumen::LumMatrix* m = a.size() > 1 ? a[1].as<lumen::LumMatrix>() : nullptr;
                       // The matrix goes on by reference, so null has to be stopped before it is
                       // dereferenced. Frame and transform are pointers and may go on as null.
                       if (!m) runtime::throwNullObject();
                       i.addQuad(a.size() > 0 ? a[0].as<lumen::LumFrame>() : nullptr, *m,
                                 a.size() > 2 ? a[2].as<platform::ColorTransform>() : nullptr);
                       return Dynamic();
                   })
        .property("numVertices", &LumDrawBaseItem::get_numVertices)
        .property("numTriangles", &LumDrawBaseItem::get_numTriangles)
        .method("get_numVertices", &LumDrawBaseItem::get_numVertices)
        .method("get_numTriangles", &LumDrawBaseItem::get_numTriangles);
}
