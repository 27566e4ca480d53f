#pragma once
// Holds action sets, activates them per device, updates the active ones every engine step,
// and writes and reads them as the action-set file.

#include <cstdint>
#include <string>
#include <vector>

#include "lumen/input/ILumInputManager.hpp"
#include "lumen/input/actions/ActionSetRegister.hpp"
#include "lumen/input/actions/LumActionSet.hpp"
#include "lumen/util/LumSignal.hpp"
#include "runtime/Object.hpp"

namespace runtime {
class Dynamic;
class EnumInfo;
}

namespace lumen {

class LumGamepad;

// What happens to the sets before a state switch.
enum class ResetPolicy : int32_t { NONE, ALL_SETS, DEFAULT_SET_ONLY };
const runtime::EnumInfo* resetPolicyEnum();

class LumActionManager : public runtime::Object, public ILumInputManager {
    RT_CLASS(LumActionManager)
public:
    using DeviceSignal = LumTypedSignal<LumInputDevice, int32_t, std::string>;
    // Nothing dispatches it here; its value is free for whoever does.
    using InputsSignal = LumTypedSignal<runtime::Dynamic>;

    // Follows the gamepad manager's connections and the engine's state switches.
    LumActionManager();
    ~LumActionManager() override;

    ActionSetRegister::Sets sets;
    // Which set index each device uses; none after destroy.
    runtime::Ref<ActionSetRegister> register_ = runtime::make<ActionSetRegister>();
    runtime::Ref<LumActionSet> defaultSet;
    runtime::Ref<DeviceSignal> deviceDisconnected = runtime::make<DeviceSignal>();
    runtime::Ref<DeviceSignal> deviceConnected = runtime::make<DeviceSignal>();
    runtime::Ref<InputsSignal> inputsChanged = runtime::make<InputsSignal>();
    ResetPolicy resetOnStateSwitch = ResetPolicy::DEFAULT_SET_ONLY;

    int32_t get_numSets() const { return static_cast<int32_t>(sets.size()); }
    // Into the set at the index; into a new "default" set for every device when there is none.
    bool addAction(LumAction* action, int32_t setIndex = 0);
    // Every one is tried; true when all were added.
    bool addActions(const std::vector<runtime::Ref<LumAction>>& actions, int32_t setIndex = 0);
    bool removeAction(LumAction* action, int32_t setIndex);
    void onStateSwitched();
    void onDeviceConnected(runtime::Ref<LumGamepad> gamepad);
    void onDeviceDisconnected(runtime::Ref<LumGamepad> gamepad);
    void onSteamConnected(int32_t handle);
    void onSteamDisconnected(int32_t handle);
    // No Steam input service: nothing to follow.
    void updateSteamControllers() {}
    void updateSteamOrigins() {}

    // The set's index, or -1 when it is held already.
    int32_t addSet(LumActionSet* set);
    bool removeSet(LumActionSet* set, bool destroy = true);
    LumActionSet* getSet(int32_t index) const;
    int32_t getSetIndex(const std::string& name) const;
    std::string getSetName(int32_t index) const;

    // Makes the set the one the device uses (ALL: the mouse, the keyboard and the gamepads).
    void activateSet(int32_t index, LumInputDevice device, int32_t deviceID = LumInputDeviceID::ALL);
    // The mouse, the keyboard and the gamepads for the id stop using the set; a device that
    // uses another set keeps it.
    void deactivateSet(int32_t index, int32_t deviceID = LumInputDeviceID::ALL);
    LumActionSet* getSetActivatedForDevice(LumInputDevice device, int32_t deviceID = LumInputDeviceID::ALL) const;
    void onChange();

    std::string exportToJson() const;
    // The number of sets added from a parsed file.
    int32_t initFromJson(const runtime::Dynamic& file, LumActionDigital::Callback digital = nullptr,
                         LumActionAnalog::Callback analog = nullptr);
    // Reads an action-set file. A file that cannot be read or parsed raises an error naming
    // the file (and the position of the fault) and leaves the sets as they were.
    int32_t loadFile(const std::string& path, LumActionDigital::Callback digital = nullptr,
                     LumActionAnalog::Callback analog = nullptr);

    void update() override;
    void reset() override {}
    void onFocus() override {}
    void onFocusLost() override {}
    void destroy() override;

private:
    void unsubscribe();
    bool subscribed_ = false;
};

}  // namespace lumen
