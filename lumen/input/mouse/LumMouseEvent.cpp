/*
 * Passes static mouse registration calls on to one shared manager and publishes the same calls to
 * scripts. The C++ functions fetch the manager for each call and throw when it is null, so it has
 * to be assigned to globalManager first. Script calls arrive as loosely typed argument lists;
 * small helpers turn these into objects, callbacks, flags and button lists, filling in defaults
 * for what was left out. The resulting table of named calls takes the manager as a parameter,
 * which lets the static bindings here and the manager's own instance bindings share it.
 */
#include "lumen/input/mouse/LumMouseEvent.hpp"

#include "lumen/LumObject.hpp"
#include "lumen/LumSprite.hpp"
#include "lumen/input/InputCodes.hpp"
#include "lumen/input/mouse/LumMouseEventManager.hpp"
#include "lumen/input/mouse/MouseEventCalls.hpp"
#include "runtime/ClassBuilder.hpp"

namespace lumen {

// Starts null; until it is assigned, the static functions throw instead of silently dropping a
// registration.
runtime::Ref<LumMouseEventManager> LumMouseEvent::globalManager;

// Inside the initialiser list the names mean the parameters, so the sprite cast looks at the raw
// pointer passed in and gives null for null or for an object that is no sprite. An absent button
// list becomes {-1}, while a list that is present but empty stays empty and so matches no button.
// Click, double click, move and wheel have no parameters here and start out empty.
LumMouseEvent::LumMouseEvent(LumObject* object, LumMouseCallback onMouseDown, LumMouseCallback onMouseUp,
                             LumMouseCallback onMouseOver, LumMouseCallback onMouseOut, bool mouseChildren,
                             bool mouseEnabled, bool pixelPerfect, std::optional<std::vector<int32_t>> mouseButtons)
    : object(object),
      onMouseDown(std::move(onMouseDown)),
      onMouseUp(std::move(onMouseUp)),
      onMouseOver(std::move(onMouseOver)),
      onMouseOut(std::move(onMouseOut)),
      mouseChildren(mouseChildren),
      mouseEnabled(mouseEnabled),
      pixelPerfect(pixelPerfect),
      sprite(dynamic_cast<LumSprite*>(object)),
      mouseButtons(std::make_shared<std::vector<int32_t>>(mouseButtons ? std::move(*mouseButtons)
                                                                       : std::vector<int32_t>{-1})) {}

// Turns the record into an inert one instead of freeing it. The manager's over, down and click
// lists may still hold it during a pass, and the null object is what makes their visibility test
// skip it.
void LumMouseEvent::destroy() {
    object = nullptr;
    sprite = nullptr;
    // Listed by address so that one loop clears them all; a callback field added to the class has
    // to be added here too, or it would outlive the registration.
    for (LumMouseCallback* c : {&onMouseDown, &onMouseUp, &onMouseClick, &onMouseDoubleClick, &onMouseOver,
                                &onMouseOut, &onMouseMove, &onMouseWheel})
        *c = nullptr;
    // Null is a valid state: the manager's down and up step returns early for a record without a
    // list.
    mouseButtons = nullptr;
}

namespace {
// Looks the manager up on each call, so a replaced globalManager takes effect at once, and a
// missing one raises the runtime's null error rather than being dereferenced.
LumMouseEventManager& manager() {
    if (!LumMouseEvent::globalManager) runtime::throwNullObject();
    return *LumMouseEvent::globalManager;
}
}  // namespace

LumObject* LumMouseEvent::add(LumObject* object, LumMouseCallback onMouseDown, LumMouseCallback onMouseUp,
                              LumMouseCallback onMouseOver, LumMouseCallback onMouseOut, bool mouseChildren,
                              bool mouseEnabled, bool pixelPerfect, std::optional<std::vector<int32_t>> mouseButtons) {
    return manager().add(object, std::move(onMouseDown), std::move(onMouseUp), std::move(onMouseOver),
                         std::move(onMouseOut), mouseChildren, mouseEnabled, pixelPerfect, std::move(mouseButtons));
}
LumObject* LumMouseEvent::remove(LumObject* object) { return manager().remove(object); }
void LumMouseEvent::removeAll() { manager().removeAll(); }
void LumMouseEvent::reorder() { manager().reorder(); }
void LumMouseEvent::setMouseDownCallback(LumObject* o, LumMouseCallback c) { manager().setMouseDownCallback(o, std::move(c)); }
void LumMouseEvent::setMouseUpCallback(LumObject* o, LumMouseCallback c) { manager().setMouseUpCallback(o, std::move(c)); }
void LumMouseEvent::setMouseClickCallback(LumObject* o, LumMouseCallback c) {
    manager().setMouseClickCallback(o, std::move(c));
}
void LumMouseEvent::setMouseDoubleClickCallback(LumObject* o, LumMouseCallback c) {
    manager().setMouseDoubleClickCallback(o, std::move(c));
}
void LumMouseEvent::setMouseOverCallback(LumObject* o, LumMouseCallback c) { manager().setMouseOverCallback(o, std::move(c)); }
void LumMouseEvent::setMouseOutCallback(LumObject* o, LumMouseCallback c) { manager().setMouseOutCallback(o, std::move(c)); }
void LumMouseEvent::setMouseMoveCallback(LumObject* o, LumMouseCallback c) { manager().setMouseMoveCallback(o, std::move(c)); }
void LumMouseEvent::setMouseWheelCallback(LumObject* o, LumMouseCallback c) {
    manager().setMouseWheelCallback(o, std::move(c));
}
void LumMouseEvent::setObjectMouseEnabled(LumObject* o, bool v) { manager().setObjectMouseEnabled(o, v); }
bool LumMouseEvent::isObjectMouseEnabled(LumObject* o) { return manager().isObjectMouseEnabled(o); }
void LumMouseEvent::setObjectMouseChildren(LumObject* o, bool v) { manager().setObjectMouseChildren(o, v); }
bool LumMouseEvent::isObjectMouseChildren(LumObject* o) { return manager().isObjectMouseChildren(o); }
// The pointer is handed on, not the contents, so the record and the caller share one vector and
// later edits by the caller show up in the record.
void LumMouseEvent::setObjectMouseButtons(LumObject* o, std::shared_ptr<std::vector<int32_t>> b) {
    manager().setObjectMouseButtons(o, std::move(b));
}

}  // namespace lumen

