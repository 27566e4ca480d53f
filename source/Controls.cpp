/*
 * Holds a player's input actions as one set, binds keyboard keys and gamepad buttons to them, and
 * offers the set to scripts. A control stands for one action or for three (held, pressed,
 * released), and the binding calls go over all of a control's actions, so that one key serves each
 * phase. Keyboard schemes lay whole key layouts, Solo from the saved settings and Duo from fixed
 * keys, and copyFrom merges another set's inputs by action name. The plain C++ methods remove
 * whatever they are told to; the script entries first check that a player's own set keeps its
 * keys, and throw before anything has changed.
 */
#include "source/Controls.hpp"

#include <algorithm>

#include "lumen/LumG.hpp"
#include "lumen/input/actions/ActionReflect.hpp"
#include "lumen/input/actions/LumActionInput.hpp"
#include "lumen/input/actions/LumActionManager.hpp"
#include "lumen/input/gamepad/LumGamepadInputID.hpp"
#include "lumen/input/LumInput.hpp"
#include "lumen/input/keyboard/LumKey.hpp"
#include "lumen/input/keyboard/LumKeyboard.hpp"
#include "lumen/input/keyboard/LumPlayerKeys.hpp"
#include "lumen/system/frontEnds/InputFrontEnd.hpp"
#include "lumen/util/LumScriptArgs.hpp"
#include "runtime/Exception.hpp"
#include "runtime/Reflect.hpp"
#include "source/ClientPrefs.hpp"
#include "source/ControlsReflect.hpp"
#include "source/PlayerSettings.hpp"

using lumen::LumActionInput;
using lumen::LumInputDevice;
using lumen::LumKey;
using runtime::Dynamic;

namespace {

bool contains(const std::vector<int32_t>& list, int32_t code) {
    return std::find(list.begin(), list.end(), code) != list.end();
}

// The order must be that of the Control enumeration, because an index into this table is cast to
// Control and back. A swapped pair would make scripts and dialogue names reach the wrong control.
const char* const kControlNames[kControlCount] = {"UI_UP",      "UI_LEFT",   "UI_RIGHT", "UI_DOWN",
                                                  "NOTE_UP",    "NOTE_LEFT", "NOTE_RIGHT", "NOTE_DOWN",
                                                  "RESET",      "ACCEPT",    "BACK",     "PAUSE"};

}  // namespace

// ---- enumerations and lists ----

const runtime::EnumInfo* controlEnum() {
    // The enumeration is defined once, on the first call, and later calls return the same pointer.
    // enumIndexOf relies on that, since it compares types by address.
    static const runtime::EnumInfo* info = [] {
        std::vector<runtime::EnumConstructor> ctors;
        for (const char* n : kControlNames) ctors.push_back({n, 0});
        return runtime::registry::defineEnum("Control", std::move(ctors));
    }();
    return info;
}
const runtime::EnumInfo* keyboardSchemeEnum() {
    // The number beside each name is how many arguments the value carries; Duo has one, its choice
    // of letters. The order must match KeyboardScheme::Kind, as the index is cast to it.
    static const runtime::EnumInfo* info =
        runtime::registry::defineEnum("KeyboardScheme", {{"Solo", 0}, {"Duo", 1}, {"None", 0}, {"Custom", 0}});
    return info;
}
const runtime::EnumInfo* deviceEnum() {
    // Gamepad carries its id as the argument. The order must match Device::Kind for the same cast.
    static const runtime::EnumInfo* info = runtime::registry::defineEnum("Device", {{"Keys", 0}, {"Gamepad", 1}});
    return info;
}

// Anything that is not a list gives an empty result instead of an error, so a script that passes
// null for its keys binds or removes nothing.
std::vector<int32_t> intListOf(const Dynamic& d) {
    std::vector<int32_t> out;
    if (d.isArray() || d.isList()) {
        out.reserve(d.arr().items.size());
        for (const Dynamic& v : d.arr().items) out.push_back(v.toInt());
    }
    return out;
}
Dynamic intListValue(const std::vector<int32_t>& list) {
    std::vector<Dynamic> items(list.begin(), list.end());
    return Dynamic::array(std::move(items));
}

namespace {
int enumIndexOf(const Dynamic& d, const runtime::EnumInfo* type) {
    // Checking the type and not just the index stops a value of another enumeration, whose index
    // might fit, from being cast to a control or device.
    if (!d.isEnumValue() || d.enumData().type != type)
        throw runtime::Exception(Dynamic("Expected a value of " + type->name() + ", got " + d.toString()));
    return d.enumData().index;
}
}  // namespace

