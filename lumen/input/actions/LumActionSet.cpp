/*
 * Keeps digital and analog actions in two lists, updates both while the set is active, and turns
 * the set into JSON or builds one from a parsed record. Adding picks the list by the action's
 * class, removing picks it by the action's type field. For a Steam controller the set walks both
 * lists, and the file-local helpers decide for each action whether an input has to be made or
 * taken out. The reflection block at the end offers the same methods to scripts, with hand-written
 * wrappers where names, lists or callbacks have to be converted first.
 */
#include "lumen/input/actions/LumActionSet.hpp"

#include <algorithm>

#include "lumen/input/actions/ActionReflect.hpp"
#include "lumen/input/actions/LumActionInputAnalog.hpp"
#include "lumen/input/actions/LumActionInputDigital.hpp"
#include "lumen/system/KeptForScreen.hpp"
#include "lumen/util/LumScriptArgs.hpp"
#include "runtime/Dynamic.hpp"
#include "runtime/Json.hpp"
#include "runtime/Reflect.hpp"

namespace lumen {

namespace {
template <class T>
bool removeFrom(runtime::TypedArray<runtime::Ref<T>>& list, LumAction* action, bool destroy) {
    // Matches by object identity, so a different action with the same name is not found.
    auto it = std::find_if(list.begin(), list.end(), [&](const auto& a) { return a.get() == action; });
    if (it == list.end()) return false;
    // The list may hold the last reference, so this one keeps the action alive past the erase. By
    // the time destroy runs, the action is already out of the list.
    runtime::Ref<T> keep = *it;
    list.erase(it);
    if (destroy) keep->destroy();
    return true;
}

template <class T>
bool addTo(runtime::TypedArray<runtime::Ref<T>>& list, T* action) {
    // An object already in the list is refused and the list stays as it is. Two separate actions
    // with equal names are both accepted.
    if (std::any_of(list.begin(), list.end(), [&](const auto& a) { return a.get() == action; })) return false;
    list.push_back(action);
    return true;
}

// Attaches or detaches one action's input for a Steam controller.
void attachSteamInput(LumAction& action, int32_t handle, bool attach, LumInputType type) {
    // A handle of -1 means the action has no Steam counterpart, so it neither gains nor loses an
    // input here.
    if (action.steamHandle == -1) return;
    LumActionInput* found = nullptr;  // the last match counts
    for (const auto& in : action.inputs)
        if (in && in->device == LumInputDevice::STEAM_CONTROLLER && in->deviceID == handle) found = in.get();
    // Attaching is repeatable: with an input for handle 3 already present, a second attach for 3
    // adds nothing, while one for handle 4 adds its own input. A type other than DIGITAL or ANALOG
    // adds nothing.
    if (attach && !found) {
        if (type == LumInputType::DIGITAL)
            action.addGenericInput(runtime::make<LumActionInputDigitalSteam>(action.steamHandle, LumInputStatus::JUST_PRESSED, handle).get());
        else if (type == LumInputType::ANALOG)
            action.addGenericInput(
                runtime::make<LumActionInputAnalogSteam>(action.steamHandle, LumInputStatus::PRESSED, LumActionInputAnalog::EITHER, handle)
                    .get());
    } else if (!attach && found) {
        // Runs after the search loop has ended, because removing inside it would change the list
        // being iterated.
        action.remove(found);
    }
}

template <class T>
void attachSteamInputs(const runtime::TypedArray<runtime::Ref<T>>* list, int32_t handle, bool attach, LumInputType type) {
    if (!list) return;
    // The count is taken once, so actions appended during the walk are not visited. The second
    // test in the loop ends it early if the list shrinks: with a count of 5 and 3 entries left, it
    // stops at index 3.
    const size_t count = list->size();
    for (size_t i = 0; i < count && i < list->size(); ++i) {
        // Holds its own reference, so the action outlives the call even if its list entry goes
        // away meanwhile.
        runtime::Ref<T> action = (*list)[i];
        if (action) attachSteamInput(*action, handle, attach, type);
    }
}

// The short form of an action in the JSON text: three keys, with the type as its integer value.
// Inputs and callbacks are not part of it.
runtime::Dynamic actionRecord(const LumAction& a) {
    return runtime::Dynamic::record({{"steamHandle", runtime::Dynamic(a.steamHandle)},
                                     {"name", runtime::Conv<std::optional<std::string>>::to(a.name)},
                                     {"type", runtime::Dynamic(static_cast<int32_t>(a.type))}});
}
}  // namespace

// False for null, for an action of neither class, and for one the list already holds.
bool LumActionSet::add(LumAction* action) {
    if (!action) return false;
    if (auto* d = dynamic_cast<LumActionDigital*>(action)) return addTo(digitalActions, d);
    if (auto* a = dynamic_cast<LumActionAnalog*>(action)) return addTo(analogActions, a);
    return false;
}

bool LumActionSet::remove(LumAction* action, bool destroy) {
    if (!action) return false;
    if (action->type == LumInputType::DIGITAL) return removeFrom(digitalActions, action, destroy);
    return removeFrom(analogActions, action, destroy);
}

void LumActionSet::update() {
    // Read once per call: an action that clears the flag during its update stops the next call,
    // not the rest of this one.
    if (!active) return;
    // Scripts write these lists: an entry that is not an action is passed over.
    for (size_t i = 0; i < digitalActions.size(); ++i)
        if (auto a = digitalActions[i]) a->update();
    // Both loops index and ask for the size at each step instead of keeping iterators, since an
    // update may run code that changes the lists.
    for (size_t i = 0; i < analogActions.size(); ++i)
        if (auto a = analogActions[i]) a->update();
}

void LumActionSet::destroy() {
    for (size_t i = 0; i < digitalActions.size(); ++i)
        if (auto a = digitalActions[i]) a->destroy();
    for (size_t i = 0; i < analogActions.size(); ++i)
        if (auto a = analogActions[i]) a->destroy();
    // Cleared only after every action has been destroyed, so a second destroy finds empty lists
    // and does nothing. The name and the active flag are kept.
    digitalActions.clear();
    analogActions.clear();
}

void LumActionSet::attachSteamController(int32_t handle, bool attach) {
    // One pass per type, each with the other list as null, because the sub method looks only at
    // the list that belongs to the type.
    attachSteamControllerSub(handle, attach, LumInputType::DIGITAL, &digitalActions, nullptr);
    attachSteamControllerSub(handle, attach, LumInputType::ANALOG, nullptr, &analogActions);
}

void LumActionSet::attachSteamControllerSub(int32_t handle, bool attach, LumInputType type, const DigitalList* digital,
                                            const AnalogList* analog) {
    if (type == LumInputType::DIGITAL)
        attachSteamInputs(digital, handle, attach, type);
    else
        attachSteamInputs(analog, handle, attach, type);
}

// Written through the set's reflected fields, so a derived set writes its own fields too.
std::string LumActionSet::toJson() const {
    // Sees each value before it is written: an action is swapped for its short record, anything
    // else passes unchanged.
    auto replacer = [](const runtime::Dynamic&, const runtime::Dynamic& v) {
        if (const LumAction* a = v.as<LumAction>()) return actionRecord(*a);
        return v;
    };
    return runtime::stringifyJson(runtime::Dynamic::instance(const_cast<LumActionSet*>(this)), "\t", replacer);
}

runtime::Ref<LumActionSet> LumActionSet::fromJson(const runtime::Dynamic& record, LumActionDigital::Callback digitalCb,
                                                  LumActionAnalog::Callback analogCb) {
    // Null comes back for a null record or a missing name. An absent or non-array action list just
    // counts as empty.
    if (record.isNull()) return nullptr;
    std::vector<runtime::Ref<LumActionDigital>> digital;
    std::vector<runtime::Ref<LumActionAnalog>> analog;
    const runtime::Dynamic d = runtime::Reflect::field(record, "digitalActions");
    // Each entry's string form becomes the action name, and all digital actions share one
    // callback. For example, "digitalActions": ["up", "down"] gives two actions named up and down.
    if (d.isArray())
        for (const runtime::Dynamic& n : d.arr().items)
            digital.push_back(runtime::make<LumActionDigital>(n.toString(), digitalCb));
    const runtime::Dynamic a = runtime::Reflect::field(record, "analogActions");
    if (a.isArray())
        for (const runtime::Dynamic& n : a.arr().items) analog.push_back(runtime::make<LumActionAnalog>(n.toString(), analogCb));
    const runtime::Dynamic name = runtime::Reflect::field(record, "name");
    if (name.isNull()) return nullptr;
    // The active key is not read, so the new set starts with the field's default, true.
    return runtime::make<LumActionSet>(name.toString(), digital, analog);
}

}  // namespace lumen

