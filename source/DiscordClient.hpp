#pragma once
// Presence reporting: tells the chat client what the player is doing. initialize starts a
// thread that starts the presence client and then polls it every 2 seconds for the rest of
// the run; screens report themselves with changePresence.

#include <cstdint>
#include <optional>
#include <string>

#include "runtime/Dynamic.hpp"

struct lua_State;
namespace platform {
class PresenceClient;
}
namespace runtime {
class ClassInfo;
}

class DiscordClient {
public:
    DiscordClient() = delete;
    static runtime::ClassInfo& staticClass();

    static bool isInitialized;
    // The game's application on the presence service.
    static const char* const clientID;

    static void initialize();
    static void shutdown();
    // endTimestamp: the milliseconds left; with hasStartTimestamp it becomes the moment of the end.
    static void changePresence(const std::string& details, const std::optional<std::string>& state,
                               const std::optional<std::string>& smallImageKey = std::nullopt,
                               std::optional<bool> hasStartTimestamp = std::nullopt,
                               std::optional<double> endTimestamp = std::nullopt,
                               const std::optional<std::string>& largeImageKey = std::nullopt);

    // The scripts' host function "changePresence" (details, state, small image key,
    // show-start-time flag, end time), and its registration in a Lua state.
    static runtime::Dynamic luaChangePresence(runtime::Args a);
    static void addLuaCallbacks(lua_State* L);

    static void onReady();
    static void onError(int32_t code, const std::string& message);
    static void onDisconnected(int32_t code, const std::string& message);

    // The presence thread's trace lines wait here for the main thread, which alone may write
    // to the trace output; each frame passes them on.
    static void flushTraces();

    // What the calls go to, and the clock changePresence reads (milliseconds since the Unix
    // epoch); tests replace them.
    static platform::PresenceClient* client;
    static double (*now)();

private:
    static void presenceLoop();
};
