#include "lumen/LumState.hpp"

#include <optional>

#include "lumen/LumBasicReflect.hpp"
#include "lumen/LumG.hpp"
#include "lumen/LumGame.hpp"
#include "lumen/LumSubState.hpp"
#include "lumen/input/mouse/LumMouse.hpp"
#include "lumen/input/mouse/LumMouseButton.hpp"
#include "lumen/system/frontEnds/CameraFrontEnd.hpp"
#include "lumen/system/frontEnds/InputFrontEnd.hpp"
#include "lumen/ui/LumTypedButton.hpp"
#include "lumen/util/LumDestroyUtil.hpp"
#include "runtime/ClassBuilder.hpp"
#include "runtime/GameFolders.hpp"

namespace lumen {

namespace {

// The mouse's buttons read released for as long as one lives, and as they were after.
class PressesHidden {
public:
    explicit PressesHidden(LumMouse& mouse) {
        size_t i = 0;
        for (LumMouseButton* b : mouse.buttons()) {
            saved_[i++] = {b, b ? b->current : 0, b ? b->last : 0};
            if (b) b->current = b->last = LumInputStatus::RELEASED;
        }
    }
    ~PressesHidden() {
        // A button the screen set meanwhile (a reset, a faked press) keeps what it was given.
        for (const Saved& s : saved_)
            if (s.button && s.button->current == LumInputStatus::RELEASED && s.button->last == LumInputStatus::RELEASED) {
                s.button->current = s.current;
                s.button->last = s.last;
            }
    }
    PressesHidden(const PressesHidden&) = delete;
    PressesHidden& operator=(const PressesHidden&) = delete;

private:
    struct Saved {
        LumMouseButton* button;
        int32_t current, last;
    };
    Saved saved_[3];
};

bool anyDown(const LumMouse& mouse) {
    for (const LumMouseButton* b : mouse.buttons())
        if (b && b->current != LumInputStatus::RELEASED) return true;
    return false;
}

// Whether a live button of the open sub-states stands under the mouse.
bool buttonUnderPointer(LumSubState* open) {
    bool found = false;
    for (LumState* s = open; s && !found; s = s->subState.get())
        s->forEachOfType<LumTypedButton>(
            [&found](LumTypedButton* b) {
                found = found || (b->exists && b->visible && b->active && b->pointerOver());
            },
            true);
    return found;
}

}  // namespace

LumState::LumState(int32_t maxSize) : LumGroup(maxSize) {}

LumState::~LumState() = default;

LumState::SubStateSignal* LumState::get_subStateOpened() {
    if (!_subStateOpened) _subStateOpened = runtime::make<SubStateSignal>();
    return _subStateOpened.get();
}

LumState::SubStateSignal* LumState::get_subStateClosed() {
    if (!_subStateClosed) _subStateClosed = runtime::make<SubStateSignal>();
    return _subStateClosed.get();
}

void LumState::openSubState(LumSubState* requested) {
    refuseLeavingHeld("openSubState", requested);
    // The game's own request gives way too: a death in a callback keeps its game-over screen
    // over the pause menu the callback's caller opens next.
    if (!takesSubState(requested)) return;
    _requestedSubState = requested;
    _requestSubStateReset = true;
}

void LumState::closeSubState() {
    refuseLeavingHeld("closeSubState", nullptr);
    if (!takesSubState(nullptr)) return;
    _requestSubStateReset = true;
}

void LumState::withdrawSubStateRequest(const LumSubState* requested) {
    if (requested && _requestedSubState.get() == requested && !requested->heldForPlayer())
        _requestedSubState = nullptr;
}

const LumSubState* LumState::heldSubState() const {
    // A request stands until it is carried out, the time its carrying out closes the one open
    // included.
    if (_requestedSubState && _requestedSubState->heldForPlayer()) return _requestedSubState.get();
    return subState && subState->heldForPlayer() ? subState.get() : nullptr;
}

bool LumState::takesSubState(const LumSubState* next) const {
    return !heldSubState() || (next && next->heldForPlayer());
}

bool LumState::replacingSubState(const LumSubState* open) const {
    return _requestedSubState && _requestedSubState.get() != open;
}

void LumState::refuseLeavingHeld(const char* method, const LumSubState* next) const {
    if (!runtime::ScriptRun::active() || takesSubState(next)) return;
    throw runtime::Exception(runtime::callLabel(classInfo(), method) + ": the " +
                             runtime::shortClassName(heldSubState()) +
                             " is open for the player; only its own ways out close it");
}

int32_t LumState::get_bgColor() const {
    return LumG::cameras ? LumG::cameras->get_bgColor() : int32_t(0xFF000000);
}

int32_t LumState::set_bgColor(int32_t color) {
    if (!LumG::cameras) return color;
    return LumG::cameras->set_bgColor(color);
}

void LumState::tryUpdate(double elapsed) {
    if (!subState) {
        update(elapsed);
    } else if (persistentUpdate) {
        // A press on a button of the sub-state in front is that button's click alone: the
        // screen beneath updates as if the mouse were up.
        LumMouse* mouse = LumG::mouse.get();
        std::optional<PressesHidden> hidden;
        if (mouse && anyDown(*mouse) && buttonUnderPointer(subState.get())) hidden.emplace(*mouse);
        update(elapsed);
    }
    if (_requestSubStateReset) {
        _requestSubStateReset = false;
        resetSubState();
    }
    // Kept while it runs: its own update may close it.
    if (runtime::Ref<LumSubState> open = subState) open->tryUpdate(elapsed);
}

void LumState::resetSubState() {
    refuseLeavingHeld("resetSubState", _requestedSubState.get());
    const runtime::Ref<LumSubState> asked = _requestedSubState;  // held: what comes may let it go
    if (runtime::Ref<LumSubState> closing = subState) {
        if (closing->closeCallback) closing->closeCallback();
        if (_subStateClosed) _subStateClosed->dispatch(closing.get());
        if (destroySubStates) {
            // Still the open one while it goes (what it shows passes to this screen), but closed.
            const LumDestroyUtil::OwnTeardown own(closing.get());
            closing->destroy();
        }
    }
    // One asked for as the closing one went (its callbacks, its destroy: a death in a script's
    // event) opens now in the place of the one asked; its request is carried out, and left
    // standing it would close what opens here in the next step.
    if (_requestedSubState != asked) _requestSubStateReset = false;

    subState = _requestedSubState;
    _requestedSubState = nullptr;

    if (runtime::Ref<LumSubState> opening = subState) {
        // Inputs held in this state must not leak into the sub-state.
        if (!persistentUpdate && LumG::inputs) LumG::inputs->onStateSwitch();
        opening->_parentState = this;
        subStateOpening(opening.get());
        if (!opening->_created) {
            opening->_created = true;
            opening->create();
        }
        if (opening->openCallback) opening->openCallback();
        if (_subStateOpened) _subStateOpened->dispatch(opening.get());
    }
}

void LumState::draw() {
    if (persistentDraw || !subState) LumGroup::draw();
    if (runtime::Ref<LumSubState> open = subState) open->draw();
}

void LumState::destroy() {
    LumDestroyUtil::refuseInUse(this);
    _subStateOpened = LumDestroyUtil::destroy(_subStateOpened);
    _subStateClosed = LumDestroyUtil::destroy(_subStateClosed);
    // A pending request goes with the state: a kept sub-state asked for again still names
    // this state as its parent, and the two would hold each other.
    _requestedSubState = nullptr;
    _requestSubStateReset = false;
    if (runtime::Ref<LumSubState> open = subState) {
        // No close callback and no closed signal: the state is going away.
        subState = nullptr;
        open->destroy();
    }
    LumGroup::destroy();
}

}  // namespace lumen

