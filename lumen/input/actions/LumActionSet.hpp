#pragma once
// A named group of digital and analog actions, updated together while active.

#include <string>
#include <vector>

#include "lumen/input/actions/LumAction.hpp"
#include "lumen/util/ILumDestroyable.hpp"
#include "runtime/Object.hpp"
#include "runtime/TypedArray.hpp"

namespace runtime {
class Dynamic;
}

namespace lumen {

class LumActionSet : public runtime::Object, public ILumDestroyable {
    RT_CLASS(LumActionSet)
public:
    using DigitalList = runtime::TypedArray<runtime::Ref<LumActionDigital>>;
    using AnalogList = runtime::TypedArray<runtime::Ref<LumActionAnalog>>;

    explicit LumActionSet(std::string name = "", const std::vector<runtime::Ref<LumActionDigital>>& digital = {},
                          const std::vector<runtime::Ref<LumActionAnalog>>& analog = {})
        : name(std::move(name)), digitalActions(digital), analogActions(analog) {}

    std::string name;
    DigitalList digitalActions;
    AnalogList analogActions;
    bool active = true;

    bool add(LumAction* action);
    bool remove(LumAction* action, bool destroy = true);
    virtual void update();
    void destroy() override;
    // Gives every action with a Steam handle an input for the controller (or takes it out
    // again, without destroying it).
    void attachSteamController(int32_t handle, bool attach = true);
    void attachSteamControllerSub(int32_t handle, bool attach, LumInputType type, const DigitalList* digital,
                                  const AnalogList* analog);
    // The set with its action records and "active", tab-indented.
    std::string toJson() const;
    // A set from one parsed set record: action names in "digitalActions" and
    // "analogActions", its name in "name"; null without a name.
    static runtime::Ref<LumActionSet> fromJson(const runtime::Dynamic& record, LumActionDigital::Callback digital = nullptr,
                                               LumActionAnalog::Callback analog = nullptr);
};

}  // namespace lumen
