/*
 * Holds the engine's global state as statics and offers the operations on it: switching screens,
 * resizing, frame rates, overlap queries and opening addresses. The last object defined in the
 * lumen namespace runs staticInit at start-up, so the front ends exist before there is a game;
 * init then stores the game, measures the scale mode, adds the input devices and binds the save.
 * Screen changes and game resets are only noted on the game object, which carries them out later.
 * Session values changed by a script are remembered in one list and put back by giveBackForScreen.
 * The reflection table at the end exposes the statics by name and adds its own checks for the size
 * fields.
 */
#include "lumen/LumG.hpp"

#include <algorithm>
#include <cmath>

#include "lumen/LumCamera.hpp"
#include "lumen/LumGame.hpp"
#include "lumen/LumObject.hpp"
#include "lumen/LumSprite.hpp"
#include "lumen/LumState.hpp"
#include "lumen/input/LumSwipe.hpp"
#include "lumen/input/gamepad/LumGamepadManager.hpp"
#include "lumen/input/keyboard/LumKeyboard.hpp"
#include "lumen/input/mouse/LumMouse.hpp"
#include "lumen/input/touch/LumTouchManager.hpp"
#include "lumen/math/LumMath.hpp"
#include "lumen/math/LumRandom.hpp"
#include "lumen/math/LumRect.hpp"
#include "lumen/system/LumQuadTree.hpp"
#include "lumen/system/LumVersion.hpp"
#include "lumen/system/frontEnds/BitmapFrontEnd.hpp"
#include "lumen/system/frontEnds/BitmapLogFrontEnd.hpp"
#include "lumen/system/frontEnds/CameraFrontEnd.hpp"
#include "lumen/system/frontEnds/ConsoleFrontEnd.hpp"
#include "lumen/system/frontEnds/DebuggerFrontEnd.hpp"
#include "lumen/system/frontEnds/InputFrontEnd.hpp"
#include "lumen/system/frontEnds/LogFrontEnd.hpp"
#include "lumen/system/frontEnds/PluginFrontEnd.hpp"
#include "lumen/system/frontEnds/SignalFrontEnd.hpp"
#include "lumen/system/frontEnds/SoundFrontEnd.hpp"
#include "lumen/system/frontEnds/VCRFrontEnd.hpp"
#include "lumen/system/frontEnds/WatchFrontEnd.hpp"
#include "lumen/system/scaleModes/RatioScaleMode.hpp"
#include "lumen/util/LumCollision.hpp"
#include "lumen/util/LumScriptArgs.hpp"
#include "lumen/util/LumSave.hpp"
#include "lumen/util/LumSharedObject.hpp"
#include "platform/Application.hpp"
#include "platform/Stage.hpp"
#include "platform/System.hpp"
#include "runtime/ClassBuilder.hpp"
#include "runtime/Exception.hpp"
#include "runtime/GameFolders.hpp"
#include "runtime/ScriptBudget.hpp"

