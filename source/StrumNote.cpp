/*
 * Draws one lane's receptor and switches its pose and tint. The constructor stores the lane, then
 * set_texture leads to reloadNote, which builds the animations from a pixel sheet or an atlas,
 * depending on the stage. The constructor starts no animation: postAddedToGroup plays "static" and
 * shifts the receptor to its lane and side, so it is meant to run once. After that playAnim
 * changes pose and tint together, and update goes back to "static" when the resetAnim countdown
 * runs out.
 */
#include "source/StrumNote.hpp"

#include <cmath>
#include <cstdlib>

#include "lumen/LumG.hpp"
#include "lumen/animation/LumAnimation.hpp"
#include "lumen/animation/LumAnimationController.hpp"
#include "lumen/graphics/LumGraphic.hpp"
#include "lumen/graphics/frames/LumAtlasFrames.hpp"
#include "lumen/math/LumPoint.hpp"
#include "runtime/ClassBuilder.hpp"
#include "runtime/Exception.hpp"
#include "runtime/GameFolders.hpp"
#include "runtime/ScriptBudget.hpp"
#include "source/ClientPrefs.hpp"
#include "source/ColorSwap.hpp"
#include "source/Note.hpp"
#include "source/NoteSkin.hpp"
#include "source/Paths.hpp"
#include "source/PlayState.hpp"

using runtime::Dynamic;

namespace {

struct LanePrefixes {
    const char* staticPrefix;
    const char* press;
    const char* confirm;
};
// Indexed by lane, 0 to 3. The strings are prefixes of frame names in the skin's atlas, so they
// have to match the names there.
constexpr LanePrefixes kLanes[] = {{"arrowLEFT", "left press", "left confirm"},
                                   {"arrowDOWN", "down press", "down confirm"},
                                   {"arrowUP", "up press", "up confirm"},
                                   {"arrowRIGHT", "right press", "right confirm"}};

}  // namespace

StrumNote::StrumNote(double x_, double y_, int32_t leData, int32_t player_) : LumSprite(x_, y_) {
    colorSwap = runtime::make<ColorSwap>();
    setShader(colorSwap->shader.get());
    player = player_;
    // Set before set_texture, because reloadNote picks the lane's frames from it.
    noteData = leData;
    // A one-character skin name is ignored.
    const std::string chartSkin = noteskin::chartArrowSkin();
    set_texture(Dynamic(chartSkin.size() > 1 ? chartSkin : std::string("NOTE_assets")));
    scrollFactor.set(0, 0);
}

StrumNote::~StrumNote() = default;

std::string StrumNote::currentAnimation() const { return noteskin::animationName(*this); }

Dynamic StrumNote::set_texture(const Dynamic& value) {
    if (texture != value) {
        texture = value;
        reloadNote();
    }
    return value;
}

void StrumNote::reloadNote() {
    // Read before the graphics are replaced and played again at the end, so a skin change in
    // mid-song keeps the pose.
    const std::string playing = currentAnimation();
    const std::string skin = texture.isNull() ? std::string() : texture.toString();
    // noteData 5 gives lane 1 and -3 gives lane 3, both within kLanes.
    const int32_t lane = std::abs(noteData) % 4;
    if (PlayState::isPixelStage) {
        const Dynamic image(Paths::image("pixelUI/" + skin));
        // Loaded once whole to learn the sheet's size, then again cut into 4 columns and 5 rows: a
        // 68 by 85 sheet gives tiles of 17 by 17.
        loadGraphic(image);
        width /= 4;
        height /= 5;
        loadGraphic(image, true, int32_t(std::floor(width)), int32_t(std::floor(height)));
        set_antialiasing(false);
        setGraphicSize(int32_t(width * PlayState::daPixelZoom));
        animation->add("green", lumen::LumFrameIndices{6});
        animation->add("red", lumen::LumFrameIndices{7});
        animation->add("blue", lumen::LumFrameIndices{5});
        animation->add("purple", lumen::LumFrameIndices{4});
        // Each row holds the four lanes in order, so lane 2 uses tile 2 for "static", 6 and 10 for
        // "pressed", 14 and 18 for "confirm".
        animation->add("static", lumen::LumFrameIndices{lane});
        animation->add("pressed", lumen::LumFrameIndices{4 + lane, 8 + lane}, 12, false);
        animation->add("confirm", lumen::LumFrameIndices{12 + lane, 16 + lane}, 24, false);
    } else {
        set_frames(Paths::getSparrowAtlas(skin).get());
        animation->addByPrefix("green", "arrowUP");
        animation->addByPrefix("blue", "arrowDOWN");
        animation->addByPrefix("purple", "arrowLEFT");
        animation->addByPrefix("red", "arrowRIGHT");
        set_antialiasing(ClientPrefs::globalAntialiasing);
        setGraphicSize(int32_t(width * 0.7));
        animation->addByPrefix("static", kLanes[lane].staticPrefix);
        animation->addByPrefix("pressed", kLanes[lane].press, 24, false);
        animation->addByPrefix("confirm", kLanes[lane].confirm, 24, false);
    }
    updateHitbox();
    if (!playing.empty()) playAnim(playing, true);
}

