#pragma once
// How the vector canvas finishes and scales its strokes, and how scripts name the styles.

#include <cstdint>
#include <optional>

namespace runtime {
class Dynamic;
}

namespace lumen {

// Line ends: flush with the end point, a half disc, or a half square beyond it.
enum class CapsStyle : uint8_t { NONE, ROUND, SQUARE };
// Corners between segments.
enum class JointStyle : uint8_t { ROUND, MITER, BEVEL };
// How the drawing matrix changes the thickness: fully, never, or only by the horizontal
// (VERTICAL) or only by the vertical (HORIZONTAL) scale.
enum class LineScaleMode : uint8_t { NORMAL, NONE, VERTICAL, HORIZONTAL };

// A script's value: the style's name ("none", "round", "square"; "round", "miter", "bevel";
// "normal", "none", "vertical", "horizontal") or its index. Anything else is absent.
std::optional<CapsStyle> capsStyleFromDynamic(const runtime::Dynamic& v);
std::optional<JointStyle> jointStyleFromDynamic(const runtime::Dynamic& v);
std::optional<LineScaleMode> lineScaleModeFromDynamic(const runtime::Dynamic& v);

}  // namespace lumen
