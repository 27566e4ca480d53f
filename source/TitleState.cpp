/*
 * Runs the title screen: create loads the save, settings and title data, startIntro builds the
 * picture under a black cover, and update waits for input. startIntro comes at once on a return
 * visit, but a second late on the first. The first beat, or a key or gamepad press, calls
 * skipIntro, which takes the cover away; only after that does a mouse button lead to the main
 * menu. The static flags outlive the screen and are how it tells a first visit from a later one.
 */
#include "source/TitleState.hpp"

#include <algorithm>
#include <cmath>

#include "lumen/LumCamera.hpp"
#include "lumen/LumG.hpp"
#include "lumen/graphics/LumGraphic.hpp"
#include "platform/Sound.hpp"
#include "lumen/LumGame.hpp"
#include "lumen/LumSprite.hpp"
#include "lumen/addons/transition/LumTransitionableState.hpp"
#include "lumen/animation/LumAnimationController.hpp"
#include "lumen/graphics/frames/LumAtlasFrames.hpp"
#include "lumen/group/LumGroup.hpp"
#include "lumen/input/gamepad/LumGamepad.hpp"
#include "lumen/input/gamepad/LumGamepadInputID.hpp"
#include "lumen/input/gamepad/LumGamepadManager.hpp"
#include "lumen/input/gamepad/lists/LumBaseGamepadList.hpp"
#include "lumen/input/keyboard/LumKeyList.hpp"
#include "lumen/input/keyboard/LumKeyboard.hpp"
#include "lumen/input/mouse/LumMouse.hpp"
#include "lumen/math/LumMath.hpp"
#include "lumen/math/LumPoint.hpp"
#include "lumen/math/LumRandom.hpp"
#include "lumen/system/LumSound.hpp"
#include "lumen/system/frontEnds/SoundFrontEnd.hpp"
#include "lumen/text/LumText.hpp"
#include "lumen/tweens/LumEase.hpp"
#include "lumen/tweens/LumTween.hpp"
#include "lumen/tweens/misc/NumTween.hpp"
#include "lumen/tweens/misc/VarTween.hpp"
#include "lumen/util/LumSave.hpp"
#include "lumen/util/LumTimer.hpp"
#include "platform/Application.hpp"
#include "platform/Assets.hpp"
#include "runtime/ClassBuilder.hpp"
#include "runtime/Json.hpp"
#include "runtime/Trace.hpp"
#include "runtime/Utf.hpp"
#include "source/Alphabet.hpp"
#include "source/ClientPrefs.hpp"
#include "source/ColorSwap.hpp"
#include "source/Conductor.hpp"
#include "source/Controls.hpp"
#include "source/DiscordClient.hpp"
#include "source/FlashingState.hpp"
#include "source/Highscore.hpp"
#include "source/MainMenuState.hpp"
#include "source/MenuFilters.hpp"
#include "source/Paths.hpp"
#include "source/PlayerSettings.hpp"
#include "source/StoryMenuState.hpp"
#include "source/WeekData.hpp"
#include "source/MenuSound.hpp"

using lumen::LumG;
using runtime::Dynamic;

// Held as dynamic lists so that scripts can replace them. A change reaches the sound controls only
// when restoreVolumeKeys runs again.
Dynamic TitleState::muteKeys = Dynamic::array({Dynamic(48)});
Dynamic TitleState::volumeDownKeys = Dynamic::array({Dynamic(109), Dynamic(189)});
Dynamic TitleState::volumeUpKeys = Dynamic::array({Dynamic(107), Dynamic(187)});
// Becomes true at the end of the first startIntro and stays so for later visits.
bool TitleState::initialized = false;
// Set when the screen gives way to the main menu. From then on beatHit ignores beats, on return
// visits too, where startIntro skips the intro itself.
bool TitleState::closedState = false;
std::string TitleState::updateVersion;
bool TitleState::playJingle = false;

