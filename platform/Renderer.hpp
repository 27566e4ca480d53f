#pragma once
// The GL side of drawing, one per GL context (the application makes it with the
// window's context). Keeps the render target size, the viewport, the projection and
// the scissor, submits DrawBatches (one vertex upload each; quads draw through a static
// 16-bit index buffer, one draw call per 16384 quads, other triangles upload their indices
// and draw in one call) and counts the draw
// calls. Vertices go to the GPU packed (platform/GpuVertex.hpp; lean for batches without colour
// offsets) into buffers kept for a few frames, so the driver never waits for a draw still
// reading one.
//
// Coordinates: the target's pixels with the origin at the top left. A viewport is a
// sub-rectangle of the target; setting one also sets the projection to its own pixels
// (0, 0 at its top left), which setProjection may then replace, e.g. for a zoom.

#include <cstdint>
#include <memory>
#include <string>
#include <unordered_map>
#include <vector>

#include "platform/BlendMode.hpp"
#include "platform/DrawBatch.hpp"
#include "platform/Rect.hpp"
#include "runtime/Object.hpp"

namespace platform {

class BitmapData;
class Shader;
struct LinkedProgram;

class Renderer {
public:
    Renderer();
    ~Renderer();
    Renderer(const Renderer&) = delete;
    Renderer& operator=(const Renderer&) = delete;

    // The renderer of the live context, or null when none exists.
    static Renderer* current() noexcept;
    // Changes whenever a context is made; GL names from another generation are dead.
    static uint32_t contextGeneration() noexcept;
    static bool contextAlive(uint32_t generation) noexcept;

    // Starts drawing to the window: full viewport, window-pixel projection, no scissor.
    void beginFrame(int width, int height);
    int targetWidth() const noexcept { return targetWidth_; }
    int targetHeight() const noexcept { return targetHeight_; }

    void setViewport(const Rect& viewport);
    Rect viewport() const noexcept { return viewport_; }
    // Maps (left, top) .. (right, bottom) onto the viewport.
    void setProjection(float left, float top, float right, float bottom);
    // Pixels outside `r` (target coordinates) are left untouched.
    void setScissor(const Rect& r);
    void clearScissor();
    // Clears the viewport (within the scissor, when one is set); colour is straight ARGB.
    void clear(uint32_t argb);

    // Draws a batch now (after flushing the pending one). An empty batch draws nothing.
    void draw(const DrawBatch& batch);

    // The pending batch for this state: the current one when the state matches,
    // otherwise the current one is drawn and a new one begun. The batch keeps references
    // to the texture and shader, which must be heap objects owned through runtime::Ref.
    DrawBatch& batch(BitmapData* texture, BlendMode blend = BlendMode::NORMAL,
                     Shader* shader = nullptr, bool smoothing = false);
    // Draws the pending batch.
    void flush();
    // Draws the pending batch and sends the frame's commands on, so the driver starts
    // rasterising before the frame is shown.
    void endFrame();

    uint64_t drawCalls() const noexcept { return drawCalls_; }
    void resetDrawCalls() noexcept { drawCalls_ = 0; }

    Shader& defaultShader();

    // The largest texture side the context accepts.
    int maxTextureSize() const;

    // The target's pixels in `r` (target coordinates), as an opaque-or-not ARGB bitmap;
    // flushes first.
    runtime::Ref<BitmapData> readPixels(const Rect& r);

    // Shader use: the program of these texts in this context, linked on first use and shared
    // by every shader made from the same texts. Throws ShaderError, also for texts that failed
    // before (without trying them again).
    LinkedProgram& acquireProgram(const std::string& vertexSource, const std::string& fragmentSource);
    // Whether the program of these texts can be had now without stalling the frame: it is
    // linked (or failed) already, or the frame's linking has not run `kLinkingPerFrame` yet.
    bool linksNow(const std::string& vertexSource, const std::string& fragmentSource) const;
    // What linking may take of one frame for programs that can wait (one is always begun).
    static constexpr double kLinkingPerFrame = 0.05;  // seconds
    // A shader no longer uses the program; the last user's release deletes it.
    void releaseProgram(LinkedProgram& program, const Shader* user) noexcept;
    // Programs this context has compiled and linked, failures included.
    uint64_t programsLinked() const noexcept { return programsLinked_; }
    // Programs alive now, one per pair of texts in use.
    size_t livePrograms() const noexcept { return programs_.size(); }

private:
    void applyViewport();
    void applyBlend(BlendMode mode);
    void submit(const DrawBatch& batch);
    // An opaque solid rectangle that lines up with the axes is cleared within a scissor
    // instead of shaded: an idle screen of one background colour then costs almost nothing.
    bool clearInstead(const DrawBatch& batch, Shader& shader);
    // The form vertices reach the GPU in: BatchVertex (no half floats), LeanVertex or GpuVertex.
    enum class VertexForm : uint8_t { FLOATS, LEAN, FULL };
    static size_t vertexSize(VertexForm form) noexcept;
    // Binds the vertex buffer filled with the batch's vertices and returns their form.
    VertexForm uploadVertices(const DrawBatch& batch);
    // Binds the 16-bit index buffer of at least `quads` quads (at most 16384).
    void bindQuadIndices(size_t quads);
    void pointAttributes(int mask, VertexForm form, size_t base);

    int targetWidth_ = 0;
    int targetHeight_ = 0;
    Rect viewport_;
    bool scissorOn_ = false;
    Rect scissor_;
    float projection_[16] = {};
    uint64_t projectionStamp_ = 1;

    unsigned vertexBuffer_ = 0;
    unsigned indexBuffer_ = 0;
    // Vertex buffers of the last few frames, one per upload: a buffer is written again only
    // once the frame that drew from it is that many frames old, so the driver neither waits
    // for it nor hands out fresh storage. Past the limit, uploads orphan vertexBuffer_.
    struct StreamBuffer {
        unsigned name = 0;
        size_t capacity = 0;
    };
    static constexpr size_t kStreamFrames = 3, kStreamsPerFrame = 64;
    std::vector<StreamBuffer> streams_[kStreamFrames];
    size_t streamFrame_ = 0;
    size_t streamNext_ = 0;
    unsigned quadIndexBuffer_ = 0;
    // Sizes the buffers were last given: powers of two, so they rarely change.
    size_t vertexCapacity_ = 0;
    size_t indexCapacity_ = 0;
    size_t quadIndexCapacity_ = 0;  // in quads
    bool halfFloats_ = false;               // the driver reads half-float attributes
    bool mapBuffers_ = false;               // buffer ranges can be mapped for writing
    std::vector<unsigned char> packed_;  // packed vertices of our own; keeps its capacity
    unsigned currentProgram_ = 0;
    int enabledAttributes_ = 0;
    // The offset input's current constant is zero: what it reads for lean vertices. A draw
    // from an offset array may leave the constant undefined.
    bool offsetZero_ = false;
    int currentBlend_ = -1;
    uint64_t drawCalls_ = 0;

    // Keyed by the vertex text, a zero byte and the fragment text.
    std::unordered_map<std::string, std::unique_ptr<LinkedProgram>> programs_;
    struct Failure {
        std::string message, log;
    };
    std::unordered_map<std::string, Failure> failures_;
    uint64_t programsLinked_ = 0;
    double linkingInFrame_ = 0;  // seconds this frame's links took

    DrawBatch pending_;
    runtime::Ref<Shader> defaultShader_;
    runtime::Ref<BitmapData> white_;
};

}  // namespace platform
