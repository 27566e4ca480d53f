#pragma once
// Textured quads and triangles that share one texture, blend mode, shader and smoothing
// flag. Adding geometry appends to reserved CPU arrays; Renderer::draw uploads them in
// one buffer upload and draws them with one draw call. clear() keeps the capacity. Quads given
// with half-float colours are kept in the form the GPU reads, so the upload copies them as
// they are.

#include <algorithm>
#include <cmath>
#include <cstddef>
#include <cstdint>
#include <cstring>
#include <span>
#include <vector>

#include "platform/BlendMode.hpp"
#include "platform/GpuVertex.hpp"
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

// The extent of the corners of the quads written so far.
struct QuadBounds {
    float minX = 0, minY = 0, maxX = 0, maxY = 0;
    bool empty = true;
};

// The corners' colour of a quad placed by a matrix: the fill's colour (multipliers red, green,
// blue, alpha, then offsets) times the quad's alpha and red, green and blue multipliers where it
// has them, with its red, green, blue and alpha offsets where it has them.
inline void quadColour(const float (&fill)[8], const double* alpha, const double* multipliers, const double* offsets,
                       float (&out)[8]) noexcept {
    std::memcpy(out, fill, sizeof out);
    if (alpha) out[3] *= float(*alpha);
    if (multipliers)
        for (int k = 0; k < 3; ++k) out[k] *= float(multipliers[k]);
    if (offsets)
        for (int k = 0; k < 4; ++k) out[4 + k] = float(offsets[k]);
}