using lumen::LumState;
using lumen::LumSubState;

namespace {
// A screen is open while the game runs it or switches to it, and so is each sub-state open or
// being opened on one of those.
bool reachesOpen(const LumState* at, const LumState* screen, int depth) {
    if (!at || depth > 64) return false;
    if (at == screen) return true;
    return reachesOpen(at->subState.get(), screen, depth + 1) ||
           reachesOpen(at->_requestedSubState.get(), screen, depth + 1);
}

// A screen a script made runs its frame and builds itself only once the game opens it (by
// switchState or openSubState): until then what its update and draw read is not made.
void refuseUnopenedScreen(const runtime::Object* self, std::string_view method) {
    const auto* screen = dynamic_cast<const LumState*>(self);
    if (!screen || !screen->madeByScript() || !lumen::LumG::game) return;
    if (reachesOpen(lumen::LumG::game->_state.get(), screen, 0) ||
        reachesOpen(lumen::LumG::game->_requestedState.get(), screen, 0))
        return;
    throw runtime::Exception(runtime::callLabel(screen->classInfo(), method) + ": this screen is not open");
}
}  // namespace
using runtime::arg;
using runtime::Dynamic;
using runtime::opt;

RT_REFLECT(LumState, "lumen.LumState", lumen::LumTypedGroupBase) {
    b.constructor<int32_t>(arg("maxSize", 0))
        .field("persistentUpdate", &LumState::persistentUpdate)
        .field("persistentDraw", &LumState::persistentDraw)
        .field("destroySubStates", &LumState::destroySubStates)
        // Written by name, the open sub-state and the pending request go as by the calls.
        .field<runtime::Ref<LumSubState>>(
            "subState", [](LumState& s) { return Dynamic::instance(s.subState.get()); },
            [](LumState& s, const Dynamic& v) {
                s.refuseLeavingHeld("subState", v.as<LumSubState>());
                s.subState = runtime::Ref<LumSubState>(v.as<LumSubState>());
            },
            runtime::mayBeNull)  // none open
        .field<runtime::Ref<LumSubState>>(
            "_requestedSubState", [](LumState& s) { return Dynamic::instance(s._requestedSubState.get()); },
            [](LumState& s, const Dynamic& v) {
                s.refuseLeavingHeld("_requestedSubState", v.as<LumSubState>());
                s._requestedSubState = runtime::Ref<LumSubState>(v.as<LumSubState>());
            },
            runtime::mayBeNull)
        .field<bool>(
            "_requestSubStateReset", [](LumState& s) { return Dynamic(s._requestSubStateReset); },
            [](LumState& s, const Dynamic& v) {
                s.refuseLeavingHeld("_requestSubStateReset", nullptr);
                s._requestSubStateReset = runtime::ConvOf<bool>::from(v);
            })
        .field("_subStateOpened", &LumState::_subStateOpened, runtime::readOnly)
        .field("_subStateClosed", &LumState::_subStateClosed, runtime::readOnly)
        .property("subStateOpened", &LumState::get_subStateOpened)
        .property("subStateClosed", &LumState::get_subStateClosed)
        .property("bgColor", &LumState::get_bgColor, &LumState::set_bgColor)
        .method("create", &LumState::create)
        .method("openSubState", &LumState::openSubState, arg("subState"))
        .method("closeSubState", &LumState::closeSubState)
        .method("switchTo", &LumState::switchTo, arg("nextState"))
        .method("onFocusLost", &LumState::onFocusLost)
        .method("onFocus", &LumState::onFocus)
        .method("onResize", &LumState::onResize, arg("width"), arg("height"))
        .method("get_bgColor", &LumState::get_bgColor)
        .method("set_bgColor", &LumState::set_bgColor, arg("color"))
        .method("get_subStateOpened", &LumState::get_subStateOpened)
        .method("get_subStateClosed", &LumState::get_subStateClosed)
        .method("tryUpdate", &LumState::tryUpdate, arg("elapsed"))
        .method("resetSubState", &LumState::resetSubState)
        .method("draw", &LumState::draw)
        .method("destroy", &LumState::destroy)
        .rawMethod("kill",
                   [](LumState& state, runtime::Args) {
                       lumen::LumDestroyUtil::refuseStopping(state, "kill", true);
                       state.kill();
                       return Dynamic();
                   })
        .rawMethod("set_exists",
                   [](LumState& state, runtime::Args a) {
                       const bool on = !a.empty() && a[0].toBool();
                       lumen::LumDestroyUtil::refuseStopping(state, "set_exists", !on);
                       return Dynamic(state.set_exists(on));
                   })
        .rawMethod("set_alive",
                   [](LumState& state, runtime::Args a) {
                       const bool on = !a.empty() && a[0].toBool();
                       lumen::LumDestroyUtil::refuseStopping(state, "set_alive", !on);
                       return Dynamic(state.set_alive(on));
                   })
        .rawMethod("set_active", [](LumState& state, runtime::Args a) {
            const bool on = !a.empty() && a[0].toBool();
            lumen::LumDestroyUtil::refuseStopping(state, "set_active", !on);
            return Dynamic(state.set_active(on));
        });
    runtime::ClassInfo& info = LumState::staticClass();
    runtime::setScreenGate(&refuseUnopenedScreen);
    for (const char* name : {"exists", "alive", "active"}) {
        const std::string setter = std::string("set_") + name;
        lumen::reflect::property<LumState>(
            info, name, {},
            [setter](LumState& state, const Dynamic& v) {
                const Dynamic given[] = {v};
                return runtime::Reflect::callMethod(Dynamic::instance(&state), std::string_view(setter),
                                                    runtime::Args(given, 1));
            },
            runtime::detail::checkOf<bool>({&info, name}, {}));
    }
}
