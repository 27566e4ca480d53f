/*
 * Builds the scenery for the stage named by curStage and keeps it moving. createStageProps makes
 * the sprites and stores those needed later in members; updateStage then works per frame and
 * stageBeat per beat. Low quality or another stage leaves some of those members null, so the later
 * methods test them before use. The spooky stage adds lightning, set off from stageBeat and spaced
 * out by the beat and offset that the last strike stored.
 */
#include <algorithm>
#include <string>
#include <utility>
#include <vector>

#include "lumen/LumCamera.hpp"
#include "lumen/LumG.hpp"
#include "lumen/animation/LumAnimation.hpp"
#include "lumen/animation/LumAnimationController.hpp"
#include "lumen/graphics/frames/LumAtlasFrames.hpp"
#include "lumen/group/LumSpriteGroup.hpp"
#include "lumen/math/LumPoint.hpp"
#include "lumen/math/LumRandom.hpp"
#include "lumen/system/frontEnds/SoundFrontEnd.hpp"
#include "lumen/tweens/LumTween.hpp"
#include "lumen/graphics/LumGraphic.hpp"
#include "platform/BlendMode.hpp"
#include "runtime/Reflect.hpp"
#include "platform/Sound.hpp"
#include "source/BGSprite.hpp"
#include "source/BackgroundGirls.hpp"
#include "source/Boyfriend.hpp"
#include "source/Character.hpp"
#include "source/ClientPrefs.hpp"
#include "source/Paths.hpp"
#include "source/PlayState.hpp"

using lumen::LumG;
using runtime::Dynamic;

namespace {

Dynamic names(std::initializer_list<const char*> list) {
    std::vector<Dynamic> items;
    for (const char* n : list) items.emplace_back(n);
    return Dynamic::array(std::move(items));
}

// The pixel stages' game-over sounds and figure, written by name into the game-over
// screen's statics (a build whose game-over screen lacks one still gets its stage).
void pixelGameOver() {
    const runtime::ClassInfo* c = runtime::Type::resolveClass("GameOverSubstate");
    if (!c) return;
    const Dynamic cls = Dynamic::classValue(c);
    const std::vector<std::string> known = runtime::Type::getClassFields(c);
    const std::pair<const char*, const char*> set[] = {{"deathSoundName", "tbx_loss_sfx-pixel"},
                                                       {"loopSoundName", "gameOver-pixel"},
                                                       {"endSoundName", "gameOverEnd-pixel"},
                                                       {"characterName", "bf-pixel-dead"}};
    for (const auto& [name, value] : set)
        if (std::find(known.begin(), known.end(), name) != known.end()) runtime::Reflect::setField(cls, name, Dynamic(value));
}

// Scales from the current hitbox width, so a second call multiplies the first one's result. The
// target is cut to a whole number: 1301 * 0.8 = 1040.8 becomes 1040. updateHitbox then brings
// width in line with the new size, which later sums on width rely on.
void widthTimes(lumen::LumSprite* s, double k) {
    s->setGraphicSize(int32_t(s->width * k));
    s->updateHitbox();
}

void pixelArt(lumen::LumSprite* s) { s->set_antialiasing(false); }

// False for a null character or one whose offsets are not a map, so callers can ask without
// checking first.
bool hasOffset(const Character* c, const char* anim) {
    return c && c->animOffsets.isMap() && c->animOffsets.smap().items.count(anim) > 0;
}

// A zoom tween of the camera back to its rest.
void zoomBack(lumen::LumCamera* cam, double to) {
    // The setter holds a counted reference, so the camera stays alive as long as the tween does.
    // The start value is read at the call, so a zoom bump has to be made before it.
    runtime::Ref<lumen::LumCamera> held(cam);
    lumen::LumTween::num(cam->zoom, to, 0.5, {}, [held](double v) { held->set_zoom(v); });
}

// The starting alpha is read when this is called, not when the delay is over; a change made by
// another tween in between does not alter it.
void alphaTween(const runtime::Ref<BGSprite>& s, double to, double duration, double delay) {
    lumen::TweenOptions options;
    options.startDelay = delay;
    lumen::LumTween::num(s->alpha, to, duration, options, [s](double v) { s->set_alpha(v); });
}

}  // namespace

