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
    void tryUpdate(double elapsed);
    // Carries out the pending open or close request.
    void resetSubState();
    // While script code runs: raises, naming `method`, when the sub-state open (or about to
    // open) is one the game holds for the player and `next` (null: none) would take its place,
    // unless `next` is held for the player as well (a way out the game opens, such as a fade).
    void refuseLeavingHeld(const char* method, const LumSubState* next) const;

    void draw() override;
    void destroy() override;
};

}  // namespace lumen
