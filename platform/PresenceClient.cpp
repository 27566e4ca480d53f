/*
 * Talks to the presence service over a local socket from a background thread, while the game
 * exchanges data with that thread under a mutex. start() launches the thread, presence() leaves
 * the newest record, and the thread connects, waits for READY and sends it. Answers come back
 * through an inbox, and handlers run only when the game calls process(). Sends and receives happen
 * with the mutex released, because either may end in disconnect(), which locks it. A lost
 * connection is retried with growing pauses, and the record is sent again after the next READY.
 */
#include "platform/PresenceClient.hpp"

#include <cerrno>
#include <chrono>
#include <condition_variable>
#include <cstdlib>
#include <cstring>
#include <deque>
#include <mutex>
#include <string_view>
#include <thread>

#include <poll.h>
#include <sys/socket.h>
#include <sys/un.h>
#include <unistd.h>

#include "runtime/Json.hpp"

namespace platform {

namespace {

enum Opcode : uint32_t { kHandshake = 0, kFrame = 1, kClose = 2, kPing = 3, kPong = 4 };
constexpr uint32_t kMaxFrame = 64 * 1024;  // the service's answers are small; more is a bad peer
constexpr auto kWake = std::chrono::milliseconds(500);
constexpr auto kFirstRetry = std::chrono::seconds(2);
constexpr auto kLastRetry = std::chrono::seconds(60);

struct Message {
    enum Kind { Ready, Error, Disconnected } kind;
    int32_t code = 0;
    std::string message;
};

// The few fields of the service's answers the client needs, read without the value model
// (which belongs to the main thread).
struct Reply {
    std::string cmd, evt, message;
    int32_t code = 0;
};

// Walks the text once with i_ as the cursor, keeping the wanted fields and stepping over the rest.
// A false result means the text broke off or did not parse; fields read before that point stay
// filled.
class Scanner {
public:
    explicit Scanner(std::string_view text) : s_(text) {}
    bool read(Reply& out) { return value(out, 0, {}); }

private:
    void space() {
        while (i_ < s_.size() && (s_[i_] == ' ' || s_[i_] == '\n' || s_[i_] == '\r' || s_[i_] == '\t')) ++i_;
    }
    bool string(std::string* out) {
        if (i_ >= s_.size() || s_[i_] != '"') return false;
        for (++i_; i_ < s_.size(); ++i_) {
            const char c = s_[i_];
            if (c == '"') {
                ++i_;
                return true;
            }
            if (c == '\\') {
                if (++i_ >= s_.size()) return false;
                const char e = s_[i_];
                char plain = e == 'n' ? '\n' : e == 't' ? '\t' : e == 'r' ? '\r' : e == 'b' ? '\b' : e == 'f' ? '\f' : e;
                if (e == 'u') {  // kept as written: only the message text carries these
                    if (out) out->append("\\u");
                    continue;
                }
                if (out) *out += plain;
            } else if (out) {
                *out += c;
            }
        }
        return false;
    }
    // Levels: 0 the reply itself, 1 a field of the reply, 2 a field of its "data", 3 the rest.
    static constexpr int kData = 4;
    // level decides which names count. In {"evt":"ERROR","data":{"code":5,"message":"x"}} the
    // outer object is level 0, evt is read at level 1, data at kData, and code and message at
    // level 2. Objects deeper down give level 3, so equally named fields there are skipped.
    bool value(Reply& out, int level, std::string_view key, int depth = 0) {
        // Caps the recursion, so deeply nested text makes the read fail instead of using up the
        // thread's stack.
        if (depth > 64) return false;
        space();
        if (i_ >= s_.size()) return false;
        const char c = s_[i_];
        if (c == '{') {
            ++i_;
            space();
            if (i_ < s_.size() && s_[i_] == '}') return ++i_, true;
            for (;;) {
                space();
                std::string name;
                if (!string(&name)) return false;
                space();
                if (i_ >= s_.size() || s_[i_++] != ':') return false;
                int inner = 3;
                if (level == 0) inner = name == "data" ? kData : 1;
                if (level == kData) inner = 2;
                if (!value(out, inner, name, depth + 1)) return false;
                space();
                if (i_ < s_.size() && s_[i_] == ',') {
                    ++i_;
                    continue;
                }
                if (i_ < s_.size() && s_[i_] == '}') return ++i_, true;
                return false;
            }
        }
        if (c == '[') {
            ++i_;
            space();
            if (i_ < s_.size() && s_[i_] == ']') return ++i_, true;
            for (;;) {
                if (!value(out, 3, "", depth + 1)) return false;
                space();
                if (i_ < s_.size() && s_[i_] == ',') {
                    ++i_;
                    continue;
                }
                if (i_ < s_.size() && s_[i_] == ']') return ++i_, true;
                return false;
            }
        }
        if (c == '"') {
            std::string* target = nullptr;
            if (level == 1 && key == "cmd") target = &out.cmd;
            if (level == 1 && key == "evt") target = &out.evt;
            if (level == 2 && key == "message") target = &out.message;
            return string(target);
        }
        // Numbers, true, false and null run up to the next delimiter and are not checked further.
        // An empty run, as in {"a":}, is an error.
        const size_t start = i_;
        while (i_ < s_.size() && std::strchr(",}] \n\r\t", s_[i_]) == nullptr) ++i_;
        if (level == 2 && key == "code") {
            int64_t v = 0;
            bool neg = false;
            size_t j = start;
            if (j < i_ && s_[j] == '-') neg = true, ++j;
            for (; j < i_ && s_[j] >= '0' && s_[j] <= '9' && v < (int64_t(1) << 40); ++j) v = v * 10 + (s_[j] - '0');
            out.code = static_cast<int32_t>(neg ? -v : v);
        }
        return i_ > start;
    }