Control runtime::Conv<Control>::from(const Dynamic& d) {
    return static_cast<Control>(enumIndexOf(d, controlEnum()));
}
KeyboardScheme runtime::Conv<KeyboardScheme>::from(const Dynamic& d) {
    const int index = enumIndexOf(d, keyboardSchemeEnum());
    KeyboardScheme s{static_cast<KeyboardScheme::Kind>(index), false};
    // A Duo value without its argument keeps letters false, which is the arrow-key half.
    if (s.kind == KeyboardScheme::Duo && !d.enumData().args.empty()) s.letters = d.enumData().args[0].toBool();
    return s;
}
Dynamic runtime::Conv<KeyboardScheme>::to(const KeyboardScheme& s) {
    // Duo is the one scheme with an argument, so it is built with create to keep the letters flag
    // through a round trip; the others are plain values.
    if (s.kind == KeyboardScheme::Duo) return keyboardSchemeEnum()->create(KeyboardScheme::Duo, {Dynamic(s.letters)});
    return keyboardSchemeEnum()->value(s.kind);
}
Device runtime::Conv<Device>::from(const Dynamic& d) {
    const int index = enumIndexOf(d, deviceEnum());
    Device v{static_cast<Device::Kind>(index), 0};
    // A Gamepad value without an argument means pad 0.
    if (v.kind == Device::Gamepad && !d.enumData().args.empty()) v.id = d.enumData().args[0].toInt();
    return v;
}
Dynamic runtime::Conv<Device>::to(const Device& v) {
    if (v.kind == Device::Gamepad) return deviceEnum()->create(Device::Gamepad, {Dynamic(v.id)});
    return deviceEnum()->value(Device::Keys);
}

// ---- the set ----

Controls::Controls(std::string name, KeyboardScheme scheme) : lumen::LumActionSet(std::move(name)) {
// CONTROLS_ACTIONS applies the macro to each row of the action list, and the same list drives the
// adding below and the reflection further down. A new row is therefore made, added and reflected
// without edits there, but it still needs its place in actionsOf before a control can reach it.
#define CONTROLS_MAKE(field, actionName, prop, control, state) field = runtime::make<Action>(actionName);
    CONTROLS_ACTIONS(CONTROLS_MAKE)
#undef CONTROLS_MAKE
    byName = Dynamic::stringMap();
    keyboardScheme = KeyboardScheme::none();
// The actions have to be added before the loop that fills byName, because that loop reads
// digitalActions.
#define CONTROLS_ADD(field, actionName, prop, control, state) add(field.get());
    CONTROLS_ACTIONS(CONTROLS_ADD)
#undef CONTROLS_ADD
    for (const auto& action : digitalActions) byName.smap().items[action->name.value_or(std::string())] = Dynamic(action);
    // This comes last because binding needs the actions to exist. Nothing is bound yet, so there
    // is no keyboard to reset.
    setKeyboardScheme(scheme, false);
}

// Pairs each action of a control with the input state it is bound for, and gives the number of
// slots in use. The held action goes first, which getActionFromControl depends on.
Controls::Row Controls::actionsOf(Control control) const {
    using Ctl = Control;
    auto three = [](Action* held, Action* press, Action* release) {
        return Row{{held, press, release}, {1, 2, -1}, 3};
    };
    // Controls with a single action use the state that the press action has in the rows of three.
    auto one = [](Action* a) { return Row{{a, nullptr, nullptr}, {2, 0, 0}, 1}; };
    switch (control) {
        case Ctl::UI_UP: return three(_ui_up.get(), _ui_upP.get(), _ui_upR.get());
        case Ctl::UI_LEFT: return three(_ui_left.get(), _ui_leftP.get(), _ui_leftR.get());
        case Ctl::UI_RIGHT: return three(_ui_right.get(), _ui_rightP.get(), _ui_rightR.get());
        case Ctl::UI_DOWN: return three(_ui_down.get(), _ui_downP.get(), _ui_downR.get());
        case Ctl::NOTE_UP: return three(_note_up.get(), _note_upP.get(), _note_upR.get());
        case Ctl::NOTE_LEFT: return three(_note_left.get(), _note_leftP.get(), _note_leftR.get());
        case Ctl::NOTE_RIGHT: return three(_note_right.get(), _note_rightP.get(), _note_rightR.get());
        case Ctl::NOTE_DOWN: return three(_note_down.get(), _note_downP.get(), _note_downR.get());
        case Ctl::RESET: return one(_reset.get());
        case Ctl::ACCEPT: return one(_accept.get());
        case Ctl::BACK: return one(_back.get());
        case Ctl::PAUSE: return one(_pause.get());
    }
    // Reached only by a number outside the enumeration, cast to Control. The row has no actions,
    // so getActionFromControl then gives null.
    return Row{{nullptr, nullptr, nullptr}, {0, 0, 0}, 0};
}

bool Controls::checkByName(const std::string& name) {
    auto& items = byName.smap().items;
    auto it = items.find(name);
    Action* action = it == items.end() ? nullptr : it->second.as<Action>();
    return action && action->check();  // a name of no action reads false
}

// Slot 0 is the held action, or the sole action of a control that has one. As long as keys are
// bound through the control and not on single actions, its inputs speak for all phases.
Controls::Action* Controls::getActionFromControl(Control control) const { return actionsOf(control).actions[0]; }

// Names the first input alone, however many are bound: a keyboard key in square brackets, a
// gamepad button in round ones.
std::string Controls::getDialogueName(const Action* action) const {
    const LumActionInput* input = action ? action->inputs.front().get() : nullptr;
    if (!input) return "null";  // nothing bound: no name to show
    switch (input->device) {
        case LumInputDevice::KEYBOARD: {
            auto name = LumKey::toString(input->inputID);
            // A code without a name is shown as [null], so the text keeps its shape.
            return "[" + name.value_or("null") + "]";
        }
        case LumInputDevice::GAMEPAD: {
            auto name = lumen::LumGamepadInputID::toString(input->inputID);
            return "(" + name.value_or("null") + ")";
        }
        default:
            // Other devices have no bracket style here, so they are refused instead of being shown
            // in a misleading form.
            throw runtime::Exception(Dynamic(std::string("unhandled device: ") + lumen::nameOf(input->device)));
    }
}

