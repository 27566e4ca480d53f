#pragma once
// Which set of the action manager's list each input device uses: one index for the mouse,
// the keyboard, all gamepads, every gamepad id, all Steam controllers and every controller
// handle. It holds indexes only and is handed the manager's list whenever it needs the sets.

#include <cstdint>
#include <optional>
#include <vector>

#include "lumen/input/actions/LumActionInput.hpp"
#include "lumen/util/ILumDestroyable.hpp"
#include "runtime/Object.hpp"
#include "runtime/TypedArray.hpp"

namespace lumen {

class LumAction;
class LumActionAnalog;
class LumActionDigital;
class LumActionSet;

class ActionSetRegister : public runtime::Object, public ILumDestroyable {
    RT_CLASS(ActionSetRegister)
public:
    using Sets = runtime::TypedArray<runtime::Ref<LumActionSet>>;
    // Null after destroy.
    using IndexList = runtime::TypedArray<int32_t>;

    ActionSetRegister();

    int32_t mouseSet = -1;
    int32_t keyboardSet = -1;
    // While it names an existing set it stands for every gamepad.
    int32_t gamepadAllSet = -1;
    int32_t steamControllerAllSet = -1;
    // Indexed by gamepad id and by controller handle; none after destroy.
    IndexList gamepadSets;
    IndexList steamControllerSets;

    void activate(int32_t index, LumInputDevice device, int32_t deviceID = LumInputDeviceID::FIRST_ACTIVE) {
        setActivate(index, device, deviceID, true);
    }
    // Records the index for the device, or clears the device's record when not activating.
    void setActivate(int32_t index, LumInputDevice device, int32_t deviceID = LumInputDeviceID::FIRST_ACTIVE,
                     bool activate = true);
    // A set is active exactly when some device records its index.
    void markActiveSets(const Sets& sets) const;
    void syncDevice(LumInputDevice device, const Sets& sets) const;
    // Index -1 clears every entry, any other index the entries equal to it.
    static void clearSetFromArray(int32_t index, IndexList& list);
    void update(const Sets& sets) const;
    // Fletcher-style fingerprint of a list of indexes (tells changes apart; guards nothing).
    static int32_t cheapChecksum(const IndexList& list);
    void changeSteamControllerActionSet(int32_t handle, int32_t index, const Sets* sets) const;
    // The set at the index went out of the list: records of it end, later ones move down.
    void onSetRemoved(int32_t index);
    // Ends the index's use by the mouse, the keyboard and the gamepads for the id; devices
    // that use another set keep it.
    void release(int32_t index, int32_t deviceID);

    // The Steam input service is absent: nothing to follow.
    void updateSteam(const Sets&) const {}
    void updateSteamInputs() const {}
    void updateDigitalActionOrigins(LumActionDigital*, int32_t, int32_t) const {}
    void updateAnalogActionOrigins(LumActionAnalog*, int32_t, int32_t) const {}
    std::vector<runtime::Ref<LumAction>> updateSteamOrigins(const Sets&) const { return {}; }

    void destroy() override;
};

}  // namespace lumen
