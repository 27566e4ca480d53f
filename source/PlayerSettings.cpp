/*
 * Fills two shared player slots, each pairing an id with a control set, and exposes them to
 * scripts. init creates what is absent and binds gamepads, while reset empties the slots so that a
 * later init starts afresh. The reflection part at the end wraps script writes with checks from
 * Controls; native callers reach the same members without them.
 */
#include "source/PlayerSettings.hpp"

#include <string>

#include "lumen/LumG.hpp"
#include "lumen/input/gamepad/LumGamepadManager.hpp"
#include "lumen/system/KeptForScreen.hpp"
#include "runtime/GameFolders.hpp"
#include "source/ControlsReflect.hpp"

// Goes up by one for each slot init fills and back to zero in reset; assigning a slot directly
// leaves it unchanged.
int32_t PlayerSettings::numPlayers = 0;
int32_t PlayerSettings::numAvatars = 0;
runtime::Ref<PlayerSettings> PlayerSettings::player1;
runtime::Ref<PlayerSettings> PlayerSettings::player2;
runtime::Ref<PlayerSettings::AvatarSignal> PlayerSettings::onAvatarAdd = runtime::make<PlayerSettings::AvatarSignal>();
runtime::Ref<PlayerSettings::AvatarSignal> PlayerSettings::onAvatarRemove =
    runtime::make<PlayerSettings::AvatarSignal>();

// The set is named from the id, so the object in slot player1, with id 0, owns controls called
// "player0".
PlayerSettings::PlayerSettings(int32_t id, KeyboardScheme scheme)
    : id(id), controls(runtime::make<Controls>("player" + std::to_string(id), scheme)) {}

void PlayerSettings::setKeyboardScheme(KeyboardScheme scheme) { controls->setKeyboardScheme(scheme); }

// May be called again: a filled slot keeps its object and count, and only the gamepad binding is
// repeated. Player two stays even when fewer pads are active by then.
void PlayerSettings::init() {
    if (!player1) {
        player1 = runtime::make<PlayerSettings>(0, KeyboardScheme::solo());
        ++numPlayers;
    }
    // Without a gamepad manager the count is 0, so player one is still made, with its keyboard
    // keys alone.
    const int32_t active = lumen::LumG::gamepads ? lumen::LumG::gamepads->get_numActiveGamepads() : 0;
    // The bindings need only the id, so a slot emptied by a disconnect binds all the same.
    if (active >= 1) player1->controls->addDefaultGamepad(0);
    // With two active pads, player one gets pad id 0, player two gets pad id 1 and no keyboard
    // scheme, and numPlayers ends at 2.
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

namespace {

// The null test comes first because an empty slot is null too, and a null object would otherwise
// match it.
bool aPlayer(const runtime::Object* o) {
    return o && (o == PlayerSettings::player1.get() || o == PlayerSettings::player2.get());
}
// Script code changes the players' controls only as the controls' own methods let it: every
// control of player one (the one the game reads) keeps a key. What it sets lasts for its screen.
void keepsAKeyEach(runtime::Object* player, const runtime::Dynamic& controls) {
    // Settings objects outside the player1 slot may take any controls.
    if (runtime::ScriptRun::active() && player && player == PlayerSettings::player1.get())
        Controls::checkKeepsAKeyEach(controls.as<Controls>(), &PlayerSettings::staticClass(), "controls");
}
// Replacing the whole object also replaces its controls, so those are checked. A value that is no
// PlayerSettings hands the check null.
void playerKeepsAKeyEach(const char* slot, const runtime::Dynamic& v) {
    if (!runtime::ScriptRun::active()) return;
    const PlayerSettings* player = v.as<PlayerSettings>();
    Controls::checkKeepsAKeyEach(player ? player->controls.get() : nullptr, &PlayerSettings::staticClass(), slot);
}

}  // namespace

RT_REFLECT(PlayerSettings, "PlayerSettings", void) {
    using runtime::Dynamic;
    b.constructor<int32_t, KeyboardScheme>(runtime::arg("id"),
                                           runtime::arg("scheme", keyboardSchemeEnum()->value(KeyboardScheme::None)))
        .field("id", &PlayerSettings::id)
        .field("controls", &PlayerSettings::controls)
        .rawMethod("setKeyboardScheme",
                   [](PlayerSettings& p, runtime::Args a) {
                       // A call without arguments converts a null Dynamic instead of reading past
                       // the end of the list.
                       const KeyboardScheme scheme =
                           runtime::Conv<KeyboardScheme>::from(a.empty() ? Dynamic() : a[0]);
                       // Only Solo and Duo count as laying keys. Any other scheme, set by a script
                       // on either live player, goes to the check with null controls, before the
                       // bindings change.
                       const bool laysKeys = scheme.kind == KeyboardScheme::Solo || scheme.kind == KeyboardScheme::Duo;
                       if (runtime::ScriptRun::active() && aPlayer(&p) && !laysKeys)
                           Controls::checkKeepsAKeyEach(nullptr, &PlayerSettings::staticClass(), "setKeyboardScheme");
                       p.setKeyboardScheme(scheme);
                       return Dynamic();
                   })
        .staticField("numPlayers", &PlayerSettings::numPlayers)
        .staticField("numAvatars", &PlayerSettings::numAvatars)
        .staticField("player1", &PlayerSettings::player1)
        .staticField("player2", &PlayerSettings::player2)
        .staticField("onAvatarAdd", &PlayerSettings::onAvatarAdd, runtime::readOnly)
        .staticField("onAvatarRemove", &PlayerSettings::onAvatarRemove, runtime::readOnly)
        .staticMethod("init", &PlayerSettings::init)
        .rawStaticMethod("reset", [](runtime::Args) {
            if (runtime::ScriptRun::active())
                Controls::checkKeepsAKeyEach(nullptr, &PlayerSettings::staticClass(), "reset");
            PlayerSettings::reset();
            return Dynamic();
        });
    runtime::ClassInfo& info = PlayerSettings::staticClass();
    lumen::keepFieldForScreen(info, "controls", &PlayerSettings::controls, &keepsAKeyEach);
    // The check is adapted to a static field, which has no owner to look at; player2 below is
    // registered without one.
    lumen::keepStaticFieldForScreen(info, "player1", &PlayerSettings::player1,
                                    [](runtime::Object*, const Dynamic& v) { playerKeepsAKeyEach("player1", v); });
    lumen::keepStaticFieldForScreen(info, "player2", &PlayerSettings::player2);
}
