/*
 * Shows a short burst at a lane, in a skin and colour that usually come from a note. spawnInto
 * settles both and takes a splash from the group; setupNoteSplash then places it, loads the atlas
 * if the skin differs, and starts one of two variants. update kills the splash when its animation
 * ends, so the group can use it again.
 */
#include "source/NoteSplash.hpp"

#include "lumen/LumG.hpp"
#include "lumen/animation/LumAnimation.hpp"
#include "lumen/animation/LumAnimationController.hpp"
#include "lumen/graphics/frames/LumAtlasFrames.hpp"
#include "lumen/group/LumGroup.hpp"
#include "lumen/math/LumPoint.hpp"
#include "lumen/math/LumRandom.hpp"
#include "runtime/ClassBuilder.hpp"
#include "runtime/Reflect.hpp"
#include "source/ClientPrefs.hpp"
#include "source/ColorSwap.hpp"
#include "source/Note.hpp"
#include "source/NoteSkin.hpp"
#include "source/Paths.hpp"
#include "source/PlayState.hpp"

using runtime::Dynamic;

// loadAnims records the chart's skin, so the setup need not load the same one twice. The colour
// swap must exist before setupNoteSplash, which uses it unchecked.
NoteSplash::NoteSplash(double x_, double y_, int32_t note) : LumSprite(x_, y_) {
    loadAnims(noteskin::chartSplashSkin());
    colorSwap = runtime::make<ColorSwap>();
    setShader(colorSwap->shader.get());
    setupNoteSplash(x_, y_, note);
    set_antialiasing(ClientPrefs::globalAntialiasing);
}

NoteSplash::~NoteSplash() = default;

void NoteSplash::setupNoteSplash(double x_, double y_, int32_t note, const Dynamic& textureArg, double hueColor,
                                 double satColor, double brtColor) {
    // Shifts the sprite up and left of the given point, by 106.4 and 112 with the usual lane
    // width.
    setPosition(x_ - Note::swagWidth * 0.95, y_ - Note::swagWidth);
    set_alpha(0.6);
    const std::string texture = textureArg.isNull() ? noteskin::chartSplashSkin() : textureArg.toString();
    if (textureLoaded != Dynamic(texture)) loadAnims(texture);
    colorSwap->set_hue(hueColor);
    colorSwap->set_saturation(satColor);
    colorSwap->set_brightness(brtColor);
    offset.set(10, 10);

    const int32_t variant = lumen::LumG::random->int_(1, 2);
    // The name must match those built in loadAnims, such as "note2-1". Forcing the restart lets a
    // reused splash play again from its first frame.
    animation->play("note" + std::to_string(note) + "-" + std::to_string(variant), true);
    // Varies the speed between 22 and 26 frames a second, so that bursts don't look alike.
    if (lumen::LumAnimation* cur = animation->get_curAnim()) cur->set_frameRate(24 + lumen::LumG::random->int_(-2, 2));
}

void NoteSplash::loadAnims(const std::string& skin) {
    if (isDestroyed()) return;
    set_frames(Paths::getSparrowAtlas(skin).get());
    struct Lane {
        int lane;
        const char* colour;
    };
    // Ties lane numbers to the colour words in the atlas's frame names, the same pairs as in
    // Note's colArray.
    constexpr Lane kOrder[] = {{1, "blue"}, {2, "green"}, {0, "purple"}, {3, "red"}};
    // The final `false` turns looping off; a looping animation would never finish, and update
    // would never kill the splash.
    for (int variant = 1; variant <= 2; ++variant)
        for (const Lane& l : kOrder)
            animation->addByPrefix("note" + std::to_string(l.lane) + "-" + std::to_string(variant),
                                   std::string("note splash ") + l.colour + " " + std::to_string(variant), 24, false);
    textureLoaded = Dynamic(skin);
}

void NoteSplash::update(double elapsed) {
    if (isDestroyed()) return;
    if (lumen::LumAnimation* cur = animation->get_curAnim(); cur && cur->finished) kill();
    LumSprite::update(elapsed);
}

namespace {
// A component of a lane's colour setting; a missing one reads 0.
double hsvPart(const runtime::Dynamic& lane, size_t i) {
    if (!lane.isArray() && !lane.isList()) return 0;
    const auto& items = lane.arr().items;
    return i < items.size() ? items[i].toFloat() : 0;
}
}  // namespace

void NoteSplash::spawnInto(lumen::LumTypedGroup<NoteSplash>& group, double x, double y, int32_t lane, Note* note) {
    runtime::Dynamic skin("noteSplashes");
    const runtime::Dynamic& chart = PlayState::SONG;
    const runtime::Dynamic chartSkin = chart.isNull() ? runtime::Dynamic() : runtime::Reflect::field(chart, "splashSkin");
    if (chartSkin.isString() && !chartSkin.str().empty()) skin = chartSkin;

    double hue = 0, sat = 0, brt = 0;
    const runtime::Dynamic& hsv = ClientPrefs::arrowHSV;
    // In C++ the remainder of a negative number is not positive, hence the second step: lane -1
    // gives 3, lane 5 gives 1.
    const int32_t row = ((lane % 4) + 4) % 4;
    if ((hsv.isArray() || hsv.isList()) && size_t(row) < hsv.arr().items.size()) {
        const runtime::Dynamic& colours = hsv.arr().items[size_t(row)];
        // The settings hold degrees and percent, the colour swap takes fractions: a hue of 90
        // becomes 0.25.
        hue = hsvPart(colours, 0) / 360;
        sat = hsvPart(colours, 1) / 100;
        brt = hsvPart(colours, 2) / 100;
    }
    // A note overrides both the chart's skin and the lane's colours; its values are already
    // fractions. If its skin is null, setupNoteSplash falls back to the chart's.
    if (note) {
        skin = note->noteSplashTexture;
        hue = note->noteSplashHue;
        sat = note->noteSplashSat;
        brt = note->noteSplashBrt;
    }
    runtime::Ref<NoteSplash> splash = group.recycle<NoteSplash>();
    if (!splash) return;
    splash->setupNoteSplash(x, y, lane, skin, hue, sat, brt);
    group.add(splash.get());
}

RT_REFLECT(NoteSplash, "NoteSplash", lumen::LumSprite) {
    using runtime::arg;
    b.constructor<double, double, int32_t>(arg("x", 0.0), arg("y", 0.0), arg("note", 0))
        .field("colorSwap", &NoteSplash::colorSwap)
        .field("idleAnim", &NoteSplash::idleAnim)
        .field("textureLoaded", &NoteSplash::textureLoaded)
        .method("setupNoteSplash", &NoteSplash::setupNoteSplash, arg("x"), arg("y"), arg("note", 0),
                runtime::opt("texture"), arg("hueColor", 0.0), arg("satColor", 0.0), arg("brtColor", 0.0))
        .method("loadAnims", &NoteSplash::loadAnims, arg("skin"));
}
