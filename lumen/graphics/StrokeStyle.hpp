#pragma once
// How the vector canvas finishes and scales its strokes, with the names scripts use for them.

#include <cstdint>

namespace lumen {

// Line ends: flush with the end point, a half disc, or a half square beyond it.
enum class CapsStyle : uint8_t { NONE, ROUND, SQUARE };
// Corners between segments.
enum class JointStyle : uint8_t { ROUND, MITER, BEVEL };
// How the drawing matrix changes the thickness: fully, never, or only by the horizontal
// (VERTICAL) or only by the vertical (HORIZONTAL) scale.
enum class LineScaleMode : uint8_t { NORMAL, NONE, VERTICAL, HORIZONTAL };

inline constexpr const char* kCapsNames[] = {"none", "round", "square"};
inline constexpr const char* kJointNames[] = {"round", "miter", "bevel"};
inline constexpr const char* kScaleModeNames[] = {"normal", "none", "vertical", "horizontal"};

}  // namespace lumen
