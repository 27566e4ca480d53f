/*
 * Reads values from the loaded chart, PlayState::SONG, at each call without caching, so another
 * chart counts at once. A missing chart or key ends as null or empty text, on which the callers
 * base their fallbacks.
 */
#include "source/NoteSkin.hpp"

#include "lumen/LumSprite.hpp"
#include "lumen/animation/LumAnimation.hpp"
#include "lumen/animation/LumAnimationController.hpp"
#include "runtime/Reflect.hpp"
#include "source/PlayState.hpp"

namespace noteskin {
runtime::Dynamic chartValue(const char* key) {
    const runtime::Dynamic& chart = PlayState::SONG;
    if (chart.isNull()) return {};
    // A chart may be a record or another kind of object, which needs reflection.
    return chart.isRecord() ? chart.rec().get(key) : runtime::Reflect::field(chart, key);
}

namespace {
std::string chartText(const char* key) {
    const runtime::Dynamic v = chartValue(key);
    return v.isNull() ? std::string() : v.toString();
}
}  // namespace

std::string animationName(const lumen::LumSprite& sprite) {
    // Neither the controller nor a current animation is taken for granted.
    const lumen::LumAnimation* cur = sprite.animation ? sprite.animation->get_curAnim() : nullptr;
    return cur && cur->name ? *cur->name : std::string();
}

std::string chartArrowSkin() { return chartText("arrowSkin"); }

std::string chartSplashSkin() {
    std::string skin = chartText("splashSkin");
    return skin.empty() ? "noteSplashes" : skin;
}

}  // namespace noteskin