std::string Controls::getDialogueNameFromToken(const std::string& token) const {
    std::string upper = token;
    // The table's names are in capitals, so "accept" and "Accept" both find ACCEPT. The cast
    // matters because toupper is undefined for negative char values, which bytes outside ASCII can
    // be.
    for (char& c : upper) c = char(std::toupper(static_cast<unsigned char>(c)));
    for (int i = 0; i < kControlCount; ++i)
        if (upper == kControlNames[i]) return getDialogueName(getActionFromControl(static_cast<Control>(i)));
    throw runtime::Exception(Dynamic("No control named " + token));
}

// Looks at the control's first action only, so a key bound in three phases is listed once. The
// list is taken by value, extended and returned, which lets a caller collect several controls by
// passing the result on. The control must be a real enumeration value, since the action is used
// without a null check.
std::vector<int32_t> Controls::getInputsFor(Control control, Device device, std::vector<int32_t> list) const {
    const Action* held = getActionFromControl(control);
    for (const auto& input : held->inputs) {
        if (!input) continue;
        if (device.kind == Device::Keys) {
            if (input->device == LumInputDevice::KEYBOARD) list.push_back(input->inputID);
        } else if (input->deviceID == device.id) {
            list.push_back(input->inputID);
        }
    }
    return list;
}

// ---- binding ----

void Controls::addKeys(Action* action, const std::vector<int32_t>& keys, int32_t state) {
    for (int32_t key : keys)
        if (key != LumKey::NONE) action->addKey(key, state);
}

void Controls::removeKeys(Action* action, const std::vector<int32_t>& keys) {
    // Goes from the end so that a removal does not shift the inputs still to be visited. The test
    // runs before the decrement, so the unsigned index stops at 0 without wrapping: three inputs
    // are visited as 2, 1, 0.
    for (size_t i = action->inputs.size(); i-- > 0;) {
        LumActionInput* input = action->inputs[i].get();
        if (input && input->device == LumInputDevice::KEYBOARD && contains(keys, input->inputID)) action->remove(input);
    }
}

void Controls::addButtons(Action* action, const std::vector<int32_t>& buttons, int32_t state, int32_t id) {
    for (int32_t button : buttons) action->addGamepad(button, state, id);
}

void Controls::removeButtons(Action* action, int32_t id, const std::vector<int32_t>& buttons) {
    for (size_t i = action->inputs.size(); i-- > 0;) {
        LumActionInput* input = action->inputs[i].get();
        // The id test goes through isGamepad, so -1 takes the buttons off whichever pad they
        // belong to.
        if (input && isGamepad(input, id) && contains(buttons, input->inputID)) action->remove(input);
    }
}

bool Controls::isGamepad(const LumActionInput* input, int32_t id) {
    // An id of -1 matches any gamepad; 0 matches the pad numbered 0 and no other.
    return input->device == LumInputDevice::GAMEPAD && (id == -1 || input->deviceID == id);
}

bool Controls::isDevice(const LumActionInput* input, Device device) {
    if (device.kind == Device::Keys) return input->device == LumInputDevice::KEYBOARD;
    return isGamepad(input, device.id);
}

void Controls::bindKeys(Control control, const std::vector<int32_t>& keys) {
    // The lambda may run for several actions. The copy keeps the keys the same for all of them,
    // even if the caller's list changes while binding goes on.
    const std::vector<int32_t> copy = keys;
    forEachBound(control, [&](Action* action, int32_t state) { addKeys(action, copy, state); });
}

void Controls::bindButtons(Control control, int32_t id, const std::vector<int32_t>& buttons) {
    forEachBound(control, [&](Action* action, int32_t state) { addButtons(action, buttons, state, id); });
}

void Controls::unbindKeys(Control control, const std::vector<int32_t>& keys) {
    // Copied for the same reason as in bindKeys: each phase must lose the same keys, or a control
    // could go on reporting a release for a key it no longer holds.
    const std::vector<int32_t> copy = keys;
    forEachBound(control, [&](Action* action, int32_t) { removeKeys(action, copy); });
}

void Controls::unbindButtons(Control control, int32_t id, const std::vector<int32_t>& buttons) {
    forEachBound(control, [&](Action* action, int32_t) { removeButtons(action, id, buttons); });
}

void Controls::replaceBinding(Control control, Device device, std::optional<int32_t> toAdd,
                              std::optional<int32_t> toRemove) {
    // Covers two equal codes and two absent ones. Without it, an unchanged key would be taken off
    // and bound again.
    if (toAdd == toRemove) return;
    if (device.kind == Device::Keys) {
        // Either side may be absent: with only toAdd this is a plain bind, with only toRemove a
        // plain unbind.
        if (toRemove) unbindKeys(control, {*toRemove});
        if (toAdd) bindKeys(control, {*toAdd});
    } else {
        if (toRemove) unbindButtons(control, device.id, {*toRemove});
        if (toAdd) bindButtons(control, device.id, {*toAdd});
    }
}

void Controls::addGamepad(int32_t id, const GamepadBindings& buttonMap) {
    // The id is recorded even when the map is empty, and copyFrom later hands the recorded ids on
    // to other sets.
    gamepadsAdded.push_back(id);
    for (const auto& [control, buttons] : buttonMap) bindButtons(control, id, buttons);
}

