#include "lumen/LumGame.hpp"

#include <algorithm>
#include <exception>
#include <optional>
#include <string>

#include "lumen/LumG.hpp"
#include "lumen/LumState.hpp"
#include "lumen/LumSubState.hpp"
#include "lumen/graphics/ClassRefConv.hpp"
#include "lumen/graphics/display/DisplaySprite.hpp"
#include "lumen/graphics/tile/LumDrawBaseItem.hpp"
#include "lumen/input/LumSwipe.hpp"
#include "lumen/input/keyboard/LumPlayerKeys.hpp"
#include "lumen/system/LumSplash.hpp"
#include "lumen/system/frontEnds/BitmapFrontEnd.hpp"
#include "lumen/system/frontEnds/CameraFrontEnd.hpp"
#include "lumen/system/frontEnds/InputFrontEnd.hpp"
#include "lumen/system/frontEnds/PluginFrontEnd.hpp"
#include "lumen/system/frontEnds/SignalFrontEnd.hpp"
#include "lumen/system/frontEnds/SoundFrontEnd.hpp"
#include "lumen/system/frontEnds/VCRFrontEnd.hpp"
#include "lumen/system/scaleModes/BaseScaleMode.hpp"
#include "lumen/system/ui/LumSoundTray.hpp"
#include "platform/Application.hpp"
#include "platform/Event.hpp"
#include "platform/Stage.hpp"
#include "platform/System.hpp"
#include "platform/Timer.hpp"
#include "runtime/ClassBuilder.hpp"
#include "runtime/GameFolders.hpp"
#include "runtime/MemoryAccount.hpp"
#include "runtime/ScriptBudget.hpp"
#include "runtime/Trace.hpp"