namespace {

// A value that is not an array gives an empty list, which leaves the action without keys.
std::vector<int32_t> keyCodes(const Dynamic& list) {
    std::vector<int32_t> codes;
    if (list.isArray())
        for (const Dynamic& k : list.arr().items) codes.push_back(k.toInt());
    return codes;
}

// The camera follows the pointer by this share of its distance from the screen's centre, the
// pointer counted this many pixels higher.
constexpr double kDrift = 0.015;
constexpr double kDriftLift = 6;

runtime::Ref<lumen::LumSprite> blackBlock() {
    auto s = runtime::make<lumen::LumSprite>();
    s->makeGraphic(LumG::width, LumG::height, int32_t(0xFF000000));
    return s;
}

}  // namespace

TitleState::TitleState(lumen::TransitionData* transIn, lumen::TransitionData* transOut)
    : MusicBeatState(transIn, transOut),
      titleTextColors(Dynamic::array({Dynamic(int32_t(0xFF000000)), Dynamic(int32_t(0xFFFFFFFF))})),
      titleTextAlphas(Dynamic::array({Dynamic(0.64), Dynamic(0.24)})) {}

TitleState::~TitleState() = default;

void TitleState::restoreVolumeKeys() {
    if (!LumG::sound) return;
    LumG::sound->muteKeys = keyCodes(muteKeys);
    LumG::sound->volumeDownKeys = keyCodes(volumeDownKeys);
    LumG::sound->volumeUpKeys = keyCodes(volumeUpKeys);
}

// Empties only the lists in use. The static ones keep their keys, so restoreVolumeKeys can bring
// them back.
void TitleState::silenceVolumeKeys() {
    if (!LumG::sound) return;
    LumG::sound->muteKeys.clear();
    LumG::sound->volumeDownKeys.clear();
    LumG::sound->volumeUpKeys.clear();
}

void TitleState::create() {
    Paths::clearStoredMemory();
    Paths::clearUnusedMemory();
    Paths::pushGlobalMods();
    WeekData::loadTheFirstEnabledMod();

    if (LumG::game) LumG::game->focusLostFramerate = 60;
    restoreVolumeKeys();
    if (LumG::keys) LumG::keys->preventDefaultKeys = {9};

    PlayerSettings::init();

    // One entry is drawn at random, or the first is taken when there is no random source. The list
    // is outer lines, inner pieces, so curWacky gets the pieces of a single line.
    const std::vector<std::vector<std::string>> lines = getIntroTextShit();
    if (LumG::random) {
        if (const auto* picked = LumG::random->getObject(lines)) curWacky = *picked;
    } else if (!lines.empty()) {
        curWacky = lines.front();
    }
    swagShader = runtime::make<ColorSwap>();

    MusicBeatState::create();

    // Before the settings load: the first entry of a run sees the setting's default.
    if (ClientPrefs::shaders) useChromaticAberration(LumG::camera.get());

    // Has to come before the save data is read below, where it decides on fullscreen, week
    // progress and the flashing screen.
    if (LumG::save) LumG::save->bind("tamble", "saltmarsh42");
    ClientPrefs::loadPrefs();
    Highscore::load();

    // Starts as an empty record, so that with a missing or broken file the later lookups still
    // have a record to ask.
    titleJSON = Dynamic::record();
    if (std::optional<std::string> text = Paths::getTextFromFile("images/gfDanceTitle.json")) {
        try {
            Dynamic parsed = runtime::parseJson(*text, "images/gfDanceTitle.json");
            // Valid JSON of another shape, such as a list, is passed over and the empty record
            // stays.
            if (parsed.isRecord()) titleJSON = parsed;
        } catch (const std::exception& e) {
            // A parse error is traced and the screen carries on with the empty record.
            RT_TRACE(Dynamic(std::string("[ERROR] ") + e.what()));
        }
    } else {
        RT_TRACE(Dynamic("[WARNING] images/gfDanceTitle.json is missing"));
    }

    const Dynamic save = LumG::save ? LumG::save->data : Dynamic();
    const auto saved = [&](std::string_view key) { return save.isRecord() ? save.rec().get(key) : Dynamic(); };
    // Done on the first visit only, so returning to the title does not undo a fullscreen change
    // made during the run.
    if (!initialized) {
        if (save.isRecord() && saved("fullscreen").toBool()) LumG::set_fullscreen(true);
        persistentUpdate = true;
        persistentDraw = true;
    }
    // The type is checked as well as the key, because StoryMenuState would otherwise lose its own
    // map to a value of another kind.
    if (save.isRecord() && save.rec().has("weekCompleted") && saved("weekCompleted").isMap())
        StoryMenuState::weekCompleted = saved("weekCompleted");

    if (LumG::mouse) LumG::mouse->set_visible(true);

    // With no saved flashing choice, and the flashing screen not yet left in this run, that screen
    // comes first. The early return skips startIntro, so initialized stays false and the next
    // title screen still counts as the first.
    if (!(save.isRecord() && save.rec().has("flashing")) && !FlashingState::leftState) {
        lumen::LumTransitionableState::skipNextTransIn = true;
        lumen::LumTransitionableState::skipNextTransOut = true;
        MusicBeatState::switchState(runtime::make<FlashingState>().get());
        return;
    }

    // The exit hook sits inside this check so that it is registered together with the
    // initialisation and not again on each visit.
    if (!DiscordClient::isInitialized) {
        DiscordClient::initialize();
        if (platform::Application* app = platform::Application::current())
            app->onExit([](int) { DiscordClient::shutdown(); });
    }
    if (initialized) {
        startIntro();
    } else {
        // The timer's callback holds a reference to this state, so the object still exists when it
        // fires a second later.
        runtime::Ref<TitleState> self(this);
        runtime::make<lumen::LumTimer>()->start(1.0, [self](lumen::LumTimer*) { self->startIntro(); });
    }
}