// The half floats of a run of quad colours: worked out again only when a colour differs from
// the one before, as neighbours often share one.
class QuadHalves {
public:
    const uint16_t (&of(const float (&colour)[8]) noexcept)[8] {
        if (!known_ || std::memcmp(colour, last_, sizeof last_) != 0) {
            std::memcpy(last_, colour, sizeof last_);
            halvesOf(colour, halves_);
            known_ = true;
        }
        return halves_;
    }
    void forget() noexcept { known_ = false; }

private:
    float last_[8] = {};
    uint16_t halves_[8] = {};
    bool known_ = false;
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
        if (packedCount_) unpack();
        vertices_.push_back(tl);
        vertices_.push_back(tr);
        vertices_.push_back(br);
        vertices_.push_back(bl);
        for (const BatchVertex* c : {&tl, &tr, &br, &bl}) noteOffsets(*c);
        if (!quadsOnly_) addLastQuadIndices();
    }
    // The same, the corners sharing one colour given as half floats (multipliers red, green,
    // blue, alpha, then offsets), written once in the form the GPU reads: lean while every
    // offset is zero, in full from the first quad with one. Onto vertices added otherwise, the
    // quad joins them as BatchVertex.
    void addQuad(const uint16_t (&colour)[8], const float (&x)[4], const float (&y)[4], const float (&u)[4],
                 const float (&v)[4]) {
        if (!vertices_.empty() || !quadsOnly_) return addUnpackedQuad(colour, x, y, u, v);
        uint64_t offsets;
        std::memcpy(&offsets, colour + 4, sizeof offsets);
        if (offsets != 0 && lean_) widen();
        if (lean_) writeCorners(leanVertices_, colour, x, y, u, v);
        else writeCorners(fullVertices_, colour, x, y, u, v);
        packedCount_ += 4;
    }
    // A quad showing the pixels rect (x, y, width, height) of a texture of the given size, its
    // own pixels (origin at the rectangle's corner) placed by matrix (a, b, c, d, tx, ty), in one
    // colour as half floats; its corners widen bounds. Written as the addQuad above. Inlined
    // into its callers, which then work from the values they hold rather than reading back
    // what they just stored.
    [[gnu::always_inline]] void addPlacedQuad(const double* rect, const double* matrix, double textureWidth, double textureHeight,
                       const uint16_t (&colour)[8], QuadBounds& bounds) {
        const double w = rect[2], h = rect[3];
        const float u0 = float(rect[0] / textureWidth), v0 = float(rect[1] / textureHeight),
                    u1 = float((rect[0] + w) / textureWidth), v1 = float((rect[1] + h) / textureHeight);
        // Corners (0, 0), (w, 0), (w, h), (0, h).
        const float us[4] = {u0, u1, u1, u0}, vs[4] = {v0, v0, v1, v1};
        float xs[4], ys[4];
        const double aw = matrix[0] * w, bw = matrix[1] * w, ch = matrix[2] * h, dh = matrix[3] * h;
        if (std::isfinite(aw + bw + ch + dh + matrix[4] + matrix[5])) {
            // The products by zero left out: the same sums, but for the sign of a zero.
            const double tx = matrix[4], ty = matrix[5];
            xs[0] = float(tx), xs[1] = float(aw + tx), xs[2] = float(aw + ch + tx), xs[3] = float(ch + tx);
            ys[0] = float(ty), ys[1] = float(bw + ty), ys[2] = float(bw + dh + ty), ys[3] = float(dh + ty);
        } else {
            // Infinities times zero make NaN corners, which draw nothing.
            const double lx[4] = {0, w, w, 0}, ly[4] = {0, 0, h, h};
            for (int k = 0; k < 4; ++k) {
                xs[k] = float(matrix[0] * lx[k] + matrix[2] * ly[k] + matrix[4]);
                ys[k] = float(matrix[1] * lx[k] + matrix[3] * ly[k] + matrix[5]);
            }
        }
        if (bounds.empty) {
            bounds.minX = bounds.maxX = xs[0];
            bounds.minY = bounds.maxY = ys[0];
            bounds.empty = false;
        }
        for (int k = 0; k < 4; ++k) {
            bounds.minX = std::min(bounds.minX, xs[k]);
            bounds.maxX = std::max(bounds.maxX, xs[k]);
            bounds.minY = std::min(bounds.minY, ys[k]);
            bounds.maxY = std::max(bounds.maxY, ys[k]);
        }
        addQuad(colour, xs, ys, us, vs);
    }
    // The size addPlacedQuad divides by for quads of this texture: its own, 1 by 1 for none or
    // an empty one.
    static void textureSize(const BitmapData* texture, double& width, double& height);
    // The quads of `from` become this empty batch's, and `from` is left empty. Vertices in the
    // GPU's form change hands with their storage when this batch has room for as many, so both
    // keep their capacity and the next exchange allocates nothing; else they are copied into room
    // made as large as `from`'s.
    void takeQuads(DrawBatch& from);
    // An axis-aligned quad at (x, y) of size w x h showing the texture's u0..u1, v0..v1.
    void addQuad(float x, float y, float w, float h, float u0, float v0, float u1, float v1,
                 const BatchColor& color = {});
    // Triangles: indices refer to `vertices` (three per triangle); with no indices the
    // vertices are taken three at a time. Throws runtime::Exception for an index out of
    // range or a count that does not make whole triangles, adding nothing.
    void addTriangles(std::span<const BatchVertex> vertices, std::span<const uint32_t> indices = {});

    // Room in every form, so that a batch refilled in another form allocates nothing either.
    void reserve(size_t vertices, size_t indices);
    // Room for vertices written in the GPU's form, lean or full.
    void reservePacked(size_t vertices) {
        leanVertices_.reserve(vertices);
        fullVertices_.reserve(vertices);
    }
    void clear() noexcept;
    bool empty() const noexcept { return indexCount() == 0; }
    size_t vertexCount() const noexcept { return vertices_.size() + packedCount_; }
    size_t indexCount() const noexcept { return quadsOnly_ ? vertexCount() / 4 * 6 : indices_.size(); }
    // Every vertex as BatchVertex; vertices held in the GPU's form are widened for the asking
    // (their colours as the half floats give them).
    const BatchVertex* vertices() const;
    // The vertices in the GPU's form, when the batch holds them so (else null): LeanVertex or
    // GpuVertex as lean() says.
    const void* packed() const noexcept {
        if (packedCount_ == 0) return nullptr;
        return lean_ ? static_cast<const void*>(leanVertices_.data()) : fullVertices_.data();
    }
    // No vertex has a colour offset other than zero.
    bool lean() const noexcept { return lean_; }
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
    template <class Vertex>
    static void writeCorners(std::vector<Vertex>& out, const uint16_t (&colour)[8], const float (&x)[4],
                             const float (&y)[4], const float (&u)[4], const float (&v)[4]) {
        for (int k = 0; k < 4; ++k) {
            Vertex& corner = out.emplace_back();
            corner.x = x[k];
            corner.y = y[k];
            corner.u = u[k];
            corner.v = v[k];
            std::memcpy(corner.multiplier, colour, sizeof corner.multiplier);
            if constexpr (requires { corner.offset; }) std::memcpy(corner.offset, colour + 4, sizeof corner.offset);
        }
    }
    void addUnpackedQuad(const uint16_t (&colour)[8], const float (&x)[4], const float (&y)[4],
                         const float (&u)[4], const float (&v)[4]);
    void noteOffsets(const BatchVertex& v) noexcept;
    void widen();
    void unpack();

    std::vector<BatchVertex> vertices_;
    // Or the vertices in the GPU's form, the one lean_ says; never both kinds in one batch.
    std::vector<LeanVertex> leanVertices_;
    std::vector<GpuVertex> fullVertices_;
    size_t packedCount_ = 0;
    mutable std::vector<BatchVertex> unpacked_;  // what vertices() gives for packed vertices
    bool lean_ = true;
    mutable std::vector<uint32_t> indices_;  // complete unless quadsOnly_
    bool quadsOnly_ = true;
    bool solidRect_ = false;
};

}  // namespace platform