namespace {

using lumen::LumMouseCallback;
using lumen::LumMouseEvent;
using lumen::LumMouseEventManager;
using lumen::LumObject;
using runtime::Args;
using runtime::Dynamic;

// Makes a missing trailing argument look the same as an explicit null, so the helpers below need
// just one test for both.
Dynamic at(Args a, size_t i) { return i < a.size() ? a[i] : Dynamic(); }
LumObject* objectAt(Args a, size_t i) { return at(a, i).as<LumObject>(); }
// Null becomes an empty callable, which the manager treats as "no callback"; passing null to a
// setter therefore switches that callback off.
LumMouseCallback callbackAt(Args a, size_t i) {
    Dynamic f = at(a, i);
    return f.isNull() ? LumMouseCallback() : LumMouseCallback::fromDynamic(f);
}
// The default applies to null as well as to a missing argument, so a script can skip a flag in the
// middle. With five arguments, flagAt(a, 6, true) yields true.
bool flagAt(Args a, size_t i, bool otherwise) { return at(a, i).isNull() ? otherwise : at(a, i).toBool(); }
std::optional<std::vector<int32_t>> buttonsAt(Args a, size_t i) { return lumen::inputCodesOf(at(a, i)); }
Dynamic callbackValue(const LumMouseCallback& c) { return c.scriptFunction(); }

// Argument 0 is the object, 1 to 4 are the down, up, over and out callbacks, 5 to 7 the flags and
// 8 the buttons. The fallbacks false, true, true repeat the C++ default arguments and must be
// changed together with them.
Dynamic addWith(LumMouseEventManager& m, Args a) {
    LumObject* object = objectAt(a, 0);
    m.add(object, callbackAt(a, 1), callbackAt(a, 2), callbackAt(a, 3), callbackAt(a, 4), flagAt(a, 5, false),
          flagAt(a, 6, true), flagAt(a, 7, true), buttonsAt(a, 8));
    return Dynamic::instance(object);
}

// The eight setters, by name and field.
struct Setter {
    const char* name;
    void (LumMouseEventManager::*set)(LumObject*, LumMouseCallback);
};
// A row added here reaches both script classes, because the loop in mouseEventCalls turns each row
// into a call.
constexpr Setter kSetters[] = {
    {"setMouseDownCallback", &LumMouseEventManager::setMouseDownCallback},
    {"setMouseUpCallback", &LumMouseEventManager::setMouseUpCallback},
    {"setMouseClickCallback", &LumMouseEventManager::setMouseClickCallback},
    {"setMouseDoubleClickCallback", &LumMouseEventManager::setMouseDoubleClickCallback},
    {"setMouseOverCallback", &LumMouseEventManager::setMouseOverCallback},
    {"setMouseOutCallback", &LumMouseEventManager::setMouseOutCallback},
    {"setMouseMoveCallback", &LumMouseEventManager::setMouseMoveCallback},
    {"setMouseWheelCallback", &LumMouseEventManager::setMouseWheelCallback},
};

}  // namespace

