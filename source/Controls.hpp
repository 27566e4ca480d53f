#pragma once
// The game's control set: 28 digital actions, one per logical control and per way of
// reading it (held, just pressed, just released). Keys and gamepad buttons are bound to a
// control, which gives one input to each of that control's actions.

#include <cstdint>
#include <optional>
#include <string>
#include <utility>
#include <vector>

#include "lumen/input/actions/LumActionSet.hpp"
#include "runtime/Dynamic.hpp"

namespace lumen {
class LumActionInput;
}
namespace runtime {
class ClassInfo;
}

// The logical controls; the values are the members' indices.
enum class Control : int32_t {
    UI_UP,
    UI_LEFT,
    UI_RIGHT,
    UI_DOWN,
    NOTE_UP,
    NOTE_LEFT,
    NOTE_RIGHT,
    NOTE_DOWN,
    RESET,
    ACCEPT,
    BACK,
    PAUSE,
};
constexpr int kControlCount = 12;

// Keyboard layouts. Duo carries one flag: true for the letter keys, false for the arrows.
struct KeyboardScheme {
    enum Kind : int32_t { Solo, Duo, None, Custom };
    Kind kind = None;
    bool letters = false;  // Duo's argument

    static KeyboardScheme solo() { return {Solo, false}; }
    static KeyboardScheme duo(bool letters) { return {Duo, letters}; }
    static KeyboardScheme none() { return {None, false}; }
    static KeyboardScheme custom() { return {Custom, false}; }
    friend bool operator==(const KeyboardScheme& a, const KeyboardScheme& b) {
        return a.kind == b.kind && (a.kind != Duo || a.letters == b.letters);
    }
};

// The keyboard, or one gamepad by id.
struct Device {
    enum Kind : int32_t { Keys, Gamepad };
    Kind kind = Keys;
    int32_t id = 0;  // Gamepad's argument

    static Device keys() { return {Keys, 0}; }
    static Device gamepad(int32_t id) { return {Gamepad, id}; }
};

// One control bound to gamepad inputs, as addGamepad takes them.
using GamepadBindings = std::vector<std::pair<Control, std::vector<int32_t>>>;

// X(field, action name, property, control, input state) for the 28 actions, in field order.
#define CONTROLS_ACTIONS(X)                                        \
    X(_ui_up, "ui_up", UI_UP, UI_UP, 1)                            \
    X(_ui_left, "ui_left", UI_LEFT, UI_LEFT, 1)                    \
    X(_ui_right, "ui_right", UI_RIGHT, UI_RIGHT, 1)                \
    X(_ui_down, "ui_down", UI_DOWN, UI_DOWN, 1)                    \
    X(_ui_upP, "ui_up-press", UI_UP_P, UI_UP, 2)                   \
    X(_ui_leftP, "ui_left-press", UI_LEFT_P, UI_LEFT, 2)           \
    X(_ui_rightP, "ui_right-press", UI_RIGHT_P, UI_RIGHT, 2)       \
    X(_ui_downP, "ui_down-press", UI_DOWN_P, UI_DOWN, 2)           \
    X(_ui_upR, "ui_up-release", UI_UP_R, UI_UP, -1)                \
    X(_ui_leftR, "ui_left-release", UI_LEFT_R, UI_LEFT, -1)        \
    X(_ui_rightR, "ui_right-release", UI_RIGHT_R, UI_RIGHT, -1)    \
    X(_ui_downR, "ui_down-release", UI_DOWN_R, UI_DOWN, -1)        \
    X(_note_up, "note_up", NOTE_UP, NOTE_UP, 1)                    \
    X(_note_left, "note_left", NOTE_LEFT, NOTE_LEFT, 1)            \
    X(_note_right, "note_right", NOTE_RIGHT, NOTE_RIGHT, 1)        \
    X(_note_down, "note_down", NOTE_DOWN, NOTE_DOWN, 1)            \
    X(_note_upP, "note_up-press", NOTE_UP_P, NOTE_UP, 2)           \
    X(_note_leftP, "note_left-press", NOTE_LEFT_P, NOTE_LEFT, 2)   \
    X(_note_rightP, "note_right-press", NOTE_RIGHT_P, NOTE_RIGHT, 2) \
    X(_note_downP, "note_down-press", NOTE_DOWN_P, NOTE_DOWN, 2)   \
    X(_note_upR, "note_up-release", NOTE_UP_R, NOTE_UP, -1)        \
    X(_note_leftR, "note_left-release", NOTE_LEFT_R, NOTE_LEFT, -1) \
    X(_note_rightR, "note_right-release", NOTE_RIGHT_R, NOTE_RIGHT, -1) \
    X(_note_downR, "note_down-release", NOTE_DOWN_R, NOTE_DOWN, -1) \
    X(_accept, "accept", ACCEPT, ACCEPT, 2)                        \
    X(_back, "back", BACK, BACK, 2)                                \
    X(_pause, "pause", PAUSE, PAUSE, 2)                            \
    X(_reset, "reset", RESET, RESET, 2)

