/*
 * Builds a sprite from a still picture or a Sparrow animation and pins it to a tracked sprite. The
 * constructor picks the source by which names are given; update then copies the tracker's state.
 * While a tracker is set, a position written directly to this sprite lasts only until the next
 * update, so lasting shifts belong in xAdd and yAdd.
 */
#include "source/AttachedSprite.hpp"

#include "lumen/animation/LumAnimationController.hpp"
#include "lumen/graphics/LumGraphic.hpp"
#include "lumen/graphics/frames/LumAtlasFrames.hpp"
#include "lumen/math/LumPoint.hpp"
#include "runtime/ClassBuilder.hpp"
#include "source/ClientPrefs.hpp"
#include "source/Paths.hpp"

AttachedSprite::AttachedSprite(const std::optional<std::string>& file, const std::optional<std::string>& anim,
                               const std::optional<std::string>& library, bool loop) {
    // An animation name without a file loads nothing; the sprite then gets only the settings at
    // the end.
    if (anim) {
        // A missing sheet is reported by the path service; the sprite then shows nothing.
        if (file) {
            if (runtime::Ref<lumen::LumAtlasFrames> frames = Paths::getSparrowAtlas(*file, library)) {
                set_frames(frames.get());
                // The frames are set first because addByPrefix looks for its prefix among them.
                animation->addByPrefix("idle", *anim, 24, loop);
                animation->play("idle");
            }
        }
    } else if (file) {
        if (runtime::Ref<lumen::LumGraphic> picture = Paths::image(*file)) loadGraphic(runtime::Dynamic(picture));
    }
    set_antialiasing(ClientPrefs::globalAntialiasing);
    scrollFactor.set(0, 0);
}

AttachedSprite::~AttachedSprite() = default;

void AttachedSprite::update(double elapsed) {
    LumSprite::update(elapsed);
    // A destroyed tracker is skipped like a null one, since the reference can outlive the sprite's
    // destruction.
    if (!sprTracker || sprTracker->isDestroyed()) return;
    setPosition(sprTracker->x + xAdd, sprTracker->y + yAdd);
    scrollFactor.set(sprTracker->scrollFactor.x(), sprTracker->scrollFactor.y());
    if (copyAngle) set_angle(sprTracker->angle + angleAdd);
    // A tracker alpha of 0.8 with an alphaMult of 0.5 gives 0.4.
    if (copyAlpha) set_alpha(sprTracker->alpha * alphaMult);
    if (copyVisible) set_visible(sprTracker->visible);
}

RT_REFLECT(AttachedSprite, "AttachedSprite", lumen::LumSprite) {
    using A = AttachedSprite;
    using runtime::arg;
    using runtime::opt;
    b.constructor<std::optional<std::string>, std::optional<std::string>, std::optional<std::string>, bool>(
         opt("file"), opt("anim"), opt("library"), arg("loop", false))
        .field("sprTracker", &A::sprTracker)
        .field("xAdd", &A::xAdd)
        .field("yAdd", &A::yAdd)
        .field("angleAdd", &A::angleAdd)
        .field("alphaMult", &A::alphaMult)
        .field("copyAngle", &A::copyAngle)
        .field("copyAlpha", &A::copyAlpha)
        .field("copyVisible", &A::copyVisible)
        .method("update", &A::update, arg("elapsed"));
}