// Sprites are drawn in the order they are added, so the order here sets the layers: backdrop,
// character, overlay and prompt, then the black cover above them all.
void TitleState::startIntro() {
    // Starts silent and only when no music is loaded. update takes the song clock from this music,
    // and beatHit later starts it afresh with a fade.
    if (!initialized && LumG::sound && !LumG::sound->music)
        LumG::sound->playMusic(Dynamic(Paths::music("GoofyIntro")), 0, true);
    Conductor::changeBPM(titleJSON.isRecord() ? titleJSON.rec().get("bpm").toFloat() : 0);
    persistentUpdate = true;

    auto bg = runtime::make<lumen::LumSprite>();
    // An empty key or "none" gives a plain black backdrop. A key whose picture cannot be loaded
    // gives neither picture nor black fill.
    const Dynamic key = titleJSON.isRecord() ? titleJSON.rec().get("backgroundSprite") : Dynamic();
    const std::string bgKey = key.isNull() ? std::string() : key.toString();
    runtime::Ref<lumen::LumGraphic> picture = bgKey.empty() || bgKey == "none" ? nullptr : Paths::image(bgKey);
    if (picture) bg->loadGraphic(Dynamic(picture));
    else if (bgKey.empty() || bgKey == "none") bg->makeGraphic(LumG::width, LumG::height, int32_t(0xFF000000));
    // The drift reaches about 10 px sideways and 6 up or down: a backdrop with room past the game
    // area is moved back by up to as much, so that the drift never brings its edge into view.
    const double reachX = std::ceil(LumG::width * 0.5 * kDrift);
    const double reachY = std::ceil((LumG::height * 0.5 + kDriftLift) * kDrift);
    // In a 1280 by 720 game the reach is 10 and 6. A 1300 by 730 picture has 10 and 5 to spare on
    // each side and goes to (-10, -5); one no larger than the game area stays at (0, 0).
    bg->setPosition(-std::clamp((bg->width - LumG::width) / 2, 0.0, reachX),
                    -std::clamp((bg->height - LumG::height) / 2, 0.0, reachY));
    add(bg.get());

    auto character = runtime::make<lumen::LumSprite>(200, -500);
    character->set_frames(Paths::getSparrowAtlas("husk").get());
    character->set_antialiasing(ClientPrefs::globalAntialiasing);
    character->animation->addByPrefix("husk", "husk", 24, true);
    character->animation->play("husk");
    character->scale.set(0.6, 0.6);
    add(character.get());

    auto overlay = runtime::make<lumen::LumSprite>();
    overlay->set_frames(Paths::getSparrowAtlas("freeplaymenu/Static").get());
    overlay->animation->addByPrefix("Static", "Static", 24, true);
    overlay->animation->play("Static");
    // Fixed to the screen, so the overlay does not drift with the pointer and needs no spare
    // margin.
    overlay->scrollFactor.set(0, 0);
    overlay->set_blend(platform::BlendMode::MULTIPLY);
    overlay->set_alpha(0.2);
    add(overlay.get());

    titleTxtNew = runtime::make<lumen::LumText>(100, 0, LumG::width, std::string("Left Click to Begin"), 50);
    titleTxtNew->y = (LumG::height - titleTxtNew->height) * 0.5;
    titleTxtNew->setFormat(Paths::font("vcr.ttf"), 45, int32_t(0xFFFFFFFF));
    titleTxtNew->updateHitbox();
    titleTxtNew->borderSize = 0;
    titleTxtNew->set_antialiasing(ClientPrefs::globalAntialiasing);
    {
        // PINGPONG runs the alpha down to 0 and back without end, one second each way.
        lumen::TweenOptions options;
        options.type = lumen::LumTween::PINGPONG;
        lumen::LumTween::tween(Dynamic::instance(titleTxtNew.get()), Dynamic::record({{"alpha", Dynamic(0)}}), 1.0,
                               options);
    }
    add(titleTxtNew.get());

    credGroup = runtime::make<lumen::LumGroup>();
    add(credGroup.get());
    // This block hides everything added so far until skipIntro removes credGroup.
    blackScreen = blackBlock();
    credGroup->add(blackScreen.get());
    // Not added to the state: credGroup does the drawing, while this group only remembers which of
    // its members are text lines.
    textGroup = runtime::make<lumen::LumGroup>();

    portalLogoSpr = runtime::make<lumen::LumSprite>(0, LumG::height * 0.52);
    portalLogoSpr->loadGraphic(Dynamic(Paths::image("pebblefort_logo")));
    add(portalLogoSpr.get());
    portalLogoSpr->set_visible(false);
    // Scaling and the hitbox update come before screenCenter, which needs the final width to
    // centre the logo.
    portalLogoSpr->setGraphicSize(int32_t(portalLogoSpr->width * 0.8));
    portalLogoSpr->updateHitbox();
    portalLogoSpr->screenCenter(lumen::LumAxes::X);
    portalLogoSpr->set_antialiasing(ClientPrefs::globalAntialiasing);

    credTextShit = runtime::make<Alphabet>(0, 0, "", true);
    credTextShit->screenCenter();
    credTextShit->set_visible(false);

    // initialized is set last, so update does not react to input until the picture is complete. On
    // a return visit the cover is removed straight away.
    if (initialized) skipIntro();
    else initialized = true;
}