void Controls::addGamepadLiteral(int32_t id, const GamepadBindings& buttonMap) { addGamepad(id, buttonMap); }

const GamepadBindings& Controls::defaultGamepadBindings() {
    using ID = lumen::LumGamepadInputID;
    // Buttons repeat on purpose across rows: B is both BACK and NOTE_RIGHT, and START both ACCEPT
    // and PAUSE. One press therefore sets off several controls, and the screen decides which it
    // reads. The table is built on first use and lives until the program ends, so handing out a
    // reference is fine.
    static const GamepadBindings table = {
        {Control::ACCEPT, {ID::A, ID::START}},
        {Control::BACK, {ID::B}},
        {Control::UI_UP, {ID::DPAD_UP, ID::LEFT_STICK_DIGITAL_UP}},
        {Control::UI_DOWN, {ID::DPAD_DOWN, ID::LEFT_STICK_DIGITAL_DOWN}},
        {Control::UI_LEFT, {ID::DPAD_LEFT, ID::LEFT_STICK_DIGITAL_LEFT}},
        {Control::UI_RIGHT, {ID::DPAD_RIGHT, ID::LEFT_STICK_DIGITAL_RIGHT}},
        {Control::NOTE_UP, {ID::DPAD_UP, ID::LEFT_STICK_DIGITAL_UP, ID::RIGHT_STICK_DIGITAL_UP, ID::Y}},
        {Control::NOTE_DOWN, {ID::DPAD_DOWN, ID::LEFT_STICK_DIGITAL_DOWN, ID::RIGHT_STICK_DIGITAL_DOWN, ID::A}},
        {Control::NOTE_LEFT, {ID::DPAD_LEFT, ID::LEFT_STICK_DIGITAL_LEFT, ID::RIGHT_STICK_DIGITAL_LEFT, ID::X}},
        {Control::NOTE_RIGHT, {ID::DPAD_RIGHT, ID::LEFT_STICK_DIGITAL_RIGHT, ID::RIGHT_STICK_DIGITAL_RIGHT, ID::B}},
        {Control::PAUSE, {ID::START}},
        {Control::RESET, {ID::LEFT_STICK_CLICK}},
    };
    return table;
}

void Controls::addDefaultGamepad(int32_t id) { addGamepad(id, defaultGamepadBindings()); }

void Controls::removeGamepad(int32_t id) {
    // Goes over the set's actions directly and not by control, so it also finds buttons that were
    // added to a single action. The input is held in a local handle while it is being removed.
    for (const auto& action : digitalActions)
        for (size_t i = action ? action->inputs.size() : 0; i-- > 0;)
            if (auto input = action->inputs[i]; input && isGamepad(input.get(), id)) action->remove(input.get());
    // An id that was never recorded is no error; the inputs are still removed and the list stays
    // as it is.
    auto it = std::find(gamepadsAdded.begin(), gamepadsAdded.end(), id);
    if (it != gamepadsAdded.end()) gamepadsAdded.erase(it);
}

void Controls::removeKeyboard() {
    // Leaves keyboardScheme untouched, so a caller that wants the field to follow goes through
    // setKeyboardScheme.
    for (const auto& action : digitalActions)
        for (size_t i = action ? action->inputs.size() : 0; i-- > 0;)
            if (auto input = action->inputs[i]; input && input->device == LumInputDevice::KEYBOARD)
                action->remove(input.get());
}

void Controls::removeDevice(Device device) {
    // Going through the scheme, and not straight to removeKeyboard, also sets keyboardScheme to
    // none.
    if (device.kind == Device::Keys) setKeyboardScheme(KeyboardScheme::none());
    else removeGamepad(device.id);
}

// ---- copying and schemes ----

void Controls::copyFrom(const Controls& other, std::optional<Device> device) {
    // Actions are paired by name, and a name found in only one of the sets is passed over. Inputs
    // are added to what is already bound here, so this merges and does not replace. The other
    // set's own input object is passed to add, not a clone made here.
    auto& mine = byName.smap().items;
    for (const auto& [name, value] : other.byName.smap().items) {
        const Action* from = value.as<Action>();
        auto it = mine.find(name);
        Action* to = it == mine.end() ? nullptr : it->second.as<Action>();
        if (!from || !to) continue;
        for (const auto& input : from->inputs)
            if (input && (!device || isDevice(input.get(), *device))) to->add(input.get());
    }
    // A full copy also takes over the other set's pad ids, leaving out those already listed. A
    // copy of the keyboard alone merges the scheme and leaves the pads.
    if (!device) {
        for (int32_t id : other.gamepadsAdded)
            if (std::find(gamepadsAdded.begin(), gamepadsAdded.end(), id) == gamepadsAdded.end())
                gamepadsAdded.push_back(id);
        mergeKeyboardScheme(other.keyboardScheme);
    } else if (device->kind == Device::Keys) {
        mergeKeyboardScheme(other.keyboardScheme);
    } else {
        gamepadsAdded.push_back(device->id);
    }
}

void Controls::copyTo(Controls& other, std::optional<Device> device) const { other.copyFrom(*this, device); }

