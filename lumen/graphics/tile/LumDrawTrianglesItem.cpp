/*
 * Gathers triangle meshes, and sprite frames as pairs of triangles, into shared vertex, index and
 * texture coordinate lists, then draws them with one bitmap fill. An added mesh is checked first,
 * moved and boxed next, and kept only if its box overlaps the camera's. Indices are shifted by the
 * vertices already held, so the lists must grow together. Reset empties them for the next batch;
 * after dispose the item has no box and can take no more meshes.
 */
#include "lumen/graphics/tile/LumDrawTrianglesItem.hpp"

#include <algorithm>
#include <cmath>
#include <string>

#include "lumen/LumCamera.hpp"
#include "lumen/LumG.hpp"
#include "lumen/LumSprite.hpp"
#include "lumen/graphics/LumGraphic.hpp"
#include "lumen/graphics/display/DisplayGraphics.hpp"
#include "lumen/graphics/display/DisplaySprite.hpp"
#include "lumen/graphics/frames/LumFrame.hpp"
#include "lumen/math/LumMatrix.hpp"
#include "lumen/math/LumPoint.hpp"
#include "lumen/math/LumRect.hpp"
#include "platform/BitmapData.hpp"
#include "runtime/ClassBuilder.hpp"
#include "runtime/Exception.hpp"

