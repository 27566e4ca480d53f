#include "lumen/input/actions/LumAction.hpp"

#include <algorithm>

#include "lumen/LumG.hpp"
#include "lumen/LumGame.hpp"
#include "lumen/input/actions/LumActionInputAnalog.hpp"
#include "lumen/input/actions/LumActionInputDigital.hpp"
#include "runtime/Dynamic.hpp"
#include "runtime/ClassBuilder.hpp"

namespace lumen {

LumAction* LumAction::addGenericInput(LumActionInput* input) {
    if (input && !checkExists(input)) inputs.emplace_back(input);
    return this;
}

bool LumAction::checkExists(const LumActionInput* input) const {
    return std::any_of(inputs.begin(), inputs.end(), [&](const auto& i) { return i.get() == input; });
}

void LumAction::remove(LumActionInput* input, bool destroy) {
    if (!input) return;
    runtime::Ref<LumActionInput> keep(input);
    auto it = std::find_if(inputs.begin(), inputs.end(), [&](const auto& i) { return i.get() == input; });
    if (it != inputs.end()) inputs.erase(it);
    if (destroy) input->destroy();
}

void LumAction::removeAll(bool destroy) {
    while (!inputs.empty()) remove(inputs.back().get(), destroy);
}

bool LumAction::check() {
    _x.reset();
    _y.reset();
    const int32_t ticks = LumG::game ? LumG::game->ticks : 0;
    if (ticks == _timestamp) {
        triggered = _checked;
        return _checked;
    }
    _timestamp = ticks;
    _checked = false;
    for (size_t i = inputs.size(); i-- > 0;) {
        runtime::Ref<LumActionInput> input = inputs[i];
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

std::string LumAction::toString() const { return std::string("LumAction(") + nameOf(type) + ") name:" + name; }

void LumAction::destroy() {
    for (auto& i : inputs)
        if (i) i->destroy();
    inputs.clear();
}

LumActionDigital* LumActionDigital::add(LumActionInput* input) {
    addGenericInput(input);
    return this;
}

LumActionDigital* LumActionDigital::addKey(int32_t key, int32_t trigger) {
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

bool LumActionDigital::check() {
    const bool r = LumAction::check();
    if (r && callback) callback(this);
    return r;
}

void LumActionDigital::destroy() {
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

bool LumActionAnalog::check() {
    const bool r = LumAction::check();
    if (r && callback) callback(this);
    return r;
}

void LumActionAnalog::update() {
    _x.reset();
    _y.reset();
    LumAction::update();
}

std::string LumActionAnalog::toString() const {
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

RT_REFLECT(LumAction, "lumen.input.actions.LumAction", void) {
    b.field("name", &LumAction::name)
        .field("steamHandle", &LumAction::steamHandle)
        .field("triggered", &LumAction::triggered)
        .method("check", &LumAction::check)
        .method("update", &LumAction::update)
        .method("destroy", &LumAction::destroy)
        .method("toString", &LumAction::toString);
}

RT_REFLECT(LumActionDigital, "lumen.input.actions.LumActionDigital", lumen::LumAction) {
    b.constructor<std::string>(runtime::opt("name"))
        .method("addKey", &LumActionDigital::addKey, runtime::arg("key"), runtime::arg("trigger"))
        .method("addGamepad", &LumActionDigital::addGamepad, runtime::arg("inputID"), runtime::arg("trigger"),
                runtime::arg("gamepadID", -2));
}

RT_REFLECT(LumActionAnalog, "lumen.input.actions.LumActionAnalog", lumen::LumAction) {
    b.constructor<std::string>(runtime::opt("name"))
        .property("x", &LumActionAnalog::get_x)
        .property("y", &LumActionAnalog::get_y)
        .method("addGamepad", &LumActionAnalog::addGamepad, runtime::arg("inputID"), runtime::arg("trigger"),
                runtime::arg("axis", 3), runtime::arg("gamepadID", -2));
}
