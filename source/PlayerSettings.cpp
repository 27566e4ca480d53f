#include "source/PlayerSettings.hpp"

#include <string>

#include "lumen/LumG.hpp"
#include "lumen/input/gamepad/LumGamepadManager.hpp"
#include "source/ControlsReflect.hpp"

int32_t PlayerSettings::numPlayers = 0;
int32_t PlayerSettings::numAvatars = 0;
runtime::Ref<PlayerSettings> PlayerSettings::player1;
runtime::Ref<PlayerSettings> PlayerSettings::player2;
runtime::Ref<PlayerSettings::AvatarSignal> PlayerSettings::onAvatarAdd = runtime::make<PlayerSettings::AvatarSignal>();
runtime::Ref<PlayerSettings::AvatarSignal> PlayerSettings::onAvatarRemove =
    runtime::make<PlayerSettings::AvatarSignal>();

PlayerSettings::PlayerSettings(int32_t id, KeyboardScheme scheme)
    : id(id), controls(runtime::make<Controls>("player" + std::to_string(id), scheme)) {}

void PlayerSettings::setKeyboardScheme(KeyboardScheme scheme) { controls->setKeyboardScheme(scheme); }

void PlayerSettings::init() {
    if (!player1) {
        player1 = runtime::make<PlayerSettings>(0, KeyboardScheme::solo());
        ++numPlayers;
    }
    const int32_t active = lumen::LumG::gamepads ? lumen::LumG::gamepads->get_numActiveGamepads() : 0;
    // The bindings need only the id, so a slot emptied by a disconnect binds all the same.
    if (active >= 1) player1->controls->addDefaultGamepad(0);
    if (active >= 2) {
        if (!player2) {
            player2 = runtime::make<PlayerSettings>(1, KeyboardScheme::none());
            ++numPlayers;
        }
        player2->controls->addDefaultGamepad(1);
    }
}

void PlayerSettings::reset() {
    player1 = nullptr;
    player2 = nullptr;
    numPlayers = 0;
}

RT_REFLECT(PlayerSettings, "PlayerSettings", void) {
    b.constructor<int32_t, KeyboardScheme>(runtime::arg("id"),
                                           runtime::arg("scheme", keyboardSchemeEnum()->value(KeyboardScheme::None)))
        .field("id", &PlayerSettings::id)
        .field("controls", &PlayerSettings::controls)
        .method("setKeyboardScheme", &PlayerSettings::setKeyboardScheme, runtime::arg("scheme"))
        .staticField("numPlayers", &PlayerSettings::numPlayers)
        .staticField("numAvatars", &PlayerSettings::numAvatars)
        .staticField("player1", &PlayerSettings::player1)
        .staticField("player2", &PlayerSettings::player2)
        .staticField("onAvatarAdd", &PlayerSettings::onAvatarAdd, runtime::readOnly)
        .staticField("onAvatarRemove", &PlayerSettings::onAvatarRemove, runtime::readOnly)
        .staticMethod("init", &PlayerSettings::init)
        .staticMethod("reset", &PlayerSettings::reset);
}
