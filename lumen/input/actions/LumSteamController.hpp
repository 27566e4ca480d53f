#pragma once
// The Steam controller facade. No Steam input service is present here, so it answers as if
// no Steam controller were connected and ignores every request.

#include <cstdint>
#include <optional>
#include <string>
#include <vector>

#include "lumen/input/ILumInputManager.hpp"
#include "lumen/input/LumInput.hpp"
#include "runtime/Callable.hpp"
#include "runtime/Dynamic.hpp"
#include "runtime/Object.hpp"

namespace lumen {

// The state of one digital action on one controller; pressed only when both are true.
class DigitalActionData : public runtime::Object {
    RT_CLASS(DigitalActionData)
public:
    DigitalActionData(bool bActive = false, bool bState = false) : bActive(bActive), bState(bState) {}
    bool bActive;
    bool bState;
};

class LumSteamControllerMetadata : public runtime::Object {
    RT_CLASS(LumSteamControllerMetadata)
public:
    int32_t handle = -1;
    int32_t actionSet = -1;
    bool active = false;
    runtime::Ref<LumInput> connected = runtime::make<LumInput>(0);
};

// An input manager that would poll Steam; nothing registers one.
class LumSteamUpdater : public runtime::Object, public ILumInputManager {
    RT_CLASS(LumSteamUpdater)
public:
    double controllerTime = 0;
    double originTime = 0;
    void destroy() override {}
    void reset() override {}
    void update() override {}
    void onFocus() override {}
    void onFocusLost() override {}
};

class LumSteamController : public runtime::Object {
    RT_CLASS(LumSteamController)
public:
    static inline double CONTROLLER_CONNECT_POLL_TIME = 0.25;
    static inline double ORIGIN_DATA_POLL_TIME = 1.0;
    static inline std::optional<std::vector<runtime::Ref<LumSteamControllerMetadata>>> controllers;
    static inline runtime::Callable<void()> onControllerConnect;
    static inline runtime::Callable<void()> onOriginUpdate;

    static int32_t get_MAX_CONTROLLERS() { return 0; }
    static int32_t get_MAX_ORIGINS() { return 0; }
    static void init() { controllers.emplace(); }
    static void clear() {}
    static int32_t getActionSetHandle(const std::string&) { return -1; }
    static int32_t getCurrentActionSet(int32_t) { return -1; }
    static void activateActionSet(int32_t, int32_t) {}
    static int32_t getDigitalActionHandle(const std::string&) { return -1; }
    static int32_t getAnalogActionHandle(const std::string&) { return -1; }
    // A fresh inactive, released record on every call.
    static runtime::Ref<DigitalActionData> getDigitalActionData(int32_t, int32_t) {
        return runtime::make<DigitalActionData>(false, false);
    }
    // No data; a record passed in is left as it is.
    static runtime::Dynamic getAnalogActionData(int32_t, int32_t, const runtime::Dynamic& = {}) { return {}; }
    static std::vector<int32_t> getConnectedControllers() { return {}; }
    static int32_t getFirstActiveHandle() { return -1; }
};

}  // namespace lumen
