#pragma once
// The players' control sets. The whole game reads player one; player two exists only when
// two gamepads were active during init. Gamepads are bound only when init runs.

#include <cstdint>

#include "lumen/util/LumSignal.hpp"
#include "runtime/Object.hpp"
#include "source/Controls.hpp"

class PlayerSettings : public runtime::Object {
    RT_CLASS(PlayerSettings)
public:
    using AvatarSignal = lumen::LumTypedSignal<runtime::Dynamic>;

    int32_t id;
    runtime::Ref<Controls> controls;

    explicit PlayerSettings(int32_t id = 0, KeyboardScheme scheme = KeyboardScheme::none());
    void setKeyboardScheme(KeyboardScheme scheme);

    static int32_t numPlayers;
    static int32_t numAvatars;
    static runtime::Ref<PlayerSettings> player1;
    static runtime::Ref<PlayerSettings> player2;
    static runtime::Ref<AvatarSignal> onAvatarAdd;     // never dispatched by the game
    static runtime::Ref<AvatarSignal> onAvatarRemove;  // never dispatched by the game

    static void init();
    static void reset();
};