void StrumNote::postAddedToGroup() {
    playAnim("static");
    // These steps add to x, so a second call would shift the receptor again. On a screen 1280
    // wide, lane 2 of player 1 moves by two swagWidth, plus 50, plus 640.
    x += Note::swagWidth * noteData;
    x += 50;
    x += (lumen::LumG::width / 2.0) * player;
    ID = noteData;
}

void StrumNote::playAnim(const std::string& anim, bool force) {
    if (isDestroyed()) return;
    animation->play(anim, force);
    centerOffsets();
    centerOrigin();
    // The tint follows the animation now current, not the name asked for; "static" or none clears
    // the colour shift.
    const std::string now = currentAnimation();
    if (now.empty() || now == "static") {
        colorSwap->set_hue(0);
        colorSwap->set_saturation(0);
        colorSwap->set_brightness(0);
    } else {
        colorSwap->setFromLane(noteData);
    }
}

void StrumNote::update(double elapsed) {
    // Counts down in the unit of elapsed: 0.15 with steps of 0.1 ends on the second update.
    // playAnim leaves the countdown alone, so one under way also ends a pose started later.
    if (resetAnim > 0) {
        resetAnim -= elapsed;
        if (resetAnim <= 0) {
            playAnim("static");
            resetAnim = 0;
        }
    }
    // Confirm frames may differ in size from frame to frame.
    if (currentAnimation() == "confirm" && !PlayState::isPixelStage) centerOrigin();
    LumSprite::update(elapsed);
}

double StrumNote::heldPlace(const char* member, double value, double was) const {
    if (std::isfinite(value)) [[likely]]
        return value;
    // The receptor, and every note of its lane after it, would show nowhere for the rest of the song.
    if (runtime::ScriptRun::active() || runtime::ScriptBudget::open())
        throw runtime::Exception(runtime::callLabel(classInfo(), member) + ": " + runtime::formatFloat(value) +
                                 " is not a place (a finite number); the receptor stays where it is");
    return was;
}

// A throw from heldPlace comes before the assignment, so x keeps its old value.
double StrumNote::set_x(double value) { return x = heldPlace("x", value, x); }
double StrumNote::set_y(double value) { return y = heldPlace("y", value, y); }

// texture is listed as a field and then as a property with set_texture, so that setting it by name
// also reloads the animations.
RT_REFLECT(StrumNote, "StrumNote", lumen::LumSprite) {
    using runtime::arg;
    b.constructor<double, double, int32_t, int32_t>(arg("x"), arg("y"), arg("leData"), arg("player"))
        .field("colorSwap", &StrumNote::colorSwap)
        .field("resetAnim", &StrumNote::resetAnim)
        .field("noteData", &StrumNote::noteData)
        .field("direction", &StrumNote::direction)
        .field("downScroll", &StrumNote::downScroll)
        .field("sustainReduce", &StrumNote::sustainReduce)
        .field("player", &StrumNote::player)
        .field("texture", &StrumNote::texture)
        .property("texture", nullptr, &StrumNote::set_texture)
        // Its own setters refuse a place that is none, in their own words, by every route.
        .property("x", nullptr, &StrumNote::set_x, runtime::anyNumber)
        .property("y", nullptr, &StrumNote::set_y, runtime::anyNumber)
        .method("playAnim", &StrumNote::playAnim, arg("anim"), arg("force", false))
        .method("postAddedToGroup", &StrumNote::postAddedToGroup)
        .method("reloadNote", &StrumNote::reloadNote)
        .method("set_texture", &StrumNote::set_texture, arg("value"));
}