using lumen::LumActionAnalog;
using lumen::LumActionDigital;
using lumen::LumActionSet;
using lumen::LumInputType;

RT_REFLECT(LumActionSet, "lumen.input.actions.LumActionSet", void) {
    using lumen::detail::fromList;
    // Set by hand because a null name has to become an empty string, and the two script lists have
    // to be converted to typed ones.
    LumActionSet::staticClass().setConstructor([](runtime::Args a) {
        auto arg = [&](size_t i) { return lumen::scriptArg(a, i); };
        return runtime::Ref<runtime::Object>(runtime::make<LumActionSet>(arg(0).isNull() ? std::string() : arg(0).toString(),
                                                              fromList<LumActionDigital>(arg(1)),
                                                              fromList<LumActionAnalog>(arg(2))));
    });
    b.field("name", &LumActionSet::name)
        .field("digitalActions", &LumActionSet::digitalActions)
        .field("analogActions", &LumActionSet::analogActions)
        .field("active", &LumActionSet::active)
        .method("add", &LumActionSet::add, runtime::arg("action"))
        .method("remove", &LumActionSet::remove, runtime::arg("action"), runtime::arg("destroy", true))
        .method("update", &LumActionSet::update)
        .method("destroy", &LumActionSet::destroy)
        .method("attachSteamController", &LumActionSet::attachSteamController, runtime::arg("handle"),
                runtime::arg("attach", true))
        .rawMethod("attachSteamControllerSub",
                   [](LumActionSet& set, runtime::Args a) {
                       auto arg = [&](size_t i) { return lumen::scriptArg(a, i); };
                       // These two locals must live until the call below returns, as it receives
                       // their addresses. A null script argument is passed on as a null pointer
                       // instead, which makes the walk return at once.
                       const auto d = LumActionSet::DigitalList::share(arg(3));
                       const auto an = LumActionSet::AnalogList::share(arg(4));
                       set.attachSteamControllerSub(arg(0).toInt(), arg(1).toBool(),
                                                    runtime::Conv<LumInputType>::from(arg(2)),
                                                    arg(3).isNull() ? nullptr : &d, arg(4).isNull() ? nullptr : &an);
                       return runtime::Dynamic();
                   })
        .method("toJson", &LumActionSet::toJson)
        .rawStaticMethod("fromJson", [](runtime::Args a) {
            auto arg = [&](size_t i) { return lumen::scriptArg(a, i); };
            // The temporary reference returned by fromJson lasts until the end of this statement,
            // so the set is still alive while the script value is built from it.
            return runtime::Dynamic::instance(
                LumActionSet::fromJson(arg(0), runtime::Conv<LumActionDigital::Callback>::from(arg(1)),
                                       runtime::Conv<LumActionAnalog::Callback>::from(arg(2)))
                    .get());
        });
    // The player's controls are such a set: a script switches one off for its screen only.
    lumen::keepFieldForScreen(LumActionSet::staticClass(), "active", &LumActionSet::active);
}