void Controls::mergeKeyboardScheme(KeyboardScheme scheme) {
    if (scheme.kind == KeyboardScheme::None) return;
    // Only the label changes here; no key is bound. None merged with Solo becomes Solo, but once a
    // scheme is set, merging any scheme other than None gives Custom, even the same one: Solo with
    // Solo is Custom.
    keyboardScheme = keyboardScheme.kind == KeyboardScheme::None ? scheme : KeyboardScheme::custom();
}

namespace {
// Each control and the settings' key-table entry the player binds it with.
using C = Control;
// Both the Solo scheme and playerPressed read this table. A control without a row would get no key
// from Solo, and playerPressed would have nothing but its action to go by.
constexpr std::pair<C, const char*> kSettingsKeys[] = {
    {C::UI_UP, "ui_up"},         {C::UI_DOWN, "ui_down"},       {C::UI_LEFT, "ui_left"},
    {C::UI_RIGHT, "ui_right"},   {C::NOTE_UP, "note_up"},       {C::NOTE_DOWN, "note_down"},
    {C::NOTE_LEFT, "note_left"}, {C::NOTE_RIGHT, "note_right"}, {C::ACCEPT, "accept"},
    {C::BACK, "back"},           {C::PAUSE, "pause"},           {C::RESET, "reset"}};
}  // namespace

bool Controls::playerPressed(Control control) const {
    bool pressed = false;
    forEachBound(control, [&](Action* action, int32_t state) {
        // Only the press phase counts; a held or released action must not read as a new press.
        if (state == lumen::LumInputStatus::JUST_PRESSED && action) pressed = pressed || action->check();
    });
    // The second look is for the first player's set alone, as the settings' keys are compared with
    // that set. With no key newly down there is nothing to look for, and the action's answer is
    // returned as it is.
    if (pressed || !lumen::LumPlayerKeys::anyJustPressed() || !PlayerSettings::player1 ||
        PlayerSettings::player1->controls.get() != this)
        return pressed;
    // A key the player bound counts where the keyboard missed its press or the action lost the
    // key: what a script did. Otherwise the action's answer stands, as the screens expect it.
    const std::vector<int32_t> actionKeys = getInputsFor(control, Device::keys());
    for (const auto& [each, bind] : kSettingsKeys) {
        if (each != control) continue;
        for (int32_t key : ClientPrefs::playersKeyList(bind)) {
            if (!lumen::LumPlayerKeys::anyJustPressed({key})) continue;
            // Without a keyboard object the key counts as unseen, so the player's press is
            // accepted below.
            const bool seen = lumen::LumG::keys && lumen::LumG::keys->checkStatus(key, lumen::LumInputStatus::JUST_PRESSED);
            // A key that the keyboard saw and the action still holds does not count here: the
            // action has already answered no, and that answer stands. A key the action has lost,
            // or one the keyboard missed, gives true.
            if (!seen || !contains(actionKeys, key)) return true;
        }
    }
    return false;
}

void Controls::setKeyboardScheme(KeyboardScheme scheme, bool reset) {
    // The removal must come before the binding below, or it would wipe the new keys. Without
    // reset, the new keys join those already bound.
    if (reset) removeKeyboard();
    keyboardScheme = scheme;
    switch (scheme.kind) {
        case KeyboardScheme::Solo: {
            // The settings are read at the moment of the call. Keys the player changes later reach
            // the actions only when the scheme is set again.
            for (const auto& [control, bind] : kSettingsKeys) bindKeys(control, ClientPrefs::keysFor(bind));
            break;
        }
        case KeyboardScheme::Duo:
            // The two halves share no key, so two sets can use one keyboard at once. Within a
            // half, the direction keys serve both menus and notes: W is UI_UP and NOTE_UP. A key
            // added to one half must stay out of the other.
            if (scheme.letters) {
                bindKeys(C::UI_UP, {LumKey::W});
                bindKeys(C::UI_DOWN, {LumKey::S});
                bindKeys(C::UI_LEFT, {LumKey::A});
                bindKeys(C::UI_RIGHT, {LumKey::D});
                bindKeys(C::NOTE_UP, {LumKey::W});
                bindKeys(C::NOTE_DOWN, {LumKey::S});
                bindKeys(C::NOTE_LEFT, {LumKey::A});
                bindKeys(C::NOTE_RIGHT, {LumKey::D});
                bindKeys(C::ACCEPT, {LumKey::G, LumKey::Z});
                bindKeys(C::BACK, {LumKey::H, LumKey::X});
                bindKeys(C::PAUSE, {LumKey::ONE});
                bindKeys(C::RESET, {LumKey::R});
            } else {
                bindKeys(C::UI_UP, {LumKey::UP});
                bindKeys(C::UI_DOWN, {LumKey::DOWN});
                bindKeys(C::UI_LEFT, {LumKey::LEFT});
                bindKeys(C::UI_RIGHT, {LumKey::RIGHT});
                bindKeys(C::NOTE_UP, {LumKey::UP});
                bindKeys(C::NOTE_DOWN, {LumKey::DOWN});
                bindKeys(C::NOTE_LEFT, {LumKey::LEFT});
                bindKeys(C::NOTE_RIGHT, {LumKey::RIGHT});
                bindKeys(C::ACCEPT, {LumKey::O});
                bindKeys(C::BACK, {LumKey::P});
                bindKeys(C::PAUSE, {LumKey::ENTER});
                bindKeys(C::RESET, {LumKey::BACKSPACE});
            }
            break;
        // Neither lays any keys. After a reset the set is left without a keyboard, and for Custom
        // the caller binds the keys itself.
        case KeyboardScheme::None:
        case KeyboardScheme::Custom:
            break;
    }
}