// A stage name with no branch here builds nothing and leaves the stage members as they were.
void PlayState::createStageProps() {
    // Only makes the sprite. The caller adds it, which leaves room to resize it or keep it in a
    // member first.
    auto prop = [](const char* image, double x, double y, double sx = 1, double sy = 1, const Dynamic& anims = {},
                       bool loop = false) {
        auto s = runtime::make<BGSprite>(std::string(image), x, y, sx, sy, anims, loop);
        return s;
    };
    // Only notes the key and its kind in precacheList; nothing is loaded at this point.
    auto precache = [this](const char* key, const char* kind) { precacheList.smap().items[key] = Dynamic(kind); };
    const bool low = ClientPrefs::lowQuality;

    if (curStage == "rizavu") {
        add(prop("stage/background", -1200, -500).get());
        precache("stage/background", "image");
    } else if (curStage == "yourFriend") {
        auto bg = runtime::make<lumen::LumSprite>(-1200, -500);
        // If the image is not found, the sprite is still added, just without this graphic.
        if (const auto g = Paths::image("stage/background")) bg->loadGraphic(Dynamic::instance(g.get()));
        add(bg.get());
        precache("stage/background", "image");
        precache("stage/backgroundFire", "image");
    } else if (curStage == "stage") {
        add(prop("stageback", -600, -200, 0.9, 0.9).get());
        auto front = prop("stagefront", -650, 600, 0.9, 0.9);
        widthTimes(front.get(), 1.1);
        add(front.get());
        if (!low) {
            auto left = prop("stage_light", -125, -100, 0.9, 0.9);
            widthTimes(left.get(), 1.1);
            add(left.get());
            // The same picture as the left light, mirrored.
            auto right = prop("stage_light", 1225, -100, 0.9, 0.9);
            widthTimes(right.get(), 1.1);
            right->set_flipX(true);
            add(right.get());
            auto curtains = prop("stagecurtains", -500, -300, 1.3, 1.3);
            widthTimes(curtains.get(), 0.9);
            add(curtains.get());
        }
        // Created empty in both quality settings and not added to the screen here.
        dadbattleSmokes = runtime::make<lumen::LumTypedSpriteGroup>();
    } else if (curStage == "spooky") {
        // The low picture gets no animation names, so the strike animation must not be asked of
        // it; lightningStrikeShit checks the quality setting for that.
        halloweenBG = low ? prop("halloween_bg_low", -200, -100)
                          : prop("halloween_bg", -200, -100, 1, 1, names({"halloweem bg0", "halloweem bg lightning strike"}));
        add(halloweenBG.get());
        // Added over the characters by the set-up.
        halloweenWhite = runtime::make<BGSprite>(std::nullopt, -800, -400, 0, 0);
        // Twice the screen each way, so a 1280 by 720 screen gets a 2560 by 1440 sheet. It stays
        // invisible at alpha 0 until lightning raises it.
        halloweenWhite->makeGraphic(int32_t(LumG::width * 2), int32_t(LumG::height * 2), int32_t(0xFFFFFFFF));
        halloweenWhite->set_alpha(0);
        halloweenWhite->set_blend(platform::BlendMode::ADD);
        precache("thunder_1", "sound");
        precache("thunder_2", "sound");
    } else if (curStage == "mall") {
        auto walls = prop("christmas/bgWalls", -1000, -500, 0.2, 0.2);
        widthTimes(walls.get(), 0.8);
        add(walls.get());
        if (!low) {
            // Made only in full quality, so this member stays null in low quality, while
            // bottomBoppers and santa are made in both.
            upperBoppers = prop("christmas/upperBop", -240, -90, 0.33, 0.33, names({"Upper Crowd Bob"}));
            widthTimes(upperBoppers.get(), 0.85);
            add(upperBoppers.get());
            auto escalator = prop("christmas/bgEscalator", -1100, -600, 0.3, 0.3);
            widthTimes(escalator.get(), 0.9);
            add(escalator.get());
        }
        add(prop("christmas/christmasTree", 370, -250, 0.4, 0.4).get());
        bottomBoppers = prop("christmas/bottomBop", -300, 140, 0.9, 0.9, names({"Bottom Level Boppers Idle"}));
        // Added beside the idle animation and does not loop. While heyTimer runs, stageBeat leaves
        // these boppers alone so that a beat does not cut it short.
        bottomBoppers->animation->addByPrefix("hey", "Bottom Level Boppers HEY", 24, false);
        // A factor of 1 keeps the size, apart from the cut to a whole number, and refreshes the
        // hitbox.
        widthTimes(bottomBoppers.get(), 1);
        add(bottomBoppers.get());
        add(prop("christmas/fgSnow", -600, 700).get());
        santa = prop("christmas/santa", -840, 150, 1, 1, names({"santa idle in fear"}));
        add(santa.get());
        precache("Lights_Shut_off", "sound");
    } else if (curStage == "mallEvil") {
        auto bg = prop("christmas/evilBG", -400, -500, 0.2, 0.2);
        widthTimes(bg.get(), 0.8);
        add(bg.get());
        add(prop("christmas/evilTree", 300, -300, 0.2, 0.2).get());
        add(prop("christmas/evilSnow", -200, 700).get());
    } else if (curStage == "school") {
        pixelGameOver();
        auto sky = prop("weeb/weebSky", 0, 0, 0.1, 0.1);
        add(sky.get());
        pixelArt(sky.get());
        // Taken while the sky still has its own size, since the other layers are sized from it. A
        // sky 300 wide gives w = 1800, back trees 1440 and front trees 2520. Read after the sky is
        // enlarged below, the factor 6 would count twice.
        const int32_t w = int32_t(sky->width * 6);
        auto school = prop("weeb/weebSchool", -200, 0, 0.6, 0.9);
        add(school.get());
        pixelArt(school.get());
        auto street = prop("weeb/weebStreet", -200, 0, 0.95, 0.95);
        add(street.get());
        pixelArt(street.get());
        if (!low) {
            auto back = prop("weeb/weebTreesBack", -30, 130, 0.9, 0.9);
            back->setGraphicSize(int32_t(w * 0.8));
            back->updateHitbox();
            add(back.get());
            pixelArt(back.get());
        }
        auto trees = runtime::make<lumen::LumSprite>(-580, -800);
        // Without the atlas the trees are still added, but have no animation to play.
        if (const auto frames = Paths::getPackerAtlas("weeb/weebTrees")) {
            trees->set_frames(frames.get());
            lumen::LumFrameIndices loop;
            // Frames 0 to 18 are 19 frames, so one pass at 12 frames a second takes about 1.6
            // seconds.
            for (int32_t i = 0; i <= 18; ++i) loop.push_back(i);
            trees->animation->add("treeLoop", loop, 12);
            trees->animation->play(std::string("treeLoop"));
        }
        trees->scrollFactor.set(0.85, 0.85);
        add(trees.get());
        pixelArt(trees.get());
        if (!low) {
            auto petals = prop("weeb/petals", -200, -40, 0.85, 0.85, names({"PETALS ALL"}), true);
            petals->setGraphicSize(w);
            petals->updateHitbox();
            add(petals.get());
            pixelArt(petals.get());
        }
        sky->setGraphicSize(w);
        school->setGraphicSize(w);
        street->setGraphicSize(w);
        trees->setGraphicSize(int32_t(w * 1.4));
        // The casts give the list a single pointer type, as trees is a plain LumSprite and the
        // others are BGSprite. Hitboxes are refreshed only after the new sizes are set.
        for (lumen::LumSprite* s : {static_cast<lumen::LumSprite*>(sky.get()), static_cast<lumen::LumSprite*>(school.get()),
                                    static_cast<lumen::LumSprite*>(street.get()), trees.get()})
            s->updateHitbox();
        if (!low) {
            bgGirls = runtime::make<BackgroundGirls>(-100, 190);
            bgGirls->scrollFactor.set(0.9, 0.9);
            widthTimes(bgGirls.get(), daPixelZoom);
            add(bgGirls.get());
        }
    } else if (curStage == "schoolEvil") {
        pixelGameOver();
        if (!low) {
            auto bg = prop("weeb/animatedEvilSchool", 400, 200, 0.8, 0.9, names({"background 2"}), true);
            // Scale is set directly with no updateHitbox, so the position 400, 200 goes with the
            // unscaled hitbox.
            bg->scale.set(6, 6);
            pixelArt(bg.get());
            add(bg.get());
            bgGhouls = prop("weeb/bgGhouls", -100, 190, 0.9, 0.9, names({"BG freaks glitch instance"}));
            widthTimes(bgGhouls.get(), daPixelZoom);
            // Starts hidden. Code that shows the ghouls must also restart their animation, because
            // updateStage hides them again whenever it finds the current one finished.
            bgGhouls->set_visible(false);
            pixelArt(bgGhouls.get());
            add(bgGhouls.get());
        } else {
            auto bg = prop("weeb/animatedEvilSchool_low", 400, 200, 0.8, 0.9);
            bg->scale.set(6, 6);
            pixelArt(bg.get());
            add(bg.get());
        }
    }
}

