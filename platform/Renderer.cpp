/*
 * Turns batches of vertices into GL draws for the one live context. Vertices gather in the pending
 * batch while texture, blend, shader and smoothing stay the same; a change of these, of viewport,
 * projection or scissor, or a read of pixels draws them first. submit sets the program and state,
 * uploads the vertices and issues the draw calls, leaving out GL state it has recorded as set
 * already. beginFrame comes before a frame's drawing, as it moves on to the next set of vertex
 * buffers and restarts the time allowed for linking. Linked programs are shared by source text and
 * counted by user.
 */
#include "platform/Renderer.hpp"

#include <algorithm>
#include <chrono>
#include <cmath>
#include <span>
#include <type_traits>

#include <epoxy/gl.h>

#include <cstddef>
#include <cstring>
#include <vector>

#include "platform/BitmapData.hpp"
#include "platform/GpuVertex.hpp"
#include "platform/Shader.hpp"
#include "platform/System.hpp"
#include "runtime/Exception.hpp"

namespace platform {

using runtime::Ref;

namespace {

// Rounds a buffer size up to a power of two (at least 64 KiB), so one size serves many frames.
size_t bufferSize(size_t bytes) {
    // Doubles from 65536: 70000 bytes give 131072, while 65536 bytes or fewer, 0 included, give
    // 65536.
    size_t size = size_t(1) << 16;
    while (size < bytes) size *= 2;
    return size;
}

// Fills the bound buffer. Orphaning (fresh storage of the same size) lets the driver hand
// out new memory instead of waiting for the draw still reading the old contents.
void upload(GLenum target, size_t bytes, const void* data, size_t& capacity) {
    // The capacity never shrinks: after a 200000-byte upload (262144) a 1000-byte one still asks
    // for 262144, so the storage size stays the same.
    capacity = std::max(capacity, bufferSize(bytes));
    glBufferData(target, GLsizeiptr(capacity), nullptr, GL_STREAM_DRAW);
    glBufferSubData(target, 0, GLsizeiptr(bytes), data);
}

// `out` may be mapped buffer memory, slow to read back: it is only written. LeanVertex
// leaves the offsets out (the batch has none).
template <class Vertex>
void pack(const BatchVertex* in, size_t n, Vertex* out) {
    // The first four hold the multiplier, the last four the offset. The comparison below spans
    // eight floats from mr on, so it relies on those fields of BatchVertex lying next to each
    // other.
    uint16_t halves[8] = {};  // the colour of the vertex before, converted
    // Points into the input, so the comparison does not read mapped memory back.
    const BatchVertex* last = nullptr;
    for (size_t i = 0; i < n; ++i) {
        const BatchVertex& v = in[i];
        // The corners of a quad nearly always share their colour: convert it once.
        if (!last || std::memcmp(&last->mr, &v.mr, sizeof(float) * 8) != 0) {
            const float colour[8] = {v.mr, v.mg, v.mb, v.ma, v.orr, v.og, v.ob, v.oa};
            halvesOf(colour, halves);
        }
        last = &v;
        Vertex& g = out[i];
        g.x = v.x;
        g.y = v.y;
        g.u = v.u;
        g.v = v.v;
        std::memcpy(g.multiplier, halves, sizeof(uint16_t) * 4);
        if constexpr (std::is_same_v<Vertex, GpuVertex>) std::memcpy(g.offset, halves + 4, sizeof(uint16_t) * 4);
    }
}

Renderer* gCurrent = nullptr;
// Goes up with each renderer and is not reset when one is destroyed, so names from different
// contexts can be told apart.
uint32_t gGeneration = 0;

struct BlendSetting {
    GLenum equation, source, destination;
};

// The factors expect premultiplied colours. NORMAL is source + destination * (1 - source alpha):
// half-transparent white (0.5 in all four channels) over opaque red gives (1, 0.5, 0.5, 1).
BlendSetting blendSetting(BlendMode mode) {
    switch (mode) {
        case BlendMode::ADD: return {GL_FUNC_ADD, GL_ONE, GL_ONE};
        case BlendMode::MULTIPLY: return {GL_FUNC_ADD, GL_DST_COLOR, GL_ONE_MINUS_SRC_ALPHA};
        case BlendMode::SCREEN: return {GL_FUNC_ADD, GL_ONE, GL_ONE_MINUS_SRC_COLOR};
        // Reverse subtract is destination minus source: 0.75 with a source of 0.25 leaves 0.5.
        case BlendMode::SUBTRACT: return {GL_FUNC_REVERSE_SUBTRACT, GL_ONE, GL_ONE};
        // GL_MAX and GL_MIN ignore the factors, so the GL_ONE pair here and in DARKEN has no
        // effect.
        case BlendMode::LIGHTEN: return {GL_MAX, GL_ONE, GL_ONE};
        case BlendMode::DARKEN: return {GL_MIN, GL_ONE, GL_ONE};
        // Fixed-function blending can only approximate these two; both are exact for white sources.
        case BlendMode::DIFFERENCE: return {GL_FUNC_ADD, GL_ONE_MINUS_DST_COLOR, GL_ONE_MINUS_SRC_COLOR};
        case BlendMode::INVERT: return {GL_FUNC_ADD, GL_ONE_MINUS_DST_COLOR, GL_ONE_MINUS_SRC_ALPHA};
        // The source's colour is not used, only its alpha: at 0.25 ALPHA keeps a quarter of the
        // destination and ERASE three quarters.
        case BlendMode::ALPHA: return {GL_FUNC_ADD, GL_ZERO, GL_SRC_ALPHA};
        case BlendMode::ERASE: return {GL_FUNC_ADD, GL_ZERO, GL_ONE_MINUS_SRC_ALPHA};
        // These modes leave the switch for the return below it and blend as plain source-over.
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
// Both tests are needed: once a renderer is destroyed the generation still matches, and only the
// null pointer tells that its names are dead.
bool Renderer::contextAlive(uint32_t generation) noexcept {
    return gCurrent != nullptr && generation == gGeneration;
}

Renderer::Renderer() : pending_(1024) {
    // Thrown before anything global changes, and the destructor does not run for a constructor
    // that throws, so the existing renderer stays current.
    if (gCurrent) throw runtime::Exception("Renderer: a renderer already exists");
    keepLargeAllocations();
    // The generation and gCurrent are set before white_ is made, so code run while making it
    // already finds this renderer.
    ++gGeneration;
    gCurrent = this;
    GLuint buffers[2] = {0, 0};
    glGenBuffers(2, buffers);
    vertexBuffer_ = buffers[0];
    indexBuffer_ = buffers[1];
    glDisable(GL_DEPTH_TEST);
    glDisable(GL_CULL_FACE);
    glEnable(GL_BLEND);
    // Both features are core from GL 3.0 (reported as 30); an older context needs the extension.
    // Without half floats the vertices go up as BatchVertex.
    halfFloats_ = epoxy_gl_version() >= 30 || epoxy_has_gl_extension("GL_ARB_half_float_vertex");
    mapBuffers_ = epoxy_gl_version() >= 30 || epoxy_has_gl_extension("GL_ARB_map_buffer_range");
    white_ = Ref<BitmapData>(runtime::make<BitmapData>(1, 1, true, 0xFFFFFFFF));
}

// The references go first, while gCurrent and programs_ are still in place, so a shader or bitmap
// destroyed here can still reach this renderer.
Renderer::~Renderer() {
    pending_.setState(nullptr);
    pending_.clear();
    defaultShader_ = nullptr;
    white_ = nullptr;
    // Shaders still holding these find them dead by the context generation.
    for (auto& [key, program] : programs_) glDeleteProgram(program->name);
    programs_.clear();
    // glDeleteBuffers ignores a name of 0, such as the quad index buffer when no quads were ever
    // drawn.
    GLuint buffers[3] = {vertexBuffer_, indexBuffer_, quadIndexBuffer_};
    glDeleteBuffers(3, buffers);
    for (std::vector<StreamBuffer>& frame : streams_)
        for (StreamBuffer& b : frame) glDeleteBuffers(1, &b.name);
    gCurrent = nullptr;
}

void Renderer::beginFrame(int width, int height) {
    // Vertices still pending are dropped, not drawn. This has to precede clearScissor and
    // setViewport, whose flush would otherwise draw them into the new frame.
    pending_.setState(nullptr);
    pending_.clear();
    // Set before setViewport, which needs the height to turn y around.
    targetWidth_ = width;
    targetHeight_ = height;
    // The sets take turns 1, 2, 0, 1, so the one about to be overwritten was last filled three
    // frames ago.
    streamFrame_ = (streamFrame_ + 1) % kStreamFrames;
    streamNext_ = 0;
    linkingInFrame_ = 0;
    glBindFramebuffer(GL_FRAMEBUFFER, 0);
    clearScissor();
    setViewport(Rect{0, 0, width, height});
}

void Renderer::setViewport(const Rect& viewport) {
    // What is pending was meant for the old viewport, so it is drawn before the change; the
    // projection and scissor setters do the same.
    flush();
    viewport_ = viewport;
    applyViewport();
    setProjection(0.0f, 0.0f, float(viewport.width), float(viewport.height));
}

void Renderer::applyViewport() {
    // GL counts y from the bottom: in a target 600 high, a viewport at y 50 with height 100 starts
    // at GL row 450.
    glViewport(viewport_.x, targetHeight_ - viewport_.y - viewport_.height, viewport_.width,
               viewport_.height);
}

void Renderer::setProjection(float left, float top, float right, float bottom) {
    flush();
    // Column-major, with y turned over. For (0, 0, 800, 600) the x scale is 0.0025 and the x
    // offset -1, so x 800 lands on 1; y 0 lands on 1 and y 600 on -1. A zero width or height gives
    // zeros in place of a division by zero.
    for (float& v : projection_) v = 0.0f;
    const float w = right - left;
    const float h = bottom - top;
    projection_[0] = w != 0.0f ? 2.0f / w : 0.0f;
    projection_[5] = h != 0.0f ? -2.0f / h : 0.0f;
    projection_[10] = -1.0f;
    projection_[12] = w != 0.0f ? -(right + left) / w : 0.0f;
    projection_[13] = h != 0.0f ? (bottom + top) / h : 0.0f;
    projection_[15] = 1.0f;
    // submit compares this stamp with the shader's, so the matrix is sent again only after a
    // change.
    ++projectionStamp_;
}

void Renderer::setScissor(const Rect& r) {
    flush();
    scissorOn_ = true;
    scissor_ = r;
    glEnable(GL_SCISSOR_TEST);
    // A negative width or height is passed as 0, which lets no pixel through.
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
    // glClear ignores the viewport but obeys the scissor, so the viewport is imposed as a scissor
    // box for the clear and the former scissor state is put back afterwards.
    Rect area = viewport_;
    if (scissorOn_) area = area.intersection(scissor_);
    // Past this line a scissor that is on has a positive size, or the overlap would be empty;
    // restoring it below therefore needs no clamping.
    if (area.empty()) return;
    glEnable(GL_SCISSOR_TEST);
    glScissor(area.x, targetHeight_ - area.y - area.height, area.width, area.height);
    // The target holds premultiplied colours: 0x80FF0000 clears to red 0.502 and alpha 0.502.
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
    // The reference returned is pending_ itself. Ask for it again after any other call that may
    // change its state, or the vertices join whatever batch is current by then.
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
        // Runs when flush is left, by return or by exception, so submit still sees the vertices
        // and the batch is empty afterwards.
        ~ClearAfter() { b.clear(); }
    } clearAfter{pending_};
    submit(pending_);
}

void Renderer::endFrame() {
    flush();
    glFlush();
}

void Renderer::draw(const DrawBatch& batch) {
    // The pending vertices came first, so they are drawn first. Were the given batch pending_
    // itself, flushing would empty it before submit.
    if (&batch != &pending_) flush();
    submit(batch);
}

Shader& Renderer::defaultShader() {
    if (!defaultShader_) defaultShader_ = Shader::createDefault();
    return *defaultShader_;
}

void Renderer::applyBlend(BlendMode mode) {
    // Relies on the blend state being set nowhere else in this context; a glBlendFunc elsewhere
    // would make currentBlend_ stale.
    if (currentBlend_ == int(mode)) return;
    const BlendSetting s = blendSetting(mode);
    glBlendEquation(s.equation);
    glBlendFunc(s.source, s.destination);
    currentBlend_ = int(mode);
}

void Renderer::submit(const DrawBatch& batch) {
    if (batch.empty()) return;
    BitmapData* texture = batch.texture() ? batch.texture() : white_.get();
    // A batch whose texture was disposed since it was filled is dropped without a draw.
    if (texture->disposed()) return;
    Shader& shader = batch.shader() ? *batch.shader() : defaultShader();
    // Comes before the program name and the locations are read, here and in clearInstead.
    shader.build();
    // Tried before any program, texture or vertex state is set, as a clear needs none of it.
    if (batch.solidRect() && clearInstead(batch, shader)) return;

    if (currentProgram_ != shader.glProgram()) {
        glUseProgram(shader.glProgram());
        currentProgram_ = shader.glProgram();
    }
    // Uniforms stay with their program, so an unchanged matrix need not be sent again. glUniform
    // writes to the program in use, hence glUseProgram first.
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

    // Leaves its buffer bound to GL_ARRAY_BUFFER, which glVertexAttribPointer records in
    // pointAttributes, so the upload has to come first.
    const VertexForm form = uploadVertices(batch);
    const int mask = shader.attributeMask();
    const size_t stride = vertexSize(form);
    // Quads go in runs of at most 16384 over the 16-bit static index buffer: the driver reads
    // those fastest, and its rasteriser starts on one run while the next is set up.
    constexpr size_t kRunQuads = 16384;
    if (batch.quadsOnly()) {
        const size_t quads = batch.vertexCount() / 4;
        bindQuadIndices(std::min(quads, kRunQuads));
        // 40000 quads make runs of 16384, 16384 and 7232. The indices start from 0 in each run, so
        // the attribute pointers move on by first * 4 vertices instead.
        for (size_t first = 0; first < quads; first += kRunQuads) {
            pointAttributes(mask, form, first * 4 * stride);
            const size_t run = std::min(kRunQuads, quads - first);
            glDrawElements(GL_TRIANGLES, GLsizei(run * 6), GL_UNSIGNED_SHORT, nullptr);
            ++drawCalls_;
        }
        return;
    }
    pointAttributes(mask, form, 0);
    glBindBuffer(GL_ELEMENT_ARRAY_BUFFER, indexBuffer_);
    // These indices are 32-bit because the batch is drawn whole, however many vertices it has.
    upload(GL_ELEMENT_ARRAY_BUFFER, batch.indexCount() * sizeof(uint32_t), batch.indices(), indexCapacity_);
    glDrawElements(GL_TRIANGLES, GLsizei(batch.indexCount()), GL_UNSIGNED_INT, nullptr);
    ++drawCalls_;
}

size_t Renderer::vertexSize(VertexForm form) noexcept {
    switch (form) {
        case VertexForm::LEAN: return sizeof(LeanVertex);
        case VertexForm::FULL: return sizeof(GpuVertex);
        case VertexForm::FLOATS: break;
    }
    return sizeof(BatchVertex);
}

void Renderer::pointAttributes(int mask, VertexForm form, size_t base) {
    struct Input {
        int location, size;
        // Indexed by the value of VertexForm, so the order must follow that enum: FLOATS, LEAN,
        // FULL.
        size_t offset[3];  // in each form
        bool color;
    };
    // The 0 given as the lean offset of kOffsetAttribute is not used, since that input is masked
    // out for lean vertices.
    static constexpr Input kInputs[] = {
        {Shader::kPositionAttribute, 2, {offsetof(BatchVertex, x), offsetof(LeanVertex, x), offsetof(GpuVertex, x)}, false},
        {Shader::kTexCoordAttribute, 2, {offsetof(BatchVertex, u), offsetof(LeanVertex, u), offsetof(GpuVertex, u)}, false},
        {Shader::kMultiplierAttribute, 4,
         {offsetof(BatchVertex, mr), offsetof(LeanVertex, multiplier), offsetof(GpuVertex, multiplier)}, true},
        {Shader::kOffsetAttribute, 4, {offsetof(BatchVertex, orr), 0, offsetof(GpuVertex, offset)}, true},
    };
    const size_t stride = vertexSize(form);
    constexpr int kOffsetBit = 1 << Shader::kOffsetAttribute;
    // Lean vertices have no offsets: the program reads the constant zero instead.
    const int arrays = form == VertexForm::LEAN ? mask & ~kOffsetBit : mask;
    for (const Input& in : kInputs) {
        const int bit = 1 << in.location;
        if (arrays & bit) {
            // Only enabling is skipped when already done. The pointer is set for each draw,
            // because the buffer, the form or the base may differ from the last one.
            if (!(enabledAttributes_ & bit)) glEnableVertexAttribArray(GLuint(in.location));
            // Only colours are packed to half floats; positions and texture coordinates remain
            // floats in all three forms.
            const GLenum type = form != VertexForm::FLOATS && in.color ? GL_HALF_FLOAT : GL_FLOAT;
            glVertexAttribPointer(GLuint(in.location), in.size, type, GL_FALSE, GLsizei(stride),
                                  reinterpret_cast<const void*>(base + in.offset[size_t(form)]));
        } else if (enabledAttributes_ & bit) {
            glDisableVertexAttribArray(GLuint(in.location));
        }
    }
    enabledAttributes_ = arrays;
    if (arrays & kOffsetBit) {
        offsetZero_ = false;
    } else if ((mask & kOffsetBit) && !offsetZero_) {
        // Reached only when the program reads offsets, the vertices carry none and the constant is
        // not known to be zero.
        glVertexAttrib4f(GLuint(Shader::kOffsetAttribute), 0, 0, 0, 0);
        offsetZero_ = true;
    }
}

bool Renderer::clearInstead(const DrawBatch& batch, Shader& shader) {
    // An untextured batch samples only white, so its colour comes from the vertices alone.
    if (batch.vertexCount() != 4 || !batch.quadsOnly() || batch.texture() || batch.blend() != BlendMode::NORMAL)
        return false;
    const BatchVertex* v = batch.vertices();
    for (int i = 0; i < 4; ++i)
        if (std::memcmp(&v[i].mr, &v[0].mr, sizeof(float) * 8) != 0) return false;
    const BatchVertex& c = v[0];
    // At alpha 1 source-over multiplies the destination by 0, so drawing replaces the pixels just
    // as a clear does.
    if (c.ma != 1 || c.orr != 0 || c.og != 0 || c.ob != 0 || c.oa != 0) return false;
    // Colours of whole bytes come out of the clear exactly as out of the shader.
    auto wholeByte = [](float f) {
        // 0.2 gives 51 and passes; 0.5 gives 127.5, which could round either way, and is left to
        // the shader.
        const float b = f * 255.0f;
        return f >= 0 && f <= 1 && std::fabs(b - std::nearbyint(b)) < 1e-3f;
    };
    if (!wholeByte(c.mr) || !wholeByte(c.mg) || !wholeByte(c.mb)) return false;
    // The program's own alpha and colour transform must leave the colour as it is.
    if (shader.findUniform("openfl_Alpha")) {
        const std::span<const float> alpha = shader.storedFloats("openfl_Alpha");
        // A value that is not stored counts as unknown and also leaves the rectangle to the
        // shader.
        if (alpha.size() != 1 || alpha[0] != 1) return false;
    }
    if (shader.findUniform("openfl_HasColorTransform")) {
        const std::span<const int> colored = shader.storedInts("openfl_HasColorTransform");
        if (colored.size() != 1 || colored[0] != 0) return false;
    }
    // Only a matrix that scales and moves: the rectangle stays a rectangle of whole pixels.
    float identity[16] = {};
    std::span<const float> m;
    if (shader.findUniform("openfl_Matrix")) {
        m = shader.storedFloats("openfl_Matrix");
    } else if (shader.matrixLocation() >= 0) {
        m = projection_;
    } else {
        // With no matrix the positions count as clip coordinates already.
        identity[0] = identity[5] = identity[10] = identity[15] = 1;
        m = identity;
    }
    // m[1] and m[4] would turn or shear the rectangle; m[3], m[7] and m[15] are held to 0, 0 and 1
    // so that w is 1 and no division is needed.
    if (m.size() != 16 || m[1] != 0 || m[4] != 0 || m[3] != 0 || m[7] != 0 || m[15] != 1) return false;

    GLint view[4];
    glGetIntegerv(GL_VIEWPORT, view);
    double x0 = 1e300, x1 = -1e300, y0 = 1e300, y1 = -1e300;
    for (int i = 0; i < 4; ++i) {
        // Window coordinates of the current target, y up, as the rasteriser sees them.
        const double wx = (double(m[0]) * v[i].x + m[12] + 1) * 0.5 * view[2] + view[0];
        // With a 600-high viewport at 0 and the projection set to match, y 50 gives 550, the
        // distance from the bottom.
        const double wy = (double(m[5]) * v[i].y + m[13] + 1) * 0.5 * view[3] + view[1];
        x0 = std::min(x0, wx), x1 = std::max(x1, wx), y0 = std::min(y0, wy), y1 = std::max(y1, wy);
    }
    if (!(x1 - x0 < 1e9 && y1 - y0 < 1e9)) return false;  // NaN or absurd
    // The pixels whose centres the rectangle covers. An edge through pixel centres is left
    // to the rasteriser, whose own rule decides those.
    auto onCentre = [](double e) { return std::fabs(e - 0.5 - std::nearbyint(e - 0.5)) < 1.0 / 512; };
    if (onCentre(x0) || onCentre(x1) || onCentre(y0) || onCentre(y1)) return false;
    // A pixel belongs when its centre lies inside: edges at 10.25 and 20.75 give left 10 and right
    // 21, that is pixels 10 to 20.
    long left = long(std::ceil(x0 - 0.5)), right = long(std::ceil(x1 - 0.5));
    long bottom = long(std::ceil(y0 - 0.5)), top = long(std::ceil(y1 - 0.5));
    // A draw would be clipped to the viewport, but a clear is not, so the box is cut down here and
    // then by the scissor.
    left = std::max<long>(left, view[0]), bottom = std::max<long>(bottom, view[1]);
    right = std::min<long>(right, long(view[0]) + view[2]), top = std::min<long>(top, long(view[1]) + view[3]);
    const bool scissored = glIsEnabled(GL_SCISSOR_TEST);
    GLint box[4] = {0, 0, 0, 0};
    if (scissored) {
        glGetIntegerv(GL_SCISSOR_BOX, box);
        left = std::max<long>(left, box[0]), bottom = std::max<long>(bottom, box[1]);
        right = std::min<long>(right, long(box[0]) + box[2]), top = std::min<long>(top, long(box[1]) + box[3]);
    }
    // When clipping leaves nothing there is nothing to clear, yet the batch is still done: shading
    // it would have touched no pixel either.
    if (right > left && top > bottom) {
        if (!scissored) glEnable(GL_SCISSOR_TEST);
        glScissor(GLint(left), GLint(bottom), GLsizei(right - left), GLsizei(top - bottom));
        glClearColor(c.mr, c.mg, c.mb, 1);
        glClear(GL_COLOR_BUFFER_BIT);
        if (scissored) glScissor(box[0], box[1], box[2], box[3]);
        else glDisable(GL_SCISSOR_TEST);
    }
    // Counted as the one draw call it replaces.
    ++drawCalls_;
    return true;
}

Renderer::VertexForm Renderer::uploadVertices(const DrawBatch& batch) {
    const size_t n = batch.vertexCount();
    const VertexForm form = !halfFloats_ ? VertexForm::FLOATS : batch.lean() ? VertexForm::LEAN : VertexForm::FULL;
    const size_t bytes = n * vertexSize(form);
    // The vertices as the GPU reads them, when the batch holds them so.
    const void* ready = form == VertexForm::FLOATS ? batch.vertices() : batch.packed();
    // Not meant for FLOATS: there ready points at the batch's own vertices, and both callers test
    // ready first.
    auto packInto = [&](void* to) {
        if (form == VertexForm::LEAN) pack(batch.vertices(), n, static_cast<LeanVertex*>(to));
        else pack(batch.vertices(), n, static_cast<GpuVertex*>(to));
    };
    // The packed vertices in our own array, for a copy into the buffer.
    auto packedCopy = [&]() -> const void* {
        if (ready) return ready;
        // At least doubles when it has to grow: 1000 bytes held and 1100 needed make 2000.
        if (packed_.size() < bytes) packed_.resize(std::max(bytes, packed_.size() * 2));
        packInto(packed_.data());
        return packed_.data();
    };
    std::vector<StreamBuffer>& frame = streams_[streamFrame_];
    if (streamNext_ < kStreamsPerFrame) {
        // Buffers are made on demand, so a set grows only to the number of uploads its busiest
        // frame needed, 64 at most.
        if (streamNext_ == frame.size()) {
            StreamBuffer made;
            glGenBuffers(1, &made.name);
            frame.push_back(made);
        }
        StreamBuffer& b = frame[streamNext_++];
        glBindBuffer(GL_ARRAY_BUFFER, b.name);
        if (bytes > b.capacity) {
            b.capacity = bufferSize(bytes);
            glBufferData(GL_ARRAY_BUFFER, GLsizeiptr(b.capacity), nullptr, GL_STREAM_DRAW);
        }
        if (!ready && mapBuffers_) {
            // Packed straight into the buffer: no array of our own to write, read back and copy.
            if (void* to = glMapBufferRange(GL_ARRAY_BUFFER, 0, GLsizeiptr(bytes),
                                            GL_MAP_WRITE_BIT | GL_MAP_INVALIDATE_RANGE_BIT)) {
                packInto(to);
                // glUnmapBuffer returns false when the contents were lost while mapped. That case,
                // like a map that gave null, falls through to the copy, which writes all the bytes
                // again.
                if (glUnmapBuffer(GL_ARRAY_BUFFER)) return form;
            }
        }
        glBufferSubData(GL_ARRAY_BUFFER, 0, GLsizeiptr(bytes), packedCopy());
    } else {
        glBindBuffer(GL_ARRAY_BUFFER, vertexBuffer_);
        upload(GL_ARRAY_BUFFER, bytes, packedCopy(), vertexCapacity_);
    }
    return form;
}

void Renderer::bindQuadIndices(size_t quads) {
    if (!quadIndexBuffer_) glGenBuffers(1, &quadIndexBuffer_);
    glBindBuffer(GL_ELEMENT_ARRAY_BUFFER, quadIndexBuffer_);
    // The return comes after the bind because the draw that follows needs the buffer bound even
    // when its contents are already long enough.
    if (quads <= quadIndexCapacity_) return;
    // Written once per size: every quad is two triangles over its four corners.
    size_t capacity = std::max<size_t>(1024, quadIndexCapacity_);
    while (capacity < quads) capacity *= 2;
    std::vector<uint16_t> indices(capacity * 6);
    for (size_t q = 0; q < capacity; ++q) {
        // Callers ask for at most 16384 quads, so the last corner is 16383 * 4 + 3 = 65535, the
        // largest value 16 bits hold. More quads would wrap around.
        const uint16_t b = uint16_t(q * 4);
        // Quad 1 becomes 4, 5, 6 and 4, 6, 7: its triangles share the diagonal from the first
        // corner to the third.
        const uint16_t quad[6] = {b, uint16_t(b + 1), uint16_t(b + 2), b, uint16_t(b + 2), uint16_t(b + 3)};
        std::memcpy(&indices[q * 6], quad, sizeof quad);
    }
    glBufferData(GL_ELEMENT_ARRAY_BUFFER, GLsizeiptr(indices.size() * 2), indices.data(), GL_STATIC_DRAW);
    quadIndexCapacity_ = capacity;
}

Ref<BitmapData> Renderer::readPixels(const Rect& r) {
    flush();
    // The bitmap has the size of the part inside the target, not of r; a rectangle wholly outside
    // gives one of 0 x 0.
    const Rect area = r.intersection(Rect{0, 0, targetWidth_, targetHeight_});
    Ref<BitmapData> out(runtime::make<BitmapData>(area.width, area.height, true, 0));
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
            // Turns premultiplied colours back into straight ones, rounding to nearest: red 64 at
            // alpha 128 gives (16320 + 64) / 128 = 128. Alpha 0 would divide by zero, and 255
            // changes nothing.
            if (a > 0 && a < 255) {
                rr = (rr * 255 + a / 2) / a;
                g = (g * 255 + a / 2) / a;
                b = (b * 255 + a / 2) / a;
            }
            // A colour above its alpha, as additive blending can leave, would pass 255 and spill
            // into the next channel: red 200 at alpha 100 gives 510.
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

namespace {

std::string programKey(const std::string& vertexSource, const std::string& fragmentSource) {
    std::string key;
    key.reserve(vertexSource.size() + 1 + fragmentSource.size());
    key += vertexSource;
    // The zero byte keeps the texts "ab" and "c" apart from "a" and "bc".
    key += '\0';
    key += fragmentSource;
    return key;
}

}  // namespace

LinkedProgram& Renderer::acquireProgram(const std::string& vertexSource, const std::string& fragmentSource) {
    std::string key = programKey(vertexSource, fragmentSource);
    auto it = programs_.find(key);
    if (it == programs_.end()) {
        // The same texts fail the same way every time: compiling them again would only stall.
        if (auto f = failures_.find(key); f != failures_.end()) throw ShaderError(f->second.message, f->second.log);
        ++programsLinked_;
        std::unique_ptr<LinkedProgram> linked;
        const auto began = std::chrono::steady_clock::now();
        // Called on success and on failure alike, since a failed link holds up the frame just as
        // long.
        const auto took = [&] {
            linkingInFrame_ += std::chrono::duration<double>(std::chrono::steady_clock::now() - began).count();
        };
        try {
            linked = std::make_unique<LinkedProgram>(Shader::link(vertexSource, fragmentSource));
        } catch (const ShaderError& e) {
            took();
            failures_.emplace(std::move(key), Failure{e.what(), e.log()});
            throw;
        }
        took();
        it = programs_.emplace(std::move(key), std::move(linked)).first;
    }
    // Each acquire has to be matched by one releaseProgram; the reference holds until the last of
    // them.
    ++it->second->users;
    return *it->second;
}

bool Renderer::linksNow(const std::string& vertexSource, const std::string& fragmentSource) const {
    // Only time already spent counts: after 0.04 seconds one more link may begin, however long it
    // takes. From 0.05 on, new texts wait until beginFrame sets the sum back to 0. Known failures
    // need no wait, as acquireProgram throws for them at once.
    if (linkingInFrame_ < kLinkingPerFrame) return true;
    const std::string key = programKey(vertexSource, fragmentSource);
    return programs_.count(key) != 0 || failures_.count(key) != 0;
}

void Renderer::releaseProgram(LinkedProgram& program, const Shader* user) noexcept {
    // Leaves no pointer to a shader that has given the program up; another shader later made at
    // the same address could be taken for it.
    if (program.valuesOf == user) program.valuesOf = nullptr;
    if (--program.users > 0) return;
    // GL may give a deleted name to a later program; with the old value kept, submit would skip
    // the glUseProgram that program needs.
    if (currentProgram_ == program.name) currentProgram_ = 0;
    glDeleteProgram(program.name);
    for (auto it = programs_.begin(); it != programs_.end(); ++it)
        if (it->second.get() == &program) {
            // Destroys the LinkedProgram, so program must not be touched after this.
            programs_.erase(it);
            break;
        }
}

}  // namespace platform
