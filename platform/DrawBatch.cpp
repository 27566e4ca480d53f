/*
 * Collects geometry for one draw call and keeps its vertices in one of two forms: plain
 * BatchVertex entries, or packed ones with half-float colours, lean while no offset is set. Packed
 * vertices are converted once other geometry has to join them, and packedCount_ tells which form
 * holds the data. Indices stay implicit while the batch is made of quads alone; the first
 * triangles make them explicit. A batch is filled, read through vertices(), packed() and
 * indices(), then emptied with clear(), which makes the packed form possible again.
 */
#include "platform/DrawBatch.hpp"

#include "platform/BitmapData.hpp"
#include "platform/Shader.hpp"
#include "runtime/Exception.hpp"

namespace platform {

// Four vertices and six indices per quad: the default 256 quads reserve 1024 vertices and 1536
// indices.
DrawBatch::DrawBatch(size_t reserveQuads) { reserve(reserveQuads * 4, reserveQuads * 6); }

void DrawBatch::setState(runtime::Ref<BitmapData> texture, BlendMode blend,
                         runtime::Ref<Shader> shader, bool smoothing) {
    texture_ = std::move(texture);
    shader_ = std::move(shader);
    blend_ = blend;
    smoothing_ = smoothing;
}

// Texture and shader are compared by identity, so two equal bitmaps held in different objects do
// not match.
bool DrawBatch::matches(const BitmapData* texture, BlendMode blend, const Shader* shader,
                        bool smoothing) const noexcept {
    return texture_.get() == texture && blend_ == blend && shader_.get() == shader &&
           smoothing_ == smoothing;
}

// Expects the quad's four vertices to be in vertices_ already. With 12 vertices base is 8, giving
// triangles 8, 9, 10 and 8, 10, 11.
void DrawBatch::addLastQuadIndices() {
    const uint32_t base = uint32_t(vertices_.size() - 4);
    const uint32_t quad[6] = {base, base + 1, base + 2, base, base + 2, base + 3};
    indices_.insert(indices_.end(), quad, quad + 6);
}

void DrawBatch::writeQuadIndices() const {
    indices_.clear();
    // Testing base + 3 against the count, rather than subtracting from it, keeps an empty batch
    // from wrapping below zero.
    for (uint32_t base = 0; base + 3 < vertexCount(); base += 4) {
        const uint32_t quad[6] = {base, base + 1, base + 2, base, base + 2, base + 3};
        indices_.insert(indices_.end(), quad, quad + 6);
    }
}

// The pointer leads into vertices_ or the scratch array unpacked_, so it holds only until the
// batch changes; for packed vertices, each call converts all of them again.
const BatchVertex* DrawBatch::vertices() const {
    if (packedCount_ == 0) return vertices_.data();
    unpacked_.resize(packedCount_);
    for (size_t i = 0; i < packedCount_; ++i) {
        BatchVertex& to = unpacked_[i];
        const uint16_t* colour;
        if (lean_) {
            const LeanVertex& from = leanVertices_[i];
            to.x = from.x, to.y = from.y, to.u = from.u, to.v = from.v;
            colour = from.multiplier;
            // unpacked_ is reused between calls, so the zeros must be written over offsets left by
            // an earlier full batch.
            to.orr = to.og = to.ob = to.oa = 0;
        } else {
            const GpuVertex& from = fullVertices_[i];
            to.x = from.x, to.y = from.y, to.u = from.u, to.v = from.v;
            colour = from.multiplier;
            to.orr = fromHalf(from.offset[0]), to.og = fromHalf(from.offset[1]);
            to.ob = fromHalf(from.offset[2]), to.oa = fromHalf(from.offset[3]);
        }
        to.mr = fromHalf(colour[0]), to.mg = fromHalf(colour[1]);
        to.mb = fromHalf(colour[2]), to.ma = fromHalf(colour[3]);
    }
    return unpacked_.data();
}

void DrawBatch::noteOffsets(const BatchVertex& v) noexcept {
    // Bits, not values: a negative zero offset reaches the GPU as such.
    uint32_t bits[4];
    // Reads orr, og, ob and oa in one copy, which relies on these four floats staying adjacent and
    // in this order in BatchVertex.
    std::memcpy(bits, &v.orr, sizeof bits);
    if ((bits[0] | bits[1] | bits[2] | bits[3]) != 0) lean_ = false;
}

// Lean vertices so far become full ones, their offsets zero.
void DrawBatch::widen() {
    fullVertices_.resize(leanVertices_.size());
    for (size_t i = 0; i < leanVertices_.size(); ++i) {
        const LeanVertex& from = leanVertices_[i];
        GpuVertex& to = fullVertices_[i];
        to.x = from.x, to.y = from.y, to.u = from.u, to.v = from.v;
        std::memcpy(to.multiplier, from.multiplier, sizeof to.multiplier);
        std::memset(to.offset, 0, sizeof to.offset);
    }
    // packedCount_ stays as it is, since the same vertices now live in fullVertices_.
    leanVertices_.clear();
    lean_ = false;
}

// Vertices in the GPU's form become BatchVertex, for geometry added otherwise. Widening the
// half floats is exact, so they reach the GPU again as the same halves.
void DrawBatch::unpack() {
    // Must run before packedCount_ is reset: vertices() picks its source by that count and by
    // lean_. lean_ is left alone, as the offsets do not change.
    const BatchVertex* from = vertices();
    vertices_.assign(from, from + packedCount_);
    packedCount_ = 0;
    leanVertices_.clear();
    fullVertices_.clear();
}

void DrawBatch::addUnpackedQuad(const uint16_t (&colour)[8], const float (&x)[4], const float (&y)[4],
                                const float (&u)[4], const float (&v)[4]) {
    BatchVertex corners[4];
    for (int k = 0; k < 4; ++k) {
        BatchVertex& c = corners[k];
        c = {x[k], y[k], u[k], v[k], fromHalf(colour[0]), fromHalf(colour[1]), fromHalf(colour[2]),
             fromHalf(colour[3]), fromHalf(colour[4]), fromHalf(colour[5]), fromHalf(colour[6]),
             fromHalf(colour[7])};
    }
    // Goes through the BatchVertex overload, which also notes the offsets and adds indices when
    // the batch already holds triangles.
    addQuad(corners[0], corners[1], corners[2], corners[3]);
}

const uint32_t* DrawBatch::indices() const {
    if (quadsOnly_) writeQuadIndices();
    return indices_.data();
}

void DrawBatch::addQuad(float x, float y, float w, float h, float u0, float v0, float u1, float v1,
                        const BatchColor& c) {
    auto vertex = [&](float px, float py, float u, float v) {
        return BatchVertex{px, py, u, v, c.mr, c.mg, c.mb, c.ma, c.orr, c.og, c.ob, c.oa};
    };
    addQuad(vertex(x, y, u0, v0), vertex(x + w, y, u1, v0), vertex(x + w, y + h, u1, v1),
            vertex(x, y + h, u0, v1));
}

void DrawBatch::textureSize(const BitmapData* texture, double& width, double& height) {
    // Falling back to 1 keeps the division into texture coordinates from dividing by zero.
    width = texture && texture->width() > 0 ? texture->width() : 1.0;
    height = texture && texture->height() > 0 ? texture->height() : 1.0;
}

// Moves geometry only: texture, shader, blend mode and smoothing of both batches stay as they
// were.
void DrawBatch::takeQuads(DrawBatch& from) {
    if (!empty() || !from.quadsOnly_ || !from.vertices_.empty()) {
        // Not both in the GPU's form: as any other geometry.
        if (from.quadsOnly_) {
            const BatchVertex* v = from.vertices();
            for (size_t i = 0; i + 3 < from.vertexCount(); i += 4) addQuad(v[i], v[i + 1], v[i + 2], v[i + 3]);
        } else {
            addTriangles({from.vertices(), from.vertexCount()}, {from.indices(), from.indexCount()});
        }
    } else if (leanVertices_.capacity() >= from.leanVertices_.capacity() &&
               fullVertices_.capacity() >= from.fullVertices_.capacity()) {
        // The swap hands this batch's empty arrays to the other one, whose clear() below then
        // resets its count and flags.
        leanVertices_.swap(from.leanVertices_);
        fullVertices_.swap(from.fullVertices_);
        packedCount_ = from.packedCount_;
        lean_ = from.lean_;
    } else {
        // Reserves the other's capacity, not just its size, so that the next exchange can take the
        // swap branch.
        leanVertices_.reserve(from.leanVertices_.capacity());
        fullVertices_.reserve(from.fullVertices_.capacity());
        leanVertices_.assign(from.leanVertices_.begin(), from.leanVertices_.end());
        fullVertices_.assign(from.fullVertices_.begin(), from.fullVertices_.end());
        packedCount_ = from.packedCount_;
        lean_ = from.lean_;
    }
    from.clear();
}

void DrawBatch::addTriangles(std::span<const BatchVertex> vertices, std::span<const uint32_t> indices) {
    // All checks come before the first change, which is what leaves the batch untouched on a
    // throw.
    if (indices.empty() && vertices.size() % 3 != 0)
        throw runtime::Exception("DrawBatch: " + std::to_string(vertices.size()) +
                                 " vertices do not make whole triangles");
    if (!indices.empty() && indices.size() % 3 != 0)
        throw runtime::Exception("DrawBatch: triangle indices must come in threes");
    for (uint32_t i : indices)
        if (i >= vertices.size())
            throw runtime::Exception("DrawBatch: triangle index " + std::to_string(i) +
                                     " out of range of " + std::to_string(vertices.size()) +
                                     " vertices");
    // Has to precede base: while vertices are packed vertices_ is empty, and base would be 0.
    if (packedCount_) unpack();
    const uint32_t base = uint32_t(vertices_.size());
    for (const BatchVertex& v : vertices) noteOffsets(v);
    if (quadsOnly_) {
        // The implicit quad indices are written out before the new vertices go in, because
        // writeQuadIndices covers every vertex present. One quad followed by triangle 0, 1, 2
        // gives 0, 1, 2, 0, 2, 3, 4, 5, 6.
        writeQuadIndices();
        quadsOnly_ = false;
    }
    if (indices.empty()) {
        vertices_.insert(vertices_.end(), vertices.begin(), vertices.end());
        for (uint32_t i = 0; i < vertices.size(); ++i) indices_.push_back(base + i);
        return;
    }
    vertices_.insert(vertices_.end(), vertices.begin(), vertices.end());
    for (uint32_t i : indices) indices_.push_back(base + i);
}

void DrawBatch::reserve(size_t vertices, size_t indices) {
    vertices_.reserve(vertices);
    reservePacked(vertices);
    indices_.reserve(indices);
}

// The state given to setState survives, so a batch can be refilled for the same texture and shader
// without setting it again.
void DrawBatch::clear() noexcept {
    vertices_.clear();
    leanVertices_.clear();
    fullVertices_.clear();
    packedCount_ = 0;
    lean_ = true;
    indices_.clear();
    quadsOnly_ = true;
    solidRect_ = false;
}

}  // namespace platform
