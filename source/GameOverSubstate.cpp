/*
 * Runs the death scene in three stages. The constructor places the invisible character and puts
 * the conductor on a fixed tempo; create starts the music, swaps in two new cameras and stacks the
 * pictures under a black cover that fades away; update then moves the view with the mouse, reports
 * each frame to the scripts and watches for the two ways out. Retry and exit each have their own
 * once-only flag. The shader set must exist before create, which builds the camera filters from
 * it.
 */
#include "source/GameOverSubstate.hpp"

#include <algorithm>
#include <memory>

#include "lumen/LumCamera.hpp"
#include "lumen/LumG.hpp"
#include "lumen/LumObject.hpp"
#include "lumen/LumSprite.hpp"
#include "lumen/graphics/LumGraphic.hpp"
#include "lumen/input/mouse/LumMouse.hpp"
#include "lumen/math/LumPoint.hpp"
#include "lumen/system/LumSound.hpp"
#include "lumen/system/frontEnds/CameraFrontEnd.hpp"
#include "lumen/system/frontEnds/SoundFrontEnd.hpp"
#include "lumen/tweens/LumEase.hpp"
#include "lumen/tweens/LumTween.hpp"
#include "lumen/util/LumTimer.hpp"
#include "platform/ShaderFilter.hpp"
#include "platform/Sound.hpp"
#include "runtime/ClassBuilder.hpp"
#include "runtime/MemoryAccount.hpp"
#include "source/Boyfriend.hpp"
#include "source/ClientPrefs.hpp"
#include "source/Controls.hpp"
#include "source/Conductor.hpp"
#include "source/FreeplayNew.hpp"
#include "source/Paths.hpp"
#include "source/PlayState.hpp"
#include "source/WeekData.hpp"
#include "source/utils/ChromaticAberration.hpp"
#include "source/utils/ModShaders.hpp"
#include "source/utils/NoiseShader.hpp"

using lumen::LumG;
using runtime::Dynamic;

GameOverSubstate* GameOverSubstate::instance = nullptr;
std::string GameOverSubstate::characterName = "bf-dead";
std::string GameOverSubstate::deathSoundName = "tbx_loss_sfx";
std::string GameOverSubstate::loopSoundName = "gameOver";
std::string GameOverSubstate::endSoundName = "gameOverEnd";

namespace {

// An offset value that is neither an array nor a list counts as 0, so the character then stays at
// the x and y it was given.
double offsetAt(const Dynamic& offsets, int32_t index) {
    return offsets.isArray() || offsets.isList() ? offsets.arr().get(index).toFloat() : 0.0;
}

lumen::LumCameraListRef only(lumen::LumCamera* camera) {
    return std::make_shared<lumen::LumCameraList>(lumen::LumCameraList{runtime::Ref<lumen::LumCamera>(camera)});
}

// The graphic has to be loaded before screenCenter, which needs its size. The scroll factor sets
// how far the picture moves with its camera, and 0 pins it to the screen.
runtime::Ref<lumen::LumSprite> picture(const char* key, double scroll, lumen::LumCamera* camera) {
    auto s = runtime::make<lumen::LumSprite>();
    s->loadGraphic(Dynamic(Paths::image(key)));
    s->scrollFactor.set(scroll, scroll);
    s->screenCenter();
    s->set_cameras(only(camera));
    return s;
}

}  // namespace

GameOverSubstate::GameOverSubstate(double x, double y, double, double) {
    // Opened over a song that may hold all the account: the player's way out is the game's
    // own, counted and never refused, its retry and exit included.
    const runtime::MemoryAccount::Refusing counted(false);
    shaders = runtime::make<utils::ModShaders>();
    if (PlayState::instance) PlayState::instance->setOnLuas("inGameOver", Dynamic(true));
    Conductor::songPosition = 0;

    // characterName is read here, so a script that wants another character has to set it before
    // the screen is constructed.
    boyfriend = runtime::make<Boyfriend>(x, y, characterName);
    boyfriend->x += offsetAt(boyfriend->positionArray, 0);
    boyfriend->y += offsetAt(boyfriend->positionArray, 1);
    boyfriend->set_alpha(0);
    add(boyfriend.get());

    // Taken after the position offsets are added, so the follow point includes them.
    const runtime::Ref<lumen::LumPoint> mid = boyfriend->getGraphicMidpoint();
    camFollow = runtime::make<lumen::LumPoint>(mid->x, mid->y);

    Conductor::changeBPM(100);
    lumen::LumCamera* camera = LumG::camera.get();
    if (camera) {
        camera->scroll->set(0, 0);
        camera->follow(nullptr);
    }
    boyfriend->playAnim("firstDeath");

    // Starts in the middle of the view. The scroll was just set to 0, so a camera 1280 wide gives
    // x = 640; with no camera the object stays at 0, 0.
    camFollowPos = runtime::make<lumen::LumObject>(0, 0, 1, 1);
    if (camera)
        camFollowPos->setPosition(camera->scroll->x + camera->width / 2.0, camera->scroll->y + camera->height / 2.0);
    add(camFollowPos.get());
}

