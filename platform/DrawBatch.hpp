#pragma once
// Textured quads and triangles that share one texture, blend mode, shader and smoothing
// flag. Adding geometry appends to reserved CPU arrays; Renderer::draw uploads them in
// one buffer upload and draws them with one draw call. clear() keeps the capacity.

#include <cstddef>
#include <cstdint>
#include <span>
#include <vector>

#include "platform/BlendMode.hpp"
#include "runtime/Object.hpp"

namespace platform {

class BitmapData;
class Shader;

// Position in projection units (window pixels by default), texture coordinates 0..1,
// colour multiplier and colour offset (offsets in 0..1, i.e. a byte offset / 255).
struct BatchVertex {
    float x = 0, y = 0;
    float u = 0, v = 0;
    float mr = 1, mg = 1, mb = 1, ma = 1;
    float orr = 0, og = 0, ob = 0, oa = 0;
};

struct BatchColor {
    float mr = 1, mg = 1, mb = 1, ma = 1;
    float orr = 0, og = 0, ob = 0, oa = 0;
};

class DrawBatch {
public:
    explicit DrawBatch(size_t reserveQuads = 256);

    // The state every vertex of the batch is drawn with; the batch holds references to the
    // texture and the shader (heap objects, as every runtime::Object). A null texture draws plain
    // white (the colour then comes from the multiplier and offset); a null shader is the
    // renderer's default shader.
    void setState(runtime::Ref<BitmapData> texture, BlendMode blend = BlendMode::NORMAL,
                  runtime::Ref<Shader> shader = nullptr, bool smoothing = false);
    bool matches(const BitmapData* texture, BlendMode blend, const Shader* shader,
                 bool smoothing) const noexcept;

    BitmapData* texture() const noexcept { return texture_.get(); }
    BlendMode blend() const noexcept { return blend_; }
    Shader* shader() const noexcept { return shader_.get(); }
    bool smoothing() const noexcept { return smoothing_; }

    // Four corners in order top-left, top-right, bottom-right, bottom-left.
    void addQuad(const BatchVertex& tl, const BatchVertex& tr, const BatchVertex& br,
                 const BatchVertex& bl) {
        vertices_.push_back(tl);
        vertices_.push_back(tr);
        vertices_.push_back(br);
        vertices_.push_back(bl);
        if (!quadsOnly_) addLastQuadIndices();
    }
    // The same, the corners sharing `colour` (its position and texture coordinates unused).
    void addQuad(const BatchVertex& colour, const float (&x)[4], const float (&y)[4], const float (&u)[4],
                 const float (&v)[4]) {
        for (int k = 0; k < 4; ++k) {
            BatchVertex& corner = vertices_.emplace_back(colour);
            corner.x = x[k];
            corner.y = y[k];
            corner.u = u[k];
            corner.v = v[k];
        }
        if (!quadsOnly_) addLastQuadIndices();
    }
    // An axis-aligned quad at (x, y) of size w x h showing the texture's u0..u1, v0..v1.
    void addQuad(float x, float y, float w, float h, float u0, float v0, float u1, float v1,
                 const BatchColor& color = {});
    // Triangles: indices refer to `vertices` (three per triangle); with no indices the
    // vertices are taken three at a time. Throws runtime::Exception for an index out of
    // range or a count that does not make whole triangles, adding nothing.
    void addTriangles(std::span<const BatchVertex> vertices, std::span<const uint32_t> indices = {});

    void reserve(size_t vertices, size_t indices);
    void clear() noexcept;
    bool empty() const noexcept { return indexCount() == 0; }
    size_t vertexCount() const noexcept { return vertices_.size(); }
    size_t indexCount() const noexcept { return quadsOnly_ ? vertices_.size() / 4 * 6 : indices_.size(); }
    const BatchVertex* vertices() const noexcept { return vertices_.data(); }
    // Quads-only batches write their indices only when asked: the renderer draws them from
    // its static quad index buffer.
    const uint32_t* indices() const;
    // Every vertex belongs to a quad added by addQuad, four per quad in order.
    bool quadsOnly() const noexcept { return quadsOnly_; }
    // Declares the batch one solid rectangle: its shader shows the vertices' multiplier colour
    // (times the shader's openfl_Alpha, under its colour transform). The renderer may then
    // clear the rectangle instead of shading it. clear() drops the mark.
    void markSolidRect() noexcept { solidRect_ = true; }
    bool solidRect() const noexcept { return solidRect_; }

private:
    runtime::Ref<BitmapData> texture_;
    runtime::Ref<Shader> shader_;
    BlendMode blend_ = BlendMode::NORMAL;
    bool smoothing_ = false;
    void writeQuadIndices() const;
    void addLastQuadIndices();

    std::vector<BatchVertex> vertices_;
    mutable std::vector<uint32_t> indices_;  // complete unless quadsOnly_
    bool quadsOnly_ = true;
    bool solidRect_ = false;
};

}  // namespace platform