// Splits the file into lines and each line at "--": "one--two" gives {"one", "two"}. A missing
// file is treated as empty text.
std::vector<std::vector<std::string>> TitleState::getIntroTextShit() {
    std::optional<std::string> text = platform::Assets::getText(Paths::txt("introText"));
    std::vector<std::vector<std::string>> result;
    for (const std::string& line : runtime::utf::split(text.value_or(std::string()), "\n")) result.push_back(runtime::utf::split(line, "--"));
    return result;
}

// Lines sit 60 pixels apart from 200 down: with offset 0 three lines land at 200, 260 and 320. The
// count starts at 0 on each call, so lines already shown are not allowed for, as they are in
// addMoreText.
void TitleState::createCoolText(const std::vector<std::string>& textArray, double offset) {
    for (size_t i = 0; i < textArray.size(); ++i) {
        auto line = runtime::make<Alphabet>(0, 0, textArray[i], true);
        line->screenCenter(lumen::LumAxes::X);
        line->y += double(i) * 60 + 200 + offset;
        if (credGroup && textGroup) {
            credGroup->add(line.get());
            textGroup->add(line.get());
        }
    }
}

void TitleState::addMoreText(const std::string& text, double offset) {
    if (!textGroup || !credGroup) return;
    auto line = runtime::make<Alphabet>(0, 0, text, true);
    line->screenCenter(lumen::LumAxes::X);
    // The lines already present set the place: with two there and offset 0, the new one goes to 2
    // * 60 + 200 = 320.
    line->y += double(textGroup->members.size()) * 60 + 200 + offset;
    credGroup->add(line.get());
    textGroup->add(line.get());
}

