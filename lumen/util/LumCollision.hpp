#pragma once
// Pixel-level collision of sprites and line-versus-rectangle entry points. The scratch
// matrices and rectangles are class-wide, so the operations are not reentrant.

#include <cstdint>

#include "runtime/Object.hpp"

namespace lumen {

class LumCamera;
class LumMatrix;
class LumPoint;
class LumRect;
class LumSprite;
class LumBasic;
template <class T>
class LumTypedGroup;

class LumCollision {
public:
    LumCollision() = delete;
    static runtime::ClassInfo& staticClass();

    static runtime::Ref<LumMatrix> matrixA, matrixB, testMatrix;
    static runtime::Ref<LumRect> boundsA, boundsB, intersect, flashRect;
    static runtime::Ref<LumPoint> pointA, pointB, centerA, centerB;

    // Whether the two sprites, as the camera shows them (rotation and scale included),
    // share a pixel whose alpha is at least the tolerance in both.
    static bool pixelPerfectCheck(LumSprite* contact, LumSprite* target, int32_t alphaTolerance = 1,
                                  LumCamera* camera = nullptr);
    // Whether the point falls on a pixel of the sprite's frame (addressed from the sprite's
    // position; offset, scale and angle are ignored) with alpha at least the tolerance.
    static bool pixelPerfectPointCheck(int32_t pointX, int32_t pointY, LumSprite* target, int32_t alphaTolerance = 1);
    // Four tile blocks, left, right, top, bottom, fencing the camera's view just outside or
    // just inside its edges; the top and bottom walls span the corners. With adjustWorldBounds
    // the world bounds become the fenced area.
    static runtime::Ref<LumTypedGroup<LumBasic>> createCameraWall(LumCamera* camera, bool placeOutside = true,
                                                                 int32_t thickness = 0,
                                                                 bool adjustWorldBounds = false);
    // Where the line from start to end enters the rectangle; null when it misses. Weak
    // arguments go back to their pools.
    static runtime::Ref<LumPoint> calcRectEntry(const runtime::Ref<LumRect>& rect, const runtime::Ref<LumPoint>& start,
                                                const runtime::Ref<LumPoint>& end,
                                                const runtime::Ref<LumPoint>& result = nullptr);
    static runtime::Ref<LumPoint> calcRectExit(const runtime::Ref<LumRect>& rect, const runtime::Ref<LumPoint>& start,
                                               const runtime::Ref<LumPoint>& end,
                                               const runtime::Ref<LumPoint>& result = nullptr);
};

}  // namespace lumen