namespace lumen {

namespace {
// Rounds to the nearest step and clamps before the cast, so the result fits one byte: 0.5 gives
// floor(128.0) = 128, 1.5 gives 255 and -0.2 gives 0.
int32_t channel(double multiplier) {
    return int32_t(std::clamp(std::floor(multiplier * 255 + 0.5), 0.0, 255.0));
}
}  // namespace

// Created on first use and then shared. Scripts can reach and change it, so addTriangles sets it
// to (0, 0) each time it serves as the default.
const runtime::Ref<LumPoint>& LumDrawTrianglesItem::point() {
    static const runtime::Ref<LumPoint> p = LumPoint::get();
    return p;
}

const runtime::Ref<LumRect>& LumDrawTrianglesItem::rect() {
    static const runtime::Ref<LumRect> r = LumRect::get();
    return r;
}

// The box must exist before the first mesh, as addTriangles writes into it without a check.
LumDrawTrianglesItem::LumDrawTrianglesItem() : bounds(LumRect::get(0, 0, 0, 0)) { type = LumDrawItemType::TRIANGLES; }
LumDrawTrianglesItem::~LumDrawTrianglesItem() = default;

LumRect* LumDrawTrianglesItem::inflateBounds(LumRect* b, double x, double y) {
    if (!b) runtime::throwNullObject();
    if (x < b->x) {
        // The width grows before x moves, because the step needs the old x. A box from 10 to 15
        // taking in 7 gets width 5 + 3 = 8 and then x = 7, so its right edge stays at 15.
        b->width += b->x - x;
        b->x = x;
    }
    if (y < b->y) {
        b->height += b->y - y;
        b->y = y;
    }
    // Only the far edge moves here: a box from 10 to 15 taking in 20 gets width 10.
    if (x > b->x + b->width) b->width = x - b->x;
    if (y > b->y + b->height) b->height = y - b->y;
    return b;
}

void LumDrawTrianglesItem::addTriangles(std::span<const double> inVertices, std::span<const int32_t> inIndices,
                                        std::span<const double> inUvt, const std::vector<int32_t>* inColors,
                                        LumPoint* position, LumRect* cameraBounds) {
    // Halving drops a lone last value: 5 numbers make 2 vertices, and the loop below stops at the
    // same place.
    const int32_t incomingVertices = int32_t(double(inVertices.size()) * 0.5);
    // Bad meshes are refused here, where the caller can be told, not when the frame is drawn.
    if (inIndices.size() % 3 != 0)
        throw runtime::Exception("drawTriangles: " + std::to_string(inIndices.size()) +
                                 " indices do not make whole triangles");
    // Checked against this mesh's own numbering, before the shift into the item's. With 3 vertices
    // only 0, 1 and 2 pass, and any index into an empty mesh is refused.
    for (int32_t i : inIndices)
        if (i < 0 || i >= incomingVertices)
            throw runtime::Exception("drawTriangles: index " + std::to_string(i) + " is outside the " +
                                     std::to_string(incomingVertices) + " vertices");
    if (inUvt.size() < size_t(incomingVertices) * 2)
        throw runtime::Exception("drawTriangles: " + std::to_string(inUvt.size()) + " texture coordinates for " +
                                 std::to_string(incomingVertices) + " vertices");

    // The shared defaults are set anew on every use, which also picks up the current game size.
    LumPoint& pos = position ? *position : *point()->set(0, 0);
    LumRect& cam = cameraBounds ? *cameraBounds : *rect()->set(0, 0, LumG::width, LumG::height);

    // Both are taken before anything is appended: the first is where a rejected mesh is cut off
    // again, the second is the shift for its indices.
    const size_t vertexValuesBefore = vertices.size();
    const int32_t verticesBefore = get_numVertices();
    // Vertices are appended before it is known whether the mesh is visible, since the box is built
    // from the same moved coordinates in one pass.
    for (size_t i = 0; i + 1 < inVertices.size(); i += 2) {
        const double x = pos.x + inVertices[i];
        const double y = pos.y + inVertices[i + 1];
        vertices.push_back(x);
        vertices.push_back(y);
        // The first vertex starts a box of no size, which discards the box of the mesh before.
        if (i == 0) bounds->set(x, y, 0, 0);
        else inflateBounds(bounds.get(), x, y);
    }

    // The comparisons are strict, so a mesh that only touches the camera's edge is left out: with
    // a camera from 0 to 1280, a box starting at 1280 misses and one starting at 1279 is kept.
    const bool visible = !inVertices.empty() && bounds->x + bounds->width > cam.x && bounds->x < cam.x + cam.width &&
                         bounds->y + bounds->height > cam.y && bounds->y < cam.y + cam.height;
    if (!visible) {
        // Only the vertices need undoing, as the other lists grow for visible meshes alone.
        vertices.resize(vertexValuesBefore);
    } else {
        uvtData.insert(uvtData.end(), inUvt.begin(), inUvt.end());
        // With 4 vertices already in the item, the mesh's triangle 0, 1, 2 becomes 4, 5, 6.
        for (int32_t i : inIndices) indices.push_back(i + verticesBefore);
        if (colored && inColors) {
            // Colours beyond the mesh's vertex count are ignored.
            const size_t n = std::min(inColors->size(), size_t(incomingVertices));
            colors.insert(colors.end(), inColors->begin(), inColors->begin() + std::ptrdiff_t(n));
            colorsPosition += int32_t(n);
        }
        // Counts numbers, not vertices: a mesh of 3 vertices adds 6.
        verticesPosition += int32_t(incomingVertices * 2);
        indicesPosition += int32_t(inIndices.size());
    }

    // Done last, because pos and cam refer to these objects and are read up to the visibility
    // test.
    if (position) position->putWeak();
    if (cameraBounds) cameraBounds->putWeak();
}

void LumDrawTrianglesItem::addQuad(LumFrame* frame, const LumMatrix& m, platform::ColorTransform* transform) {
    if (!frame || !frame->frame || !frame->uv) runtime::throwNullObject();
    // Read before the corners are appended, so it is the number of the quad's first vertex.
    const int32_t v = get_numVertices();
    const double w = frame->frame->width, h = frame->frame->height;
    const double corners[4][2] = {{0, 0}, {w, 0}, {w, h}, {0, h}};
    runtime::Ref<LumPoint> p = LumPoint::get();
    // The corners run from the origin along the width, then down the height and back. With a = d =
    // 1, b = c = 0 and a shift of (100, 50), a 20 by 10 frame has its third corner at (120, 60).
    for (const auto& c : corners) {
        p->set(c[0], c[1]);
        vertices.push_back(m.a * p->x + m.c * p->y + m.tx);
        vertices.push_back(m.b * p->x + m.d * p->y + m.ty);
    }
    p->put();

    const LumRect& uv = *frame->uv;
    // The uv rectangle's width and height are used as the far edge's coordinates, not as sizes, so
    // nothing is added to x and y. The pairs follow the order of the corners.
    uvtData.insert(uvtData.end(), {uv.x, uv.y, uv.width, uv.y, uv.width, uv.height, uv.x, uv.height});
    // Two triangles share the diagonal between the first and third corner.
    indices.insert(indices.end(), {v, v + 1, v + 2, v + 2, v + 3, v});

    if (colored) {
        const double r = transform ? transform->redMultiplier : 1.0;
        const double g = transform ? transform->greenMultiplier : 1.0;
        const double b = transform ? transform->blueMultiplier : 1.0;
        const double a = transform ? transform->alphaMultiplier : 1.0;
        // Shifted as unsigned, because an alpha of 255 moved up 24 bits does not fit a signed
        // 32-bit value. Alpha 1, red 0.5, green 0 and blue 0 give 0xFF800000.
        const int32_t color = int32_t(uint32_t(channel(a)) << 24 | uint32_t(channel(r)) << 16 |
                                      uint32_t(channel(g)) << 8 | uint32_t(channel(b)));
        colors.insert(colors.end(), 4, color);
        colorsPosition += 4;
    }
    verticesPosition += 8;
    indicesPosition += 6;
}

// The positions mirror how much the lists hold, so they return to zero with them. The box stays
// for the next mesh to overwrite.
void LumDrawTrianglesItem::reset() {
    LumDrawBaseItem::reset();
    vertices.clear();
    indices.clear();
    uvtData.clear();
    colors.clear();
    verticesPosition = indicesPosition = colorsPosition = 0;
}

void LumDrawTrianglesItem::dispose() {
    LumDrawBaseItem::dispose();
    vertices = {};
    indices = {};
    uvtData = {};
    colors = {};
    // addTriangles writes through this box, so no mesh may be added after this.
    bounds = nullptr;
    disposed = true;
}

// Returns without counting a draw when tile rendering is off, when there is no whole triangle, or
// when the canvas or bitmap is missing.
void LumDrawTrianglesItem::render(LumCamera* camera) {
    if (!LumG::renderTile) return;
    if (get_numTriangles() <= 0) return;
    if (!camera || !camera->canvas || !graphics || !graphics->bitmap) return;
    DisplayGraphics& g = camera->canvas->graphics();
    g.beginBitmapFill(graphics->bitmap, true, camera->antialiasing || antialiasing);
    g.drawTriangles(vertices, indices, uvtData);
    g.endFill();
    LumDrawBaseItem::render(camera);
}

}  // namespace lumen

