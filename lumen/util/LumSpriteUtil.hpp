#pragma once
// Static sprite utilities. The drawing half draws vector shapes into a sprite's pixels (the
// bitmap of its graphic, shared by every sprite on that graphic) through one shared canvas,
// then marks the sprite dirty. Not reentrant: one drawing sequence at a time.

#include <cstdint>
#include <functional>
#include <optional>
#include <vector>

#include "lumen/graphics/StrokeStyle.hpp"
#include "platform/BlendMode.hpp"
#include "runtime/Callable.hpp"
#include "runtime/Object.hpp"

namespace runtime {
class Dynamic;
}

namespace platform {
class ColorTransform;
struct Rect;
}

namespace lumen {

class LumCamera;
class LumFlicker;
class LumMatrix;
class LumObject;
class LumPoint;
class LumTween;
class LumSprite;
class LumSpriteCanvas;

// Absent fields get their defaults written back by the drawing calls.
// Absent scale mode, caps and joints are the canvas's own defaults: scaled, round, round.
struct SpriteLineStyle {
    std::optional<double> thickness;
    std::optional<int32_t> color;  // ARGB
    std::optional<bool> pixelHinting;
    std::optional<LineScaleMode> scaleMode;
    std::optional<CapsStyle> capsStyle;
    std::optional<JointStyle> jointStyle;
    std::optional<double> miterLimit;
};

struct SpriteDrawStyle {
    const LumMatrix* matrix = nullptr;   // none: identity
    const platform::ColorTransform* colorTransform = nullptr;  // none: colours as drawn
    std::optional<platform::BlendMode> blendMode;  // none: normal
    const platform::Rect* clipRect = nullptr;  // none: the whole bitmap
    std::optional<bool> smoothing;
};

class LumSpriteUtil {
public:
    LumSpriteUtil() = delete;
    static runtime::ClassInfo& staticClass();

    static constexpr int32_t WHITE = int32_t(0xFFFFFFFF);
    static constexpr int32_t BLACK = int32_t(0xFF000000);

    static runtime::Ref<LumSpriteCanvas> flashGfx;

    static LumSprite* drawLine(LumSprite* sprite, double startX, double startY, double endX, double endY,
                               SpriteLineStyle* lineStyle = nullptr, SpriteDrawStyle* drawStyle = nullptr);
    static LumSprite* drawCurve(LumSprite* sprite, double startX, double startY, double controlX, double controlY,
                                double anchorX, double anchorY, int32_t fillColor = 0,
                                SpriteLineStyle* lineStyle = nullptr, SpriteDrawStyle* drawStyle = nullptr);
    static LumSprite* drawRect(LumSprite* sprite, double x, double y, double width, double height,
                               int32_t fillColor = WHITE, SpriteLineStyle* lineStyle = nullptr,
                               SpriteDrawStyle* drawStyle = nullptr);
    static LumSprite* drawRoundRect(LumSprite* sprite, double x, double y, double width, double height,
                                    double ellipseWidth, double ellipseHeight, int32_t fillColor = WHITE,
                                    SpriteLineStyle* lineStyle = nullptr, SpriteDrawStyle* drawStyle = nullptr);
    static LumSprite* drawRoundRectComplex(LumSprite* sprite, double x, double y, double width, double height,
                                           double topLeftRadius, double topRightRadius, double bottomLeftRadius,
                                           double bottomRightRadius, int32_t fillColor = WHITE,
                                           SpriteLineStyle* lineStyle = nullptr, SpriteDrawStyle* drawStyle = nullptr);
    // -1 for a centre coordinate: the frame's middle; a radius below 1: half the smaller side.
    static LumSprite* drawCircle(LumSprite* sprite, double x = -1, double y = -1, double radius = -1,
                                 int32_t fillColor = WHITE, SpriteLineStyle* lineStyle = nullptr,
                                 SpriteDrawStyle* drawStyle = nullptr);
    static LumSprite* drawEllipse(LumSprite* sprite, double x, double y, double width, double height,
                                  int32_t fillColor = WHITE, SpriteLineStyle* lineStyle = nullptr,
                                  SpriteDrawStyle* drawStyle = nullptr);
    // Pointing up; the base is as wide as the triangle is high.
    static LumSprite* drawTriangle(LumSprite* sprite, double x, double y, double height, int32_t fillColor = WHITE,
                                   SpriteLineStyle* lineStyle = nullptr, SpriteDrawStyle* drawStyle = nullptr);
    // An open path through the vertices; the fill closes it.
    static LumSprite* drawPolygon(LumSprite* sprite, std::vector<runtime::Ref<LumPoint>>& vertices,
                                  int32_t fillColor = WHITE, SpriteLineStyle* lineStyle = nullptr,
                                  SpriteDrawStyle* drawStyle = nullptr);
    // Replaces every pixel; no canvas, no blending.
    static LumSprite* fill(LumSprite* sprite, int32_t color);