// Goes through textGroup so that the black cover, which is in credGroup alone, stays.
void TitleState::deleteCoolText() {
    if (!textGroup) return;
    while (!textGroup->members.empty()) {
        // Holds the line while both groups let go of it.
        runtime::Ref<lumen::LumBasic> first = textGroup->members.front();
        if (credGroup) credGroup->remove(first.get(), true);
        // The true closes the gap in the member list instead of leaving an empty slot; without it
        // the loop would not end.
        textGroup->remove(first.get(), true);
    }
}

void TitleState::update(double elapsed) {
    // Set before the base update at the end, so that this works with the current place in the
    // music.
    if (LumG::sound && LumG::sound->music) Conductor::songPosition = LumG::sound->music->get_time();

    if (lumen::LumCamera* cam = LumG::camera.get(); cam && LumG::mouse) {
        // Each frame closes part of the remaining gap, scaled by the frame time: at 60 frames a
        // second about 0.13 of it, which gives a soft follow.
        const double ratio = elapsed * 8;
        // A pointer off the game area (over the window's bars) counts as at its edge, so the
        // drift stays within the backdrop's margin.
        const double px = std::clamp(double(LumG::mouse->screenX), 0.0, double(LumG::width));
        const double py = std::clamp(double(LumG::mouse->screenY), 0.0, double(LumG::height));
        // In a 1280 by 720 game, a pointer at the right edge gives 640 * 0.015 = 9.6, and one at
        // the top gives -366 * 0.015 = -5.49. Both stay within the margins startIntro works out.
        const double tx = (px - LumG::width * 0.5) * kDrift;
        const double ty = ((py - kDriftLift) - LumG::height * 0.5) * kDrift;
        cam->scroll->x += (tx - cam->scroll->x) * ratio;
        cam->scroll->y += (ty - cam->scroll->y) * ratio;
    }

    // Enter, the accept control and the gamepad's start button only end the intro; they do not
    // open the main menu.
    bool skip = LumG::keys && LumG::keys->justPressedKeys().get_ENTER();
    if (Controls* c = get_controls(); c && c->get_ACCEPT()) skip = true;
    if (LumG::gamepads && LumG::gamepads->lastActive &&
        LumG::gamepads->lastActive->justPressed->check(lumen::LumGamepadInputID::START))
        skip = true;

    if (initialized) {
        // get_pressed stays true while the button is held, so transitioning is what keeps the
        // timer and the tween from being started again on every frame.
        if (!transitioning && skippedIntro && LumG::mouse && LumG::mouse->get_pressed()) {
            if (titleTxtNew) {
                titleTxtNew->set_color(int32_t(0xFFFFFFFF));
                titleTxtNew->set_alpha(1);
            }
            playMenuSound("confirmMenu", 0.7);
            transitioning = true;
            runtime::make<lumen::LumTimer>()->start(1.0, [](lumen::LumTimer*) {
                MusicBeatState::switchState(runtime::make<MainMenuState>().get());
                closedState = true;
            });
            lumen::TweenOptions options;
            options.type = lumen::LumTween::PINGPONG;
            options.ease = lumen::LumEase::cubeInOut;
            // The first leg lasts 1.6 seconds but the switch comes after 1, so the camera is still
            // zooming in and fading when the main menu takes over.
            lumen::LumTween::tween(Dynamic::instance(LumG::camera.get()),
                                   Dynamic::record({{"zoom", Dynamic(1.5)}, {"alpha", Dynamic(0)}}), 1.6, options);
        }
        if (skip && !skippedIntro) skipIntro();
    }
    MusicBeatState::update(elapsed);
}

// Only the first beat counted by sickBeats acts: it restarts the music with a fade and ends the
// intro. Later beats just raise the counter.
void TitleState::beatHit() {
    MusicBeatState::beatHit();
    if (closedState) return;
    ++sickBeats;
    if (sickBeats != 1) return;
    if (LumG::sound) {
        LumG::sound->playMusic(Dynamic(Paths::music("GoofyIntro")), 0);
        if (lumen::LumSound* music = LumG::sound->music.get()) {
            if (!music->get_playing()) music->play();
            // An older fade would go on setting the volume against the new one.
            if (music->fadeTween) music->fadeTween->cancel();
            // The tween's callback shares this reference, so the sound outlives the fade even if
            // other music replaces it.
            runtime::Ref<lumen::LumSound> held(music);
            // The sound holds the volume at 1, so full volume comes after 4 / 2.4 seconds.
            music->fadeTween = lumen::LumTween::num(0, 2.4, 4.0, {}, [held](double v) { held->set_volume(v); });
        }
    }
    skipIntro();
}

