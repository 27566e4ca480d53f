#pragma once
// What the note sprites share: the chart's skins.

#include <string>

#include "runtime/Dynamic.hpp"

namespace lumen {
class LumSprite;
}

namespace noteskin {

// The name of the sprite's current animation, empty without one.
std::string animationName(const lumen::LumSprite& sprite);

// A key of the loaded chart as it holds it; null without a chart.
runtime::Dynamic chartValue(const char* key);

// The chart's `arrowSkin` when it is a non-empty text, else "".
std::string chartArrowSkin();
// The chart's `splashSkin` when non-empty, else "noteSplashes".
std::string chartSplashSkin();

}  // namespace noteskin
