/*
 * Sends the player's activity to the presence service and polls it from a detached thread. Trace
 * lines raised on that thread or in the service's callbacks are queued in a mutex-guarded outbox,
 * which a frame listener empties on the main thread. changePresence builds a record and hands it
 * to the client directly on the caller's thread. The Lua function fills in absent arguments and
 * then goes the same way.
 */
#include "source/DiscordClient.hpp"

#include <atomic>
#include <chrono>
#include <cmath>
#include <mutex>
#include <string>
#include <thread>
#include <vector>

#include "luaglue/Lua_helper.hpp"
#include "platform/Application.hpp"
#include "platform/Event.hpp"
#include "platform/PresenceClient.hpp"
#include "runtime/ClassBuilder.hpp"
#include "runtime/Dynamic.hpp"
#include "runtime/Trace.hpp"
#include "source/MainMenuState.hpp"

bool DiscordClient::isInitialized = false;
const char* const DiscordClient::clientID = "1154870324719738890";
platform::PresenceClient* DiscordClient::client = &platform::PresenceClient::shared();

namespace {

// The system clock is needed because timestamps count from the Unix epoch; a steady clock has no
// fixed relation to it.
double wallClockMs() {
    using namespace std::chrono;
    return static_cast<double>(duration_cast<milliseconds>(system_clock::now().time_since_epoch()).count());
}

// Never destroyed: the presence thread may still write here while the process ends.
struct Outbox {
    std::mutex mutex;
    std::vector<std::string> lines;
    // Lets flushTraces skip the lock in frames that have nothing to pass on.
    std::atomic<bool> pending{false};
};
Outbox& outbox() {
    static Outbox* box = new Outbox();
    return *box;
}

void traceFromAnyThread(std::string line) {
    Outbox& box = outbox();
    std::lock_guard guard(box.mutex);
    box.lines.push_back(std::move(line));
    // Set while the lock is held, so a drain cannot clear the flag for a line it has not taken.
    box.pending.store(true, std::memory_order_release);
}

// Seconds, truncated toward zero.
int64_t seconds(double milliseconds) { return static_cast<int64_t>(std::trunc(milliseconds / 1000.0)); }

}  // namespace

double (*DiscordClient::now)() = &wallClockMs;

void DiscordClient::initialize() {
    // Detached because presenceLoop never returns and a join would wait forever. Call initialize
    // once per run: each call starts another thread and adds another listener.
    std::thread([] { presenceLoop(); }).detach();
    // Without an application no listener is added, and queued lines wait until flushTraces is
    // called some other way.
    if (platform::Application* app = platform::Application::current())
        app->stage().addEventListener(platform::Event::ENTER_FRAME, [](platform::Event&) { flushTraces(); });
    RT_TRACE(runtime::Dynamic("Discord Client initialized"));
    isInitialized = true;
}

void DiscordClient::presenceLoop() {
    // Read once, so a replacement client has to be set before initialize; changePresence and
    // shutdown read the pointer at each call.
    platform::PresenceClient* rpc = client;
    traceFromAnyThread("Discord Client starting...");
    platform::PresenceHandlers handlers;
    handlers.onReady = &DiscordClient::onReady;
    handlers.onError = &DiscordClient::onError;
    handlers.onDisconnected = &DiscordClient::onDisconnected;
    rpc->start(clientID, std::move(handlers));
    traceFromAnyThread("Discord Client started.");
    for (;;) {
        rpc->process();
        std::this_thread::sleep_for(std::chrono::seconds(2));
    }
}

void DiscordClient::shutdown() { client->shutdown(); }

void DiscordClient::onReady() {
    platform::PresenceRecord record;
    record.details = "Looking through the Menus...";
    record.largeImageKey = "icon";
    record.largeImageText = "Bright Morrow";
    client->presence(record);
}

