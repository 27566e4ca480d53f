#include "lumen/input/actions/LumActionSet.hpp"

#include <algorithm>

#include "runtime/ClassBuilder.hpp"
#include "runtime/Dynamic.hpp"
#include "runtime/Json.hpp"
#include "runtime/Reflect.hpp"

namespace lumen {

namespace {
template <class T>
bool removeFrom(std::vector<runtime::Ref<T>>& list, LumAction* action, bool destroy) {
    auto it = std::find_if(list.begin(), list.end(), [&](const auto& a) { return a.get() == action; });
    if (it == list.end()) return false;
    runtime::Ref<T> keep = *it;
    list.erase(it);
    if (destroy) keep->destroy();
    return true;
}

template <class T>
bool addTo(std::vector<runtime::Ref<T>>& list, T* action) {
    if (std::any_of(list.begin(), list.end(), [&](const auto& a) { return a.get() == action; })) return false;
    list.emplace_back(action);
    return true;
}

runtime::Dynamic actionRecord(const LumAction& a) {
    return runtime::Dynamic::record({{"steamHandle", runtime::Dynamic(a.steamHandle)},
                                     {"name", runtime::Dynamic(a.name)},
                                     {"type", runtime::Dynamic(static_cast<int32_t>(a.type))}});
}
}  // namespace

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
    if (!active) return;
    for (size_t i = 0; i < digitalActions.size(); ++i) digitalActions[i]->update();
    for (size_t i = 0; i < analogActions.size(); ++i) analogActions[i]->update();
}

void LumActionSet::destroy() {
    for (auto& a : digitalActions) a->destroy();
    for (auto& a : analogActions) a->destroy();
    digitalActions.clear();
    analogActions.clear();
}

std::string LumActionSet::toJson() const {
    std::vector<runtime::Dynamic> digital, analog;
    for (const auto& a : digitalActions) digital.push_back(actionRecord(*a));
    for (const auto& a : analogActions) analog.push_back(actionRecord(*a));
    return runtime::stringifyJson(runtime::Dynamic::record({{"name", runtime::Dynamic(name)},
                                                            {"digitalActions", runtime::Dynamic::array(digital)},
                                                            {"analogActions", runtime::Dynamic::array(analog)},
                                                            {"active", runtime::Dynamic(active)}}),
                                  "\t");
}

runtime::Ref<LumActionSet> LumActionSet::fromJson(const runtime::Dynamic& record, LumActionDigital::Callback digitalCb,
                                                  LumActionAnalog::Callback analogCb) {
    if (record.isNull()) return nullptr;
    std::vector<runtime::Ref<LumActionDigital>> digital;
    std::vector<runtime::Ref<LumActionAnalog>> analog;
    const runtime::Dynamic d = runtime::Reflect::field(record, "digitalActions");
    if (d.isArray())
        for (const runtime::Dynamic& n : d.arr().items)
            digital.push_back(runtime::make<LumActionDigital>(n.toString(), digitalCb));
    const runtime::Dynamic a = runtime::Reflect::field(record, "analogActions");
    if (a.isArray())
        for (const runtime::Dynamic& n : a.arr().items) analog.push_back(runtime::make<LumActionAnalog>(n.toString(), analogCb));
    const runtime::Dynamic name = runtime::Reflect::field(record, "name");
    if (name.isNull()) return nullptr;
    return runtime::make<LumActionSet>(name.toString(), std::move(digital), std::move(analog));
}

}  // namespace lumen

using lumen::LumActionSet;

RT_REFLECT(LumActionSet, "lumen.input.actions.LumActionSet", void) {
    b.field("name", &LumActionSet::name)
        .field("active", &LumActionSet::active)
        .method("update", &LumActionSet::update)
        .method("destroy", &LumActionSet::destroy)
        .method("toJson", &LumActionSet::toJson);
}