    static void beginDraw(int32_t fillColor, SpriteLineStyle* lineStyle = nullptr);
    static LumSprite* endDraw(LumSprite* sprite, SpriteDrawStyle* drawStyle = nullptr);
    static LumSprite* updateSpriteGraphic(LumSprite* sprite, SpriteDrawStyle* drawStyle = nullptr);
    static void setLineStyle(SpriteLineStyle* lineStyle);
    static SpriteLineStyle* getDefaultLineStyle(SpriteLineStyle* lineStyle);

    // ---- placement, masking and fading ----
    // Left and top compare the frame's centre with 0; right and bottom the position itself.
    static LumSprite* screenWrap(LumSprite* sprite, bool left = true, bool right = true, bool top = true,
                                 bool bottom = true);
    // A max of 0 or less is the game size; the whole frame stays inside; max wins over min.
    static LumSprite* bound(LumSprite* sprite, double minX = 0, double maxX = 0, double minY = 0, double maxY = 0);
    static LumSprite* cameraWrap(LumSprite* sprite, LumCamera* camera = nullptr, int32_t edges = 0x1111);
    static LumSprite* cameraBound(LumSprite* sprite, LumCamera* camera = nullptr, int32_t edges = 0x1111);
    using PositionCallback = std::function<void(LumObject*, double, double)>;
    static void space(const std::vector<runtime::Ref<LumObject>>& objects, double startX, double startY,
                      std::optional<double> horizontalSpacing = std::nullopt,
                      std::optional<double> verticalSpacing = std::nullopt, bool spaceFromBounds = false,
                      const PositionCallback& callback = nullptr);
    // Source and mask: a bitmap or an asset key; null when either cannot be resolved.
    static LumSprite* alphaMask(LumSprite* output, const runtime::Dynamic& source, const runtime::Dynamic& mask);
    static LumSprite* alphaMaskLumSprite(LumSprite* sprite, LumSprite* mask, LumSprite* output);
    // Thin doors onto LumFlicker; a null object raises the null-object error.
    using FlickerCallback = runtime::Callable<void(LumFlicker*)>;
    static runtime::Ref<LumFlicker> flicker(LumObject* object, double duration = 1, double interval = 0.04,
                                            bool endVisibility = true, bool forceRestart = true,
                                            FlickerCallback completionCallback = nullptr,
                                            FlickerCallback progressCallback = nullptr);
    static bool isFlickering(LumObject* object);
    static LumObject* stopFlickering(LumObject* object);
    using FadeCallback = std::function<void(LumTween*)>;
    static LumSprite* fadeIn(LumSprite* sprite, double duration = 1, std::optional<bool> resetAlpha = std::nullopt,
                             FadeCallback onComplete = nullptr);
    static LumSprite* fadeOut(LumSprite* sprite, double duration = 1, FadeCallback onComplete = nullptr);
    static void alphaTween(LumSprite* sprite, double value);

    // The default line style when none is given to drawLine or drawCurve.
    static SpriteLineStyle _defaultLineStyle;
};

}  // namespace lumen
