#pragma once
// The Steam controller facade. No Steam input service is present here, so it answers as if
// no Steam controller were connected and ignores every request.

#include <cstdint>
#include <functional>
#include <optional>
#include <string>
#include <vector>

#include "lumen/input/LumInput.hpp"
#include "runtime/Object.hpp"

namespace lumen {

struct DigitalActionData {
    bool bActive = false;
    bool bState = false;
};

class LumSteamControllerMetadata : public runtime::Object {
    RT_CLASS(LumSteamControllerMetadata)
public:
    int32_t handle = -1;
    int32_t actionSet = -1;
    bool active = false;
    runtime::Ref<LumInput> connected = runtime::make<LumInput>(0);
};

class LumSteamController : public runtime::Object {
    RT_CLASS(LumSteamController)
public:
    static inline double CONTROLLER_CONNECT_POLL_TIME = 0.25;
    static inline double ORIGIN_DATA_POLL_TIME = 1.0;
    static inline std::optional<std::vector<runtime::Ref<LumSteamControllerMetadata>>> controllers;
    static inline std::function<void()> onControllerConnect;
    static inline std::function<void()> onOriginUpdate;

    static int32_t get_MAX_CONTROLLERS() { return 0; }
    static int32_t get_MAX_ORIGINS() { return 0; }
    static void init() { controllers.emplace(); }
    static void clear() {}
    static int32_t getActionSetHandle(const std::string&) { return -1; }
    static int32_t getCurrentActionSet(int32_t) { return -1; }
    static void activateActionSet(int32_t, int32_t) {}
    static int32_t getDigitalActionHandle(const std::string&) { return -1; }
    static int32_t getAnalogActionHandle(const std::string&) { return -1; }
    static DigitalActionData getDigitalActionData(int32_t, int32_t) { return {}; }
    static std::vector<int32_t> getConnectedControllers() { return {}; }
    static int32_t getFirstActiveHandle() { return -1; }
};

}  // namespace lumen
