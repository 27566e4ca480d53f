/*
 * Builds a stage prop whose form depends on animArray: a list gives an animated sprite, anything
 * else a still picture. The constructor registers the listed names and keeps the first in
 * idleAnim, which dance replays later. On a still prop idleAnim stays unset, so dance does
 * nothing.
 */
#include "source/BGSprite.hpp"

#include "lumen/animation/LumAnimationController.hpp"
#include "lumen/graphics/LumGraphic.hpp"
#include "lumen/graphics/frames/LumAtlasFrames.hpp"
#include "lumen/math/LumPoint.hpp"
#include "runtime/ClassBuilder.hpp"
#include "source/ClientPrefs.hpp"
#include "source/Paths.hpp"

using runtime::Dynamic;

BGSprite::BGSprite(const std::optional<std::string>& image, double x_, double y_, double scrollX, double scrollY,
                   const Dynamic& animArray, bool loop)
    : LumSprite(x_, y_) {
    if (animArray.isArray() || animArray.isList()) {
        set_frames(Paths::getSparrowAtlas(image.value_or("")).get());
        for (const Dynamic& entry : animArray.arr().items) {
            const std::string name = entry.isNull() ? std::string() : entry.toString();
            animation->addByPrefix(name, name, 24, loop);
            // With the list "a", "b" both are registered, but only "a" is stored and started.
            if (!idleAnim) {
                idleAnim = name;
                animation->play(name);
            }
        }
    } else {
        if (image)
            if (const auto file = Paths::image(*image)) loadGraphic(Dynamic::instance(file.get()));
        // A still prop has no animation to advance; code that gives it one later must make it
        // active again.
        set_active(false);
    }
    scrollFactor.set(scrollX, scrollY);
    set_antialiasing(ClientPrefs::globalAntialiasing);
}

BGSprite::~BGSprite() = default;

void BGSprite::dance(bool forceplay) {
    if (idleAnim) animation->play(*idleAnim, forceplay);
}

RT_REFLECT(BGSprite, "BGSprite", lumen::LumSprite) {
    using runtime::arg;
    b.constructor<std::optional<std::string>, double, double, double, double, Dynamic, bool>(
         runtime::opt("image"), arg("x", 0.0), arg("y", 0.0), arg("scrollX", 1.0), arg("scrollY", 1.0),
         runtime::opt("animArray"), arg("loop", false))
        .field("idleAnim", &BGSprite::idleAnim)
        .method("dance", &BGSprite::dance, arg("forceplay", false));
}
