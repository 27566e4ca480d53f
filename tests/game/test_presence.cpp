// Presence reporting: what the game sends for each call, and the bytes our client writes to
// a listening socket in the runtime folder (handshake, activity), the handlers it runs, and
// its silence when nothing listens.

#include <gtest/gtest.h>

#include <chrono>
#include <cstdlib>
#include <cstring>
#include <filesystem>
#include <string>
#include <thread>

#include <poll.h>
#include <sys/socket.h>
#include <sys/un.h>
#include <unistd.h>

#include "platform/PresenceClient.hpp"
#include "runtime/ClassInfo.hpp"
#include "runtime/Reflect.hpp"
#include "source/DiscordClient.hpp"
#include "support/TempFolder.hpp"

namespace {

using platform::PresenceClient;
using platform::PresenceRecord;
using Clock = std::chrono::steady_clock;

// The socket tests check the result for empty before they build a path from it, and they remove
// the folder themselves as their last step.
std::string tempFolder() {
    return bmtest::makeTempFolder("bm_presence");
}

// ---- what the game hands the client ----

double fixedNow() { return 1700000000000.0; }

// Swaps the game's static client pointer and clock for ones the test owns. No test here starts the
// client, so what a call would send is read back from the client's last record and no socket is
// involved.
class Presence : public ::testing::Test {
protected:
    void SetUp() override {
        saved_ = DiscordClient::client;
        savedNow_ = DiscordClient::now;
        DiscordClient::client = &client;
        DiscordClient::now = &fixedNow;
    }
    // The client is a member of the fixture and dies with it, so the static pointer has to be put
    // back here or it would dangle in the next test.
    void TearDown() override {
        DiscordClient::client = saved_;
        DiscordClient::now = savedNow_;
    }
    // Uses EXPECT because gtest's ASSERT macros need a function that returns void. With no record
    // the caller gets an empty one and goes on to fail on its fields instead of throwing.
    PresenceRecord sent() const {
        auto r = client.lastPresence();
        EXPECT_TRUE(r.has_value());
        return r.value_or(PresenceRecord{});
    }
    PresenceClient client{"/nonexistent-folder"};

private:
    PresenceClient* saved_ = nullptr;
    double (*savedNow_)() = nullptr;
};

TEST_F(Presence, DetailsAndStateOnly) {
    DiscordClient::changePresence("In the Menus", std::string("Free play"));
    const PresenceRecord r = sent();
    EXPECT_EQ(r.details, "In the Menus");
    EXPECT_EQ(r.state, "Free play");
    EXPECT_EQ(r.startTimestamp, 0);
    EXPECT_EQ(r.endTimestamp, 0);
    EXPECT_FALSE(r.smallImageKey);
    EXPECT_FALSE(r.largeImageKey);
    EXPECT_EQ(r.largeImageText, "Engine Version: 0.6.2");
}

// The clock and the end argument are in milliseconds, the record in whole seconds. With a start,
// the end is added to it: 1700000000000 + 90000 gives 1700000090. Without one it stands alone, so
// 90000 gives 90. Fractions are cut toward zero, so -500 gives 0 where rounding down would give
// -1. An absent end stays 0 even when a start is sent.
TEST_F(Presence, Timestamps) {
    struct Case {
        std::optional<bool> hasStart;
        std::optional<double> end;
        int64_t start, endSent;
    } cases[] = {
        {true, 90000.0, 1700000000, 1700000090},
        {std::nullopt, 90000.0, 0, 90},  // a duration, not a moment
        {false, 0.0, 0, 0},
        {std::nullopt, -500.0, 0, 0},
        {std::nullopt, -5000.0, 0, -5},
        {true, std::nullopt, 1700000000, 0},
    };
    for (const Case& c : cases) {
        DiscordClient::changePresence("Playing", std::nullopt, std::string("small"), c.hasStart, c.end);
        const PresenceRecord r = sent();
        EXPECT_EQ(r.startTimestamp, c.start);
        EXPECT_EQ(r.endTimestamp, c.endSent);
        EXPECT_EQ(r.smallImageKey, "small");
        EXPECT_FALSE(r.state);
    }
}

TEST_F(Presence, ByNameWithOnlyDetailsAndState) {
    const runtime::ClassInfo* c = runtime::Type::resolveClass("DiscordClient");
    ASSERT_NE(c, nullptr);
    const runtime::Dynamic klass = runtime::Dynamic::classValue(c);
    // Two arguments only: the parameters left out must take the same defaults as in the direct C++
    // call, so no image keys and both timestamps 0.
    runtime::Dynamic args[] = {runtime::Dynamic("Playing"), runtime::Dynamic("Song")};
    runtime::Reflect::callMethod(klass, "changePresence", runtime::Args(args, 2));
    const PresenceRecord r = sent();
    EXPECT_EQ(r.details, "Playing");
    EXPECT_EQ(r.state, "Song");
    EXPECT_FALSE(r.smallImageKey);
    EXPECT_FALSE(r.largeImageKey);
    EXPECT_EQ(r.startTimestamp, 0);
    EXPECT_EQ(r.endTimestamp, 0);
    // Checks only that the field can be read by name and holds a bool; its value is not tested.
    EXPECT_EQ(runtime::Reflect::field(klass, "isInitialized").isBool(), true);
}

TEST_F(Presence, ReadyShowsTheMenus) {
    DiscordClient::onReady();
    const PresenceRecord r = sent();
    EXPECT_EQ(r.details, "Looking through the Menus...");
    EXPECT_FALSE(r.state);
    EXPECT_EQ(r.largeImageKey, "icon");
    // This text differs from the engine version that changePresence sends, so the menu record
    // cannot come from a plain changePresence call with its usual image text.
    EXPECT_EQ(r.largeImageText, "Bright Morrow");
    EXPECT_FALSE(r.smallImageKey);
    EXPECT_EQ(r.startTimestamp, 0);
}

// Compares the whole text, so key order counts too. The quotes inside the song name must come out
// escaped, the pid is a number, and the nonce 7 is written as a string.
TEST(PresenceJson, ActivityPayload) {
    PresenceRecord r;
    r.details = "Song \"One\"";
    r.state = "Hard";
    r.largeImageKey = "icon";
    r.largeImageText = "Engine Version: 0.6.2";
    r.startTimestamp = 1700000000;
    r.endTimestamp = 1700000090;
    EXPECT_EQ(PresenceClient::activityJson(r, 42, 7),
              "{\"cmd\":\"SET_ACTIVITY\",\"args\":{\"pid\":42,\"activity\":{\"details\":\"Song \\\"One\\\"\","
              "\"state\":\"Hard\",\"timestamps\":{\"start\":1700000000,\"end\":1700000090},"
              "\"assets\":{\"large_image\":\"icon\",\"large_text\":\"Engine Version: 0.6.2\"},"
              "\"instance\":false}},\"nonce\":\"7\"}");
    // Empty fields and zero timestamps are left out, and with them the whole "timestamps" and
    // "assets" objects; only "instance" remains in the activity.
    EXPECT_EQ(PresenceClient::activityJson(PresenceRecord{}, 1, 1),
              "{\"cmd\":\"SET_ACTIVITY\",\"args\":{\"pid\":1,\"activity\":{\"instance\":false}},\"nonce\":\"1\"}");
}

TEST(PresenceJson, SocketsInTheRuntimeFolder) {
    const auto paths = PresenceClient::socketPaths("/run/user/1000");
    // Stops the test on a wrong count, since the indexing below would otherwise run past the end.
    ASSERT_EQ(paths.size(), 30u);
    EXPECT_EQ(paths[0], "/run/user/1000/discord-ipc-0");
    EXPECT_EQ(paths[9], "/run/user/1000/discord-ipc-9");
}

// ---- the client against a listening socket ----

class Listener {
public:
    // A constructor cannot return a failure, so the outcome is kept for ok(). Once listen()
    // succeeds the system queues connections, so a client may connect before accept() is called
    // here.
    explicit Listener(const std::string& path) {
        fd_ = socket(AF_UNIX, SOCK_STREAM | SOCK_CLOEXEC, 0);
        sockaddr_un a{};
        a.sun_family = AF_UNIX;
        std::strncpy(a.sun_path, path.c_str(), sizeof a.sun_path - 1);
        ok_ = bind(fd_, reinterpret_cast<sockaddr*>(&a), sizeof a) == 0 && listen(fd_, 4) == 0;
    }
    ~Listener() {
        if (peer_ >= 0) close(peer_);
        close(fd_);
    }
    bool ok() const { return ok_; }
    // Polls first because ::accept alone would block for good if no client came. The :: is needed,
    // as the plain name would find this method.
    bool accept(int ms) {
        pollfd p{fd_, POLLIN, 0};
        if (poll(&p, 1, ms) <= 0) return false;
        peer_ = ::accept(fd_, nullptr, nullptr);
        return peer_ >= 0;
    }
    // One frame: opcode and payload; false on timeout.
    bool readFrame(uint32_t& opcode, std::string& payload, int ms) {
        // A frame starts with two 32-bit little-endian numbers, the opcode and the payload length.
        // The top byte is widened to unsigned before its shift, because a value of 128 or more
        // moved up by 24 does not fit a signed int.
        unsigned char header[8];
        if (!readAll(header, 8, ms)) return false;
        opcode = header[0] | header[1] << 8 | header[2] << 16 | uint32_t(header[3]) << 24;
        const uint32_t length = header[4] | header[5] << 8 | header[6] << 16 | uint32_t(header[7]) << 24;
        payload.assign(length, '\0');
        // The header and the payload each get the full time, so one frame may take up to twice ms.
        // A length of 0 succeeds at once without reading.
        return readAll(payload.data(), length, ms);
    }
    // Writes the layout that readFrame takes apart, lowest byte first: a payload of 300 bytes
    // gives the length bytes 44, 1, 0, 0. A failed ASSERT here leaves only this method; the
    // calling test runs on.
    void writeFrame(uint32_t opcode, const std::string& payload) {
        std::string frame(8, '\0');
        for (int i = 0; i < 4; ++i) {
            frame[i] = char((opcode >> (8 * i)) & 0xFF);
            frame[4 + i] = char((payload.size() >> (8 * i)) & 0xFF);
        }
        frame += payload;
        ASSERT_EQ(::write(peer_, frame.data(), frame.size()), ssize_t(frame.size()));
    }
    // Resetting peer_ keeps the destructor from closing the same number again, which by then could
    // belong to another open file. The listening socket stays open.
    void hangUp() {
        close(peer_);
        peer_ = -1;
    }

private:
    // A stream may deliver a frame in pieces, so this reads until n bytes are in. The deadline is
    // fixed once, so that each piece does not restart the wait. A read of 0 bytes means the other
    // end closed, and counts as failure.
    bool readAll(void* out, size_t n, int ms) {
        char* p = static_cast<char*>(out);
        const auto until = Clock::now() + std::chrono::milliseconds(ms);
        while (n > 0) {
            pollfd q{peer_, POLLIN, 0};
            const int left = int(std::chrono::duration_cast<std::chrono::milliseconds>(until - Clock::now()).count());
            if (left <= 0 || poll(&q, 1, left) <= 0) return false;
            const ssize_t got = ::read(peer_, p, n);
            if (got <= 0) return false;
            p += got;
            n -= size_t(got);
        }
        return true;
    }
    int fd_ = -1, peer_ = -1;
    bool ok_ = false;
};

// Tries done() about every 10 ms, and once more after the deadline to catch a change during the
// last sleep. It may run many times, so the condition must bear repeating.
template <class F>
bool within(int ms, F done) {
    const auto until = Clock::now() + std::chrono::milliseconds(ms);
    while (Clock::now() < until) {
        if (done()) return true;
        std::this_thread::sleep_for(std::chrono::milliseconds(10));
    }
    return done();
}

TEST(PresenceSocket, HandshakeReadyActivityErrorAndHangUp) {
    const std::string folder = tempFolder();
    ASSERT_FALSE(folder.empty());
    // Listens before the client starts, so that the client's first attempt already finds the
    // socket.
    Listener service(folder + "/discord-ipc-0");
    ASSERT_TRUE(service.ok());

    PresenceClient client(folder);
    int ready = 0, errors = 0, disconnects = 0;
    std::string errorText;
    platform::PresenceHandlers h;
    h.onReady = [&] { ++ready; };
    h.onError = [&](int32_t code, const std::string& m) { ++errors, errorText = std::to_string(code) + m; };
    h.onDisconnected = [&](int32_t, const std::string&) { ++disconnects; };
    // Given before the service is ready: kept and sent once it is.
    PresenceRecord r;
    r.details = "Looking through the Menus...";
    r.largeImageKey = "icon";
    client.presence(r);
    client.start("1154870324719738890", h);

    ASSERT_TRUE(service.accept(5000));
    uint32_t op = 99;
    std::string payload;
    ASSERT_TRUE(service.readFrame(op, payload, 5000));
    EXPECT_EQ(op, 0u);
    EXPECT_EQ(payload, "{\"v\":1,\"client_id\":\"1154870324719738890\"}");

    service.writeFrame(1, "{\"cmd\":\"DISPATCH\",\"data\":{\"v\":1,\"config\":{\"cdn_host\":\"x\"},"
                          "\"user\":{\"id\":\"1\"}},\"evt\":\"READY\",\"nonce\":null}");
    // The client turns ready without any call of process(), which is what lets the next check show
    // that the handler was held back.
    ASSERT_TRUE(within(5000, [&] { return client.ready(); }));
    EXPECT_EQ(ready, 0);  // handlers wait for process
    client.process();
    EXPECT_EQ(ready, 1);

    ASSERT_TRUE(service.readFrame(op, payload, 5000));
    EXPECT_EQ(op, 1u);
    // The nonce is 1 because this is the first activity sent, even though the record was handed
    // over before start().
    EXPECT_EQ(payload, PresenceClient::activityJson(r, getpid(), 1));

    service.writeFrame(1, "{\"cmd\":\"SET_ACTIVITY\",\"data\":{\"code\":4000,\"message\":\"bad\"},\"evt\":\"ERROR\"}");
    // Handlers run inside process(), so the condition has to call it on each try; just waiting
    // would never raise the count.
    ASSERT_TRUE(within(5000, [&] {
        client.process();
        return errors == 1;
    }));
    EXPECT_EQ(errorText, "4000bad");

    service.hangUp();
    ASSERT_TRUE(within(5000, [&] {
        client.process();
        return disconnects == 1;
    }));
    EXPECT_FALSE(client.ready());
    // Stops the client before the folder goes and before the counters that its handlers hold by
    // reference leave scope.
    client.shutdown();
    std::filesystem::remove_all(folder);
}

TEST(PresenceSocket, NothingListeningStaysQuietAndNeverWaits) {
    const std::string folder = tempFolder();
    ASSERT_FALSE(folder.empty());
    PresenceClient client(folder);
    int calls = 0;
    platform::PresenceHandlers h;
    h.onReady = [&] { ++calls; };
    h.onError = [&](int32_t, const std::string&) { ++calls; };
    h.onDisconnected = [&](int32_t, const std::string&) { ++calls; };
    const auto before = Clock::now();
    client.start("1", h);
    for (int i = 0; i < 100; ++i) {
        PresenceRecord r;
        r.details = "frame " + std::to_string(i);
        client.presence(r);
        client.process();
    }
    client.shutdown();
    // Covers start, a hundred rounds and shutdown together, so none of these may wait on a
    // connection.
    EXPECT_LT(Clock::now() - before, std::chrono::milliseconds(100));
    // Gives a late connection attempt time to show itself: a handler queued after shutdown would
    // run in the next process() and raise the count.
    std::this_thread::sleep_for(std::chrono::milliseconds(700));
    client.process();
    EXPECT_EQ(calls, 0);
    EXPECT_FALSE(client.ready());
    std::filesystem::remove_all(folder);
}

}  // namespace
