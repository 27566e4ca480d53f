/*
 * Evaluates actions against their inputs and registers the action classes for scripts. The add
 * methods build an input for one kind of device and pass it through add to addGenericInput, which
 * keeps the list free of repeats. LumAction::check asks the inputs and remembers the answer for
 * the tick; the digital and analog classes call it first and then run their callback if it was
 * true. Scripts can reach the input list directly, so the loops here allow for entries that are
 * null.
 */
#include "lumen/input/actions/LumAction.hpp"

#include <algorithm>

#include "lumen/LumG.hpp"
#include "lumen/LumGame.hpp"
#include "lumen/input/actions/LumActionInputAnalog.hpp"
#include "lumen/input/actions/LumActionInputDigital.hpp"
#include "runtime/Dynamic.hpp"
#include "lumen/input/actions/ActionReflect.hpp"
#include "lumen/util/LumScriptArgs.hpp"

namespace lumen {

// Null and an input already listed are ignored without a sign to the caller, who gets the action
// back either way.
LumAction* LumAction::addGenericInput(LumActionInput* input) {
    if (input && !checkExists(input)) inputs.push_back(input);
    return this;
}

// Compares identity, not content: two addKey calls with the same key make two inputs, and both are
// listed.
bool LumAction::checkExists(const LumActionInput* input) const {
    return std::any_of(inputs.begin(), inputs.end(), [&](const auto& i) { return i.get() == input; });
}

void LumAction::remove(LumActionInput* input, bool destroy) {
    if (!input) return;
    // The list may hold the last reference, so without this one the erase could free the input
    // before destroy is called on it.
    runtime::Ref<LumActionInput> keep(input);
    auto it = std::find_if(inputs.begin(), inputs.end(), [&](const auto& i) { return i.get() == input; });
    if (it != inputs.end()) inputs.erase(it);
    // Runs even if the input was not in this action's list.
    if (destroy) input->destroy();
}

void LumAction::removeAll(bool destroy) {
    while (!inputs.empty()) {
        // remove returns at once for null, so a null entry has to be popped here or the loop would
        // never end. Each pass takes one entry away, even when a script has listed the same input
        // twice.
        if (auto last = inputs.back()) remove(last.get(), destroy);
        else inputs.pop_back();  // a script's entry that is not an input
    }
}

bool LumAction::check() {
    _x.reset();
    _y.reset();
    // With no game the tick counts as 0. That equals a new action's _timestamp, so its inputs are
    // not asked and the answer is the initial false.
    const int32_t ticks = LumG::game ? LumG::game->ticks : 0;
    if (ticks == _timestamp) {
        // triggered is a public field that scripts can write, so it is set again from the
        // remembered answer.
        triggered = _checked;
        return _checked;
    }
    _timestamp = ticks;
    _checked = false;
    // Runs from the end so that erasing entry i moves only entries already visited. There is no
    // early exit: after one input has triggered, the others still get their update and check.
    for (size_t i = inputs.size(); i-- > 0;) {
        // A counted reference of its own keeps the input alive while its update and check run,
        // whatever happens to the list.
        runtime::Ref<LumActionInput> input = inputs[i];
        if (!input) continue;  // a script's entry that is not an input
        // An input can be destroyed without being removed from its actions; it leaves the list
        // here, at the next evaluation.
        if (input->destroyed) {
            inputs.erase(inputs.begin() + static_cast<std::ptrdiff_t>(i));
            continue;
        }
        input->update();
        if (input->check(this)) _checked = true;
    }
    triggered = _checked;
    return _checked;
}

// An action named jump reads "LumAction(DIGITAL) name:jump"; an absent name reads null.
std::string LumAction::toString() const {
    return std::string("LumAction(") + nameOf(type) + ") name:" + (name ? *name : std::string("null"));
}

// Destroys the inputs themselves, also those another action lists. To keep an input in use, take
// it out with remove first.
void LumAction::destroy() {
    for (size_t i = 0; i < inputs.size(); ++i)
        if (auto in = inputs[i]) in->destroy();
    inputs.clear();
}

// Same as addGenericInput but returns the digital type, so that calls such as addKey and addMouse
// can be chained.
LumActionDigital* LumActionDigital::add(LumActionInput* input) {
    addGenericInput(input);
    return this;
}

LumActionDigital* LumActionDigital::addKey(int32_t key, int32_t trigger) {
    // The new input is owned by a temporary that lasts until the end of this statement; by then
    // the list holds its own reference. The same holds for the other add methods that make an
    // input.
    return add(runtime::make<LumActionInputDigitalKeyboard>(key, trigger).get());
}

LumActionDigital* LumActionDigital::addGamepad(int32_t inputID, int32_t trigger, int32_t gamepadID) {
    return add(runtime::make<LumActionInputDigitalGamepad>(inputID, trigger, gamepadID).get());
}

LumActionDigital* LumActionDigital::addMouse(int32_t button, int32_t trigger) {
    return add(runtime::make<LumActionInputDigitalMouse>(button, trigger).get());
}

LumActionDigital* LumActionDigital::addMouseWheel(bool positive, int32_t trigger) {
    return add(runtime::make<LumActionInputDigitalMouseWheel>(positive, trigger).get());
}

LumActionDigital* LumActionDigital::addInput(const ILumInput* input, int32_t trigger) {
    return add(runtime::make<LumActionInputDigitalILumInput>(input, trigger).get());
}

// The callback is not part of the once-per-tick rule: each call that returns true runs it,
// including a repeat within the same tick.
bool LumActionDigital::check() {
    const bool r = LumAction::check();
    if (r && callback) callback(this);
    return r;
}

void LumActionDigital::destroy() {
    // The remembered answer outlives destroy, so a check later in the same tick can still return
    // true. With the callback gone, it calls nothing.
    callback = nullptr;
    LumAction::destroy();
}

LumActionAnalog* LumActionAnalog::add(LumActionInput* input) {
    addGenericInput(input);
    return this;
}

LumActionAnalog* LumActionAnalog::addGamepad(int32_t inputID, int32_t trigger, int32_t axis, int32_t gamepadID) {
    return add(runtime::make<LumActionInputAnalogGamepad>(inputID, trigger, axis, gamepadID).get());
}

LumActionAnalog* LumActionAnalog::addMouseMotion(int32_t trigger, int32_t axis, int32_t pixelsPerUnit, double deadZone,
                                                 bool invertY, bool invertX) {
    return add(runtime::make<LumActionInputAnalogMouseMotion>(trigger, axis, pixelsPerUnit, deadZone, invertY, invertX).get());
}

LumActionAnalog* LumActionAnalog::addMouseClickAndDragMotion(int32_t button, int32_t trigger, int32_t axis,
                                                             int32_t pixelsPerUnit, double deadZone, bool invertY,
                                                             bool invertX) {
    // The button comes first here, ahead of the trigger; the remaining arguments follow the order
    // of addMouseMotion.
    return add(runtime::make<LumActionInputAnalogClickAndDragMouseMotion>(button, trigger, axis, pixelsPerUnit, deadZone,
                                                                          invertY, invertX)
                   .get());
}

LumActionAnalog* LumActionAnalog::addMousePosition(int32_t trigger, int32_t axis) {
    return add(runtime::make<LumActionInputAnalogMousePosition>(trigger, axis).get());
}

bool LumActionAnalog::check() {
    const bool r = LumAction::check();
    if (r && callback) callback(this);
    return r;
}

void LumActionAnalog::update() {
    _x.reset();
    _y.reset();
    // The base update calls check virtually, so this reaches LumActionAnalog::check and its
    // callback.
    LumAction::update();
}

std::string LumActionAnalog::toString() const {
    // Prints null for a missing value where get_x and get_y would give 0, so the text shows
    // whether an axis was set. With neither set it ends in "x/y:null,null".
    auto text = [](const std::optional<double>& v) { return v ? runtime::Dynamic(*v).toString() : std::string("null"); };
    return LumAction::toString() + " x/y:" + text(_x) + "," + text(_y);
}

void LumActionAnalog::destroy() {
    callback = nullptr;
    LumAction::destroy();
}

}  // namespace lumen

