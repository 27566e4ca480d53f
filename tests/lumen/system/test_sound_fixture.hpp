#pragma once
// A running engine (game object on a stage, LumG set up) with test sounds made on the spot,
// the engine's own sounds reachable, key releases fed to the sound front end, and the
// trace output captured.

#include <optional>
#include <set>

#include "lumen/EngineHarness.hpp"
#include "lumen/system/LumSound.hpp"
#include "lumen/system/LumSoundGroup.hpp"
#include "lumen/system/SoundAssets.hpp"
#include "lumen/system/frontEnds/SoundFrontEnd.hpp"
#include "lumen/util/LumSharedObject.hpp"
#include "platform/Sound.hpp"
#include "platform/SoundChannel.hpp"
#include "lumen/system/frontEnds/PluginFrontEnd.hpp"
#include "runtime/Trace.hpp"
#include "support/SoundTestSupport.hpp"
#include "support/TraceCapture.hpp"

namespace lumen::test {

inline std::set<int32_t>& releasedKeys() {
    static std::set<int32_t> keys;
    return keys;
}

class SoundFixture : public EngineHarness {
protected:
    void SetUp() override {
        EngineHarness::SetUp();
        dir = soundtest::tempDir("engine");
        savedRoots_ = SoundAssets::roots;
        SoundAssets::roots = {dir.string() + "/", std::string(BM_SOURCE_DIR) + "/assets/"};
        SoundAssets::clearCache();
        releasedKeys().clear();
        savedKeysReleased_ = SoundFrontEnd::keysReleased;
        SoundFrontEnd::keysReleased = [](const std::vector<int32_t>& keys) {
            for (int32_t k : keys)
                if (releasedKeys().count(k)) return true;
            return false;
        };
        traceCapture_.emplace(traces, bmtest::TraceCapture::Lines::Message);
        // The engine binds its default save slot, named after the build's file name.
        LumSharedObject::setApplicationMeta("Kestrelworks", "Brightmorrow");
        start(nullptr);
        ASSERT_TRUE(LumG::sound);
        ASSERT_TRUE(soundtest::writeTone(dir / "tone.ogg", 440, 2.0));
        ASSERT_TRUE(soundtest::writeTone(dir / "short.ogg", 440, 0.25));
        std::filesystem::create_directories(dir / "music");
        ASSERT_TRUE(soundtest::writeTone(dir / "music" / "song.ogg", 220, 3.0));
    }

    void TearDown() override {
        traceCapture_.reset();
        SoundFrontEnd::keysReleased = savedKeysReleased_;
        EngineHarness::TearDown();
        LumSharedObject::setApplicationMeta("", "");
        SoundAssets::clearCache();
        SoundAssets::roots = savedRoots_;
        std::error_code ec;
        std::filesystem::remove_all(dir, ec);
    }

    // Real time passes (the mixer's clock), with the front end updated every few ms as the
    // engine's steps would.
    void run(double ms, double stepMs = 4) {
        const auto end = std::chrono::steady_clock::now() + std::chrono::microseconds(int64_t(ms * 1000));
        auto last = std::chrono::steady_clock::now();
        while (std::chrono::steady_clock::now() < end) {
            soundtest::sleepMs(stepMs);
            const auto now = std::chrono::steady_clock::now();
            const double dt = std::chrono::duration<double>(now - last).count();
            last = now;
            LumG::sound->update(dt);
            if (LumG::plugins) LumG::plugins->update(dt);
        }
    }

    // Releases the keys for one engine step.
    void release(std::initializer_list<int32_t> keys) {
        releasedKeys() = keys;
        LumG::sound->update(0.016);
        releasedKeys().clear();
    }

    std::string file(const char* name) const { return (dir / name).string(); }
    bool traced(const std::string& part) const { return bmtest::anyLineHas(traces, part); }

    std::filesystem::path dir;
    std::vector<std::string> traces;

private:
    std::vector<std::string> savedRoots_;
    std::optional<bmtest::TraceCapture> traceCapture_;
    SoundFrontEnd::KeysReleased savedKeysReleased_ = nullptr;
};

}  // namespace lumen::test
