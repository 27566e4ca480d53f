#include "platform/DrawBatch.hpp"

#include "platform/BitmapData.hpp"
#include "platform/Shader.hpp"
#include "runtime/Exception.hpp"

namespace platform {

DrawBatch::DrawBatch(size_t reserveQuads) { reserve(reserveQuads * 4, reserveQuads * 6); }

void DrawBatch::setState(runtime::Ref<BitmapData> texture, BlendMode blend,
                         runtime::Ref<Shader> shader, bool smoothing) {
    texture_ = std::move(texture);
    shader_ = std::move(shader);
    blend_ = blend;
    smoothing_ = smoothing;
}

bool DrawBatch::matches(const BitmapData* texture, BlendMode blend, const Shader* shader,
                        bool smoothing) const noexcept {
    return texture_.get() == texture && blend_ == blend && shader_.get() == shader &&
           smoothing_ == smoothing;
}

void DrawBatch::addLastQuadIndices() {
    const uint32_t base = uint32_t(vertices_.size() - 4);
    const uint32_t quad[6] = {base, base + 1, base + 2, base, base + 2, base + 3};
    indices_.insert(indices_.end(), quad, quad + 6);
}

void DrawBatch::writeQuadIndices() const {
    indices_.clear();
    for (uint32_t base = 0; base + 3 < vertices_.size(); base += 4) {
        const uint32_t quad[6] = {base, base + 1, base + 2, base, base + 2, base + 3};
        indices_.insert(indices_.end(), quad, quad + 6);
    }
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

void DrawBatch::addTriangles(std::span<const BatchVertex> vertices, std::span<const uint32_t> indices) {
    const uint32_t base = uint32_t(vertices_.size());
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
    if (quadsOnly_) {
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
    indices_.reserve(indices);
}

void DrawBatch::clear() noexcept {
    vertices_.clear();
    indices_.clear();
    quadsOnly_ = true;
    solidRect_ = false;
}

}  // namespace platform