void PlayState::updateStage(double elapsed) {
    if (curStage == "mall") {
        // Counts down to a single dance. From 0.6 with steps of 0.25 it goes 0.35, 0.1, -0.15; the
        // last step starts the dance and sets the timer to exactly 0, so beats take over again.
        if (heyTimer > 0) {
            heyTimer -= elapsed;
            if (heyTimer <= 0) {
                if (bottomBoppers) bottomBoppers->dance(true);
                heyTimer = 0;
            }
        }
    } else if (curStage == "schoolEvil" && !ClientPrefs::lowQuality && bgGhouls) {
        // There may be no current animation, hence the null test.
        const lumen::LumAnimation* anim = bgGhouls->animation->get_curAnim();
        if (anim && anim->finished) bgGhouls->set_visible(false);
    }
}

void PlayState::stageBeat() {
    if (curStage == "school") {
        if (!ClientPrefs::lowQuality && bgGirls) bgGirls->dance();
    } else if (curStage == "mall") {
        if (!ClientPrefs::lowQuality && upperBoppers) upperBoppers->dance(true);
        if (heyTimer <= 0 && bottomBoppers) bottomBoppers->dance(true);
        if (santa) santa->dance(true);
    }
    // The beat test is strict: after a strike at beat 40 with offset 8, the earliest next one is
    // beat 49. The random draw stands before it, so one is made on every spooky beat, even when a
    // strike is still too early.
    if (curStage == "spooky" && LumG::random->bool_(10) && curBeat > lightningStrikeBeat + lightningOffset)
        lightningStrikeShit();
}