    std::string_view s_;
    size_t i_ = 0;
};

void appendField(std::string& out, bool& first, const char* name) {
    if (!first) out += ',';
    first = false;
    out += '"';
    out += name;
    out += "\":";
}

// An unset value leaves out the field and its comma, whereas a set but empty string is still
// written.
void appendText(std::string& out, bool& first, const char* name, const std::optional<std::string>& value) {
    if (!value) return;
    appendField(out, first, name);
    runtime::appendJsonString(out, *value);
}

}  // namespace

struct PresenceClient::State {
    std::mutex mutex;
    std::condition_variable wake;
    bool started = false;
    bool quit = false;
    bool threadRunning = false;
    std::string clientID;
    std::string folder;
    PresenceHandlers handlers;
    std::optional<PresenceRecord> latest;
    bool dirty = false;
    bool isReady = false;
    std::deque<Message> inbox;

    // Only the client's thread touches these.
    int fd = -1;
    bool handshaken = false;
    std::string incoming;
    std::chrono::steady_clock::time_point nextAttempt{};
    std::chrono::steady_clock::duration retry = kFirstRetry;
    int64_t nonce = 0;

    void run();
    void connect();
    void disconnect(bool tellGame, int32_t code, const std::string& message);
    bool send(uint32_t opcode, std::string_view payload);
    void receive();
    void handle(uint32_t opcode, std::string_view payload);
};

// Holds the lock except around socket work. The wait has no condition, so a missed notification
// costs at most one kWake, and each wake-up, timed or not, rechecks quit and started.
void PresenceClient::State::run() {
    std::unique_lock lock(mutex);
    while (!quit) {
        wake.wait_for(lock, kWake);
        if (quit) break;
        if (!started) {
            if (fd >= 0) {
                lock.unlock();
                // The close frame must go first, because disconnect() closes the descriptor.
                send(kClose, "{}");
                disconnect(false, 0, {});
                lock.lock();
                isReady = false;
            }
            continue;
        }
        const std::string id = clientID;
        lock.unlock();
        if (fd < 0 && std::chrono::steady_clock::now() >= nextAttempt) connect();
        if (fd >= 0) receive();
        lock.lock();
        if (fd >= 0 && isReady && dirty && latest) {
            // The text is built under the lock because presence() may replace latest. dirty is
            // cleared before unlocking, so a record that arrives during the send sets it again and
            // goes out on a later pass; cleared afterwards, that update would be lost.
            const std::string payload = activityJson(*latest, getpid(), ++nonce);
            dirty = false;
            lock.unlock();
            send(kFrame, payload);
            lock.lock();
        }
        (void)id;
    }
    if (fd >= 0) {
        close(fd);
        fd = -1;
    }
    threadRunning = false;
}

void PresenceClient::State::connect() {
    // The next attempt is booked before this one is tried, so the failure paths need not do it.
    // With repeated failures the pauses run 2, 4, 8, 16, 32 and then 60 seconds; READY resets them
    // to 2.
    nextAttempt = std::chrono::steady_clock::now() + retry;
    retry = std::min<std::chrono::steady_clock::duration>(retry * 2, kLastRetry);
    for (const std::string& path : socketPaths(folder)) {
        sockaddr_un address{};
        if (path.size() >= sizeof address.sun_path) continue;
        address.sun_family = AF_UNIX;
        std::memcpy(address.sun_path, path.c_str(), path.size() + 1);
        const int s = socket(AF_UNIX, SOCK_STREAM | SOCK_NONBLOCK | SOCK_CLOEXEC, 0);
        if (s < 0) return;
        if (::connect(s, reinterpret_cast<const sockaddr*>(&address), sizeof address) != 0) {
            close(s);
            continue;
        }
        // A socket in a shared folder may belong to someone else: talk only to our own user.
        ucred peer{};
        socklen_t size = sizeof peer;
        if (getsockopt(s, SOL_SOCKET, SO_PEERCRED, &peer, &size) != 0 || peer.uid != getuid()) {
            close(s);
            continue;
        }
        fd = s;
        incoming.clear();
        handshaken = false;
        std::string hello = "{\"v\":1,\"client_id\":";
        {
            // The guard ends with this block, since a failing send() calls disconnect(), which
            // locks the same non-recursive mutex.
            std::lock_guard guard(mutex);
            runtime::appendJsonString(hello, clientID);
        }
        hello += '}';
        // A failed send has already closed fd, so the next path can be tried. Success means only
        // that the handshake went out; the client is ready once READY arrives.
        if (!send(kHandshake, hello)) continue;
        return;
    }
}

// Call it without holding the mutex, which it locks itself. A second call finds fd at -1 and
// closes nothing.
void PresenceClient::State::disconnect(bool tellGame, int32_t code, const std::string& message) {
    if (fd >= 0) close(fd);
    fd = -1;
    handshaken = false;
    incoming.clear();
    std::lock_guard guard(mutex);
    const bool wasReady = isReady;
    isReady = false;
    if (wasReady && latest) dirty = true;  // sent again once back
    if (tellGame) inbox.push_back({Message::Disconnected, code, message});
}

bool PresenceClient::State::send(uint32_t opcode, std::string_view payload) {
    if (fd < 0) return false;
    std::string frame(8, '\0');
    const uint32_t length = static_cast<uint32_t>(payload.size());
    // Both header words go out lowest byte first: opcode 1 with 300 bytes of payload starts 01 00
    // 00 00 2C 01 00 00.
    for (int i = 0; i < 4; ++i) {
        frame[i] = static_cast<char>((opcode >> (8 * i)) & 0xFF);
        frame[4 + i] = static_cast<char>((length >> (8 * i)) & 0xFF);
    }
    frame.append(payload);
    size_t sent = 0;
    while (sent < frame.size()) {
        // MSG_NOSIGNAL turns a closed peer into an error return instead of a SIGPIPE, which by
        // default ends the process. After a short write the loop continues from sent.
        const ssize_t n = ::send(fd, frame.data() + sent, frame.size() - sent, MSG_NOSIGNAL | MSG_DONTWAIT);
        if (n > 0) {
            sent += static_cast<size_t>(n);
            continue;
        }
        if (n < 0 && errno == EINTR) continue;
        if (n < 0 && (errno == EAGAIN || errno == EWOULDBLOCK)) {
            // A full socket buffer gets up to a second to make room. After that the connection is
            // dropped, because a frame cut off midway would make the peer misread whatever
            // follows.
            pollfd p{fd, POLLOUT, 0};
            if (poll(&p, 1, 1000) > 0) continue;
        }
        // Passing handshaken means the game hears of this loss only if READY had arrived.
        disconnect(handshaken, 0, "Write failed");
        return false;
    }
    return true;
}

void PresenceClient::State::receive() {
    char buffer[4096];
    for (;;) {
        const ssize_t n = recv(fd, buffer, sizeof buffer, MSG_DONTWAIT);
        if (n > 0) {
            incoming.append(buffer, static_cast<size_t>(n));
            continue;
        }
        if (n < 0 && errno == EINTR) continue;
        if (n < 0 && (errno == EAGAIN || errno == EWOULDBLOCK)) break;
        disconnect(handshaken, 0, "Pipe closed");
        return;
    }
    // handle() may disconnect, which sets fd to -1 and clears incoming, so fd is checked again
    // before each frame and the payload is copied out first.
    while (fd >= 0 && incoming.size() >= 8) {
        uint32_t opcode = 0, length = 0;
        for (int i = 0; i < 4; ++i) {
            opcode |= uint32_t(static_cast<unsigned char>(incoming[i])) << (8 * i);
            length |= uint32_t(static_cast<unsigned char>(incoming[4 + i])) << (8 * i);
        }
        if (length > kMaxFrame) {
            disconnect(handshaken, 0, "Frame too large");
            return;
        }
        // An unfinished frame stays in incoming for a later pass: with length 20 it waits until 28
        // bytes are there.
        if (incoming.size() < 8 + size_t(length)) break;
        const std::string payload = incoming.substr(8, length);
        incoming.erase(0, 8 + size_t(length));
        handle(opcode, payload);
    }
}

void PresenceClient::State::handle(uint32_t opcode, std::string_view payload) {
    Reply reply;
    switch (opcode) {
        case kPing: send(kPong, payload); return;
        case kClose:
            // An unreadable payload still ends the connection, and the game is told even if READY
            // never came.
            Scanner(payload).read(reply);
            disconnect(true, reply.code, reply.message);
            return;
        case kFrame: {
            if (!Scanner(payload).read(reply)) return;
            std::lock_guard guard(mutex);
            if (reply.evt == "READY") {
                handshaken = true;
                retry = kFirstRetry;
                isReady = true;
                inbox.push_back({Message::Ready, 0, {}});
                wake.notify_all();
            } else if (reply.evt == "ERROR") {
                inbox.push_back({Message::Error, reply.code, reply.message});
            }
            return;
        }
        default: return;
    }
}

PresenceClient::PresenceClient(std::string folder) : state_(std::make_shared<State>()) {
    state_->folder = std::move(folder);
}

// Asks the thread to stop without waiting for it; the thread closes the socket and then releases
// its own share of the state. The guard unlocks before state_ goes, as members are destroyed after
// the body.
PresenceClient::~PresenceClient() {
    std::lock_guard guard(state_->mutex);
    state_->quit = true;
    state_->wake.notify_all();
}

PresenceClient& PresenceClient::shared() {
    static PresenceClient* client = new PresenceClient();  // never destroyed: its thread may outlive main
    return *client;
}

void PresenceClient::start(const std::string& clientID, PresenceHandlers handlers) {
    std::lock_guard guard(state_->mutex);
    state_->clientID = clientID;
    state_->handlers = std::move(handlers);
    state_->started = true;
    state_->nextAttempt = {};
    if (!state_->threadRunning) {
        state_->threadRunning = true;
        std::thread([state = state_] { state->run(); }).detach();
    }
    state_->wake.notify_all();
}

void PresenceClient::process() {
    std::deque<Message> messages;
    PresenceHandlers handlers;
    {
        // Messages and handlers are taken under the lock but called after its release, so a
        // handler may call start(), presence() or shutdown() without deadlock. Anything posted
        // meanwhile waits for the next process().
        std::lock_guard guard(state_->mutex);
        messages.swap(state_->inbox);
        if (!messages.empty()) handlers = state_->handlers;
    }
    for (const Message& m : messages) {
        switch (m.kind) {
            case Message::Ready:
                if (handlers.onReady) handlers.onReady();
                break;
            case Message::Error:
                if (handlers.onError) handlers.onError(m.code, m.message);
                break;
            case Message::Disconnected:
                if (handlers.onDisconnected) handlers.onDisconnected(m.code, m.message);
                break;
        }
    }
}

// Only the newest record is kept: two calls between passes of the thread send just the second. A
// record given before READY waits with dirty set.
void PresenceClient::presence(const PresenceRecord& record) {
    std::lock_guard guard(state_->mutex);
    state_->latest = record;
    state_->dirty = true;
    state_->wake.notify_all();
}

// The thread keeps running and closes the connection on a later pass. Clearing the inbox drops
// messages that process() has not collected; latest stays.
void PresenceClient::shutdown() {
    std::lock_guard guard(state_->mutex);
    state_->started = false;
    state_->inbox.clear();
    state_->wake.notify_all();
}

bool PresenceClient::ready() const {
    std::lock_guard guard(state_->mutex);
    return state_->isReady;
}

std::optional<PresenceRecord> PresenceClient::lastPresence() const {
    std::lock_guard guard(state_->mutex);
    return state_->latest;
}

std::vector<std::string> PresenceClient::socketPaths(const std::string& given) {
    std::string folder = given;
    for (const char* name : {"XDG_RUNTIME_DIR", "TMPDIR", "TMP", "TEMP"}) {
        if (!folder.empty()) break;
        const char* v = std::getenv(name);
        if (v && *v) {
            folder = v;
            break;
        }
    }
    if (folder.empty()) folder = "/tmp";
    if (folder.back() != '/') folder += '/';
    std::vector<std::string> paths;
    // The plain install, then the sandboxed ones.
    for (const char* sub : {"", "app/com.discordapp.Discord/", "snap.discord/"})
        for (int i = 0; i < 10; ++i) paths.push_back(folder + sub + "discord-ipc-" + char('0' + i));
    // Thirty paths in the order they are tried: /run/user/1000 gives /run/user/1000/discord-ipc-0
    // first and the snap folder's discord-ipc-9 last.
    return paths;
}

std::string PresenceClient::activityJson(const PresenceRecord& r, int64_t pid, int64_t nonce) {
    std::string out = "{\"cmd\":\"SET_ACTIVITY\",\"args\":{\"pid\":" + std::to_string(pid) + ",\"activity\":{";
    bool first = true;
    appendText(out, first, "details", r.details);
    appendText(out, first, "state", r.state);
    if (r.startTimestamp != 0 || r.endTimestamp != 0) {
        appendField(out, first, "timestamps");
        out += '{';
        bool inner = true;
        if (r.startTimestamp != 0) appendField(out, inner, "start"), out += std::to_string(r.startTimestamp);
        if (r.endTimestamp != 0) appendField(out, inner, "end"), out += std::to_string(r.endTimestamp);
        out += '}';
    }
    if (r.largeImageKey || r.largeImageText || r.smallImageKey) {
        appendField(out, first, "assets");
        out += '{';
        bool inner = true;
        appendText(out, inner, "large_image", r.largeImageKey);
        appendText(out, inner, "large_text", r.largeImageText);
        appendText(out, inner, "small_image", r.smallImageKey);
        out += '}';
    }
    // Written unconditionally and last, so the closing braces can follow as fixed text. With no
    // optional fields the activity is just {"instance":false}.
    appendField(out, first, "instance");
    out += "false}},\"nonce\":\"" + std::to_string(nonce) + "\"}";
    return out;
}

}  // namespace platform
