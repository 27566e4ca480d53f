#pragma once
// The single owner of gamepads: turns each device the platform reports into a gamepad with a
// model read from the device name, updates them every step, announces connections and
// disconnections, and answers questions over all gamepads at once.

#include <cstdint>
#include <optional>
#include <string>
#include <vector>

#include "lumen/input/ILumInputManager.hpp"
#include "lumen/input/gamepad/LumGamepadModel.hpp"
#include "lumen/util/LumSignal.hpp"
#include "platform/EventDispatcher.hpp"
#include "runtime/Object.hpp"

namespace platform {
class GameInputDevice;
}

namespace lumen {

class LumGamepad;
class LumGamepadAnalogStick;

class LumGamepadManager : public runtime::Object, public ILumInputManager {
    RT_CLASS(LumGamepadManager)
public:
    LumGamepadManager();
    ~LumGamepadManager() override;

    runtime::Ref<LumGamepad> firstActive;
    runtime::Ref<LumGamepad> lastActive;
    std::optional<double> globalDeadZone;
    runtime::Ref<LumTypedSignal<runtime::Ref<LumGamepad>>> deviceConnected;
    runtime::Ref<LumTypedSignal<runtime::Ref<LumGamepad>>> deviceDisconnected;
    // Indexed by gamepad id (the device's index in the platform list); entries may be null.
    std::vector<runtime::Ref<LumGamepad>> _gamepads;
    // Every live gamepad once, in the slot it took; removals leave holes that later ones fill.
    std::vector<runtime::Ref<LumGamepad>> _activeGamepads;

    void destroy() override;
    void reset() override;
    void update() override;
    void onFocus() override {}
    void onFocusLost() override { reset(); }

    int32_t get_numActiveGamepads() const;

    LumGamepad* getByID(int32_t index) const;
    LumGamepad* createByID(int32_t id, std::optional<LumGamepadModel> model = std::nullopt);
    void removeByID(int32_t id);
    std::vector<int32_t>& getActiveGamepadIDs(std::vector<int32_t>& out) const;
    std::vector<LumGamepad*>& getActiveGamepads(std::vector<LumGamepad*>& out) const;
    LumGamepad* getFirstActiveGamepad() const;
    int32_t getFirstActiveGamepadID() const;

    bool anyButton(int32_t state = 1) const;
    bool anyInput() const;
    bool anyHasState(int32_t id, int32_t state) const;
    bool anyPressed(int32_t id) const { return anyHasState(id, 1); }
    bool anyJustPressed(int32_t id) const { return anyHasState(id, 2); }
    bool anyJustReleased(int32_t id) const { return anyHasState(id, -1); }
    double anyMovedXAxis(const LumGamepadAnalogStick* stick) const;
    double anyMovedYAxis(const LumGamepadAnalogStick* stick) const;

    static LumGamepadModel getModelFromDeviceName(const std::optional<std::string>& name);

private:
    void addGamepad(platform::GameInputDevice* device);
    void removeGamepad(platform::GameInputDevice* device);
    static int32_t findGamepadIndex(const platform::GameInputDevice* device);

    platform::ListenerId addedListener_ = 0;
    platform::ListenerId removedListener_ = 0;
};

}  // namespace lumen