using lumen::LumAction;
using lumen::LumActionAnalog;
using lumen::LumActionDigital;
using lumen::LumActionInput;
using lumen::LumInputType;

namespace {
// Scripts see a missing value as null, and setOptional turns null back into missing, so the
// difference from 0 survives both ways.
runtime::Dynamic optionalValue(const std::optional<double>& v) { return v ? runtime::Dynamic(*v) : runtime::Dynamic(); }
void setOptional(std::optional<double>& v, const runtime::Dynamic& d) {
    if (d.isNull())
        v.reset();
    else
        v = d.toFloat();
}
// Any object with the four state getters.
const lumen::ILumInput* inputObject(runtime::Args a) {
    // The cast goes from the script object to an interface it may implement, and gives null if it
    // does not.
    return dynamic_cast<const lumen::ILumInput*>(lumen::scriptArg(a, 0).object());
}
}  // namespace

// The defaults are written out again because a method pointer does not carry its C++ default
// arguments. Changing one in LumAction.hpp needs the same change here, or scripts and C++ callers
// will differ. Note that remove keeps the input by default while removeAll destroys it.
RT_REFLECT(LumAction, "lumen.input.actions.LumAction", void) {
    b.constructor<LumInputType, std::optional<std::string>>(runtime::arg("type"), runtime::opt("name"))
        .field("type", &LumAction::type)
        .field("name", &LumAction::name)
        .field("steamHandle", &LumAction::steamHandle)
        .field("triggered", &LumAction::triggered)
        .field("inputs", &LumAction::inputs)
        .field("_x", [](LumAction& a) { return optionalValue(a._x); },
               [](LumAction& a, const runtime::Dynamic& v) { setOptional(a._x, v); })
        .field("_y", [](LumAction& a) { return optionalValue(a._y); },
               [](LumAction& a, const runtime::Dynamic& v) { setOptional(a._y, v); })
        .field("_timestamp", &LumAction::_timestamp)
        .field("_checked", &LumAction::_checked)
        .field("steamOriginsChanged", &LumAction::steamOriginsChanged)
        .method("addGenericInput", &LumAction::addGenericInput, runtime::arg("input"))
        .method("checkExists", &LumAction::checkExists, runtime::arg("input"))
        .method("remove", &LumAction::remove, runtime::arg("input"), runtime::arg("destroy", false))
        .method("removeAll", &LumAction::removeAll, runtime::arg("destroy", true))
        .method("check", &LumAction::check)
        .method("update", &LumAction::update)
        .rawMethod("match",
                   [](LumAction& a, runtime::Args args) {
                       const LumAction* other = lumen::scriptArg(args, 0).as<LumAction>();
                       // match takes a reference, so a missing or foreign argument must raise the
                       // script error before it is dereferenced.
                       if (!other) runtime::throwNullObject();
                       return runtime::Dynamic(a.match(*other));
                   })
        .method("toString", &LumAction::toString)
        .method("getSteamOrigins", &LumAction::getSteamOrigins, runtime::opt("origins"))
        .method("getFirstSteamOrigin", &LumAction::getFirstSteamOrigin)
        .method("destroy", &LumAction::destroy);
}

