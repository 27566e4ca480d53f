#pragma once
// A view onto the world. This is the part of the camera that game objects rely on: its
// place and size, scroll, visible area, pixel-perfect default and background colour, the
// default draw targets, and the screen-space tests. Following, zoom, effects and drawing
// belong to the camera proper.

#include <cstdint>
#include <optional>
#include <vector>

#include "lumen/LumBasic.hpp"
#include "platform/BlendMode.hpp"
#include "runtime/Object.hpp"

namespace platform {
class BitmapData;
class ColorTransform;
}  // namespace platform

namespace runtime {
class Dynamic;
}

namespace lumen {

class LumFrame;
class LumGraphicsShader;
class LumMatrix;
class LumPoint;
class LumRect;

class LumCamera : public LumBasic {
    RT_CLASS(LumCamera)
public:
    // What objects without their own camera list draw to. The camera front end points it at
    // its default list; a group swaps in its own list while it draws.
    static LumCameraListRef _defaultCameras;
    static const LumCameraListRef& get_defaultCameras() { return _defaultCameras; }
    static const LumCameraListRef& set_defaultCameras(const LumCameraListRef& list) { return _defaultCameras = list; }

    // A width or height of 0 or less takes the game's.
    explicit LumCamera(double x = 0, double y = 0, int32_t width = 0, int32_t height = 0);
    ~LumCamera() override;

    double x = 0;
    double y = 0;
    int32_t width = 0;
    int32_t height = 0;
    double viewWidth = 0;
    double viewHeight = 0;
    runtime::Ref<LumPoint> scroll;
    bool pixelPerfectRender = false;
    // The visible area's edges in the camera's own pixels.
    double viewOffsetX = 0;
    double viewOffsetY = 0;
    double viewOffsetWidth = 0;
    double viewOffsetHeight = 0;
    int32_t bgColor = int32_t(0xFF000000);

    // Strict on all four sides; a weak point goes back to its pool.
    bool containsPoint(const runtime::Ref<LumPoint>& point, double width = 0, double height = 0) const;
    // Screen to camera coordinates, in place (only blit rendering changes anything).
    LumRect* transformRect(LumRect* rect) const;
    // The visible area, in `rect` or a rectangle from the pool.
    runtime::Ref<LumRect> getViewRect(const runtime::Ref<LumRect>& rect = nullptr) const;

    virtual void onResize() {}
    virtual void render() {}

    // ---- drawing, as far as the frame loop and the sub-state background use it so far ----
    // A quad handed to the camera during the current draw; cleared when the cameras are locked.
    struct DrawnQuad {
        runtime::Ref<LumFrame> frame;
        double a, b, c, d, tx, ty;  // the quad's matrix
        runtime::Ref<platform::ColorTransform> transform;
        std::optional<platform::BlendMode> blend;
        bool smoothing;
        runtime::Ref<LumGraphicsShader> shader;
    };
    std::vector<DrawnQuad> _drawnQuads;
    // One quad of the frame (or the bitmap, when the camera blits), transformed by the matrix.
    virtual void drawPixels(LumFrame* frame, platform::BitmapData* pixels, const LumMatrix& matrix,
                            platform::ColorTransform* transform = nullptr,
                            std::optional<platform::BlendMode> blend = std::nullopt, bool smoothing = false,
                            LumGraphicsShader* shader = nullptr);
    // Start of a draw: drops what the previous one queued.
    virtual void clearDrawStack();
    // Fills the view with the colour.
    virtual void fill(int32_t color, bool blendAlpha = true, double fxAlpha = 1.0) {}
    // End of a draw: flash and fade on top.
    virtual void drawFX() {}

    void destroy() override;

    // Camera lists as script arrays: a copy of the list, and a new list from an array.
    static runtime::Dynamic listToDynamic(const LumCameraListRef& list);
    static LumCameraListRef listFromDynamic(const runtime::Dynamic& array);
};

}  // namespace lumen