// Goes through the outbox, so it does not matter which thread the client calls it on.
void DiscordClient::onError(int32_t code, const std::string& message) {
    traceFromAnyThread("Error! " + std::to_string(code) + " : " + message);
}

void DiscordClient::onDisconnected(int32_t code, const std::string& message) {
    traceFromAnyThread("Disconnected! " + std::to_string(code) + " : " + message);
}

void DiscordClient::changePresence(const std::string& details, const std::optional<std::string>& state,
                                   const std::optional<std::string>& smallImageKey,
                                   std::optional<bool> hasStartTimestamp, std::optional<double> endTimestamp,
                                   const std::optional<std::string>& largeImageKey) {
    const double start = hasStartTimestamp.value_or(false) ? now() : 0;
    double end = endTimestamp.value_or(0);
    // With the start flag, 90000 means 90 seconds from now: at 1700000000000 ms the end becomes
    // 1700000090000, sent as 1700000090 s. Without the flag start is 0 and the value goes out as
    // given. Zero and negative values are never shifted.
    if (endTimestamp && *endTimestamp > 0) end = start + *endTimestamp;

    platform::PresenceRecord record;
    record.details = details;
    record.state = state;
    record.smallImageKey = smallImageKey;
    record.largeImageKey = largeImageKey;
    record.largeImageText = "Engine Version: " + MainMenuState::vireoEngineVersion;
    // Cut to seconds only after the addition, so the fractions are not lost twice: a start of 1500
    // ms with 700 ms left ends at 2200 ms, second 2, where cutting first would give 1.
    record.startTimestamp = seconds(start);
    record.endTimestamp = seconds(end);
    client->presence(record);
}

void DiscordClient::flushTraces() {
    Outbox& box = outbox();
    // The acquire pairs with the release store in traceFromAnyThread.
    if (!box.pending.load(std::memory_order_acquire)) return;
    std::vector<std::string> lines;
    {
        std::lock_guard guard(box.mutex);
        // The swap keeps the lock short; the tracing happens after it is released, so the presence
        // thread never waits for trace output.
        lines.swap(box.lines);
        box.pending.store(false, std::memory_order_relaxed);
    }
    for (const std::string& line : lines) RT_TRACE(runtime::Dynamic(line));
}

RT_REFLECT(DiscordClient, "DiscordClient", void) {
    using runtime::arg;
    using runtime::opt;
    b.staticField("isInitialized", &DiscordClient::isInitialized)
        .staticMethod("initialize", &DiscordClient::initialize)
        .staticMethod("shutdown", &DiscordClient::shutdown)
        .staticMethod("changePresence", &DiscordClient::changePresence, arg("details"), arg("state"),
                      opt("smallImageKey"), opt("hasStartTimestamp"), opt("endTimestamp"), opt("largeImageKey"))
        .staticMethod("onReady", &DiscordClient::onReady)
        .staticMethod("onError", &DiscordClient::onError, arg("code"), arg("message"))
        .staticMethod("onDisconnected", &DiscordClient::onDisconnected, arg("code"), arg("message"));
}

runtime::Dynamic DiscordClient::luaChangePresence(runtime::Args a) {
    // Scripts may pass fewer arguments; the absent ones read as null.
    auto at = [&a](size_t i) { return i < a.size() ? a[i] : runtime::Dynamic(); };
    // Null becomes "no value" rather than a text; other values are converted to text.
    auto text = [&at](size_t i) { return at(i).isNull() ? std::optional<std::string>() : at(i).toString(); };
    // The large image key is not taken from scripts and stays unset.
    changePresence(text(0).value_or(""), text(1), text(2), !at(3).isNull() && at(3).toBool(),
                   at(4).isNull() ? std::nullopt : std::optional(at(4).toFloat()));
    return runtime::Dynamic();
}

void DiscordClient::addLuaCallbacks(lua_State* L) {
    luaglue::Lua_helper::add_callback(L, "changePresence", runtime::Dynamic::function(&luaChangePresence));
}