void Controls::update() { lumen::LumActionSet::update(); }

void Controls::init() {
    auto manager = runtime::make<lumen::LumActionManager>();
    // LumG::inputs has to exist before this runs, as it is used without a check.
    lumen::LumG::inputs->add(manager.get());
}

// ---- reflection ----

namespace {

// A map from Control values to lists of gamepad input ids, in the map's order.
GamepadBindings bindingsOf(const Dynamic& map) {
    GamepadBindings out;
    auto take = [&](const Dynamic& key, const Dynamic& value) {
        out.emplace_back(runtime::Conv<Control>::from(key), intListOf(value));
    };
    // Keys of an object map must be Control values, and any other value throws. Keys of an integer
    // map are taken as positions in the enumeration, so 0 is UI_UP. A map of another kind, or
    // null, gives no bindings.
    if (map.kind() == runtime::Kind::ObjectMap) {
        for (const auto& [key, value] : map.omap().items) take(key, value);
    } else if (map.kind() == runtime::Kind::IntMap) {
        for (const auto& [key, value] : map.imap().items) take(controlEnum()->value(key), value);
    }
    return out;
}

using lumen::scriptArg;
const Dynamic& arg(runtime::Args a, size_t i) { return scriptArg(a, i); }

// A script changes the player's own bindings only as the controls screen would: every control
// keeps a key, so no menu can become one the player cannot leave.
std::vector<const Controls*> playersControls() {
    // Gathered anew on each call because the players and their sets can change. The pointers are
    // borrowed, so they are for use within the check and not for keeping.
    std::vector<const Controls*> out;
    for (PlayerSettings* p : {PlayerSettings::player1.get(), PlayerSettings::player2.get()})
        if (p && p->controls) out.push_back(p->controls.get());
    return out;
}
bool playersOwn(const Controls& c) {
    // Compared by address: a separate set with the same bindings is not a player's own, and
    // scripts may strip it.
    for (const Controls* own : playersControls())
        if (own == &c) return true;
    return false;
}
[[noreturn]] void refuseUnbinding(const runtime::ClassInfo* cls, const char* method, const std::string& what) {
    // The message starts with the class and method the script called, so its writer can see which
    // call was refused.
    throw runtime::Exception(Dynamic(runtime::callLabel(cls, method) + ": " + what + " would be left with no key"));
}
[[noreturn]] void refuseUnbinding(const char* method, const std::string& what) {
    refuseUnbinding(&Controls::staticClass(), method, what);
}
void keepsAKey(const Controls& c, const char* method, Control control, const std::vector<int32_t>& removed) {
    if (!playersOwn(c)) return;
    // One remaining key is enough. With W and UP bound, removing W passes, while removing both
    // throws. It reads the bindings as they stand, so it must run before the removal. A control
    // that has no key to begin with is refused as well.
    for (int32_t key : c.getInputsFor(control, Device::keys()))
        if (!contains(removed, key)) return;
    refuseUnbinding(method, "the control " + runtime::Conv<Control>::to(control).toString());
}
void keepsTheKeyboard(const Controls& c, const char* method) {
    // Taking the whole keyboard away leaves no key by definition, so there is no need to look at
    // the bindings.
    if (playersOwn(c)) refuseUnbinding(method, "every control");
}
void actionKeepsAKey(const Controls::Action& action, const std::vector<int32_t>& removed) {
    // A script can hold an action without its set, so ownership is found by searching the actions
    // of both players. An action that belongs to neither may lose all its keys.
    bool ours = false;
    for (const Controls* own : playersControls())
        for (const auto& a : own->digitalActions) ours = ours || a.get() == &action;
    if (!ours) return;
    // Judged for this one action, since removeKeys does not touch the other phases of the same
    // control.
    for (const auto& input : action.inputs)
        if (input && input->device == LumInputDevice::KEYBOARD && !contains(removed, input->inputID)) return;
    refuseUnbinding("removeKeys", "the action " + action.name.value_or(std::string()));
}

}  // namespace

// Tests a whole set before it takes the place of another. A null set would leave no control with a
// key, so it is refused first. After that the controls are tried in the enumeration's order, and
// the first without a key is named in the error.
void Controls::checkKeepsAKeyEach(const Controls* next, const runtime::ClassInfo* cls, const char* member) {
    if (!next) refuseUnbinding(cls, member, "every control");
    for (int i = 0; i < kControlCount; ++i)
        if (next->getInputsFor(Control(i), Device::keys()).empty())
            refuseUnbinding(cls, member, "the control " + runtime::Conv<Control>::to(Control(i)).toString());
}

namespace {

// Null when the value is no action; the script entries below test for that before they use it.
Controls::Action* actionArg(const Dynamic& d) { return d.as<Controls::Action>(); }
const LumActionInput* inputArg(const Dynamic& d) {
    const auto* input = d.as<LumActionInput>();
    // Throws here because isDevice and isGamepad read the input's fields without a null check.
    if (!input) runtime::throwNullObject();
    return input;
}

}  // namespace

