#include "lumen/system/frontEnds/InputFrontEnd.hpp"

#include <string_view>

#include "lumen/LumG.hpp"
#include "lumen/input/ILumInputManager.hpp"
#include "lumen/input/actions/LumActionManager.hpp"
#include "lumen/input/gamepad/LumGamepadManager.hpp"
#include "lumen/input/keyboard/LumKeyboard.hpp"
#include "lumen/input/keyboard/LumPlayerKeys.hpp"
#include "lumen/input/mouse/LumMouse.hpp"
#include "lumen/input/touch/LumTouchManager.hpp"
#include "lumen/system/KeptForScreen.hpp"
#include "runtime/ClassBuilder.hpp"
#include "runtime/ScriptEnds.hpp"

namespace lumen {

namespace {

// The class name without its package; empty for an object of no registered class.
std::string_view simpleClassName(const runtime::Object* o) {
    const runtime::ClassInfo* c = o ? o->classInfo() : nullptr;
    if (!c) return {};
    std::string_view name = c->name();
    size_t dot = name.rfind('.');
    return dot == std::string_view::npos ? name : name.substr(dot + 1);
}

}  // namespace

InputFrontEnd::InputFrontEnd() = default;
InputFrontEnd::~InputFrontEnd() = default;

void InputFrontEnd::addInput(runtime::Object* object, ILumInputManager* input) {
    if (!object || !input) return;  // the list never holds null
    const std::string_view name = simpleClassName(object);
    for (const Entry& e : list)
        if (simpleClassName(e.object.get()) == name) return;
    list.push_back(Entry{runtime::Ref<runtime::Object>(object), input});
}

bool InputFrontEnd::replaceInput(const ILumInputManager* oldInput, runtime::Object* object, ILumInputManager* input) {
    if (!object || !input) return false;
    int32_t index = indexOf(oldInput);
    if (index < 0) return false;
    list[size_t(index)] = Entry{runtime::Ref<runtime::Object>(object), input};
    return true;
}

int32_t InputFrontEnd::indexOf(const ILumInputManager* input) const {
    for (size_t i = 0; i < list.size(); ++i)
        if (list[i].input == input) return static_cast<int32_t>(i);
    return -1;
}

// The walks read the length anew before each call: a manager may change the list.
void InputFrontEnd::reset() {
    for (size_t i = 0; i < list.size(); ++i) list[i].input->reset();
}

void InputFrontEnd::update() {
    for (size_t i = 0; i < list.size(); ++i) list[i].input->update();
}

void InputFrontEnd::onFocus() {
    for (size_t i = 0; i < list.size(); ++i) list[i].input->onFocus();
}

void InputFrontEnd::onFocusLost() {
    for (size_t i = 0; i < list.size(); ++i) list[i].input->onFocusLost();
}

void InputFrontEnd::onStateSwitch() {
    // A press that opened a screen is not the new screen's too: the player's own keys start
    // afresh with it, as the engine switches (a script's call is not a switch).
    if (!LumG::scriptChangesNow()) LumPlayerKeys::reset();
    if (resetOnStateSwitch) reset();
}

void InputFrontEnd::destroy() {
    // The destroyed managers stay listed.
    for (size_t i = 0; i < list.size(); ++i) list[i].input->destroy();
}

}  // namespace lumen

namespace {

using lumen::ILumInputManager;
using lumen::InputFrontEnd;
using runtime::Dynamic;

runtime::Dynamic listToDynamic(const InputFrontEnd& f) {
    std::vector<Dynamic> items;
    items.reserve(f.list.size());
    for (const InputFrontEnd::Entry& e : f.list) items.push_back(Dynamic::instance(e.object.get()));
    return Dynamic::array(std::move(items));
}

// Entries that are not input managers are dropped: the list never holds null.
// The game's own inputs stay listed: without them no key reaches the game again.
void listFromDynamic(InputFrontEnd& f, const Dynamic& v) {
    std::vector<InputFrontEnd::Entry> entries;
    if (v.isArray())
        for (const Dynamic& item : v.arr().items)
            if (auto* input = dynamic_cast<ILumInputManager*>(item.object()))
                entries.push_back(InputFrontEnd::Entry{runtime::Ref<runtime::Object>(item.object()), input});
    std::vector<const runtime::Object*> held, kept;
    for (const InputFrontEnd::Entry& e : f.list) held.push_back(e.object.get());
    for (const InputFrontEnd::Entry& e : entries) kept.push_back(e.object.get());
    runtime::refuseDroppingGameObjects(&f, "list", held, kept);
    f.list = std::move(entries);
}

// add_<package>_<Class>: the argument must be of that class; anything else is refused.
template <class T>
std::function<Dynamic(InputFrontEnd&, runtime::Args)> typedAdd() {
    return [](InputFrontEnd& f, runtime::Args a) -> Dynamic {
        T* input = a.empty() ? nullptr : a[0].as<T>();
        if (input) f.add(input);
        return a.empty() ? Dynamic() : a[0];
    };
}

}  // namespace

RT_REFLECT(InputFrontEnd, "lumen.system.frontEnds.InputFrontEnd", void) {
    InputFrontEnd::staticClass().setOneOfAKind();  // LumG's own, made once as the game starts
    b.field("list", [](InputFrontEnd& f) { return listToDynamic(f); },
            [](InputFrontEnd& f, const Dynamic& v) { listFromDynamic(f, v); })
        .field("resetOnStateSwitch", &InputFrontEnd::resetOnStateSwitch)
        .rawMethod("add_lumen_input_keyboard_LumKeyboard", typedAdd<lumen::LumKeyboard>())
        .rawMethod("add_lumen_input_mouse_LumMouse", typedAdd<lumen::LumMouse>())
        .rawMethod("add_lumen_input_touch_LumTouchManager", typedAdd<lumen::LumTouchManager>())
        .rawMethod("add_lumen_input_gamepad_LumGamepadManager", typedAdd<lumen::LumGamepadManager>())
        .rawMethod("add_lumen_input_actions_LumActionManager", typedAdd<lumen::LumActionManager>())
        .rawMethod("replace_lumen_input_mouse_LumMouse",
                   [](InputFrontEnd& f, runtime::Args a) -> Dynamic {
                       lumen::LumMouse* oldMouse = a.size() > 0 ? a[0].as<lumen::LumMouse>() : nullptr;
                       lumen::LumMouse* newMouse = a.size() > 1 ? a[1].as<lumen::LumMouse>() : nullptr;
                       if (!oldMouse || !newMouse) return Dynamic();
                       runtime::refuseEndingGameObjects(&f, "replace", oldMouse);  // the game's pointer stays listed
                       return Dynamic::instance(f.replace(oldMouse, newMouse));
                   })
        .method("reset", &InputFrontEnd::reset)
        .method("update", &InputFrontEnd::update)
        .method("onFocus", &InputFrontEnd::onFocus)
        .method("onFocusLost", &InputFrontEnd::onFocusLost)
        .method("onStateSwitch", &InputFrontEnd::onStateSwitch)
        .method("destroy", &InputFrontEnd::destroy);
    lumen::keepFieldForScreen(InputFrontEnd::staticClass(), "resetOnStateSwitch", &InputFrontEnd::resetOnStateSwitch);
}
