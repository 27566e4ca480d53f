#include "platform/Renderer.hpp"

#include <algorithm>

#include <epoxy/gl.h>

#include <cstddef>
#include <vector>

#include "platform/BitmapData.hpp"
#include "platform/Shader.hpp"
#include "runtime/Exception.hpp"

namespace platform {

using runtime::Ref;

namespace {

// Fills the bound buffer; a fresh allocation only when it has to grow, since reallocating
// every batch costs a page-faulting allocation per draw on software drivers.
void upload(GLenum target, size_t bytes, const void* data, size_t& capacity) {
    if (bytes > capacity) {
        capacity = std::max(bytes, capacity * 2);
        glBufferData(target, GLsizeiptr(capacity), nullptr, GL_STREAM_DRAW);
    }
    glBufferSubData(target, 0, GLsizeiptr(bytes), data);
}

Renderer* gCurrent = nullptr;
uint32_t gGeneration = 0;

struct BlendSetting {
    GLenum equation, source, destination;
};

BlendSetting blendSetting(BlendMode mode) {
    switch (mode) {
        case BlendMode::ADD: return {GL_FUNC_ADD, GL_ONE, GL_ONE};
        case BlendMode::MULTIPLY: return {GL_FUNC_ADD, GL_DST_COLOR, GL_ONE_MINUS_SRC_ALPHA};
        case BlendMode::SCREEN: return {GL_FUNC_ADD, GL_ONE, GL_ONE_MINUS_SRC_COLOR};
        case BlendMode::SUBTRACT: return {GL_FUNC_REVERSE_SUBTRACT, GL_ONE, GL_ONE};
        case BlendMode::LIGHTEN: return {GL_MAX, GL_ONE, GL_ONE};
        case BlendMode::DARKEN: return {GL_MIN, GL_ONE, GL_ONE};
        // Fixed-function blending can only approximate these two; both are exact for white sources.
        case BlendMode::DIFFERENCE: return {GL_FUNC_ADD, GL_ONE_MINUS_DST_COLOR, GL_ONE_MINUS_SRC_COLOR};
        case BlendMode::INVERT: return {GL_FUNC_ADD, GL_ONE_MINUS_DST_COLOR, GL_ONE_MINUS_SRC_ALPHA};
        case BlendMode::ALPHA: return {GL_FUNC_ADD, GL_ZERO, GL_SRC_ALPHA};
        case BlendMode::ERASE: return {GL_FUNC_ADD, GL_ZERO, GL_ONE_MINUS_SRC_ALPHA};
        case BlendMode::NORMAL:
        case BlendMode::LAYER:
        case BlendMode::OVERLAY:
        case BlendMode::HARDLIGHT: break;
    }
    return {GL_FUNC_ADD, GL_ONE, GL_ONE_MINUS_SRC_ALPHA};
}

}  // namespace

Renderer* Renderer::current() noexcept { return gCurrent; }
uint32_t Renderer::contextGeneration() noexcept { return gGeneration; }
bool Renderer::contextAlive(uint32_t generation) noexcept {
    return gCurrent != nullptr && generation == gGeneration;
}

Renderer::Renderer() : pending_(1024) {
    if (gCurrent) throw runtime::Exception("Renderer: a renderer already exists");
    ++gGeneration;
    gCurrent = this;
    GLuint buffers[2] = {0, 0};
    glGenBuffers(2, buffers);
    vertexBuffer_ = buffers[0];
    indexBuffer_ = buffers[1];
    glDisable(GL_DEPTH_TEST);
    glDisable(GL_CULL_FACE);
    glEnable(GL_BLEND);
    white_ = Ref<BitmapData>(new BitmapData(1, 1, true, 0xFFFFFFFF));
}

Renderer::~Renderer() {
    pending_.setState(nullptr);
    pending_.clear();
    defaultShader_ = nullptr;
    white_ = nullptr;
    GLuint buffers[2] = {vertexBuffer_, indexBuffer_};
    glDeleteBuffers(2, buffers);
    gCurrent = nullptr;
}

void Renderer::beginFrame(int width, int height) {
    pending_.setState(nullptr);
    pending_.clear();
    targetWidth_ = width;
    targetHeight_ = height;
    glBindFramebuffer(GL_FRAMEBUFFER, 0);
    clearScissor();
    setViewport(Rect{0, 0, width, height});
}

void Renderer::setViewport(const Rect& viewport) {
    flush();
    viewport_ = viewport;
    applyViewport();
    setProjection(0.0f, 0.0f, float(viewport.width), float(viewport.height));
}

void Renderer::applyViewport() {
    glViewport(viewport_.x, targetHeight_ - viewport_.y - viewport_.height, viewport_.width,
               viewport_.height);
}

void Renderer::setProjection(float left, float top, float right, float bottom) {
    flush();
    for (float& v : projection_) v = 0.0f;
    const float w = right - left;
    const float h = bottom - top;
    projection_[0] = w != 0.0f ? 2.0f / w : 0.0f;
    projection_[5] = h != 0.0f ? -2.0f / h : 0.0f;
    projection_[10] = -1.0f;
    projection_[12] = w != 0.0f ? -(right + left) / w : 0.0f;
    projection_[13] = h != 0.0f ? (bottom + top) / h : 0.0f;
    projection_[15] = 1.0f;
    ++projectionStamp_;
}

void Renderer::setScissor(const Rect& r) {
    flush();
    scissorOn_ = true;
    scissor_ = r;
    glEnable(GL_SCISSOR_TEST);
    glScissor(r.x, targetHeight_ - r.y - r.height, r.width > 0 ? r.width : 0,
              r.height > 0 ? r.height : 0);
}

void Renderer::clearScissor() {
    flush();
    scissorOn_ = false;
    glDisable(GL_SCISSOR_TEST);
}

void Renderer::clear(uint32_t argb) {
    flush();
    Rect area = viewport_;
    if (scissorOn_) area = area.intersection(scissor_);
    if (area.empty()) return;
    glEnable(GL_SCISSOR_TEST);
    glScissor(area.x, targetHeight_ - area.y - area.height, area.width, area.height);
    const float a = float(argb >> 24) / 255.0f;
    glClearColor(float((argb >> 16) & 0xFF) / 255.0f * a, float((argb >> 8) & 0xFF) / 255.0f * a,
                 float(argb & 0xFF) / 255.0f * a, a);
    glClear(GL_COLOR_BUFFER_BIT);
    if (scissorOn_)
        glScissor(scissor_.x, targetHeight_ - scissor_.y - scissor_.height, scissor_.width,
                  scissor_.height);
    else
        glDisable(GL_SCISSOR_TEST);
}

DrawBatch& Renderer::batch(BitmapData* texture, BlendMode blend, Shader* shader, bool smoothing) {
    if (!pending_.matches(texture, blend, shader, smoothing)) {
        flush();
        pending_.setState(Ref<BitmapData>(texture), blend, Ref<Shader>(shader), smoothing);
    }
    return pending_;
}

void Renderer::flush() {
    if (pending_.empty()) return;
    // Cleared before drawing so a failing draw does not leave the batch to fail again.
    struct ClearAfter {
        DrawBatch& b;
        ~ClearAfter() { b.clear(); }
    } clearAfter{pending_};
    submit(pending_);
}

void Renderer::draw(const DrawBatch& batch) {
    if (&batch != &pending_) flush();
    submit(batch);
}

Shader& Renderer::defaultShader() {
    if (!defaultShader_) defaultShader_ = Shader::createDefault();
    return *defaultShader_;
}

void Renderer::applyBlend(BlendMode mode) {
    if (currentBlend_ == int(mode)) return;
    const BlendSetting s = blendSetting(mode);
    glBlendEquation(s.equation);
    glBlendFunc(s.source, s.destination);
    currentBlend_ = int(mode);
}

void Renderer::submit(const DrawBatch& batch) {
    if (batch.empty()) return;
    BitmapData* texture = batch.texture() ? batch.texture() : white_.get();
    if (texture->disposed()) return;
    Shader& shader = batch.shader() ? *batch.shader() : defaultShader();
    shader.build();

    if (currentProgram_ != shader.glProgram()) {
        glUseProgram(shader.glProgram());
        currentProgram_ = shader.glProgram();
    }
    if (shader.projectionStamp() != projectionStamp_) {
        if (shader.matrixLocation() >= 0)
            glUniformMatrix4fv(shader.matrixLocation(), 1, GL_FALSE, projection_);
        shader.projectionStamp() = projectionStamp_;
    }
    shader.applyParameters();
    // Unit 0 last, so it is the active unit afterwards.
    texture->bindTexture(0, batch.smoothing());
    if (shader.textureLocation() >= 0) glUniform1i(shader.textureLocation(), 0);
    if (shader.textureSizeLocation() >= 0)
        glUniform2f(shader.textureSizeLocation(), float(texture->width()), float(texture->height()));
    applyBlend(batch.blend());

    glBindBuffer(GL_ARRAY_BUFFER, vertexBuffer_);
    upload(GL_ARRAY_BUFFER, batch.vertexCount() * sizeof(BatchVertex), batch.vertices(), vertexCapacity_);
    const int mask = shader.attributeMask();
    struct Input {
        int location, size;
        size_t offset;
    };
    static constexpr Input kInputs[] = {
        {Shader::kPositionAttribute, 2, offsetof(BatchVertex, x)},
        {Shader::kTexCoordAttribute, 2, offsetof(BatchVertex, u)},
        {Shader::kMultiplierAttribute, 4, offsetof(BatchVertex, mr)},
        {Shader::kOffsetAttribute, 4, offsetof(BatchVertex, orr)},
    };
    for (const Input& in : kInputs) {
        const int bit = 1 << in.location;
        if (mask & bit) {
            if (!(enabledAttributes_ & bit)) glEnableVertexAttribArray(GLuint(in.location));
            glVertexAttribPointer(GLuint(in.location), in.size, GL_FLOAT, GL_FALSE, sizeof(BatchVertex),
                                  reinterpret_cast<const void*>(in.offset));
        } else if (enabledAttributes_ & bit) {
            glDisableVertexAttribArray(GLuint(in.location));
        }
    }
    enabledAttributes_ = mask;

    glBindBuffer(GL_ELEMENT_ARRAY_BUFFER, indexBuffer_);
    upload(GL_ELEMENT_ARRAY_BUFFER, batch.indexCount() * sizeof(uint32_t), batch.indices(), indexCapacity_);
    glDrawElements(GL_TRIANGLES, GLsizei(batch.indexCount()), GL_UNSIGNED_INT, nullptr);
    ++drawCalls_;
}

Ref<BitmapData> Renderer::readPixels(const Rect& r) {
    flush();
    const Rect area = r.intersection(Rect{0, 0, targetWidth_, targetHeight_});
    Ref<BitmapData> out(new BitmapData(area.width, area.height, true, 0));
    if (area.empty()) return out;
    std::vector<uint8_t> rgba(size_t(area.width) * area.height * 4);
    glPixelStorei(GL_PACK_ALIGNMENT, 4);
    glReadPixels(area.x, targetHeight_ - area.y - area.height, area.width, area.height, GL_RGBA,
                 GL_UNSIGNED_BYTE, rgba.data());
    for (int y = 0; y < area.height; ++y) {
        // GL rows run bottom-up.
        const uint8_t* row = rgba.data() + size_t(area.height - 1 - y) * area.width * 4;
        for (int x = 0; x < area.width; ++x) {
            const uint8_t* p = row + x * 4;
            uint32_t a = p[3], rr = p[0], g = p[1], b = p[2];
            if (a > 0 && a < 255) {
                rr = (rr * 255 + a / 2) / a;
                g = (g * 255 + a / 2) / a;
                b = (b * 255 + a / 2) / a;
            }
            out->setPixel32(x, y, a << 24 | (rr > 255 ? 255 : rr) << 16 | (g > 255 ? 255 : g) << 8 |
                                      (b > 255 ? 255 : b));
        }
    }
    return out;
}

int Renderer::maxTextureSize() const {
    GLint size = 0;
    glGetIntegerv(GL_MAX_TEXTURE_SIZE, &size);
    return int(size);
}

void Renderer::forgetProgram(unsigned program) noexcept {
    if (currentProgram_ == program) currentProgram_ = 0;
}

}  // namespace platform
