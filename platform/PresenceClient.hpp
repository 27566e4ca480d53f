#pragma once
// Our client for the chat service's rich presence over its local socket: frames of a
// little-endian opcode and length, then JSON, on a Unix socket named discord-ipc-N in the
// user's runtime folder. A thread of the client's own does every connect, read and write, so
// no call here waits for the service; when nothing listens the client tries again now and
// then, quietly. The thread never keeps the process from ending.
//
// start, presence, process and shutdown may be called from any thread; the handlers run
// inside process, on the thread that calls it.

#include <cstdint>
#include <functional>
#include <memory>
#include <optional>
#include <string>
#include <vector>

namespace platform {

struct PresenceRecord {
    std::optional<std::string> details;
    std::optional<std::string> state;
    std::optional<std::string> largeImageKey;
    std::optional<std::string> largeImageText;
    std::optional<std::string> smallImageKey;
    int64_t startTimestamp = 0;  // seconds since the Unix epoch, 0 for none
    int64_t endTimestamp = 0;
};

struct PresenceHandlers {
    std::function<void()> onReady;
    std::function<void(int32_t code, const std::string& message)> onError;
    std::function<void(int32_t code, const std::string& message)> onDisconnected;
};

class PresenceClient {
public:
    // folder: where the service's sockets are looked for; empty: the user's runtime folder.
    explicit PresenceClient(std::string folder = {});
    // The client's thread finishes on its own once it wakes.
    ~PresenceClient();
    PresenceClient(const PresenceClient&) = delete;
    PresenceClient& operator=(const PresenceClient&) = delete;

    // The one the game uses; lives until the process ends.
    static PresenceClient& shared();

    void start(const std::string& clientID, PresenceHandlers handlers);
    // Runs the handlers of what the service said since the last call.
    void process();
    // The latest record wins; it is sent once the service is ready.
    void presence(const PresenceRecord& record);
    void shutdown();

    // Whether the handshake was answered (tests wait on it).
    bool ready() const;
    // The record last given to presence.
    std::optional<PresenceRecord> lastPresence() const;

    // The sockets tried, in order (folder as for the constructor).
    static std::vector<std::string> socketPaths(const std::string& folder = {});
    // The SET_ACTIVITY payload sent for a record.
    static std::string activityJson(const PresenceRecord& record, int64_t pid, int64_t nonce);

    struct State;

private:
    std::shared_ptr<State> state_;
};

}  // namespace platform
