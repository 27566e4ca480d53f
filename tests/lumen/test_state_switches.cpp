// A thousand state switches, each state with sprites of its own graphics, an atlas with an
// animation, a camera of its own and an open sub-state, leave nothing behind: after a
// warm-up the live objects, the cache, the cameras and the resident size stay where they
// were. (The sanitized build also runs this under the leak checker.)

#include <gtest/gtest.h>

#include <unistd.h>

#include <cstdio>
#include <string>

#include "EngineHarness.hpp"
#include "lumen/LumCamera.hpp"
#include "lumen/LumSprite.hpp"
#include "lumen/LumSubState.hpp"
#include "lumen/animation/LumAnimationController.hpp"
#include "lumen/graphics/frames/LumAtlasFrames.hpp"
#include "lumen/system/frontEnds/BitmapFrontEnd.hpp"
#include "lumen/system/frontEnds/CameraFrontEnd.hpp"
#include "runtime/ClassBuilder.hpp"
#include "runtime/Dynamic.hpp"

using lumen::LumG;
using runtime::Dynamic;
using runtime::Ref;

namespace {

struct Live {
    static inline int states = 0;
    static inline int subStates = 0;
    static inline int sprites = 0;
};

class CountedSprite : public lumen::LumSprite {
public:
    CountedSprite() { ++Live::sprites; }
    ~CountedSprite() override { --Live::sprites; }
};

class Pause : public lumen::LumSubState {
public:
    Pause() : LumSubState(int32_t(0x80000000)) { ++Live::subStates; }
    ~Pause() override { --Live::subStates; }
    void create() override {
        auto s = runtime::make<CountedSprite>();
        s->makeGraphic(8, 8, int32_t(0xFF00FF00));
        add(s.get());
    }
};

std::string fixture(const char* name) { return std::string(BM_FIXTURES) + "/sprite/" + name; }

class Level : public lumen::LumState {
    RT_CLASS(Level)
public:
    Level() { ++Live::states; }
    ~Level() override { --Live::states; }
    void create() override {
        // A shared cached graphic, one unique to this state, and an animated atlas.
        for (int i = 0; i < 3; ++i) {
            auto s = runtime::make<CountedSprite>();
            s->makeGraphic(16, 16, int32_t(0xFFFF0000), i == 2);
            s->setPosition(10.0 * i, 20);
            add(s.get());
        }
        auto dancer = runtime::make<CountedSprite>();
        dancer->set_frames(lumen::LumAtlasFrames::fromSparrow(Dynamic(fixture("dance.png")), fixture("dance.xml")).get());
        dancer->animation->addByPrefix("idle", "idle", 24, true);
        dancer->animation->play(std::string("idle"));
        add(dancer.get());

        // A camera of its own, drawn into by every member.
        auto own = runtime::make<lumen::LumCamera>(0, 0, 320, 240);
        LumG::cameras->add(own.get(), true);

        openSubState(runtime::make<Pause>().get());
    }
};

// Resident size in bytes.
long residentBytes() {
    long pages = 0, resident = 0;
    if (FILE* f = std::fopen("/proc/self/statm", "r")) {
        if (std::fscanf(f, "%ld %ld", &pages, &resident) != 2) resident = 0;
        std::fclose(f);
    }
    return resident * sysconf(_SC_PAGESIZE);
}

struct Snapshot {
    int states, subStates, sprites;
    size_t cached, cameras;
    long resident;
};

Snapshot snapshot() {
    return {Live::states, Live::subStates, Live::sprites, LumG::bitmap->_cache.size(), LumG::cameras->list->size(),
            residentBytes()};
}

class StateSwitches : public lumen::test::EngineHarness {
protected:
    void switchOnce() {
        LumG::switchState(runtime::make<Level>().get());
        frame(17);  // the switch, and the sub-state's opening
        frame(17);  // a frame with everything open, drawn through both cameras
    }
};

}  // namespace

RT_REFLECT(Level, "test.switches.Level", lumen::LumState) { b.constructor<>(); }

TEST_F(StateSwitches, AThousandSwitchesLeaveNothingBehind) {
    LumG::fixedTimestep = false;
    start(&Level::staticClass());
    for (int i = 0; i < 50; ++i) switchOnce();
    const Snapshot warm = snapshot();
    EXPECT_EQ(warm.states, 1);
    EXPECT_EQ(warm.subStates, 1);
    EXPECT_EQ(warm.sprites, 4 + 1);
    EXPECT_EQ(warm.cameras, 2u);  // the default camera and the state's own

    for (int i = 0; i < 1000; ++i) switchOnce();
    const Snapshot after = snapshot();
    EXPECT_EQ(after.states, warm.states);
    EXPECT_EQ(after.subStates, warm.subStates);
    EXPECT_EQ(after.sprites, warm.sprites);
    EXPECT_EQ(after.cached, warm.cached);
    EXPECT_EQ(after.cameras, warm.cameras);
#if !defined(__SANITIZE_ADDRESS__)
    // Freed memory is reused; the sanitizer's quarantine would hold it back instead.
    EXPECT_LT(after.resident - warm.resident, 2L << 20) << "resident size grew from " << warm.resident << " to "
                                                        << after.resident << " bytes";
#endif

    // The game's end takes the last state, its sub-state and their sprites with it.
    game = nullptr;
    LumG::staticInit();
    EXPECT_EQ(Live::states, 0);
    EXPECT_EQ(Live::subStates, 0);
    EXPECT_EQ(Live::sprites, 0);
}