GameOverSubstate::~GameOverSubstate() {
    // Another screen may have taken over instance before this one is freed, and its pointer must
    // survive.
    if (instance == this) instance = nullptr;
}

// Repeats the initial values of the four statics at the top of the file; a change to one set
// belongs in the other too.
void GameOverSubstate::resetVariables() {
    characterName = "bf-dead";
    deathSoundName = "tbx_loss_sfx";
    loopSoundName = "gameOver";
    endSoundName = "gameOverEnd";
}

// Sends whatever elapsedArg_ holds, so update has to store the frame's time there before the first
// of its two calls.
void GameOverSubstate::sendToScripts(const char* event) {
    if (PlayState::instance) PlayState::instance->callOnLuas(event, elapsedArg_);
}

void GameOverSubstate::create() {
    const runtime::MemoryAccount::Refusing counted(false);
    // Set before onGameOverStart goes out, so a script handling that event can already reach this
    // screen.
    instance = this;
    if (PlayState::instance) PlayState::instance->callOnLuas("onGameOverStart", {});

    if (LumG::sound) {
        LumG::sound->playMusic(Dynamic(Paths::music("gameOver")), 2);
        if (LumG::sound->music) LumG::sound->music->fadeIn(4, 0, 1.8);
    }

    camGame = runtime::make<lumen::LumCamera>();
    camHUD = runtime::make<lumen::LumCamera>();
    // Clears the alpha byte and keeps the colour: 0xFF112233 becomes 0x00112233. An opaque
    // background here would hide camGame beneath the HUD camera.
    camHUD->bgColor = int32_t(uint32_t(camHUD->bgColor) & 0x00FFFFFF);
    LumG::cameras->reset(camGame.get());
    LumG::cameras->add(camHUD.get(), false);
    LumG::cameras->setDefaultDrawTarget(camGame.get(), true);

    // The filters go on camGame only, so the pictures on camHUD stay unfiltered. update advances
    // the shaders under the same preference.
    if (ClientPrefs::shaders) {
        auto filters = std::make_shared<platform::DisplayFilterList>();
        filters->push_back(runtime::make<platform::ShaderFilter>(shaders->noise));
        filters->push_back(runtime::make<platform::ShaderFilter>(shaders->chroma));
        camGame->setFilters(filters);
    }
    if (LumG::mouse) LumG::mouse->set_visible(true);

    // The three scroll factors give depth: when the mouse moves the scroll by 8, back shifts by
    // 10, mick by 8 and the HUD pictures not at all. Later additions draw over earlier ones.
    back = picture("gameOver/back", 1.25, camGame.get());
    add(back.get());
    mick = picture("gameOver/mick", 1, camGame.get());
    // Replaces the centred height only; the picture stays centred from left to right.
    mick->y = 200;
    add(mick.get());
    hudImage = picture("gameOver/hud", 0, camHUD.get());
    add(hudImage.get());
    vignette = picture("gameOver/vig", 0, camHUD.get());
    add(vignette.get());

    // Added last to cover the whole scene, then taken to alpha 0 over four seconds at an even
    // rate, which makes the fade in from black.
    blackHUD = runtime::make<lumen::LumSprite>();
    blackHUD->makeGraphic(3 * LumG::width, 3 * LumG::height);
    blackHUD->screenCenter();
    blackHUD->set_cameras(only(camHUD.get()));
    add(blackHUD.get());
    blackHUD->set_color(int32_t(0xFF000000));
    lumen::TweenOptions linear;
    linear.ease = lumen::LumEase::linear;
    lumen::LumTween::tween(Dynamic::instance(blackHUD.get()), Dynamic::record({{"alpha", Dynamic(0)}}), 4, linear);

    MusicBeatSubstate::create();
}

void GameOverSubstate::update(double elapsed) {
    const runtime::MemoryAccount::Refusing counted(false);
    MusicBeatSubstate::update(elapsed);

    if (lumen::LumCamera* camera = LumG::camera.get(); camera && LumG::mouse) {
        // Each frame closes a share of the gap to the target: at 60 frames a second k is about
        // 0.13. The target is the pointer's distance from the screen centre times 0.015, so on a
        // screen 1280 wide the right edge asks for a scroll of 640 * 0.015 = 9.6.
        const double k = elapsed * 8;
        lumen::LumPoint& scroll = *camera->scroll;
        scroll.x += k * ((LumG::mouse->screenX - LumG::width * 0.5) * 0.015 - scroll.x);
        scroll.y += k * ((LumG::mouse->screenY - 6 - LumG::height * 0.5) * 0.015 - scroll.y);
    }

    elapsedArg_[0] = Dynamic(elapsed);
    sendToScripts("onUpdate");
    if (ClientPrefs::shaders) shaders->update(elapsed);

    if (updateCamera) {
        // The clamp makes a very long frame land on the target, not beyond it: 2 seconds would
        // give 1.2 and is cut to 1.
        const double t = std::clamp(elapsed * 0.6, 0.0, 1.0);
        camFollowPos->setPosition(camFollowPos->x + t * (camFollow->x - camFollowPos->x),
                                  camFollowPos->y + t * (camFollow->y - camFollowPos->y));
    }

    if (LumG::mouse && LumG::mouse->get_justPressedRight()) endBullshit();
    if (LumG::mouse && LumG::mouse->get_pressed()) leaveToMenu();
    // The player's keys too: they answer whatever the screen shows.
    if (Controls* c = get_controls()) {
        if (c->playerPressed(Control::ACCEPT)) endBullshit();
        if (c->get_BACK()) leaveToMenu();
    }

    // Song time follows the game-over music while it plays; once it stops, the last position is
    // kept.
    if (LumG::sound && LumG::sound->music && LumG::sound->music->get_playing())
        Conductor::songPosition = LumG::sound->music->get_time();
    sendToScripts("onUpdatePost");
}

