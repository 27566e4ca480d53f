#pragma once
// A view onto the game world. Objects draw through one or more cameras each frame; a camera
// collects that drawing on a surface of its own and shows it in a rectangle of the game
// screen, its viewport, with its own scroll, zoom, effects and filters.
//
// Each camera owns a small display tree: flashSprite (placed at the viewport's centre; it
// carries the rotation, visibility, filters and shake) > _scrollRect (clips to the
// viewport) > canvas (tile rendering: the draw items render into its graphics) or
// _flashBitmap (blit rendering: shows `buffer`). The camera front end puts flashSprite into
// the game's display list.
//
// Three kinds of unit meet here: game pixels (x, y, width, height), stage pixels (game pixels
// times the scale mode's scale, sx and sy) and camera coordinates (the surface, width by
// height, of which the part between the view offsets shows).
//
// Drawing on the tile path batches: consecutive draws of one graphic with equal colour flags,
// blend mode, smoothing and shader extend the camera's last draw item; anything else starts
// a new item, taken from a spare list shared by all cameras. Each item is one draw call.

#include <cstdint>
#include <optional>
#include <span>
#include <string_view>
#include <vector>

#include "lumen/LumBasic.hpp"
#include "lumen/graphics/display/DisplaySprite.hpp"
#include "lumen/util/LumAxes.hpp"
#include "platform/BlendMode.hpp"
#include "runtime/Callable.hpp"
#include "runtime/Object.hpp"

namespace platform {
class BitmapData;
class ColorTransform;
}  // namespace platform

namespace runtime {
class Dynamic;
class EnumInfo;
}  // namespace runtime

namespace lumen {

class LumDrawBaseItem;
class LumDrawQuadsItem;
class LumDrawTrianglesItem;
class LumFrame;
class LumGraphic;
class LumGraphicsShader;
class LumMatrix;
class LumObject;
class LumPoint;
class LumRect;
class LumSprite;

// By name: the values of the enumeration "lumen.LumCameraFollowStyle".
enum class LumCameraFollowStyle : int32_t {
    LOCKON = 0,
    PLATFORMER = 1,
    TOPDOWN = 2,
    TOPDOWN_TIGHT = 3,
    SCREEN_BY_SCREEN = 4,
    NO_DEAD_ZONE = 5,
};
const runtime::EnumInfo* cameraFollowStyleEnum();

class LumCamera : public LumBasic {
    RT_CLASS(LumCamera)
public:
    using Callback = runtime::Callable<void()>;

    // ---- statics ----
    static double defaultZoom;  // what a zoom of 0 stands for
    // What defaultZoom takes by name: every camera made later views its size times that zoom,
    // so it must be one a camera shows with, neither a view of nothing nor one past all sizes.
    static constexpr double kLeastDefaultZoom = 0.05, kMostDefaultZoom = 20;
    // Blit rendering scratch of drawTriangles.
    static std::vector<double> drawVertices;
    static runtime::Ref<DisplaySprite>& trianglesSprite();
    static runtime::Ref<LumPoint>& renderPoint();
    static runtime::Ref<LumRect>& renderRect();
    // Spare draw items of all cameras, linked through nextTyped.
    static runtime::Ref<LumDrawQuadsItem> _storageTilesHead;
    static runtime::Ref<LumDrawTrianglesItem> _storageTrianglesHead;
    // What objects without their own camera list draw to. The camera front end points it at
    // its default list; a group swaps in its own list while it draws.
    static LumCameraListRef _defaultCameras;
    static const LumCameraListRef& get_defaultCameras() { return _defaultCameras; }
    static const LumCameraListRef& set_defaultCameras(const LumCameraListRef& list) { return _defaultCameras = list; }

    // A width or height of 0 or less takes the game's; a zoom of 0 is defaultZoom.
    explicit LumCamera(int32_t x = 0, int32_t y = 0, int32_t width = 0, int32_t height = 0, double zoom = 0);
    ~LumCamera() override;