using lumen::LumDrawTrianglesItem;
using runtime::arg;
using runtime::Dynamic;

namespace {
template <class T>
Dynamic listToDynamic(const std::vector<T>& v) {
    std::vector<Dynamic> items;
    items.reserve(v.size());
    for (T d : v) items.emplace_back(d);
    return Dynamic::array(std::move(items));
}
// A value that is neither an array nor a list gives an empty result. The element type picks the
// conversion, whole numbers for indices and colours and floating point for the rest.
template <class T>
std::vector<T> listFromDynamic(const Dynamic& v) {
    std::vector<T> out;
    if (v.isArray() || v.isList())
        for (const Dynamic& d : v.arr().items) out.push_back(std::is_integral_v<T> ? T(d.toInt()) : T(d.toFloat()));
    return out;
}
}  // namespace

RT_REFLECT(LumDrawTrianglesItem, "lumen.graphics.tile.LumDrawTrianglesItem", lumen::LumDrawBaseItem) {
    using lumen::LumPoint;
    using lumen::LumRect;
    b.field("vertices", [](LumDrawTrianglesItem& i) { return i.disposed ? Dynamic() : listToDynamic(i.vertices); },
            nullptr)
        .field("indices", [](LumDrawTrianglesItem& i) { return i.disposed ? Dynamic() : listToDynamic(i.indices); },
               nullptr)
        .field("uvtData", [](LumDrawTrianglesItem& i) { return i.disposed ? Dynamic() : listToDynamic(i.uvtData); },
               nullptr)
        .field("colors", [](LumDrawTrianglesItem& i) { return i.disposed ? Dynamic() : listToDynamic(i.colors); },
               nullptr)
        .field("verticesPosition", &LumDrawTrianglesItem::verticesPosition)
        .field("indicesPosition", &LumDrawTrianglesItem::indicesPosition)
        .field("colorsPosition", &LumDrawTrianglesItem::colorsPosition)
        .field("bounds", &LumDrawTrianglesItem::bounds)
        .staticMethod("inflateBounds", &LumDrawTrianglesItem::inflateBounds, arg("bounds"), arg("x"), arg("y"))
        .rawMethod("addTriangles", [](LumDrawTrianglesItem& item, runtime::Args a) {
            // Arguments left off the end read as null, so a script may stop after the texture
            // coordinates.
            auto at = [&](size_t i) { return i < a.size() ? a[i] : Dynamic(); };
            const std::vector<double> vertices = listFromDynamic<double>(at(0));
            const std::vector<int32_t> indices = listFromDynamic<int32_t>(at(1));
            const std::vector<double> uvt = listFromDynamic<double>(at(2));
            const Dynamic c = at(3);
            std::vector<int32_t> colors = listFromDynamic<int32_t>(c);
            // The spans only view the local lists, which live until the call returns. Null colours
            // are passed as a null pointer, not as an empty list.
            item.addTriangles(vertices, indices, uvt, c.isNull() ? nullptr : &colors, at(4).as<LumPoint>(),
                              at(5).as<LumRect>());
            return Dynamic();
        });
    // These two come from accessor functions, not from static members whose address could be
    // given, so their fields are built by hand with only a getter.
    runtime::ClassInfo& info = LumDrawTrianglesItem::staticClass();
    runtime::FieldInfo p{"point", [](runtime::Object*) { return Dynamic::instance(LumDrawTrianglesItem::point().get()); },
                         {}};
    info.addStaticField(std::move(p));
    runtime::FieldInfo r{"rect", [](runtime::Object*) { return Dynamic::instance(LumDrawTrianglesItem::rect().get()); },
                         {}};
    info.addStaticField(std::move(r));
}
