#pragma once
// A state opened over another state (pause menus, prompts, overlays). It paints an optional
// background colour over everything drawn before it and under its own members.

#include <cstdint>

#include "lumen/LumState.hpp"
#include "runtime/Callable.hpp"

namespace lumen {

class LumBGSprite;

class LumSubState : public LumState {
    RT_CLASS(LumSubState)
public:
    using Callback = runtime::Callable<void()>;

    // bgColor: ARGB; 0 (fully transparent) leaves the parent's picture unchanged.
    explicit LumSubState(int32_t bgColor = 0);
    ~LumSubState() override;

    Callback openCallback;   // each time it is opened
    Callback closeCallback;  // each time it is closed or replaced
    runtime::Ref<LumBGSprite> _bgSprite;  // tile rendering only
    runtime::Ref<LumState> _parentState;  // the state that opened it (cleared by destroy)
    int32_t _bgColor = 0;
    bool _created = false;

    // Asks the parent to close this sub-state when it is the parent's current one and no
    // other is about to take its place.
    void close();
    // Opened by the game for the player, who alone leaves it, by the ways out it offers (a
    // game-over screen, a transition the player waits on): script code neither closes it nor
    // opens another sub-state in its place.
    virtual bool heldForPlayer() const { return false; }

    int32_t get_bgColor() const override { return _bgColor; }
    int32_t set_bgColor(int32_t color) override;

    void draw() override;
    void destroy() override;
};

}  // namespace lumen