void GameOverSubstate::leaveToMenu() {
    // A held button would otherwise restart the menu music and ask for the switch every frame.
    if (leaving_) return;
    leaving_ = true;
    if (LumG::sound && LumG::sound->music) LumG::sound->music->stop();
    // These statics outlive the play screen, so they are cleared here or the next song would start
    // with them.
    PlayState::deathCounter = 0;
    PlayState::seenCutscene = false;
    PlayState::chartingMode = false;
    // Comes before the menu is constructed, so the menu is built with this mod already loaded.
    WeekData::loadTheFirstEnabledMod();
    MusicBeatState::switchState(runtime::make<FreeplayNew>().get());
    if (LumG::sound) LumG::sound->playMusic(Dynamic(Paths::music("DadivOzar")));
    // False tells scripts that the player left; endBullshit sends the same event with true for a
    // retry.
    if (PlayState::instance) PlayState::instance->callOnLuas("onGameOverConfirm", {Dynamic(false)});
}

void GameOverSubstate::beatHit() { MusicBeatSubstate::beatHit(); }

void GameOverSubstate::endBullshit() {
    if (isEnding) return;
    isEnding = true;
    if (LumG::sound && LumG::sound->music) LumG::sound->music->fadeOut(4, 0.0);
    if (LumG::sound) LumG::sound->play(Dynamic(Paths::music("gameOverConfirm")));

    // The timer holds its own references to the cameras and does not capture this, so it can still
    // run if the screen is freed during the one-second wait.
    runtime::Ref<lumen::LumCamera> game = camGame, hud = camHUD;
    runtime::make<lumen::LumTimer>()->start(1, [game, hud](lumen::LumTimer*) {
        lumen::TweenOptions out;
        out.ease = lumen::LumEase::sineOut;
        if (game)
            lumen::LumTween::tween(Dynamic::instance(game.get()),
                                   Dynamic::record({{"zoom", Dynamic(2)}, {"alpha", Dynamic(0)}}), 2, out);
        // The state resets when this two-second fade ends, about three seconds after the key
        // press. The reset hangs on camHUD, which create makes.
        if (hud) hud->fade(int32_t(0xFF000000), 2, false, [] { MusicBeatState::resetState(); });
    });
    if (PlayState::instance) PlayState::instance->callOnLuas("onGameOverConfirm", {Dynamic(true)});
}

// Scripts reach members by these strings, so renaming one breaks them even though the C++ still
// builds. leaveToMenu and its leaving_ flag are not registered.
RT_REFLECT(GameOverSubstate, "GameOverSubstate", MusicBeatSubstate) {
    using G = GameOverSubstate;
    using runtime::arg;
    b.constructor<double, double, double, double>(arg("x", 0.0), arg("y", 0.0), arg("camX", 0.0), arg("camY", 0.0))
        .staticField("instance", &G::instance)
        .staticField("characterName", &G::characterName)
        .staticField("deathSoundName", &G::deathSoundName)
        .staticField("loopSoundName", &G::loopSoundName)
        .staticField("endSoundName", &G::endSoundName)
        .staticMethod("resetVariables", &G::resetVariables)
        .field("camGame", &G::camGame)
        .field("camHUD", &G::camHUD)
        .field("boyfriend", &G::boyfriend)
        .field("camFollow", &G::camFollow)
        .field("camFollowPos", &G::camFollowPos)
        .field("updateCamera", &G::updateCamera)
        .field("playingDeathSound", &G::playingDeathSound)
        .field("stageSuffix", &G::stageSuffix)
        .field("back", &G::back)
        .field("mick", &G::mick)
        .field("hudImage", &G::hudImage)
        .field("vignette", &G::vignette)
        .field("blackHUD", &G::blackHUD)
        .field("shaders", &G::shaders)
        .field("isFollowingAlready", &G::isFollowingAlready)
        .field("isEnding", &G::isEnding)
        .method("create", &G::create)
        .method("update", &G::update, arg("elapsed"))
        .method("beatHit", &G::beatHit)
        .method("endBullshit", &G::endBullshit);
}
