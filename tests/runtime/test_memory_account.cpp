#include <gtest/gtest.h>

#include <optional>
#include <string>

#include "runtime/MemoryAccount.hpp"
#include "runtime/ScriptBudget.hpp"

using runtime::MemoryAccount;
using runtime::ScriptBudget;
using Kind = MemoryAccount::Kind;

namespace {

// A limit just above what the process already holds, so each case starts with `room` free.
struct SmallAccount : ::testing::Test {
    static constexpr int64_t room = int64_t(10) << 20;
    void SetUp() override { MemoryAccount::setLimit(MemoryAccount::held() + room); }
    void TearDown() override { MemoryAccount::setLimit(0); }
};

}  // namespace

TEST(MemoryAccountDefaults, TheDefaultLimitLiesBetweenTheFloorAndTheCeiling) {
    const int64_t limit = MemoryAccount::defaultLimit();
    EXPECT_GE(limit, MemoryAccount::kFloor);
    EXPECT_LE(limit, MemoryAccount::kCeiling);
    EXPECT_EQ(MemoryAccount::limit(), limit);
}

TEST_F(SmallAccount, KindsShareOneLimitAndWhatIsGivenBackFitsAgain) {
    const int64_t before = MemoryAccount::held();
    ASSERT_TRUE(MemoryAccount::take(room / 2, Kind::Sounds));
    ASSERT_TRUE(MemoryAccount::take(room / 2, Kind::Texts));
    std::string why;
    EXPECT_FALSE(MemoryAccount::take(1 << 20, Kind::Pictures, &why));
    EXPECT_EQ(why.rfind("not enough memory for pictures (1 MB asked; the game holds ", 0), 0u) << why;
    EXPECT_EQ(MemoryAccount::held(), before + room);
    MemoryAccount::give(room / 2, Kind::Sounds);
    EXPECT_TRUE(MemoryAccount::take(1 << 20, Kind::Pictures));
    MemoryAccount::give(1 << 20, Kind::Pictures);
    MemoryAccount::give(room / 2, Kind::Texts);
    EXPECT_EQ(MemoryAccount::held(), before);
}

TEST_F(SmallAccount, AShareGivesItsBytesBackAndRefusesAGrowthPastTheLimit) {
    const int64_t before = MemoryAccount::held(Kind::Frames);
    {
        MemoryAccount::Share share(Kind::Frames);
        EXPECT_TRUE(share.resize(room / 4));
        EXPECT_FALSE(share.resize(room * 2));
        EXPECT_EQ(share.bytes(), room / 4);
        MemoryAccount::Share moved = std::move(share);
        EXPECT_EQ(share.bytes(), 0);
        EXPECT_EQ(MemoryAccount::held(Kind::Frames), before + room / 4);
    }
    EXPECT_EQ(MemoryAccount::held(Kind::Frames), before);
}

TEST_F(SmallAccount, ARefusalStopsTheScriptCallThatAsked) {
    ScriptBudget::Call call({1000, 10, 1 << 20});
    EXPECT_FALSE(MemoryAccount::admits(room * 2, Kind::Code));
    EXPECT_EQ(ScriptBudget::stopped(), ScriptBudget::Stop::Memory);
}

TEST(MemoryAccountText, SizesReadWithGroupedThousands) {
    EXPECT_EQ(MemoryAccount::sizeText(2047 << 10), "2 MB");
    EXPECT_EQ(MemoryAccount::sizeText(int64_t(2048) << 20), "2,048 MB");
    EXPECT_EQ(MemoryAccount::sizeText(100 << 10), "100 KB");
}

// The game's own way back (Refusing(false)) is counted past the limit, even where a script
// asked for it; a script's call that runs inside it, and content read inside it (Refusing()),
// are refused as anywhere else.
TEST_F(SmallAccount, TheWayBackIsCountedPastTheLimitWhereNoScriptCallInsideItAsks) {
    const int64_t past = room * 2;
    const struct {
        const char* where;
        bool scriptAsked;   // a script's call is open around the way back
        bool scriptInside;  // a script's call is opened inside it
        bool content;       // Refusing() inside it
        bool admitted;
    } cases[] = {
        {"the game's own", false, false, false, true},
        {"asked by a script", true, false, false, true},
        {"a script's call inside", false, true, false, false},
        {"content read inside", false, false, true, false},
    };
    for (const auto& c : cases) {
        SCOPED_TRACE(c.where);
        std::optional<ScriptBudget::Call> outer;
        if (c.scriptAsked) outer.emplace(ScriptBudget::Limits{1000, 10, 1 << 20});
        const MemoryAccount::Refusing counted(false);
        std::optional<ScriptBudget::Call> inner;
        if (c.scriptInside) inner.emplace(ScriptBudget::Limits{1000, 10, 1 << 20});
        std::optional<MemoryAccount::Refusing> content;
        if (c.content) content.emplace();
        EXPECT_EQ(MemoryAccount::neverRefused(), c.admitted);
        EXPECT_EQ(MemoryAccount::admits(past, Kind::Pictures), c.admitted);
    }
    EXPECT_FALSE(MemoryAccount::admits(past, Kind::Pictures)) << "outside it the limit holds";
}

TEST_F(SmallAccount, WhatIsHeldIsListedByKind) {
    const std::string before = MemoryAccount::describe();
    MemoryAccount::add(3 << 20, Kind::Events);
    const std::string now = MemoryAccount::describe();
    MemoryAccount::give(3 << 20, Kind::Events);
    EXPECT_NE(now.find("events 3 MB"), std::string::npos) << now;
    EXPECT_EQ(MemoryAccount::describe(), before);
}
