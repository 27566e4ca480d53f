// A screen that runs out of memory while it is made, whichever screen: it is not shown, what
// it made goes, the screen the game names opens in its place (else the first screen) and is
// told why; the game goes on. Never a crash.

#include <gtest/gtest.h>

#include <new>
#include <string>
#include <vector>

#include "EngineHarness.hpp"
#include "lumen/LumSprite.hpp"
#include "runtime/ClassBuilder.hpp"
#include "runtime/MemoryAccount.hpp"
#include "support/TraceCapture.hpp"

using lumen::LumG;
using lumen::LumGame;
using runtime::Ref;

namespace {

struct Made {
    static inline int sprites = 0;
};

class CountedSprite : public lumen::LumSprite {
public:
    CountedSprite() { ++Made::sprites; }
    ~CountedSprite() override { --Made::sprites; }
};

// How the next Hungry screen fails.
enum class Want { Nothing, Allocator, Account };
Want nextWant = Want::Nothing;

class Menu : public lumen::LumState {
    RT_CLASS(Menu)
public:
    void create() override { lumen::test::logEvent("Menu.create"); }
};

class Hungry : public lumen::LumState {
    RT_CLASS(Hungry)
public:
    void create() override {
        for (int i = 0; i < 20; ++i) add(runtime::make<CountedSprite>().get());
        if (nextWant == Want::Allocator) throw std::bad_alloc();
        if (nextWant == Want::Account)
            throw runtime::MemoryAccount::Refused("the frames of big.png: not enough memory for frames");
        lumen::test::logEvent("Hungry.create");
    }
};

std::vector<std::string> told;

class StateRefused : public lumen::test::EngineHarness {
protected:
    void SetUp() override {
        EngineHarness::SetUp();
        saved_ = LumGame::screenRefusal;
        told.clear();
    }
    void TearDown() override {
        LumGame::screenRefusal = saved_;
        nextWant = Want::Nothing;
        EngineHarness::TearDown();
    }
    LumGame::ScreenRefusal saved_;
};

}  // namespace

RT_REFLECT(Menu, "test.refused.Menu", lumen::LumState) { b.constructor<>(); }
RT_REFLECT(Hungry, "test.refused.Hungry", lumen::LumState) { b.constructor<>(); }

TEST_F(StateRefused, AScreenOutOfMemoryGivesWayToTheMenuWhichSaysWhy) {
    LumGame::screenRefusal.instead = [] { return Ref<lumen::LumState>(runtime::make<Menu>()); };
    LumGame::screenRefusal.tell = [](const std::string& why) { told.push_back(why); };
    start(&lumen::LumState::staticClass());
    frame(17);
    std::vector<std::string> traces;
    const bmtest::TraceCapture capture(traces);
    const struct {
        Want want;
        const char* why;
    } cases[] = {
        {Want::Allocator, "[ERROR] The screen could not be opened: there is not enough memory for it"},
        {Want::Account, "[ERROR] The screen could not be opened: the frames of big.png: not enough memory for frames"},
    };
    for (const auto& c : cases) {
        nextWant = c.want;
        told.clear();
        traces.clear();
        LumG::switchState(runtime::make<Hungry>().get());
        frame(17);
        EXPECT_NE(current<Menu>(), nullptr);
        EXPECT_EQ(told, std::vector<std::string>{c.why});
        EXPECT_TRUE(bmtest::anyLineHas(traces, c.why));
        EXPECT_EQ(Made::sprites, 0);  // what the refused screen made is gone
        // The game goes on, and the screen opens once there is memory for it.
        frame(17);
        nextWant = Want::Nothing;
        LumG::switchState(runtime::make<Hungry>().get());
        frame(17);
        EXPECT_NE(current<Hungry>(), nullptr);
        EXPECT_EQ(Made::sprites, 20);
    }
}

TEST_F(StateRefused, WithoutAMenuTheFirstScreenOpensAndTheMenuFailingToo) {
    LumGame::screenRefusal = {};
    start(&Menu::staticClass());
    frame(17);
    nextWant = Want::Allocator;
    LumG::switchState(runtime::make<Hungry>().get());
    frame(17);
    EXPECT_NE(current<Menu>(), nullptr);
    EXPECT_EQ(Made::sprites, 0);

    // The game's menu is the very screen that fails: the first screen instead.
    LumGame::screenRefusal.instead = [] { return Ref<lumen::LumState>(runtime::make<Hungry>()); };
    LumG::switchState(runtime::make<Hungry>().get());
    frame(17);
    EXPECT_NE(current<Menu>(), nullptr);
    EXPECT_EQ(Made::sprites, 0);
}