// startIntro, update and beatHit can each call this; the flag makes later calls do nothing, so the
// flash is not repeated.
void TitleState::skipIntro() {
    if (skippedIntro) return;
    if (portalLogoSpr) remove(portalLogoSpr.get());
    if (credGroup) remove(credGroup.get());
    // The black flash fades over 4 seconds, so the title comes up gradually after the cover has
    // gone.
    if (LumG::camera) LumG::camera->flash(int32_t(0xFF000000), 4.0, nullptr, false);
    skippedIntro = true;
}

namespace {
// Builds a new array on every call, so a script that edits the list it read from curWacky has to
// assign it back for the change to count.
Dynamic wackyList(const std::vector<std::string>& pieces) {
    std::vector<Dynamic> items;
    for (const std::string& p : pieces) items.emplace_back(p);
    return Dynamic::array(std::move(items));
}
}  // namespace

RT_REFLECT(TitleState, "TitleState", MusicBeatState) {
    using T = TitleState;
    using runtime::arg;
    b.constructor<>()
        .staticField("muteKeys", &T::muteKeys)
        .staticField("volumeDownKeys", &T::volumeDownKeys)
        .staticField("volumeUpKeys", &T::volumeUpKeys)
        .staticField("initialized", &T::initialized)
        .staticField("closedState", &T::closedState)
        .staticField("updateVersion", &T::updateVersion)
        .staticField("playJingle", &T::playJingle)
        .field("blackScreen", &T::blackScreen)
        .field("credGroup", &T::credGroup)
        .field("credTextShit", &T::credTextShit)
        .field("textGroup", &T::textGroup)
        .field("portalLogoSpr", &T::portalLogoSpr)
        .field("titleTextColors", &T::titleTextColors)
        .field("titleTextAlphas", &T::titleTextAlphas)
        .field(
            "curWacky", [](T& t) { return wackyList(t.curWacky); },
            [](T& t, const Dynamic& v) {
                // Assigning replaces the whole list; a value that is not an array leaves it empty.
                t.curWacky.clear();
                if (v.isArray())
                    for (const Dynamic& p : v.arr().items) t.curWacky.push_back(p.toString());
            })
        .field("wackyImage", &T::wackyImage)
        .field("mustUpdate", &T::mustUpdate)
        .field("titleJSON", &T::titleJSON)
        .field("logoBl", &T::logoBl)
        .field("husk", &T::husk)
        .field("titleTxtNew", &T::titleTxtNew)
        .field("swagShader", &T::swagShader)
        .field("transitioning", &T::transitioning)
        .field("newTitle", &T::newTitle)
        .field("titleTimer", &T::titleTimer)
        .field("sickBeats", &T::sickBeats)
        .field("skippedIntro", &T::skippedIntro)
        .field("increaseVolume", &T::increaseVolume)
        .method("create", &T::create)
        .method("update", &T::update, arg("elapsed"))
        .method("beatHit", &T::beatHit)
        .method("startIntro", &T::startIntro)
        .method("skipIntro", &T::skipIntro)
        .rawMethod("getIntroTextShit",
                   [](T& t, runtime::Args) {
                       // Wrapped by hand to turn the nested text lists into arrays of arrays for
                       // scripts.
                       std::vector<Dynamic> items;
                       for (const auto& line : t.getIntroTextShit()) items.push_back(wackyList(line));
                       return Dynamic::array(std::move(items));
                   })
        .rawMethod("createCoolText",
                   [](T& t, runtime::Args a) {
                       std::vector<std::string> lines;
                       // With no argument, or a first one that is not an array, no lines are made;
                       // a missing offset counts as 0.
                       if (!a.empty() && a[0].isArray())
                           for (const Dynamic& p : a[0].arr().items) lines.push_back(p.toString());
                       t.createCoolText(lines, a.size() > 1 ? a[1].toFloat() : 0);
                       return Dynamic();
                   })
        .method("addMoreText", &T::addMoreText, arg("text"), arg("offset", 0.0))
        .method("deleteCoolText", &T::deleteCoolText);
}
