/*
 * Animates a crowd with two dances whose names stay the same while the frames behind them change.
 * swapDanceType flips the mood and registers both names again from the other prefix, so dance
 * needs no knowledge of the mood.
 */
#include "source/BackgroundGirls.hpp"

#include "lumen/animation/LumAnimationController.hpp"
#include "lumen/graphics/frames/LumAtlasFrames.hpp"
#include "runtime/ClassBuilder.hpp"
#include "source/CoolUtil.hpp"
#include "source/Paths.hpp"

BackgroundGirls::BackgroundGirls(double x_, double y_) : LumSprite(x_, y_) {
    set_frames(Paths::getSparrowAtlas("weeb/bgFreaks").get());
    swapDanceType();
    animation->play("danceLeft");
}

BackgroundGirls::~BackgroundGirls() = default;

void BackgroundGirls::swapDanceType() {
    // isPissed starts true, so the constructor's call turns it false and picks the normal set.
    isPissed = !isPissed;
    const std::string prefix = isPissed ? "BG fangirls dissuaded" : "BG girls group";
    animation->addByIndices("danceLeft", prefix, CoolUtil::numberArray(14), "", 24, false);
    animation->addByIndices("danceRight", prefix, CoolUtil::numberArray(30, 15), "", 24, false);
    // Dancing at once brings the new frames on without waiting for the next dance call.
    dance();
}

void BackgroundGirls::dance() {
    danceDir = !danceDir;
    animation->play(danceDir ? "danceRight" : "danceLeft", true);
}

RT_REFLECT(BackgroundGirls, "BackgroundGirls", lumen::LumSprite) {
    using runtime::arg;
    b.constructor<double, double>(arg("x", 0.0), arg("y", 0.0))
        .field("isPissed", &BackgroundGirls::isPissed)
        .field("danceDir", &BackgroundGirls::danceDir)
        .method("dance", &BackgroundGirls::dance)
        .method("swapDanceType", &BackgroundGirls::swapDanceType);
}