// The callback crosses through the converter in ActionReflect.hpp, which gives a script its own
// function back when it reads the field.
RT_REFLECT(LumActionDigital, "lumen.input.actions.LumActionDigital", lumen::LumAction) {
    b.constructor<std::optional<std::string>, LumActionDigital::Callback>(runtime::opt("name"), runtime::opt("callback"))
        .field("callback", &LumActionDigital::callback, runtime::mayBeNull)
        .method("add", &LumActionDigital::add, runtime::arg("input"))
        .method("addKey", &LumActionDigital::addKey, runtime::arg("key"), runtime::arg("trigger"))
        .method("addMouse", &LumActionDigital::addMouse, runtime::arg("button"), runtime::arg("trigger"))
        .method("addMouseWheel", &LumActionDigital::addMouseWheel, runtime::arg("positive"), runtime::arg("trigger"))
        .method("addGamepad", &LumActionDigital::addGamepad, runtime::arg("inputID"), runtime::arg("trigger"),
                runtime::arg("gamepadID", -2))
        .rawMethod("addInput",
                   [](LumActionDigital& a, runtime::Args args) {
                       // Registered raw because the first argument may be an object of any class
                       // that implements ILumInput. The action is returned for chaining, as with
                       // the other add methods.
                       return runtime::Dynamic::instance(a.addInput(inputObject(args), lumen::scriptArg(args, 1).toInt()));
                   })
        .method("check", &LumActionDigital::check)
        .method("destroy", &LumActionDigital::destroy);
}

// x and y are read-only properties that show 0 for a missing value; the inherited _x and _y fields
// show null instead.
RT_REFLECT(LumActionAnalog, "lumen.input.actions.LumActionAnalog", lumen::LumAction) {
    b.constructor<std::optional<std::string>, LumActionAnalog::Callback>(runtime::opt("name"), runtime::opt("callback"))
        .field("callback", &LumActionAnalog::callback, runtime::mayBeNull)
        .property("x", &LumActionAnalog::get_x)
        .property("y", &LumActionAnalog::get_y)
        .method("get_x", &LumActionAnalog::get_x)
        .method("get_y", &LumActionAnalog::get_y)
        .method("add", &LumActionAnalog::add, runtime::arg("input"))
        .method("addGamepad", &LumActionAnalog::addGamepad, runtime::arg("inputID"), runtime::arg("trigger"),
                runtime::arg("axis", 3), runtime::arg("gamepadID", -2))
        .method("addMouseMotion", &LumActionAnalog::addMouseMotion, runtime::arg("trigger"), runtime::arg("axis", 3),
                runtime::arg("pixelsPerUnit", 10), runtime::arg("deadZone", 0.1), runtime::arg("invertY", false),
                runtime::arg("invertX", false))
        .method("addMouseClickAndDragMotion", &LumActionAnalog::addMouseClickAndDragMotion, runtime::arg("button"),
                runtime::arg("trigger"), runtime::arg("axis", 3), runtime::arg("pixelsPerUnit", 10),
                runtime::arg("deadZone", 0.1), runtime::arg("invertY", false), runtime::arg("invertX", false))
        .method("addMousePosition", &LumActionAnalog::addMousePosition, runtime::arg("trigger"), runtime::arg("axis", 3))
        .method("check", &LumActionAnalog::check)
        .method("update", &LumActionAnalog::update)
        .method("toString", &LumActionAnalog::toString)
        .method("destroy", &LumActionAnalog::destroy);
}
