#pragma once
// One screen: a group of game objects that the game object creates, updates, draws and
// destroys as a whole. A state can hold one sub-state at a time (which can hold its own);
// opening and closing are requests carried out at a fixed point of the state's step.

#include <cstdint>

#include "lumen/group/LumGroup.hpp"
#include "lumen/util/LumSignal.hpp"

namespace lumen {

class LumSubState;

class LumState : public LumGroup {
    RT_CLASS(LumState)
public:
    using SubStateSignal = LumTypedSignal<LumSubState*>;

    // maxSize 0: the group's default, no limit.
    explicit LumState(int32_t maxSize = 0);
    ~LumState() override;

    bool persistentUpdate = false;  // members keep updating while a sub-state is open
    bool persistentDraw = true;     // members keep drawing while a sub-state is open
    bool destroySubStates = true;   // a closed or replaced sub-state is destroyed
    runtime::Ref<LumSubState> subState;
    runtime::Ref<LumSubState> _requestedSubState;
    bool _requestSubStateReset = false;
    runtime::Ref<SubStateSignal> _subStateOpened;  // made on first read of subStateOpened
    runtime::Ref<SubStateSignal> _subStateClosed;

    SubStateSignal* get_subStateOpened();
    SubStateSignal* get_subStateClosed();

    // Builds the state's content; called once after the switch to it.
    virtual void create() {}
    virtual void openSubState(LumSubState* requested);
    virtual void closeSubState();
    // Called as a requested sub-state takes its place, before its create.
    virtual void subStateOpening(LumSubState* opening) {}
    // Asked before a switch away from this state; the switch is requested only on true.
    virtual bool switchTo(LumState* nextState) { return true; }
    // Hooks called by the game object on the current state only.
    virtual void onFocusLost() {}
    virtual void onFocus() {}
    virtual void onResize(int32_t width, int32_t height) {}
    // The cameras' background colour (a sub-state has its own).
    virtual int32_t get_bgColor() const;
    virtual int32_t set_bgColor(int32_t color);

    // The step: own members (unless a sub-state holds them), pending request, sub-state.
    virtual void tryUpdate(double elapsed);
    // Carries out the pending open or close request.
    void resetSubState();
    // The sub-state the game holds for the player (a game-over screen, a fade-out) that is
    // about to open, else the one open; null when neither is.
    const LumSubState* heldSubState() const;
    // The one rule of the request slot: whether `next` (null: a close, or any sub-state the
    // game does not hold) may take the place of what is open or about to open. What the game holds for the player gives way only to
    // another such sub-state (a way out it opens, such as its fade); anything else gives way.
    // A request it refuses is dropped, and raises under script code.
    bool takesSubState(const LumSubState* next) const;
    // Takes back the request for `requested` while it waits (one held for the player stays);
    // a close after it then leaves none open.
    void withdrawSubStateRequest(const LumSubState* requested);
    // Whether a request for another sub-state than `open` is waiting: it takes `open` off.
    bool replacingSubState(const LumSubState* open) const;
    // While script code runs: raises, naming `method`, when takesSubState(next) is false.
    void refuseLeavingHeld(const char* method, const LumSubState* next) const;

    void draw() override;
    void destroy() override;
};

}  // namespace lumen