namespace lumen {

namespace {

// A script stopped for keeping the game slow loses what it made from the running screen and the
// sub-screens open on it, and the cameras it added, between frames: the engine's walks and
// drawing of that are what kept it slow.
void scriptsObjectsGo(uint32_t mark) {
    if (!LumG::game) return;
    try {
        for (runtime::Ref<LumState> screen = LumG::game->_state; screen; screen = screen->subState)
            screen->dropScriptsObjects(mark);
        if (LumG::cameras) LumG::cameras->dropScriptsCameras(mark);
    } catch (...) {
        // Out of memory for the lists: the script's calls are stopped all the same.
    }
}
const bool objectsGoSet = (runtime::ScriptBudget::onObjectsGo(&scriptsObjectsGo), true);

// An instance of a registered class made with no arguments; null when the class makes none.
template <class T>
runtime::Ref<T> instantiate(const runtime::ClassInfo* cls) {
    if (!cls || !cls->canConstruct()) return nullptr;
    runtime::Ref<runtime::Object> made = cls->createInstance({});
    return runtime::Ref<T>(dynamic_cast<T*>(made.get()));
}

// Inside a script's call: what the game's loop alone may do is refused there.
bool scriptCallRuns() { return runtime::ScriptRun::active() || runtime::ScriptBudget::open(); }

// Frame times are integer differences of the 32-bit millisecond clock; wrap, never overflow.
int32_t wrappingDifference(int32_t a, int32_t b) {
    return static_cast<int32_t>(static_cast<uint32_t>(a) - static_cast<uint32_t>(b));
}

}  // namespace

LumGame::LumGame(int32_t gameWidth, int32_t gameHeight, const runtime::ClassInfo* initialState,
                 int32_t updateFramerate, int32_t drawFramerate, bool skipSplash, bool startFullscreen) {
    // A class that makes no state would leave the loop without one.
    if (initialState && !initialState->isSubclassOf(&LumState::staticClass()))
        throw runtime::Exception("LumGame: the initial state class " + initialState->name() + " is not a state");

    getTimer = runtime::Callable<int32_t()>(&platform::getTimer);
    _customSoundTray = &LumSoundTray::staticClass();
    _startFullscreen = startFullscreen;
    _inputContainer = runtime::make<DisplaySprite>();

    if (gameWidth == 0 || gameHeight == 0) {
        platform::Application* app = platform::Application::current();
        if (gameWidth == 0) gameWidth = app ? app->stage().stageWidth() : 0;
        if (gameHeight == 0) gameHeight = app ? app->stage().stageHeight() : 0;
    }

    // The update rate first, so that the draw rate's cap ends at least one step long.
    try {
        LumG::init(this, gameWidth, gameHeight);
        LumG::set_updateFramerate(updateFramerate);
        LumG::set_drawFramerate(drawFramerate);
    } catch (...) {
        // This game's memory goes with the throw: LumG must not keep it.
        if (LumG::game.get() == this) (void)LumG::game.detach();
        throw;
    }

    // The first fixed-step frame always runs at least one step.
    _accumulator = _stepMS;
    _skipSplash = skipSplash;
    _initialState = initialState ? initialState : &LumState::staticClass();
}

LumGame::~LumGame() {
    if (self_) *self_ = nullptr;
    for (const runtime::Ref<runtime::Object>& child : children_)
        if (auto* shown = dynamic_cast<DisplaySprite*>(child.get())) shown->setTopLevel(nullptr);
    // Nothing may leave a destructor: a state that fails on its way out is reported instead.
    try {
        end();
    } catch (const std::exception& e) {
        RT_TRACE(runtime::Dynamic(std::string("[ERROR] ending the game: ") + e.what()));
    } catch (...) {
        RT_TRACE(runtime::Dynamic(std::string("[ERROR] ending the game")));
    }
}

void LumGame::end() {
    if (ended_) return;
    ended_ = true;
    if (_requestedState && _requestedState != _state) _requestedState->destroy();
    if (_state) _state->destroy();
}

double LumGame::get_mouseX() const { return stage_ ? stage_->mouseX() - x : 0; }
double LumGame::get_mouseY() const { return stage_ ? stage_->mouseY() - y : 0; }

bool LumGame::contains(const runtime::Object* child) const { return getChildIndex(child) >= 0; }

int32_t LumGame::getChildIndex(const runtime::Object* child) const {
    for (size_t i = 0; i < children_.size(); ++i)
        if (children_[i].get() == child) return static_cast<int32_t>(i);
    return -1;
}

runtime::Object* LumGame::addChild(runtime::Object* child) { return addChildAt(child, numChildren()); }

runtime::Object* LumGame::addChildAt(runtime::Object* child, int32_t index) {
    if (!child) runtime::throwNullObject();
    runtime::Ref<runtime::Object> keep(child);
    // A child already in the list moves to the new place.
    int32_t current = getChildIndex(child);
    if (current >= 0) children_.erase(children_.begin() + current);
    index = std::clamp(index, 0, numChildren());
    children_.insert(children_.begin() + index, keep);
    // Display objects shown by the game are on its stage (their pointer events, their stage).
    if (auto* shown = dynamic_cast<DisplaySprite*>(child)) shown->setTopLevel(stage_, x, y);
    return child;
}

runtime::Object* LumGame::removeChild(runtime::Object* child) {
    int32_t index = getChildIndex(child);
    if (index >= 0) {
        if (auto* shown = dynamic_cast<DisplaySprite*>(child)) shown->setTopLevel(nullptr);
        children_.erase(children_.begin() + index);
    }
    return child;
}

void LumGame::listen(const char* type, void (LumGame::*handler)()) {
    if (!self_) self_ = std::make_shared<LumGame*>(this);
    stage_->addEventListener(type, [self = self_, handler](platform::Event&) {
        if (LumGame* game = *self) (game->*handler)();
    });
}

void LumGame::addToStage(platform::Stage& stage) {
    if (stage_) return;
    stage_ = &stage;
    for (const runtime::Ref<runtime::Object>& child : children_)
        if (auto* shown = dynamic_cast<DisplaySprite*>(child.get())) shown->setTopLevel(stage_, x, y);
    create();
}

void LumGame::create() {
    if (!stage_) return;
    // Once running, a second start would reset the game's pictures and sounds and end its screen
    // under the script that asked.
    if (_state && scriptCallRuns())
        throw runtime::Exception("LumGame.create: the game is running; it is created once, as it starts");

    _startTime = getTimer();
    _total = wrappingDifference(getTimer(), _startTime);

    LumG::set_fullscreen(_startFullscreen);

    stage_->setScaleMode(platform::StageScaleMode::NO_SCALE);
    stage_->setAlign(platform::StageAlign::TOP_LEFT);
    stage_->setFrameRate(LumG::drawFramerate);

    addChild(_inputContainer.get());
    soundTray = instantiate<LumSoundTray>(_customSoundTray);
    if (soundTray) addChild(soundTray.get());

    listen(platform::Event::DEACTIVATE, &LumGame::onFocusLost);
    listen(platform::Event::ACTIVATE, &LumGame::onFocus);
    LumPlayerKeys::watch(*stage_);

    // The first state is made here, before any frame.
    resetGame();
    switchState();

    listen(platform::Event::ENTER_FRAME, &LumGame::onEnterFrame);
    listen(platform::Event::RESIZE, &LumGame::onResize);

    resizeGame(stage_->stageWidth(), stage_->stageHeight());
}

void LumGame::onEnterFrame() {
    ticks = getTicks();
    _elapsedMS = wrappingDifference(ticks, _total);
    _total = ticks;

    // The tray runs even while the game is paused.
    if (soundTray && soundTray->active) soundTray->update(_elapsedMS);

    if (_lostFocus && LumG::autoPause) return;

    if (LumG::vcr && LumG::vcr->paused) {
        if (LumG::vcr->stepRequested) {
            LumG::vcr->stepRequested = false;
        } else if (_state == _requestedState) {
            return;  // a pending switch is never held back by the pause
        }
    }

    if (LumG::fixedTimestep) {
        _accumulator = std::min(_accumulator + _elapsedMS, _maxAccumulation);
        while (_accumulator >= _stepMS) {
            step();
            _accumulator -= _stepMS;
        }
    } else {
        step();
    }

    draw();
}

void LumGame::step() {
    // What the mod holds makes room for what was counted past the account's line, here where
    // no script's code runs.
    runtime::MemoryAccount::makeRoom();
    if (_resetGame) {
        resetGame();
        _resetGame = false;
    }
    handleReplayRequests();
    update();
}

namespace {
// The game's own way back is made and run counted, never refused.
bool neverRefused(const LumState* screen) {
    return screen && LumGame::screenRefusal.neverRefused && LumGame::screenRefusal.neverRefused(*screen);
}
}  // namespace

void LumGame::update() {
    if (!_state || !_state->active || !_state->exists) return;

    if (_requestedState != _state) switchState();
    if (!_state) return;

    // The screen's timers and tweens run for it, as its own update does.
    std::optional<runtime::MemoryAccount::Refusing> counted;
    if (neverRefused(_state.get())) counted.emplace(false);
    updateElapsed();
    SignalFrontEnd& signals = *LumG::signals;
    signals.preUpdate->dispatch();

    updateInput();
    LumPlayerKeys::step();  // here, not in updateInput, which script code may call
    if (LumG::sound) LumG::sound->update(LumG::elapsed);
    if (LumG::plugins) LumG::plugins->update(LumG::elapsed);

    runtime::Ref<LumState> state = _state;  // kept while it runs, whatever it requests
    state->tryUpdate(LumG::elapsed);

    LumG::cameras->update(LumG::elapsed);
    signals.postUpdate->dispatch();

    LumG::swipes.clear();
    if (filtersEnabled && _filters) filters = *_filters;
    else filters.clear();
}

void LumGame::updateElapsed() {
    if (LumG::fixedTimestep) {
        LumG::elapsed = LumG::timeScale * _stepSeconds;
    } else {
        LumG::elapsed = (_elapsedMS / 1000) * LumG::timeScale;
        const double cap = LumG::maxElapsed * LumG::timeScale;
        if (LumG::elapsed > cap) LumG::elapsed = cap;
    }
}

void LumGame::updateInput() { LumG::inputs->update(); }

void LumGame::draw() {
    if (!_state || !_state->visible || !_state->exists) return;

    SignalFrontEnd& signals = *LumG::signals;
    signals.preDraw->dispatch();

    if (LumG::renderTile) LumDrawBaseItem::drawCalls = 0;
    CameraFrontEnd& cameras = *LumG::cameras;
    cameras.lock();
    if (LumG::plugins) LumG::plugins->draw();

    runtime::Ref<LumState> state = _state;
    state->draw();

    if (LumG::renderTile) cameras.render();
    cameras.unlock();
    signals.postDraw->dispatch();
}

void LumGame::switchState() {
    // The switch ends the running screen and its cameras, which script code may not end: it is
    // refused before any of it changes. A script asks with LumG.switchState; the game switches
    // at its next step.
    if (_state && scriptCallRuns())
        throw runtime::Exception(
            "LumGame.switchState: the screen is running; the game switches screens at its next step "
            "(LumG.switchState asks for one)");
    // However many scripts the new screen runs, in its load and after, together they hold the
    // game still no longer than one call may and a grace.
    runtime::ScriptBudget::newScreen();
    const runtime::ScriptBudget::Frame::Loading loading;
    SignalFrontEnd& signals = *LumG::signals;
    {
        // From here until it is gone the running screen is ending: what its scripts run now
        // (the switch's signal, its destroy) cannot turn the switch elsewhere.
        struct Ending {
            LumState*& slot;
            ~Ending() { slot = nullptr; }
        } ending{_endingState};
        _endingState = _state.get();
        LumG::cameras->reset();
        LumG::inputs->onStateSwitch();
        if (LumG::sound) LumG::sound->destroy();

        signals.preStateSwitch->dispatch();

        if (_state) _state->destroy();
        afterScreen();
    }

    _state = _requestedState;

    if (_gameJustStarted) signals.preGameStart->dispatch();
    signals.preStateCreate->dispatch(_state.get());
    if (_state) createState();
    if (_gameJustStarted) gameStart();
    signals.postStateSwitch->dispatch();
    // The old state is freed by now, the new one loaded; what the first draw of it and the
    // driver let go of comes at the end of this frame, so the pages go back to the system then.
    platform::releaseFreeMemoryAfterFrame();
}

LumGame::ScreenRefusal LumGame::screenRefusal;
void (*LumGame::screenEnded)() = nullptr;

void LumGame::afterScreen() {
    LumG::bitmap->clearCache();
    if (screenEnded) screenEnded();
    // What its scripts changed of the session for it comes back, even from a screen half made.
    LumG::giveBackForScreen();
}

void LumGame::createState() {
    // The screen asked for, then the game's menu, the first screen and an empty one, each
    // made only when the one before it ran out of memory.
    std::string told;
    std::vector<const runtime::ClassInfo*> failed;
    for (int attempt = 0;; ++attempt) {
        std::string why;
        try {
            {
                const runtime::MemoryAccount::Refusing refusing(!neverRefused(_state.get()));
                _state->create();
            }
            if (!told.empty() && screenRefusal.tell) screenRefusal.tell(told);
            return;
        } catch (const runtime::MemoryAccount::Refused& refused) {
            if (attempt == 3) throw;  // not even an empty screen: nothing is left to show
            why = refused.what();
        } catch (const std::bad_alloc&) {
            if (attempt == 3) throw;
            why = "there is not enough memory for it";
        }
        failed.push_back(_state->classInfo());
        {
            // What the screen made goes before anything else is asked of the memory.
            const runtime::Ref<LumState> gone = std::move(_state);
            if (_requestedState == gone) _requestedState = nullptr;
            try {
                gone->destroy();
            } catch (const std::exception&) {
                // Half made: what it cannot let go of goes with the object.
            }
            afterScreen();
        }
        const std::string text = "[ERROR] The screen could not be opened: " + why;
        RT_TRACE(runtime::Dynamic(text));
        if (told.empty()) told = text;
        auto untried = [&failed](const runtime::Ref<LumState>& s) {
            return s && std::find(failed.begin(), failed.end(), s->classInfo()) == failed.end();
        };
        runtime::Ref<LumState> instead;
        if (attempt == 0 && screenRefusal.instead) instead = screenRefusal.instead();
        if (!untried(instead)) instead = instantiate<LumState>(_initialState);
        if (!untried(instead)) instead = runtime::make<LumState>();
        _state = instead;
        _requestedState = instead;
    }
}

void LumGame::resetGame() {
    LumG::signals->preGameReset->dispatch();

    if (!_skipSplash && !LumSplash::nextState) {
        // The splash plays at most once per run.
        LumSplash::nextState = _initialState;
        _requestedState = runtime::make<LumSplash>();
        _skipSplash = true;
    } else {
        _requestedState = instantiate<LumState>(_initialState);
        if (!LumSplash::nextState) _gameJustStarted = true;
    }

    LumG::reset();
    LumG::signals->postGameReset->dispatch();
}

void LumGame::gameStart() {
    LumG::signals->postGameStart->dispatch();
    _gameJustStarted = false;
}

void LumGame::onFocusLost() {
    _lostFocus = true;
    LumPlayerKeys::reset();  // the ups of keys let go elsewhere never come
    LumG::signals->focusLost->dispatch();
    if (_state) _state->onFocusLost();

    if (!LumG::autoPause) return;
    if (stage_) stage_->setFrameRate(focusLostFramerate);
    if (LumG::sound) LumG::sound->onFocusLost();
    LumG::inputs->onFocusLost();
}

void LumGame::onFocus() {
    _lostFocus = false;
    LumG::signals->focusGained->dispatch();
    if (_state) _state->onFocus();

    if (!LumG::autoPause) return;
    if (stage_) stage_->setFrameRate(LumG::drawFramerate);
    if (LumG::sound) LumG::sound->onFocus();
    LumG::inputs->onFocus();
}

void LumGame::onResize() {
    platform::Stage* stage = LumG::get_stage();
    const int32_t width = stage ? stage->stageWidth() : 0;
    const int32_t height = stage ? stage->stageHeight() : 0;
    if (LumG::renderTile) LumG::bitmap->onContext();
    resizeGame(width, height);
}

void LumGame::resizeGame(int32_t width, int32_t height) {
    LumG::scaleMode->onMeasure(width, height);
    if (_state) _state->onResize(width, height);
    LumG::cameras->resize();
    LumG::signals->gameResized->dispatch(width, height);
    if (soundTray) soundTray->screenCenter();
}

int32_t LumGame::getTicks() { return wrappingDifference(getTimer(), _startTime); }

void LumGame::setFilters(std::optional<DisplayList> newFilters) { _filters = std::move(newFilters); }

}  // namespace lumen