RT_REFLECT(Controls, "Controls", lumen::LumActionSet) {
    // These calls make sure the three enumerations are defined as soon as the class is reflected,
    // and not only when a value is first converted.
    controlEnum();
    keyboardSchemeEnum();
    deviceEnum();
    b.constructor<std::string, KeyboardScheme>(runtime::arg("name"),
                                               runtime::arg("scheme", keyboardSchemeEnum()->value(KeyboardScheme::None)));
// The parameter is called fld because the body calls b.field; a parameter named field would be
// replaced there too. Scripts can read the action objects but not swap them, which would leave
// byName and digitalActions pointing at the old ones.
#define CONTROLS_REFLECT_FIELD(fld, actionName, prop, control, state) b.field(#fld, &Controls::fld, runtime::readOnly);
    CONTROLS_ACTIONS(CONTROLS_REFLECT_FIELD)
#undef CONTROLS_REFLECT_FIELD
    b.field("byName", &Controls::byName)
        .field("gamepadsAdded", &Controls::gamepadsAdded)
        .field("keyboardScheme", &Controls::keyboardScheme);
// Each action's state can be read in two ways, as a property and through a get_ method, and both
// end in the same getter.
#define CONTROLS_REFLECT_PROP(field, actionName, prop, control, state) \
    b.property(#prop, &Controls::get_##prop).method("get_" #prop, &Controls::get_##prop);
    CONTROLS_ACTIONS(CONTROLS_REFLECT_PROP)
#undef CONTROLS_REFLECT_PROP
    b.method("checkByName", &Controls::checkByName, runtime::arg("name"))
        .method("getActionFromControl", &Controls::getActionFromControl, runtime::arg("control"))
        .rawMethod("forEachBound",
                   [](Controls& c, runtime::Args a) {
                       const Dynamic fn = arg(a, 1);
                       c.forEachBound(runtime::Conv<Control>::from(arg(a, 0)),
                                      [&](Controls::Action* action, int32_t state) {
                                          // The script's function receives the action and its
                                          // state, as the C++ lambdas do. What it returns is
                                          // dropped.
                                          const Dynamic args[2] = {Dynamic(action), Dynamic(state)};
                                          runtime::callFunction(fn, args);
                                      });
                       return Dynamic();
                   })
        .rawMethod("getDialogueName",
                   [](Controls& c, runtime::Args a) {
                       return Dynamic(c.getDialogueName(actionArg(arg(a, 0))));
                   })
        .method("getDialogueNameFromToken", &Controls::getDialogueNameFromToken, runtime::arg("token"))
        .rawMethod("getInputsFor",
                   [](Controls& c, runtime::Args a) {
                       // The ids are appended to the list the script gives, or to a new one for
                       // null, and that list is the result. An argument that is neither null nor a
                       // list comes back as it was, without the ids.
                       const Dynamic list = arg(a, 2).isNull() ? Dynamic::array() : arg(a, 2);
                       auto ids = c.getInputsFor(runtime::Conv<Control>::from(arg(a, 0)),
                                                 runtime::Conv<Device>::from(arg(a, 1)));
                       if (list.isArray() || list.isList())
                           for (int32_t id : ids) list.arr().items.push_back(Dynamic(id));
                       return list;
                   })
        .method("bindKeys", &Controls::bindKeys, runtime::arg("control"), runtime::arg("keys"))
        .method("bindButtons", &Controls::bindButtons, runtime::arg("control"), runtime::arg("id"),
                runtime::arg("buttons"))
        .rawMethod("unbindKeys",
                   [](Controls& c, runtime::Args a) {
                       const Control control = runtime::Conv<Control>::from(arg(a, 0));
                       const std::vector<int32_t> keys = intListOf(arg(a, 1));
                       // The check throws before unbindKeys runs, so a refused call leaves the
                       // bindings as they were.
                       keepsAKey(c, "unbindKeys", control, keys);
                       c.unbindKeys(control, keys);
                       return Dynamic();
                   })
        .method("unbindButtons", &Controls::unbindButtons, runtime::arg("control"), runtime::arg("id"),
                runtime::arg("buttons"))
        .rawMethod("replaceBinding",
                   [](Controls& c, runtime::Args a) {
                       const Control control = runtime::Conv<Control>::from(arg(a, 0));
                       const Device device = runtime::Conv<Device>::from(arg(a, 1));
                       std::optional<int32_t> toAdd, toRemove;
                       // Null means nothing to add or remove on that side.
                       if (!arg(a, 2).isNull()) toAdd = arg(a, 2).toInt();
                       if (!arg(a, 3).isNull()) toRemove = arg(a, 3).toInt();
                       // A replacement counts only if it is a real key. NONE is skipped when keys
                       // are added, and a code without a name is not taken for a key either, so in
                       // both cases the control is treated as losing one.
                       const bool addsAKey = toAdd && *toAdd != LumKey::NONE && LumKey::toString(*toAdd);
                       // Equal codes are left out because replaceBinding then does nothing.
                       // Swapping W for UP needs no check, while swapping W for NONE must leave
                       // another key on the control.
                       if (device.kind == Device::Keys && toRemove && toAdd != toRemove && !addsAKey)
                           keepsAKey(c, "replaceBinding", control, {*toRemove});
                       c.replaceBinding(control, device, toAdd, toRemove);
                       return Dynamic();
                   })
        .rawMethod("addGamepad",
                   [](Controls& c, runtime::Args a) {
                       c.addGamepad(arg(a, 0).toInt(), bindingsOf(arg(a, 1)));
                       return Dynamic();
                   })
        .rawMethod("addGamepadLiteral",
                   [](Controls& c, runtime::Args a) {
                       c.addGamepadLiteral(arg(a, 0).toInt(), bindingsOf(arg(a, 1)));
                       return Dynamic();
                   })
        .method("addDefaultGamepad", &Controls::addDefaultGamepad, runtime::arg("id"))
        .method("removeGamepad", &Controls::removeGamepad, runtime::arg("deviceID", -1))
        .rawMethod("removeKeyboard",
                   [](Controls& c, runtime::Args) {
                       keepsTheKeyboard(c, "removeKeyboard");
                       c.removeKeyboard();
                       return Dynamic();
                   })
        .rawMethod("removeDevice",
                   [](Controls& c, runtime::Args a) {
                       const Device device = runtime::Conv<Device>::from(arg(a, 0));
                       // Pads can be removed freely, because the rule is about keyboard keys.
                       if (device.kind == Device::Keys) keepsTheKeyboard(c, "removeDevice");
                       c.removeDevice(device);
                       return Dynamic();
                   })
        .rawMethod("copyFrom",
                   [](Controls& c, runtime::Args a) {
                       const Controls* other = arg(a, 0).as<Controls>();
                       if (!other) runtime::throwNullObject();
                       std::optional<Device> device;
                       if (!arg(a, 1).isNull()) device = runtime::Conv<Device>::from(arg(a, 1));
                       // Copying only adds inputs, so no control can lose a key and no check is
                       // made here.
                       c.copyFrom(*other, device);
                       return Dynamic();
                   })
        .rawMethod("copyTo",
                   [](Controls& c, runtime::Args a) {
                       Controls* other = arg(a, 0).as<Controls>();
                       if (!other) runtime::throwNullObject();
                       std::optional<Device> device;
                       if (!arg(a, 1).isNull()) device = runtime::Conv<Device>::from(arg(a, 1));
                       c.copyTo(*other, device);
                       return Dynamic();
                   })
        .method("mergeKeyboardScheme", &Controls::mergeKeyboardScheme, runtime::arg("scheme"))
        .rawMethod("setKeyboardScheme",
                   [](Controls& c, runtime::Args a) {
                       const KeyboardScheme scheme = runtime::Conv<KeyboardScheme>::from(arg(a, 0));
                       // A missing or null second argument counts as true, so a plain call
                       // replaces the keyboard layout.
                       const bool reset = arg(a, 1).isNull() || arg(a, 1).toBool();
                       const bool laysKeys = scheme.kind == KeyboardScheme::Solo || scheme.kind == KeyboardScheme::Duo;
                       // Solo and Duo bind keys again after the reset, so they pass. None and
                       // Custom would leave the set bare. Without a reset nothing is taken away,
                       // and any scheme is allowed.
                       if (reset && !laysKeys) keepsTheKeyboard(c, "setKeyboardScheme");
                       c.setKeyboardScheme(scheme, reset);
                       return Dynamic();
                   })
        .method("update", &Controls::update)
        .staticMethod("init", &Controls::init)
        .rawStaticMethod("addKeys",
                         [](runtime::Args a) {
                             Controls::Action* action = actionArg(arg(a, 0));
                             if (!action) runtime::throwNullObject();
                             Controls::addKeys(action, intListOf(arg(a, 1)),
                                               arg(a, 2).toInt());
                             return Dynamic();
                         })
        .rawStaticMethod("removeKeys",
                         [](runtime::Args a) {
                             Controls::Action* action = actionArg(arg(a, 0));
                             if (!action) runtime::throwNullObject();
                             // Runs before the removal and may throw, in which case the action
                             // keeps all its keys.
                             actionKeepsAKey(*action, intListOf(arg(a, 1)));
                             Controls::removeKeys(action, intListOf(arg(a, 1)));
                             return Dynamic();
                         })
        .rawStaticMethod("addButtons",
                         [](runtime::Args a) {
                             Controls::Action* action = actionArg(arg(a, 0));
                             if (!action) runtime::throwNullObject();
                             Controls::addButtons(action, intListOf(arg(a, 1)),
                                                  arg(a, 2).toInt(), arg(a, 3).toInt());
                             return Dynamic();
                         })
        .rawStaticMethod("removeButtons",
                         [](runtime::Args a) {
                             Controls::Action* action = actionArg(arg(a, 0));
                             if (!action) runtime::throwNullObject();
                             // The pad id comes before the button list here, whereas addButtons
                             // takes it last.
                             Controls::removeButtons(action, arg(a, 1).toInt(),
                                                     intListOf(arg(a, 2)));
                             return Dynamic();
                         })
        .rawStaticMethod("isDevice",
                         [](runtime::Args a) {
                             return Dynamic(Controls::isDevice(inputArg(arg(a, 0)),
                                                               runtime::Conv<Device>::from(arg(a, 1))));
                         })
        .rawStaticMethod("isGamepad", [](runtime::Args a) {
            // Without an id the question is whether the input belongs to any gamepad at all.
            return Dynamic(Controls::isGamepad(inputArg(arg(a, 0)), (arg(a, 1).isNull() ? -1 : arg(a, 1).toInt())));
        });
}