void PlayState::lightningStrikeShit() {
    // Picks one of the two thunder sounds that createStageProps listed for precaching.
    if (LumG::sound)
        LumG::sound->play(Dynamic(Paths::sound("thunder_" + std::to_string(LumG::random->int_(1, 2)))));
    if (!ClientPrefs::lowQuality && halloweenBG) halloweenBG->animation->play(std::string("halloweem bg lightning strike"));

    // Stored together for the test in stageBeat; the new offset makes the next gap differ from
    // strike to strike.
    lightningStrikeBeat = curBeat;
    lightningOffset = LumG::random->int_(8, 24);

    // Characters without offsets for this animation, or not present at all, simply keep what they
    // are playing.
    if (hasOffset(boyfriend.get(), "scared")) boyfriend->playAnim("scared", true);
    if (hasOffset(gf.get(), "scared")) gf->playAnim("scared", true);

    if (ClientPrefs::camZooms) {
        if (camGame) camGame->set_zoom(camGame->zoom + 0.015);
        if (camHUD) camHUD->set_zoom(camHUD->zoom + 0.03);
        // With camZooming on, no tween is started here, so the bump is left for other code to
        // bring down. Otherwise the game camera returns to defaultCamZoom and the HUD to 1.
        if (!camZooming) {
            if (camGame) zoomBack(camGame.get(), defaultCamZoom);
            if (camHUD) zoomBack(camHUD.get(), 1);
        }
    }

    if (ClientPrefs::flashing && halloweenWhite) {
        // Must precede the tweens, as both take 0.4 as their start. The first rises to 0.5 by
        // 0.075; the second waits until 0.15, then runs from 0.4 down to 0 and ends at 0.4,
        // leaving the sheet invisible for the next strike.
        halloweenWhite->set_alpha(0.4);
        alphaTween(halloweenWhite, 0.5, 0.075, 0);
        alphaTween(halloweenWhite, 0, 0.25, 0.15);
    }
}