class Controls : public lumen::LumActionSet {
    RT_CLASS(Controls)
public:
    using Action = lumen::LumActionDigital;
    using ActionRef = runtime::Ref<lumen::LumActionDigital>;

#define CONTROLS_FIELD(field, name, prop, control, state) ActionRef field;
    CONTROLS_ACTIONS(CONTROLS_FIELD)
#undef CONTROLS_FIELD

    // Action name to action, the 28 of them; a string map so scripts can walk it.
    runtime::Dynamic byName;
    std::vector<int32_t> gamepadsAdded;
    KeyboardScheme keyboardScheme;

    explicit Controls(std::string name = "", KeyboardScheme scheme = KeyboardScheme::none());

#define CONTROLS_GETTER(field, name, prop, control, state) \
    bool get_##prop() { return field->check() || (state == 2 && leavesBy(Control::control) && playerPressed(Control::control)); }
    CONTROLS_ACTIONS(CONTROLS_GETTER)
#undef CONTROLS_GETTER

    // The player's way out: the pause and back controls of player one answer the keys the
    // player bound as the window reported them, whatever script code did to the keyboard, to
    // its keys' states or to these actions.
    static bool leavesBy(Control control) { return control == Control::PAUSE || control == Control::BACK; }
    // Whether the control was pressed in this step: its action, or, for player one, a key the
    // player bound for it whose press the keyboard or the action missed (a script switched the
    // keyboard off, reset it, cleared its keys or took the key from the action). The menus the
    // game opens for leaving (the pause menu, the game-over screen) read their keys so.
    bool playerPressed(Control control) const;

    bool checkByName(const std::string& name);
    Action* getActionFromControl(Control control) const;
    // Calls fn(action, input state) for each action of the control, held first.
    template <class Fn>
    void forEachBound(Control control, Fn&& fn) const {
        const auto row = actionsOf(control);
        for (int i = 0; i < row.count; ++i) fn(row.actions[i], row.states[i]);
    }

    std::string getDialogueName(const Action* action) const;
    std::string getDialogueNameFromToken(const std::string& token) const;
    std::vector<int32_t> getInputsFor(Control control, Device device, std::vector<int32_t> list = {}) const;

    void bindKeys(Control control, const std::vector<int32_t>& keys);
    void bindButtons(Control control, int32_t id, const std::vector<int32_t>& buttons);
    void unbindKeys(Control control, const std::vector<int32_t>& keys);
    void unbindButtons(Control control, int32_t id, const std::vector<int32_t>& buttons);
    void replaceBinding(Control control, Device device, std::optional<int32_t> toAdd,
                        std::optional<int32_t> toRemove);

    void addGamepad(int32_t id, const GamepadBindings& buttonMap);
    void addGamepadLiteral(int32_t id, const GamepadBindings& buttonMap);
    void addDefaultGamepad(int32_t id);
    void removeGamepad(int32_t id = -1);
    void removeKeyboard();
    void removeDevice(Device device);

    void copyFrom(const Controls& other, std::optional<Device> device = std::nullopt);
    void copyTo(Controls& other, std::optional<Device> device = std::nullopt) const;
    void mergeKeyboardScheme(KeyboardScheme scheme);
    void setKeyboardScheme(KeyboardScheme scheme, bool reset = true);
    void update() override;

    // Script code gives player one and two only controls that keep a key for every control, as
    // the methods that change the bindings keep one: raises "<Class>.<member>: ... would be
    // left with no key" for a set (or none) that would not.
    static void checkKeepsAKeyEach(const Controls* next, const runtime::ClassInfo* cls, const char* member);

    // An action manager registered with the engine's inputs (it holds no set).
    static void init();
    static void addKeys(Action* action, const std::vector<int32_t>& keys, int32_t state);
    static void removeKeys(Action* action, const std::vector<int32_t>& keys);
    static void addButtons(Action* action, const std::vector<int32_t>& buttons, int32_t state, int32_t id);
    static void removeButtons(Action* action, int32_t id, const std::vector<int32_t>& buttons);
    static bool isDevice(const lumen::LumActionInput* input, Device device);
    static bool isGamepad(const lumen::LumActionInput* input, int32_t id);

    // The default gamepad layout, in binding order.
    static const GamepadBindings& defaultGamepadBindings();

private:
    struct Row {
        Action* actions[3];
        int32_t states[3];
        int count;
    };
    Row actionsOf(Control control) const;
};