namespace lumen {

// Plain values are constant-initialised; the objects are made by staticInit.
// The signals come first so that they are destroyed last at exit: the other globals'
// destructors unsubscribe from them.
runtime::Ref<SignalFrontEnd> LumG::signals;
// The defaults written here are repeated in staticInit, and the clock settings and worldDivisions
// again in reset. A changed default has to change in each of those places, or the value will
// depend on which of them ran last.
bool LumG::autoPause = true;
bool LumG::fixedTimestep = true;
double LumG::timeScale = 1.0;
int32_t LumG::worldDivisions = 6;
runtime::Ref<LumVersion> LumG::VERSION;
double LumG::elapsed = 0;
double LumG::maxElapsed = 0.1;
runtime::Ref<BaseScaleMode> LumG::scaleMode;
runtime::Ref<LumRect> LumG::worldBounds;
runtime::Ref<LumSave> LumG::save;
runtime::Ref<LumRandom> LumG::random;
std::vector<runtime::Ref<LumSwipe>> LumG::swipes;
runtime::Ref<InputFrontEnd> LumG::inputs;
runtime::Ref<ConsoleFrontEnd> LumG::console;
runtime::Ref<LogFrontEnd> LumG::log;
runtime::Ref<BitmapLogFrontEnd> LumG::bitmapLog;
runtime::Ref<WatchFrontEnd> LumG::watch;
runtime::Ref<DebuggerFrontEnd> LumG::debugger;
runtime::Ref<BitmapFrontEnd> LumG::bitmap;
runtime::Ref<CameraFrontEnd> LumG::cameras;
int32_t LumG::initialWidth = 0;
int32_t LumG::initialHeight = 0;

// From here on the values stay null, zero or false until init, the setters or the game object fill
// them in, so code that may run before init has to test them, as reset does with sound.
runtime::Ref<LumGame> LumG::game;
int32_t LumG::width = 0;
int32_t LumG::height = 0;
std::optional<LumRenderMethod> LumG::renderMethod;
bool LumG::renderBlit = false;
bool LumG::renderTile = false;
// Zero means that no rate has been set yet. It can't be reached through the setters, because
// checkFramerate refuses it, and giveBackRates relies on that to recognise a rate that was never
// chosen.
int32_t LumG::updateFramerate = 0;
int32_t LumG::drawFramerate = 0;
runtime::Ref<LumCamera> LumG::camera;
runtime::Ref<LumKeyboard> LumG::keys;
runtime::Ref<LumMouse> LumG::mouse;
runtime::Ref<LumTouchManager> LumG::touches;
runtime::Ref<LumGamepadManager> LumG::gamepads;
runtime::Ref<PluginFrontEnd> LumG::plugins;
runtime::Ref<VCRFrontEnd> LumG::vcr;
runtime::Ref<SoundFrontEnd> LumG::sound;

namespace {

// For operations that make no sense without a game: they raise the runtime's null-object error
// instead of dereferencing an empty Ref. get_stage tests the game itself, since it has a fallback.
LumGame& requireGame() {
    if (!LumG::game) runtime::throwNullObject();
    return *LumG::game;
}

// Globals about to be replaced end as the engine ends them, so that what they hold of each
// other (states and sub-states, cameras and their draw items, graphics and their frames) is
// let go instead of kept alive by itself: the game first, its states while the rest is still
// there, then every camera, then every cached graphic.
int32_t scriptRateLeast = 1, scriptRateMost = LumG::kMaxUpdateFramerate;
// What script code changed of the session on this screen, each with how the game's own value
// comes back, in the order first changed.
struct Kept {
    // An address used purely as an identity: it is compared with other keys and never read
    // through. The closure beside it carries whatever is needed to restore the value.
    const void* what;
    std::function<void()> giveBack;
};
// Holds at most one entry for each key, because keepForScreen ignores a key that is already there.
std::vector<Kept> keptForScreen;

// On the first run all the Refs are still null and this does nothing. The camera loop reads the
// front afresh on each pass and relies on remove taking that camera out of the list; a remove that
// left it there would never let the loop end.
void endGlobals() {
    LumG::game = nullptr;
    if (LumG::cameras && LumG::cameras->list)
        while (!LumG::cameras->list->empty()) LumG::cameras->remove(LumG::cameras->list->front().get(), true);
    if (LumG::bitmap) LumG::bitmap->reset();
}



}  // namespace

void LumG::staticInit() {
    // Has to come before the assignments below: it works on the old cameras and graphics, which
    // can no longer be reached through these globals once the Refs are overwritten.
    endGlobals();
    autoPause = true;
    fixedTimestep = true;
    timeScale = 1.0;
    worldDivisions = 6;
    VERSION = runtime::make<LumVersion>(5, 1, 0);
    elapsed = 0;
    maxElapsed = 0.1;
    scaleMode = runtime::make<RatioScaleMode>();
    // An empty area until reset derives one from the game's size. overlap builds its quad tree
    // over this rectangle.
    worldBounds = LumRect::get(0, 0, 0, 0);
    save = runtime::make<LumSave>();
    random = runtime::make<LumRandom>();
    swipes.clear();
    inputs = runtime::make<InputFrontEnd>();
    console = runtime::make<ConsoleFrontEnd>();
    log = runtime::make<LogFrontEnd>();
    bitmapLog = runtime::make<BitmapLogFrontEnd>();
    watch = runtime::make<WatchFrontEnd>();
    debugger = runtime::make<DebuggerFrontEnd>();
    bitmap = runtime::make<BitmapFrontEnd>();
    cameras = runtime::make<CameraFrontEnd>();
    initialWidth = 0;
    initialHeight = 0;
    signals = runtime::make<SignalFrontEnd>();

    // What init and the game object set later starts empty.
    game = nullptr;
    width = height = 0;
    renderMethod.reset();
    renderBlit = renderTile = false;
    updateFramerate = drawFramerate = 0;
    // The closures are dropped without being run: what they would restore belongs to the session
    // that has just been thrown away.
    keptForScreen.clear();
    camera = nullptr;
    keys = nullptr;
    mouse = nullptr;
    touches = nullptr;
    gamepads = nullptr;
    plugins = nullptr;
    vcr = nullptr;
    sound = nullptr;
}

void LumG::init(LumGame* newGame, int32_t newWidth, int32_t newHeight) {
    // Set up again under the running game, the engine would start over with new inputs and
    // sound and, at a size of nothing or of more than it can draw, show nothing.
    if (runtime::ScriptRun::active() || runtime::ScriptBudget::open())
        throw runtime::Exception("LumG.init: the game is set up once, as it starts; a script cannot set it up again");
    // Set before the calls below because get_stage asks the game for its stage first and turns to
    // the application only when the game has none.
    game = newGame;
    // The sign of a size is dropped, so -640 by 480 becomes 640 by 480.
    width = std::abs(newWidth);
    height = std::abs(newHeight);
    initRenderMethod();
    initialWidth = width;
    initialHeight = height;

    platform::Stage* stage = get_stage();
    // With neither a game stage nor an application the scale mode is measured at 0 by 0 instead of
    // failing.
    scaleMode->onMeasure(stage ? stage->stageWidth() : 0, stage ? stage->stageHeight() : 0);

    // The temporary Ref made here lives only to the end of the statement. The device stays
    // reachable through the Ref that takes add's result, and the same holds for the touch and
    // gamepad managers.
    keys = inputs->add(runtime::make<LumKeyboard>().get());
    // newGame is dereferenced here, so init can't be called with a null game.
    set_mouse(inputs->add(runtime::make<LumMouse>(newGame->_inputContainer.get()).get()));
    touches = inputs->add(runtime::make<LumTouchManager>().get());
    gamepads = inputs->add(runtime::make<LumGamepadManager>().get());

    initSave();

    plugins = runtime::make<PluginFrontEnd>();
    vcr = runtime::make<VCRFrontEnd>();
    sound = runtime::make<SoundFrontEnd>();
}

// The choice falls back to BLITTING and moves to DRAW_TILES for a known context type. With the
// type fixed at "opengl" the result is renderTile true, renderBlit false, and objects that by
// default do not snap to whole pixels.
void LumG::initRenderMethod() {
    // The platform's only render context is OpenGL, which draws batched tiles.
    renderMethod = LumRenderMethod::BLITTING;
    const char* contextType = "opengl";
    // A string_view makes the comparisons below compare text; with the bare pointers, == would
    // compare addresses.
    const std::string_view type(contextType);
    if (type == "opengl" || type == "opengles" || type == "webgl") renderMethod = LumRenderMethod::DRAW_TILES;
    renderBlit = renderMethod == LumRenderMethod::BLITTING;
    renderTile = renderMethod == LumRenderMethod::DRAW_TILES;
    LumObject::defaultPixelPerfectPosition = renderBlit;
}

void LumG::initSave() {
    // Makes a repeated call harmless: once a slot is bound it is neither bound again nor merged
    // into again.
    if (save->isBound()) return;
    // The slot is named after the build's file name; the older default slot is kept.
    save->bind(LumSave::validate(LumSharedObject::metaFile()));
    // Only an empty slot takes over data from the "lumen" slot, so progress already stored under
    // the build's own name is not mixed with older data.
    if (save->isEmpty()) save->mergeDataFrom("lumen", std::nullopt, false);
}

// Returns the shared settings to their defaults and ends the cached graphics and the sounds. The
// game's size and the frame rates are read or left alone here, not set. The list given to
// staticEnds in the reflection table mirrors the bitmap and sound calls, so the two have to change
// together.
void LumG::reset() {
    random->resetInitialSeed();
    bitmap->reset();
    inputs->reset();
    if (sound) sound->destroy(true);
    autoPause = true;
    fixedTimestep = true;
    timeScale = 1.0;
    elapsed = 0;
    maxElapsed = 0.1;
    // Leaves a margin of 10 pixels on each side of the game: at 640 by 480 the bounds start at
    // -10, -10 and measure 660 by 500, ending at 650, 490.
    worldBounds->set(-10, -10, width + 20, height + 20);
    worldDivisions = 6;
}

void LumG::refuseStoppingTheClock(const runtime::ClassInfo* cls, const char* member) {
    if (runtime::ScriptRun::active())
        throw runtime::Exception(runtime::callLabel(cls, member) +
                                 ": the game's clock runs for the player; script code cannot stop it");
}

void LumG::refuseSwitchWhileEnding(const runtime::ClassInfo* cls, const char* member) {
    // Unlike the requests below, this passes quietly when there is no game, since nothing can be
    // ending then. The game's own code passes as well, because only a running script is refused.
    if (runtime::ScriptRun::active() && game && game->_endingState)
        throw runtime::Exception(runtime::callLabel(cls, member) +
                                 ": the screen is ending for the next one; no other screen can be asked for now");
}

// Records a request and leaves the running state in place. The current state is asked through
// switchTo and can decline, in which case the earlier request, if there was one, stands unchanged.
void LumG::switchState(LumState* nextState) {
    LumGame& g = requireGame();
    // Holds the new state for the whole call, so it outlives both the checks and switchTo even
    // when the caller passes a bare pointer that nothing else owns.
    runtime::Ref<LumState> keep(nextState);
    LumState* current = g._state.get();
    if (!current) runtime::throwNullObject();
    // Its scripts' last calls (onDestroy) would have the game start it again once it is gone.
    if (nextState && nextState == g._endingState)
        throw runtime::Exception("LumG.switchState: the screen asked for is ending; it cannot be switched to");
    refuseSwitchWhileEnding(&staticClass(), "switchState");
    if (current->switchTo(nextState)) g._requestedState = keep;
}

// Works by asking for a switch to a fresh instance, so the refusals in switchState and the current
// state's switchTo apply here too.
void LumG::resetState() {
    LumGame& g = requireGame();
    LumState* current = g._state.get();
    if (!current) runtime::throwNullObject();
    // A new instance of the state's own class, made through the class registry.
    const runtime::ClassInfo* cls = current->classInfo();
    // The argument list is empty, so the state's class has to be creatable without arguments. A
    // null result, or an object that is not a LumState, leaves next null and ends in the exception
    // below; nothing has been requested by then.
    runtime::Ref<runtime::Object> made = cls ? cls->createInstance({}) : nullptr;
    runtime::Ref<LumState> next(dynamic_cast<LumState*>(made.get()));
    if (!next) throw runtime::Exception("LumG.resetState: cannot make a new " + (cls ? cls->name() : std::string("state")));
    switchState(next.get());
}

void LumG::resetGame() { requireGame()._resetGame = true; }

void LumG::resizeGame(int32_t newWidth, int32_t newHeight) {
    if (!scaleMode) runtime::throwNullObject();
    // Checked for the game's own calls as well as for scripts, and ahead of the scale mode, so
    // that a refused size is never measured.
    BaseScaleMode::checkScriptSize("LumG.resizeGame", newWidth, newHeight);
    scaleMode->onMeasure(newWidth, newHeight);
}

void LumG::resizeWindow(int32_t newWidth, int32_t newHeight) {
    // Without a running application there is no window, and the call does nothing.
    if (platform::Application* app = platform::Application::current())
        app->resizeWindow(newWidth, newHeight);
}

namespace {
// No rate gives no step (and a division by zero), and a step shorter than the clock's
// millisecond makes a frame run up to millions of them.
void checkFramerate(const char* name, int32_t framerate) {
    // Accepts -1000 to -1 and 1 to 1000. Negative rates are let through because both setters use
    // the absolute value for their timing: -60 runs like 60.
    if (framerate == 0 || framerate < -LumG::kMaxUpdateFramerate || framerate > LumG::kMaxUpdateFramerate)
        throw runtime::Exception(std::string("LumG.") + name + ": out of range (" + std::to_string(framerate) +
                                 ", from 1 to " + std::to_string(LumG::kMaxUpdateFramerate) +
                                 " steps a second, either sign)");
}

// Both rates are one thing kept: they come back together.
const char kRates = 0;

void giveBackRates(int32_t update, int32_t draw) {
    // A zero rate was never set and would be refused by checkFramerate, and without a game the
    // setters would throw. In both cases there is nothing to go back to.
    if (update == 0 || draw == 0 || !LumG::game) return;
    // A faster rate's step is set before the draw rate that follows it, as the options set them.
    if (draw > LumG::drawFramerate) {
        // Going from 60 back to 144, the step first shrinks to 6.94 ms and the draw rate then sets
        // the accumulation cap to 2000 / 144 - 1 = 12.89 ms. In the other order the old 16.67 ms
        // step would lift the cap to 16.67, and it would stay there, as set_updateFramerate only
        // ever raises it.
        LumG::set_updateFramerate(update);
        LumG::set_drawFramerate(draw);
    } else {
        // Going from 144 back to 60, the cap first grows to 32.33 ms, which already has room for
        // the 16.67 ms step set next. An unchanged draw rate takes this branch too.
        LumG::set_drawFramerate(draw);
        LumG::set_updateFramerate(update);
    }
}

// Both setters call this before they write anything, because the closure below has to capture the
// rates as they were. The name is used only for the error message.
void keepTheGamesRates(const char* name, int32_t framerate) {
    if (!LumG::scriptChangesNow()) {
        LumG::forgetKept(&kRates);  // the game's own choice (the options) is the one to give back
        return;
    }
    // Tested before anything is kept, so a refused rate leaves no entry behind. With the starting
    // range of 1 to 1000, zero and negative rates from a script already fail here.
    if (framerate < scriptRateLeast || framerate > scriptRateMost)
        runtime::throwPastBounds(&LumG::staticClass(), name, runtime::Dynamic(framerate), scriptRateLeast, scriptRateMost);
    // A script that sets the update rate to 120 and then the draw rate to 120, in a game running
    // at 60 and 60, calls this twice. The second closure holds 120 and 60 but is discarded because
    // the key exists, so both rates return to 60.
    LumG::keepForScreen(&kRates, [update = LumG::updateFramerate, draw = LumG::drawFramerate] {
        giveBackRates(update, draw);
    });
}
}  // namespace

// Narrows what keepTheGamesRates accepts from scripts; the game's own calls are held only to
// checkFramerate's limits. The range is not compared with the current rates, so calling this
// changes no running clock.
void LumG::holdScriptFramerates(int32_t least, int32_t most) {
    scriptRateLeast = least;
    scriptRateMost = most;
}

// Decides whether a change belongs to the screen or to the game. It counts an open script budget
// as well as a running script, whereas the two refuse functions above look at the running script
// alone.
bool LumG::scriptChangesNow() { return runtime::ScriptRun::active() || runtime::ScriptBudget::open(); }

void LumG::keepForScreen(const void* what, std::function<void()> giveBack) {
    for (const Kept& k : keptForScreen)
        if (k.what == what) return;  // the game's value is kept from the first change
    keptForScreen.push_back({what, std::move(giveBack)});
}

// Removing a key that is not there is harmless, which lets the game's own changes call this
// without checking first.
void LumG::forgetKept(const void* what) {
    std::erase_if(keptForScreen, [what](const Kept& k) { return k.what == what; });
}

void LumG::giveBackForScreen() {
    // Taken first: what a give-back sets is the game's own again, not kept anew.
    std::vector<Kept> kept = std::move(keptForScreen);
    keptForScreen.clear();
    // Walks the local list because the rate setters call back into forgetKept. On the shared list
    // that could erase entries during the loop and destroy the closure that is still running.
    for (Kept& k : kept) k.giveBack();
}

int32_t LumG::set_updateFramerate(int32_t framerate) {
    // Comes before the assignment so that the old rate is what gets kept when a script makes the
    // change.
    keepTheGamesRates("updateFramerate", framerate);
    checkFramerate("updateFramerate", framerate);
    updateFramerate = framerate;
    LumGame& g = requireGame();
    // The floating-point 1000.0 matters: at 60 steps a second it gives 16.67 ms, where integer
    // division would give 16. The absolute value keeps the step positive for a negative rate.
    g._stepMS = std::abs(1000.0 / framerate);
    g._stepSeconds = g._stepMS / 1000;
    // The cap may never be shorter than one step. It is only raised here; set_drawFramerate is
    // what works it out anew.
    if (g._maxAccumulation < g._stepMS) g._maxAccumulation = g._stepMS;
    return framerate;
}

int32_t LumG::set_drawFramerate(int32_t framerate) {
    keepTheGamesRates("drawFramerate", framerate);
    checkFramerate("drawFramerate", framerate);
    // Stored without its sign, unlike updateFramerate, while the return value below is the rate as
    // it was given.
    drawFramerate = std::abs(framerate);
    LumGame& g = requireGame();
    if (g.stage()) g.stage()->setFrameRate(drawFramerate);
    // At most two frames' worth, less a millisecond, but always at least one step.
    g._maxAccumulation = 2000.0 / drawFramerate - 1;
    if (g._maxAccumulation < g._stepMS) g._maxAccumulation = g._stepMS;
    return framerate;
}

// Both full-screen display states count as full screen, though set_fullscreen only asks for the
// plain one. Without a stage this answers false, whereas the setter raises an error.
bool LumG::get_fullscreen() {
    platform::Stage* stage = get_stage();
    if (!stage) return false;
    const platform::StageDisplayState s = stage->displayState();
    return s == platform::StageDisplayState::FULL_SCREEN || s == platform::StageDisplayState::FULL_SCREEN_INTERACTIVE;
}

bool LumG::set_fullscreen(bool value) {
    platform::Stage* stage = get_stage();
    if (!stage) runtime::throwNullObject();
    stage->setDisplayState(value ? platform::StageDisplayState::FULL_SCREEN : platform::StageDisplayState::NORMAL);
    return value;
}

// The first pointer is simply added to the inputs; a later one has to take the old one's place
// there. The return value is the pointer in use afterwards, so getting the old one back tells the
// caller that the replacement did not happen.
LumMouse* LumG::set_mouse(LumMouse* newMouse) {
    if (!mouse) {
        mouse = inputs->add(newMouse);
        return mouse.get();
    }
    // Keeps the old pointer alive after the assignment to mouse below, so that it can still be
    // destroyed and, when the replacement fails, returned.
    runtime::Ref<LumMouse> oldMouse = mouse;
    runtime::refuseEndingGameObjects(oldMouse.get(), "destroy");  // the game's pointer, ended below
    if (inputs->replace(oldMouse.get(), newMouse)) {
        // Switched before the old pointer is destroyed, so code reached from destroy finds the new
        // one in LumG::mouse.
        mouse = newMouse;
        oldMouse->destroy();
        return newMouse;
    }
    return oldMouse.get();
}

BaseScaleMode* LumG::set_scaleMode(BaseScaleMode* mode) {
    // Stored first, so the new mode is already in place when the game's onResize runs.
    scaleMode = mode;
    requireGame().onResize();
    return mode;
}

// The result is null when neither the game nor the application can supply a stage, so callers have
// to test it.
platform::Stage* LumG::get_stage() {
    if (game && game->stage()) return game->stage();
    platform::Application* app = platform::Application::current();
    return app ? &app->stage() : nullptr;
}

LumState* LumG::get_state() { return requireGame()._state.get(); }

bool LumG::overlap(LumBasic* objectOrGroup1, LumBasic* objectOrGroup2,
                   std::function<void(LumObject*, LumObject*)> notifyCallback,
                   std::function<bool(LumObject*, LumObject*)> processCallback) {
    // The default is filled in before the comparison below. A missing first set and the current
    // state as the second thus become the state against itself, with the second cleared to null.
    if (!objectOrGroup1) objectOrGroup1 = requireGame()._state.get();
    if (objectOrGroup2 == objectOrGroup1) objectOrGroup2 = nullptr;
    // The division count is a static of the tree class, so worldDivisions takes effect only by
    // being copied here ahead of each query.
    LumQuadTree::divisions = worldDivisions;
    const LumRect& bounds = *worldBounds;
    // Declared before the guard below, and locals are destroyed in reverse order, so the tree is
    // still held when the guard calls destroy on it. The result of execute has been worked out by
    // then.
    runtime::Ref<LumQuadTree> quadTree = LumQuadTree::recycle(bounds.x, bounds.y, bounds.width, bounds.height);
    // A callback that throws still hands the nodes back to the cache.
    struct Release {
        LumQuadTree* tree;
        ~Release() { tree->destroy(); }
    } release{quadTree.get()};
    quadTree->load(objectOrGroup1, objectOrGroup2, std::move(notifyCallback), std::move(processCallback));
    return quadTree->execute();
}

bool LumG::collide(LumBasic* objectOrGroup1, LumBasic* objectOrGroup2,
                   std::function<void(LumObject*, LumObject*)> notifyCallback) {
    // LumObject::separate takes the place of the process callback, so the notify callback is the
    // only one a caller can supply.
    return overlap(objectOrGroup1, objectOrGroup2, std::move(notifyCallback), &LumObject::separate);
}

bool LumG::pixelPerfectOverlap(LumSprite* sprite1, LumSprite* sprite2, int32_t alphaTolerance, LumCamera* camera) {
    return LumCollision::pixelPerfectCheck(sprite1, sprite2, alphaTolerance, camera);
}

std::string LumG::urlWithScheme(const std::string& url) {
    // compare cuts the range to the url's length, so a url shorter than the prefix, an empty one
    // included, simply doesn't match.
    auto startsWith = [&](std::string_view prefix) { return url.compare(0, prefix.size(), prefix) == 0; };
    if (startsWith("http://") || startsWith("https://")) return url;
    return "http://" + url;
}

void LumG::openURL(const std::string& url, const std::optional<std::string>& target) {
    // The platform opens addresses in the user's browser; the target has no meaning there.
    (void)target;
    platform::openURL(urlWithScheme(url));
}

runtime::Object* LumG::addChildBelowMouse(runtime::Object* child, int32_t indexModifier) {
    LumGame& g = requireGame();
    // Inserting at the input container's own index pushes the container up by one and leaves the
    // child just beneath it: with the container at 1 and no modifier, the child gets 1 and the
    // container 2.
    int32_t index = g.getChildIndex(g._inputContainer.get());
    // The child count is passed as the limit because it is the highest index at which a child can
    // be added.
    index = LumMath::maxAdd(index, indexModifier, g.numChildren());
    g.addChildAt(child, index);
    return child;
}

runtime::Object* LumG::removeChild(runtime::Object* child) {
    LumGame& g = requireGame();
    // A child that the game does not contain is left alone and still returned.
    if (g.contains(child)) g.removeChild(child);
    return child;
}

namespace {
// The statics exist from start-up on, before any state.
const bool staticsAtStart = (LumG::staticInit(), true);
}  // namespace

}  // namespace lumen

