#pragma once
// The draw item of textured triangle meshes: every triangle samples one graphic, and the
// item draws with one bitmap-filled triangle call. Each mesh is moved by its position and
// left out when its box misses the camera; the indices of each mesh are renumbered into the
// item's vertices. A sprite frame can be added as two triangles.

#include <cstdint>
#include <span>
#include <vector>

#include "lumen/graphics/tile/LumDrawBaseItem.hpp"

namespace lumen {

class LumPoint;
class LumRect;

class LumDrawTrianglesItem : public LumDrawBaseItem {
    RT_CLASS(LumDrawTrianglesItem)
public:
    LumDrawTrianglesItem();
    ~LumDrawTrianglesItem() override;

    // Default position (0, 0) and default camera box (0, 0, game width, game height).
    static const runtime::Ref<LumPoint>& point();
    static const runtime::Ref<LumRect>& rect();
    // Widens the rectangle to take in (x, y); returns it.
    static LumRect* inflateBounds(LumRect* bounds, double x, double y);

    std::vector<double> vertices;  // x, y per vertex, camera-view pixels
    std::vector<int32_t> indices;  // three per triangle, numbered within this item
    std::vector<double> uvtData;   // u, v per vertex
    std::vector<int32_t> colors;   // 0xAARRGGBB per vertex, coloured items only
    int32_t verticesPosition = 0;
    int32_t indicesPosition = 0;
    int32_t colorsPosition = 0;
    runtime::Ref<LumRect> bounds;  // the box of the mesh being added
    bool disposed = false;

    LumDrawTrianglesItem* nextTriangles() const { return static_cast<LumDrawTrianglesItem*>(nextTyped.get()); }

    // Appends one mesh unless its box, moved by `position`, misses `cameraBounds`. Weak
    // position and rectangle arguments go back to their pools. Throws runtime::Exception,
    // adding nothing, for an index outside the mesh's vertices, indices that do not come in
    // threes, or fewer texture coordinates than the vertices need.
    void addTriangles(std::span<const double> vertices, std::span<const int32_t> indices,
                      std::span<const double> uvtData, const std::vector<int32_t>* colors = nullptr,
                      LumPoint* position = nullptr, LumRect* cameraBounds = nullptr);
    void addQuad(LumFrame* frame, const LumMatrix& matrix, platform::ColorTransform* transform) override;

    void reset() override;
    void dispose() override;
    void render(LumCamera* camera) override;
    int32_t get_numVertices() const override { return int32_t(double(vertices.size()) * 0.5); }
    int32_t get_numTriangles() const override { return int32_t(indices.size() / 3); }
};

}  // namespace lumen
