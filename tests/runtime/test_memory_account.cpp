#include <gtest/gtest.h>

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