using lumen::LumG;
using runtime::arg;
using runtime::Dynamic;
using runtime::opt;

namespace {

const runtime::EnumInfo* renderMethodEnum() {
    // Defined once, on the first call. The entries have to stand in the order of LumRenderMethod's
    // values, since the renderMethod field converts between the two by index.
    static const runtime::EnumInfo* e =
        runtime::registry::defineEnum("lumen.LumRenderMethod", {{"DRAW_TILES", 0}, {"BLITTING", 0}},
                                      runtime::EnumText::Qualified);
    return e;
}

// A static field whose storage needs converting by hand.
void customStaticField(runtime::ClassInfo& info, const char* name, std::function<Dynamic()> get,
                       std::function<void(const Dynamic&)> set) {
    // The object argument is ignored because a static belongs to no instance; get and set are
    // copied into the closures, which outlive this call.
    runtime::FieldInfo f{name, [get](runtime::Object*) { return get(); },
                         [set](runtime::Object*, const Dynamic& v) { set(v); }};
    info.addStaticField(std::move(f));
}

}  // namespace

RT_REFLECT(LumG, "lumen.LumG", void) {
    using namespace lumen;
    // mouse, scaleMode and the two frame rates are listed twice: as fields, and further down as
    // properties with a setter and no getter. Their setters do more than store a value, such as
    // recomputing the step or resizing the game.
    b.staticField("autoPause", &LumG::autoPause)
        .staticField("fixedTimestep", &LumG::fixedTimestep)
        .staticField("timeScale", &LumG::timeScale, runtime::within(LumG::kMinRate, LumG::kMaxRate))
        .staticField("worldDivisions", &LumG::worldDivisions)
        .staticField("VERSION", &LumG::VERSION)
        // A step's time is one the engine could have measured, for the rest of the frame.
        .staticField("elapsed", &LumG::elapsed, runtime::within(0, LumG::kMaxMaxElapsed * LumG::kMaxRate))
        .staticField("maxElapsed", &LumG::maxElapsed, runtime::within(LumG::kMinMaxElapsed, LumG::kMaxMaxElapsed))
        .staticField("scaleMode", &LumG::scaleMode)
        .staticField("worldBounds", &LumG::worldBounds)
        .staticField("save", &LumG::save, runtime::readOnly)  // the player's save: its store, never a script's
        .staticField("random", &LumG::random)
        .staticField("inputs", &LumG::inputs, runtime::readOnly)
        .staticField("console", &LumG::console, runtime::readOnly)
        .staticField("log", &LumG::log, runtime::readOnly)
        .staticField("bitmapLog", &LumG::bitmapLog, runtime::readOnly)
        .staticField("watch", &LumG::watch, runtime::readOnly)
        .staticField("debugger", &LumG::debugger, runtime::readOnly)
        .staticField("bitmap", &LumG::bitmap, runtime::readOnly)
        .staticField("cameras", &LumG::cameras, runtime::readOnly)
        .staticField("initialWidth", &LumG::initialWidth)
        .staticField("initialHeight", &LumG::initialHeight)
        .staticField("signals", &LumG::signals, runtime::readOnly)
        .staticField("game", &LumG::game, runtime::readOnly)
        .staticField("width", &LumG::width)
        .staticField("height", &LumG::height)
        .staticField("renderBlit", &LumG::renderBlit)
        .staticField("renderTile", &LumG::renderTile)
        .staticField("updateFramerate", &LumG::updateFramerate)
        .staticField("drawFramerate", &LumG::drawFramerate)
        .staticField("camera", &LumG::camera)
        .staticField("keys", &LumG::keys, runtime::readOnly)
        .staticField("mouse", &LumG::mouse, runtime::readOnly)  // written through set_mouse
        .staticField("touches", &LumG::touches, runtime::readOnly)
        .staticField("gamepads", &LumG::gamepads, runtime::readOnly)
        .staticField("plugins", &LumG::plugins, runtime::readOnly)
        .staticField("vcr", &LumG::vcr, runtime::readOnly)
        .staticField("sound", &LumG::sound, runtime::readOnly)
        .staticProperty("state", &LumG::get_state, nullptr)
        .rawStaticMethod("overlap",
                         [](runtime::Args a) {
                             // Written by hand because the last two arguments are script values
                             // that must first be turned into C++ callbacks.
                             auto at = [&](size_t i) { return lumen::scriptArg(a, i); };
                             return runtime::Dynamic(LumG::overlap(at(0).as<lumen::LumBasic>(), at(1).as<lumen::LumBasic>(),
                                                                   lumen::LumQuadTree::notifyFrom(at(2)),
                                                                   lumen::LumQuadTree::processFrom(at(3))));
                         })
        .rawStaticMethod("collide",
                         [](runtime::Args a) {
                             auto at = [&](size_t i) { return lumen::scriptArg(a, i); };
                             return runtime::Dynamic(LumG::collide(at(0).as<lumen::LumBasic>(), at(1).as<lumen::LumBasic>(),
                                                                   lumen::LumQuadTree::notifyFrom(at(2))));
                         })
        .staticMethod("pixelPerfectOverlap", &LumG::pixelPerfectOverlap, runtime::arg("Sprite1"), runtime::arg("Sprite2"),
                      runtime::arg("AlphaTolerance", 255), runtime::opt("Camera"))
        .staticProperty("fullscreen", &LumG::get_fullscreen, &LumG::set_fullscreen)
        .staticProperty("onMobile", &LumG::get_onMobile, nullptr)
        .staticProperty("mouse", nullptr, &LumG::set_mouse)
        .staticProperty("scaleMode", nullptr, &LumG::set_scaleMode)
        .staticProperty("drawFramerate", nullptr, &LumG::set_drawFramerate)
        .staticProperty("updateFramerate", nullptr, &LumG::set_updateFramerate)
        .staticMethod("init", &LumG::init, arg("game"), arg("width"), arg("height"))
        .staticMethod("initRenderMethod", &LumG::initRenderMethod)
        .staticMethod("initSave", &LumG::initSave)
        .staticMethod("reset", &LumG::reset)
        // Every picture and every sound goes, which the running screen still draws and plays.
        .staticEnds("reset",
                    [](runtime::Args) {
                        // Gathered from the same two owners that LumG::reset clears, with the same
                        // argument for the sounds. Either may be null, for instance sound before
                        // init.
                        std::vector<const runtime::Object*> out;
                        if (LumG::bitmap) out = LumG::bitmap->endedByReset();
                        if (LumG::sound)
                            for (const runtime::Object* o : LumG::sound->endedByDestroy(true)) out.push_back(o);
                        return out;
                    })
        .staticMethod("switchState", &LumG::switchState, arg("nextState"))
        .staticMethod("resetState", &LumG::resetState)
        .staticMethod("resetGame", &LumG::resetGame)
        .staticMethod("resizeGame", &LumG::resizeGame, arg("width"), arg("height"))
        .staticMethod("resizeWindow", &LumG::resizeWindow, arg("width"), arg("height"))
        .staticMethod("set_updateFramerate", &LumG::set_updateFramerate, arg("framerate"))
        .staticMethod("set_drawFramerate", &LumG::set_drawFramerate, arg("framerate"))
        .staticMethod("get_fullscreen", &LumG::get_fullscreen)
        .staticMethod("set_fullscreen", &LumG::set_fullscreen, arg("value"))
        .staticMethod("set_mouse", &LumG::set_mouse, arg("newMouse"))
        .staticMethod("set_scaleMode", &LumG::set_scaleMode, arg("mode"))
        .staticMethod("get_state", &LumG::get_state)
        .staticMethod("get_onMobile", &LumG::get_onMobile)
        .staticMethod("openURL", &LumG::openURL, arg("url"), arg("target", "_blank"))
        .staticMethod("addChildBelowMouse", &LumG::addChildBelowMouse, arg("child"), arg("indexModifier", 0))
        .staticMethod("removeChild", &LumG::removeChild, arg("child"))
        .staticMethod("addPostProcess", &LumG::addPostProcess, arg("postProcess"))
        .staticMethod("removePostProcess", &LumG::removePostProcess, arg("postProcess"));

    renderMethodEnum();  // reachable by name from start-up on
    runtime::ClassInfo& info = LumG::staticClass();
    // The game's size is one it can show, as LumG.resizeGame takes it: each side is checked
    // beside the other as it stands.
    const struct {
        const char* side;
        const char* label;
        const int32_t* other;
        bool wide;
    } sizes[] = {{"width", "LumG.width", &LumG::height, true},
                 {"height", "LumG.height", &LumG::width, false},
                 {"initialWidth", "LumG.initialWidth", &LumG::initialHeight, true},
                 {"initialHeight", "LumG.initialHeight", &LumG::initialWidth, false}};
    for (const auto& s : sizes) {
        // A copy of the registered field is changed and then added again under its name, so the
        // type handling it already had is built upon and not lost.
        runtime::FieldInfo f = *info.findStaticField(s.side);
        // The row is captured by value because the table is local to this function. Its pointer
        // leads to a static, so the other side is read when the check runs, not when it is set up.
        f.check = [typed = f.check, s](const Dynamic& v) {
            typed(v);
            const int32_t n = runtime::Conv<int32_t>::from(v);
            // Writing width 1280 while the game is 640 by 480 checks 1280 by 480, and writing
            // height 720 afterwards checks 1280 by 720. A change of both sides therefore passes
            // through a middle size that has to be acceptable too.
            BaseScaleMode::checkScriptSize(s.label, s.wide ? n : *s.other, s.wide ? *s.other : n);
        };
        // The captures are made before f.set is replaced: store is the original setter, and check
        // is the combined check assigned just above. Checking ahead of the store leaves the old
        // size standing when a value is refused.
        f.set = [store = f.set, check = f.check](runtime::Object* o, const Dynamic& v) {
            check(v);
            store(o, v);
        };
        info.addStaticField(std::move(f));
    }
    customStaticField(
        info, "renderMethod",
        [] { return LumG::renderMethod ? renderMethodEnum()->value(int(*LumG::renderMethod)) : Dynamic(); },
        [](const Dynamic& v) {
            // Null clears the optional, which the getter reports as null again. An enum value is
            // taken by its index and anything else as a number, so 1 and BLITTING mean the same.
            if (v.isNull()) LumG::renderMethod.reset();
            else LumG::renderMethod = LumRenderMethod(v.isEnumValue() ? v.enumData().index : v.toInt());
        });
    customStaticField(
        info, "swipes",
        [] {
            // The script gets a new array each time, so adding to it or removing from it does not
            // touch LumG::swipes; only assigning a whole array does.
            std::vector<Dynamic> items;
            for (const runtime::Ref<LumSwipe>& s : LumG::swipes) items.push_back(Dynamic::instance(s.get()));
            return Dynamic::array(std::move(items));
        },
        [](const Dynamic& v) {
            // The old list goes whatever is assigned, so null or a value that is not an array
            // leaves it empty. Items that are not swipes are skipped.
            LumG::swipes.clear();
            if (v.isArray())
                for (const Dynamic& item : v.arr().items)
                    if (LumSwipe* s = item.as<LumSwipe>()) LumG::swipes.emplace_back(s);
        });
}