    // ---- fields, in declared order ----
    double x = 0;  // viewport's left edge on the game screen; written through set_x
    double y = 0;  // written through set_y
    double scaleX = 0;  // zoom in effect; written only by setScale
    double scaleY = 0;
    double totalScaleX = 0;  // scaleX * sx: camera coordinates to stage pixels
    double totalScaleY = 0;
    std::optional<LumCameraFollowStyle> style;
    runtime::Ref<LumObject> target;
    runtime::Ref<LumPoint> targetOffset;
    double followLerp = 0;  // written through set_followLerp
    runtime::Ref<LumRect> deadzone;
    std::optional<double> minScrollX;
    std::optional<double> maxScrollX;
    std::optional<double> minScrollY;
    std::optional<double> maxScrollY;
    runtime::Ref<LumPoint> scroll;  // world position shown at the surface's top-left corner
    runtime::Ref<platform::BitmapData> buffer;  // blit rendering's surface
    int32_t bgColor = int32_t(0xFF000000);
    runtime::Ref<LumSprite> screen;  // blit rendering: the surface as a sprite
    bool useBgAlphaBlending = false;
    runtime::Ref<DisplaySprite> flashSprite;
    bool pixelPerfectRender = false;
    int32_t width = 0;   // written through set_width
    int32_t height = 0;  // written through set_height
    double zoom = 0;     // written through set_zoom
    // The visible part of the surface, camera coordinates.
    double viewOffsetX = 0;
    double viewOffsetY = 0;
    double viewOffsetWidth = 0;
    double viewOffsetHeight = 0;
    double viewWidth = 0;
    double viewHeight = 0;
    runtime::Ref<LumMatrix> _blitMatrix;
    bool _useBlitMatrix = false;
    double alpha = 1.0;  // written through set_alpha
    double angle = 0;    // degrees; written through set_angle
    int32_t color = int32_t(0xFFFFFFFF);  // written through set_color
    bool antialiasing = false;  // written through set_antialiasing
    runtime::Ref<LumPoint> followLead;
    bool filtersEnabled = true;
    runtime::Ref<LumRect> _flashRect;
    runtime::Ref<LumPoint> _flashPoint;
    runtime::Ref<LumPoint> _flashOffset;  // half the viewport, stage pixels
    int32_t _fxFlashColor = 0;
    double _fxFlashDuration = 0;
    Callback _fxFlashComplete;
    double _fxFlashAlpha = 0;
    int32_t _fxFadeColor = 0;
    runtime::Ref<LumPoint> _lastTargetPosition;
    runtime::Ref<LumPoint> _scrollTarget;
    double _fxFadeDuration = 0;
    bool _fxFadeIn = false;
    Callback _fxFadeComplete;
    double _fxFadeAlpha = 0;
    double _fxShakeIntensity = 0;
    double _fxShakeDuration = 0;
    Callback _fxShakeComplete;
    LumAxes _fxShakeAxes = LumAxes::XY;
    runtime::Ref<LumPoint> _point;
    DisplayFilterListRef _filters;
    double initialZoom = 1.0;
    runtime::Ref<platform::BitmapData> _fill;
    runtime::Ref<DisplayBitmap> _flashBitmap;
    runtime::Ref<DisplaySprite> _scrollRect;
    runtime::Ref<LumRect> _bounds;
    runtime::Ref<DisplaySprite> canvas;  // tile rendering's surface
    runtime::Ref<LumMatrix> _helperMatrix;
    runtime::Ref<LumPoint> _helperPoint;
    runtime::Ref<LumDrawBaseItem> _currentDrawItem;
    runtime::Ref<LumDrawBaseItem> _headOfDrawStack;
    runtime::Ref<LumDrawQuadsItem> _headTiles;
    runtime::Ref<LumDrawTrianglesItem> _headTriangles;

    // ---- object and display tree ----
    void destroy() override;
    double set_x(double value);
    double set_y(double value);
    bool set_visible(bool value) override;
    bool set_antialiasing(bool value);
    void updateFlashSpritePosition();
    void updateFlashOffset();

    // ---- viewport, zoom and transforms ----
    double set_zoom(double value);
    void setScale(double x, double y);
    int32_t set_width(int32_t value);
    int32_t set_height(int32_t value);
    void setSize(int32_t width, int32_t height);
    void setPosition(double x = 0, double y = 0);
    virtual void onResize();
    void checkResize();
    void updateScrollRect();
    void updateBlitMatrix();
    void updateInternalSpritePositions();
    void calcOffsetX();
    void calcOffsetY();
    // The visible part, in `rect` or a rectangle from the pool.
    runtime::Ref<LumRect> getViewRect(const runtime::Ref<LumRect>& rect = nullptr) const;
    // Strict on all four sides; a weak point goes back to its pool.
    bool containsPoint(const runtime::Ref<LumPoint>& point, double width = 0, double height = 0) const;
    bool containsRect(const runtime::Ref<LumRect>& rect) const;
    // Camera coordinates to buffer pixels, in place (blit rendering only changes anything).
    LumRect* transformRect(LumRect* rect) const;
    LumPoint* transformPoint(LumPoint* point) const;
    LumPoint* transformVector(LumPoint* vector) const;
    DisplaySprite* transformObject(DisplaySprite* object) const;