using lumen::LumGame;
using runtime::arg;
using runtime::Dynamic;
using runtime::opt;

namespace {

Dynamic displayListToDynamic(const LumGame::DisplayList& list) {
    std::vector<Dynamic> items;
    items.reserve(list.size());
    for (const runtime::Ref<runtime::Object>& o : list) items.push_back(Dynamic::instance(o.get()));
    return Dynamic::array(std::move(items));
}

LumGame::DisplayList displayListFromDynamic(const Dynamic& v) {
    LumGame::DisplayList list;
    if (v.isArray())
        for (const Dynamic& item : v.arr().items)
            if (item.object()) list.emplace_back(item.object());
    return list;
}

}  // namespace

RT_REFLECT(LumGame, "lumen.LumGame", void) {
    // The program makes the one game: a script's `new LumGame(...)` (or a reader of saved data)
    // would take LumG over from the running one.
    LumGame::staticClass().setConstructor(nullptr);
    LumGame::staticClass().setEmptyMaker(nullptr);
    // Its states, clock and input container are the loop's own: read by name, never replaced.
    b.field("focusLostFramerate", &LumGame::focusLostFramerate)
        .field("soundTray", &LumGame::soundTray, runtime::mayBeNull)
        .field("ticks", &LumGame::ticks)
        .property("mouseX", &LumGame::get_mouseX)
        .property("mouseY", &LumGame::get_mouseY)
        .field("filtersEnabled", &LumGame::filtersEnabled)
        .field("_gameJustStarted", &LumGame::_gameJustStarted)
        .field("_initialState", &LumGame::_initialState, runtime::readOnly)
        .field("_state", &LumGame::_state, runtime::readOnly)
        .field("_total", &LumGame::_total, runtime::readOnly)
        .field("_startTime", &LumGame::_startTime, runtime::readOnly)
        .field("_accumulator", &LumGame::_accumulator, runtime::readOnly)
        .field("_elapsedMS", &LumGame::_elapsedMS, runtime::readOnly)
        .field("_stepMS", &LumGame::_stepMS, runtime::readOnly)
        .field("_stepSeconds", &LumGame::_stepSeconds, runtime::readOnly)
        .field("_maxAccumulation", &LumGame::_maxAccumulation, runtime::readOnly)
        .field("_lostFocus", &LumGame::_lostFocus, runtime::readOnly)  // set, it holds every frame still
        .field(
            "_filters", [](LumGame& g) { return g._filters ? displayListToDynamic(*g._filters) : Dynamic(); },
            [](LumGame& g, const Dynamic& v) {
                if (v.isNull()) g._filters.reset();
                else g._filters = displayListFromDynamic(v);
            })
        .field("_inputContainer", &LumGame::_inputContainer, runtime::readOnly)
        .field("_customSoundTray", &LumGame::_customSoundTray, runtime::mayBeNull)
        .field("_skipSplash", &LumGame::_skipSplash)
        .field("_startFullscreen", &LumGame::_startFullscreen)
        .field("_requestedState", &LumGame::_requestedState, runtime::readOnly)
        .field("_resetGame", &LumGame::_resetGame)
        .field(
            "getTimer",
            [](LumGame& g) -> Dynamic {
                if (Dynamic script = g.getTimer.scriptFunction(); !script.isNull()) return script;
                runtime::Callable<int32_t()> clock = g.getTimer;
                return Dynamic::function([clock](runtime::Args) { return Dynamic(clock()); });
            },
            nullptr)
        .field("x", &LumGame::x)
        .field("y", &LumGame::y)
        .field(
            "filters", [](LumGame& g) { return displayListToDynamic(g.filters); },
            [](LumGame& g, const Dynamic& v) { g.filters = displayListFromDynamic(v); })
        .property("numChildren", &LumGame::numChildren)
        .method("contains", &LumGame::contains, arg("child"))
        .method("getChildIndex", &LumGame::getChildIndex, arg("child"))
        .method("addChild", &LumGame::addChild, arg("child"))
        .method("addChildAt", &LumGame::addChildAt, arg("child"), arg("index"))
        .method("removeChild", &LumGame::removeChild, arg("child"))
        .method("create", &LumGame::create)
        .method("onEnterFrame", &LumGame::onEnterFrame)
        .method("step", &LumGame::step)
        .method("update", &LumGame::update)
        .method("updateElapsed", &LumGame::updateElapsed)
        .method("updateInput", &LumGame::updateInput)
        .method("draw", &LumGame::draw)
        .method("switchState", &LumGame::switchState)
        .rawMethod("resetGame",
                   [](LumGame& g, runtime::Args) {
                       // Mid-frame it would end the pictures and sounds the running screen still
                       // uses: script code's reset comes at the next frame's start instead.
                       if (runtime::ScriptRun::active()) g._resetGame = true;
                       else g.resetGame();
                       return Dynamic();
                   })
        .method("gameStart", &LumGame::gameStart)
        .method("onFocus", &LumGame::onFocus)
        .rawMethod("onFocusLost",
                   [](LumGame& g, runtime::Args) {
                       lumen::LumG::refuseStoppingTheClock(&LumGame::staticClass(), "onFocusLost");
                       g.onFocusLost();
                       return Dynamic();
                   })
        .method("onResize", &LumGame::onResize)
        .method("resizeGame", &LumGame::resizeGame, arg("width"), arg("height"))
        .method("getTicks", &LumGame::getTicks)
        .method("handleReplayRequests", &LumGame::handleReplayRequests)
        .rawMethod("setFilters", [](LumGame& g, runtime::Args a) {
            if (a.empty() || a[0].isNull()) g.setFilters(std::nullopt);
            else g.setFilters(displayListFromDynamic(a[0]));
            return Dynamic();
        });
}