// Each entry receives its manager explicitly: the manager class binds the entries as instance
// methods, and LumMouseEvent binds them as static ones that supply globalManager.
std::vector<std::pair<std::string, lumen::MouseEventCall>> lumen::mouseEventCalls() {
    std::vector<std::pair<std::string, MouseEventCall>> calls = {
        {"add", &addWith},
        {"remove", [](LumMouseEventManager& m, Args a) { return Dynamic::instance(m.remove(objectAt(a, 0))); }},
        {"removeAll", [](LumMouseEventManager& m, Args) { m.removeAll(); return Dynamic(); }},
        {"reorder", [](LumMouseEventManager& m, Args) { m.reorder(); return Dynamic(); }},
        {"setObjectMouseEnabled",
         [](LumMouseEventManager& m, Args a) { m.setObjectMouseEnabled(objectAt(a, 0), at(a, 1).toBool()); return Dynamic(); }},
        {"isObjectMouseEnabled",
         [](LumMouseEventManager& m, Args a) { return Dynamic(m.isObjectMouseEnabled(objectAt(a, 0))); }},
        {"setObjectMouseChildren",
         [](LumMouseEventManager& m, Args a) { m.setObjectMouseChildren(objectAt(a, 0), at(a, 1).toBool()); return Dynamic(); }},
        {"isObjectMouseChildren",
         [](LumMouseEventManager& m, Args a) { return Dynamic(m.isObjectMouseChildren(objectAt(a, 0))); }},
        {"setObjectMouseButtons",
         [](LumMouseEventManager& m, Args a) {
             // Without a list the record gets a null pointer, which stops its down and up
             // callbacks. This differs from add, where an absent list falls back to {-1}. A list
             // that is given is converted into a new vector, so the script's array is not shared
             // with the record.
             auto ids = buttonsAt(a, 1);
             m.setObjectMouseButtons(objectAt(a, 0), ids ? std::make_shared<std::vector<int32_t>>(std::move(*ids)) : nullptr);
             return Dynamic();
         }},
    };
    // Copies the member pointer into each closure, so the calls don't depend on the loop variable.
    for (const Setter& s : kSetters)
        calls.emplace_back(s.name, [set = s.set](LumMouseEventManager& m, Args a) {
            (m.*set)(objectAt(a, 0), callbackAt(a, 1));
            return Dynamic();
        });
    return calls;
}

namespace {

// Builds a new array on each read, so changing the returned array leaves the record as it was; a
// script has to assign the array back. A null list reads as null and an empty one as an empty
// array.
Dynamic buttonsValue(const LumMouseEvent& e) {
    if (!e.mouseButtons) return Dynamic();
    std::vector<Dynamic> items;
    for (int32_t id : *e.mouseButtons) items.emplace_back(id);
    return Dynamic::array(std::move(items));
}

}  // namespace

RT_REFLECT(LumMouseEvent, "lumen.input.mouse.LumMouseEvent", void) {
    b.staticField("globalManager", &LumMouseEvent::globalManager, runtime::readOnly)  // the plugins' own
        .field("object", &LumMouseEvent::object)
        .field("mouseChildren", &LumMouseEvent::mouseChildren)
        .field("mouseEnabled", &LumMouseEvent::mouseEnabled)
        .field("pixelPerfect", &LumMouseEvent::pixelPerfect)
        .field("sprite", [](LumMouseEvent& e) { return Dynamic::instance(e.sprite); }, nullptr)
        .field("mouseButtons", [](LumMouseEvent& e) { return buttonsValue(e); },
               [](LumMouseEvent& e, const Dynamic& v) {
                   // Assignment follows the rule of setObjectMouseButtons: no list means a null
                   // pointer, not the {-1} of the constructor.
                   auto ids = lumen::inputCodesOf(v);
                   e.mouseButtons = ids ? std::make_shared<std::vector<int32_t>>(std::move(*ids)) : nullptr;
               })
        .field("currentMouseButton", &LumMouseEvent::currentMouseButton)
        .method("destroy", &LumMouseEvent::destroy);
// Callback fields need a conversion in both directions, from the stored callable to its script
// function and back, with null standing for an empty callable. The macro relies on the builder
// being named b.
#define LUM_CALLBACK_FIELD(name)                                                  \
    b.field(#name, [](LumMouseEvent& e) { return callbackValue(e.name); },         \
            [](LumMouseEvent& e, const Dynamic& v) {                               \
                e.name = v.isNull() ? LumMouseCallback() : LumMouseCallback::fromDynamic(v); \
            });
    LUM_CALLBACK_FIELD(onMouseDown)
    LUM_CALLBACK_FIELD(onMouseUp)
    LUM_CALLBACK_FIELD(onMouseClick)
    LUM_CALLBACK_FIELD(onMouseDoubleClick)
    LUM_CALLBACK_FIELD(onMouseOver)
    LUM_CALLBACK_FIELD(onMouseOut)
    LUM_CALLBACK_FIELD(onMouseMove)
    LUM_CALLBACK_FIELD(onMouseWheel)
#undef LUM_CALLBACK_FIELD
    for (auto& [name, call] : lumen::mouseEventCalls())
        b.rawStaticMethod(name.c_str(), [call = call](Args a) {
            // Checked when the script calls, not when the class is registered, since the bindings
            // can be set up before a manager exists.
            if (!LumMouseEvent::globalManager) runtime::throwNullObject();
            return call(*LumMouseEvent::globalManager, a);
        });
}