    // ---- drawing ----
    // The quad item to add the next quad to: the last item when its key matches, else a new one.
    LumDrawQuadsItem* startQuadBatch(LumGraphic* graphic, bool colored, bool hasColorOffsets = false,
                                     std::optional<platform::BlendMode> blend = std::nullopt, bool smooth = false,
                                     LumGraphicsShader* shader = nullptr);
    LumDrawTrianglesItem* startTrianglesBatch(LumGraphic* graphic, bool smoothing = false, bool isColored = false,
                                              std::optional<platform::BlendMode> blend = std::nullopt);
    LumDrawTrianglesItem* getNewDrawTrianglesItem(LumGraphic* graphic, bool smoothing = false, bool isColored = false,
                                                  std::optional<platform::BlendMode> blend = std::nullopt);
    // One frame placed by a full matrix. The tile path needs the frame.
    virtual void drawPixels(LumFrame* frame, platform::BitmapData* pixels, const LumMatrix& matrix,
                            platform::ColorTransform* transform = nullptr,
                            std::optional<platform::BlendMode> blend = std::nullopt, bool smoothing = false,
                            LumGraphicsShader* shader = nullptr);
    // One frame unrotated and unscaled at a point. The tile path needs the frame.
    void copyPixels(LumFrame* frame, platform::BitmapData* pixels, const LumRect* sourceRect, const LumPoint& destPoint,
                    platform::ColorTransform* transform = nullptr,
                    std::optional<platform::BlendMode> blend = std::nullopt, bool smoothing = false,
                    LumGraphicsShader* shader = nullptr);
    // Textured triangles: x, y per vertex in camera-view coordinates, moved by `position`;
    // three indices per triangle; u, v per vertex. Bad meshes raise runtime::Exception.
    void drawTriangles(LumGraphic* graphic, std::span<const double> vertices, std::span<const int32_t> indices,
                       std::span<const double> uvtData, const std::vector<int32_t>* colors = nullptr,
                       LumPoint* position = nullptr, std::optional<platform::BlendMode> blend = std::nullopt,
                       bool repeat = false, bool smoothing = false);
    // Renders this frame's items, in order, into the canvas.
    virtual void render();
    // Returns this frame's items to the spare lists.
    virtual void clearDrawStack();

    // A read-only view of the quads queued this frame, in drawing order.
    struct QueuedQuad {
        double a, b, c, d, tx, ty;
        struct Graphic {
            LumGraphic* p;
            LumGraphic* get() const { return p; }
        };
        struct Source {
            Graphic parent;
        };
        std::optional<Source> frame;  // the graphic the quad samples, as `frame->parent`
        std::optional<platform::BlendMode> blend;
        bool smoothing;
        LumGraphicsShader* shader;
    };
    class QueuedQuads {
    public:
        explicit QueuedQuads(const LumCamera& camera) : camera_(camera) {}
        size_t size() const;
        bool empty() const { return size() == 0; }
        QueuedQuad operator[](size_t i) const;

    private:
        const LumCamera& camera_;
    };
    const QueuedQuads _drawnQuads{*this};

    // ---- scrolling and following ----
    void update(double elapsed) override;
    void follow(LumObject* target, std::optional<LumCameraFollowStyle> style = std::nullopt,
                std::optional<double> lerp = std::nullopt);
    void updateFollow();
    void snapToTarget();
    void focusOn(LumPoint* point);
    void setScrollBounds(std::optional<double> minX, std::optional<double> maxX, std::optional<double> minY,
                         std::optional<double> maxY);
    void setScrollBoundsRect(double x = 0, double y = 0, double width = 0, double height = 0,
                             bool updateWorld = false);
    void updateScroll();
    double set_followLerp(double value);
    LumCamera* copyFrom(LumCamera* camera);

    // ---- effects ----
    void flash(int32_t color = int32_t(0xFFFFFFFF), double duration = 1, Callback onComplete = nullptr,
               bool force = false);
    void fade(int32_t color = int32_t(0xFF000000), double duration = 1, bool fadeIn = false,
              Callback onComplete = nullptr, bool force = false);
    void shake(double intensity = 0.05, double duration = 0.5, Callback onComplete = nullptr, bool force = true,
               std::optional<LumAxes> axes = std::nullopt);
    void stopFX();
    void updateFlash(double elapsed);
    void updateFade(double elapsed);
    void updateShake(double elapsed);
    void completeFade();
    // Flash, then fade, over everything drawn this frame.
    virtual void drawFX();
    // Paints the colour over the whole surface (on the tile path into `graphics`, or the canvas).
    virtual void fill(int32_t color, bool blendAlpha = true, double fxAlpha = 1.0) {
        fill(color, blendAlpha, fxAlpha, nullptr);
    }
    void fill(int32_t color, bool blendAlpha, double fxAlpha, DisplayGraphics* graphics);
    // The list itself is kept, not a copy: changes to it show from the next update.
    void setFilters(DisplayFilterListRef filters);
    double set_alpha(double value);
    double set_angle(double value);
    int32_t set_color(int32_t value);

    // Camera lists as script arrays: a copy of the list, and a new list from an array.
    static runtime::Dynamic listToDynamic(const LumCameraListRef& list);
    // A list written by name: anything but cameras in it is refused with `where` (class and field)
    // named, as the bridge refuses a field of the wrong type.
    static LumCameraListRef listFromDynamic(const runtime::Dynamic& array, std::string_view where);

private:
    void link(LumDrawBaseItem* item);
};

}  // namespace lumen
