#include <gtest/gtest.h>

#include <functional>
#include <memory>
#include <optional>
#include <string>
#include <thread>
#include <vector>

#include "runtime/Collections.hpp"
#include "runtime/Dynamic.hpp"
#include "runtime/GameFolders.hpp"
#include "runtime/MemoryAccount.hpp"
#include "runtime/Reflect.hpp"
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

// Every door by which script code grows a value: the value counts while it lives, the step past
// the room is refused with the account's words before it is taken and the call stopped, and
// once the value goes the account is where it was. The engine's own values count nothing.
TEST_F(SmallAccount, ValuesScriptCodeGrowsCountWhileTheyLive) {
    using runtime::Dynamic;
    const Dynamic piece(std::string(4096, 'x'));
    int n = 0;
    const auto text = [&] { return Dynamic::joined(piece.str(), std::to_string(++n)); };
    const auto call = [](const Dynamic& on, const char* method, std::vector<Dynamic> args) {
        return runtime::Reflect::callMethod(on, std::string_view(method), runtime::Args(args));
    };
    const struct {
        const char* what;
        std::function<Dynamic()> make;
        std::function<void(Dynamic&)> grow;
    } cases[] = {
        {"push", [] { return Dynamic::array(); },
         [&](Dynamic& v) { call(v, "push", {text()}); }},
        {"unshift", [] { return Dynamic::array(); },
         [&](Dynamic& v) { call(v, "unshift", {text()}); }},
        {"insert", [] { return Dynamic::array(); },
         [&](Dynamic& v) { call(v, "insert", {Dynamic(0), text()}); }},
        {"a write past the end", [] { return Dynamic::array(); }, [&](Dynamic& v) { v.arr().set(v.arr().length() + 300, text()); }},
        {"concat", [] { return Dynamic::array(); },
         [&](Dynamic& v) { v = call(v, "concat", {Dynamic::array({text()})}); }},
        {"a text joined", [] { return Dynamic(""); }, [&](Dynamic& v) { v = Dynamic::joined(v.str(), piece.str()); }},
        {"a text map", [] { return Dynamic::stringMap(); }, [&](Dynamic& v) { runtime::mapSet(v, text(), Dynamic(1)); }},
        {"a number map", [] { return Dynamic::intMap(); }, [&](Dynamic& v) { runtime::mapSet(v, Dynamic(++n), text()); }},
        {"an object map", [] { return Dynamic::objectMap(); }, [&](Dynamic& v) { runtime::mapSet(v, Dynamic::array(), text()); }},
        {"an object's fields", [] { return Dynamic::record(); }, [&](Dynamic& v) { v.rec().set("f" + std::to_string(++n), text()); }},
    };
    for (const auto& c : cases) {
        SCOPED_TRACE(c.what);
        const int64_t before = MemoryAccount::held();
        {
            const ScriptBudget::Call call({0, 0, 0});
            const runtime::ScriptRun script;
            Dynamic value = c.make();
            std::string refusal;
            for (int i = 0; i < 100000 && refusal.empty(); ++i) {
                try {
                    c.grow(value);
                } catch (const MemoryAccount::Refused& e) {
                    refusal = e.what();
                }
            }
            EXPECT_EQ(refusal.rfind("not enough memory for scripts (", 0), 0u) << refusal;
            EXPECT_EQ(ScriptBudget::stopped(), ScriptBudget::Stop::Memory);
            EXPECT_LE(MemoryAccount::held(), MemoryAccount::limit());
            EXPECT_GT(MemoryAccount::held() - before, room / 2) << "it held much of the room first";
        }
        EXPECT_EQ(MemoryAccount::held(), before) << "all of it comes back";
    }
    // The engine's own values, made outside script code, count nothing.
    const int64_t before = MemoryAccount::held();
    Dynamic list = Dynamic::array();
    for (int i = 0; i < 1000; ++i) call(list, "push", {text()});
    EXPECT_EQ(MemoryAccount::held(), before);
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

// The account's lines: a screen's or a mod's ask meets the line below the way out's room, a
// script that holds more than the margin meets one the margin lower, a script that holds little
// still gets its small asks there, and only the game's own way out reaches the limit.
TEST(MemoryAccountLines, TheWayOutsRoomAndTheLineOfAScriptThatHoldsMuch) {
    const int64_t mb = int64_t(1) << 20;
    const int64_t start = MemoryAccount::held();
    MemoryAccount::setLimit(start + 64 * mb, 8 * mb);
    const int64_t limit = MemoryAccount::limit(), line = limit - 8 * mb, margin = MemoryAccount::holdersMargin();
    ASSERT_GT(margin, 0);
    MemoryAccount::Holder big, small;
    const struct {
        const char* who;
        MemoryAccount::Holder* holder;
        int64_t ask;  // beyond what is held now
        bool scriptCall, wayOut, admitted;
    } asks[] = {
        {"a script fills to the line of those that hold much", &big, line - margin - start, true, false, true},
        {"past it, the one that holds much is refused", &big, margin / 2, true, false, false},
        {"one that holds little gets its small ask", &small, margin / 2, true, false, true},
        {"a screen being made meets the line", nullptr, margin, false, false, false},
        {"the way out reaches the limit", nullptr, 8 * mb, false, true, true},
    };
    int64_t taken = 0;
    for (const auto& a : asks) {
        SCOPED_TRACE(a.who);
        const int64_t ask = a.ask;
        std::optional<ScriptBudget::Call> call;
        if (a.scriptCall) call.emplace(ScriptBudget::Limits{});
        const MemoryAccount::Holding holding(a.holder);
        const MemoryAccount::Refusing refusing(!a.wayOut);
        EXPECT_EQ(MemoryAccount::take(ask, Kind::Scripts), a.admitted);
        if (a.admitted) taken += ask;
        EXPECT_EQ(a.scriptCall && !a.admitted, ScriptBudget::stopped() == ScriptBudget::Stop::Memory);
        EXPECT_LE(MemoryAccount::held(), limit);
    }
    EXPECT_EQ(big.bytes(), line - margin - start);
    EXPECT_EQ(small.bytes(), margin / 2);
    EXPECT_EQ(MemoryAccount::held(), start + taken);
    MemoryAccount::give(taken, Kind::Scripts);
    MemoryAccount::setLimit(0);
    EXPECT_EQ(MemoryAccount::wayOut(), MemoryAccount::kWayOut);
}

namespace {

// Holders of a mod's scripts beside a meter, under a limit with the way out's room: each knows
// whether the account let go of it, as a script's owner closes its script then.
struct HeldScripts : ::testing::Test {
    static constexpr int64_t mb = int64_t(1) << 20;
    struct Script {
        MemoryAccount::Holder holder;
        std::vector<std::string> letGo;  // what the account said when it let go
        Script() {
            holder.onLetGo([](void* self, const std::string& why) { static_cast<Script*>(self)->letGo.push_back(why); },
                           this);
        }
    };
    int64_t start = 0, line = 0, margin = 0;
    void SetUp() override {
        start = MemoryAccount::held();
        MemoryAccount::setLimit(start + 256 * mb, 64 * mb);
        line = MemoryAccount::limit() - 64 * mb;
        margin = MemoryAccount::holdersMargin();
        MemoryAccount::makeRoom();  // nothing left wanted from an earlier case
    }
    void TearDown() override {
        MemoryAccount::setLimit(0);
        MemoryAccount::makeRoom();
    }
    // `bytes` asked in a call of `script`'s code (null: the engine's own, in no call).
    static bool ask(Script* script, MemoryAccount::Share& share, int64_t bytes) {
        std::optional<ScriptBudget::Call> call;
        if (script) call.emplace(ScriptBudget::Limits{});
        const MemoryAccount::Holding holding(script ? &script->holder : nullptr);
        if (!script) {
            share.set(share.bytes() + bytes);
            return true;
        }
        return share.resize(share.bytes() + bytes);
    }
};

}  // namespace

// What a script's code makes is its own wherever it is freed: on another thread, while another
// script runs, after the script itself went.
TEST_F(HeldScripts, AShareIsGivenBackToTheHolderItWasCountedFor) {
    Script a, b;
    MemoryAccount::Share picture(Kind::Pictures), video(Kind::Videos);
    ASSERT_TRUE(ask(&a, picture, 8 * mb));
    {
        const MemoryAccount::Holding other(&b.holder);
        picture.set(2 * mb);  // shrunk while b's code runs: a's all the same
    }
    EXPECT_EQ(a.holder.bytes(), 2 * mb);
    EXPECT_EQ(b.holder.bytes(), 0);
    // A video a script plays grows on the decoder's thread, where no script runs.
    {
        const MemoryAccount::Holding playing(&b.holder);
        video.charge();
    }
    std::thread([&] { video.set(5 * mb); }).join();
    EXPECT_EQ(b.holder.bytes(), 5 * mb);
    std::thread([&] { picture.reset(); }).join();
    EXPECT_EQ(a.holder.bytes(), 0);
    // A share outlives the holder it was counted for: it falls to nobody.
    auto gone = std::make_unique<Script>();
    MemoryAccount::Share kept(Kind::Fonts);
    ASSERT_TRUE(ask(gone.get(), kept, 3 * mb));
    gone.reset();
    EXPECT_EQ(MemoryAccount::held(), start + 8 * mb);
    kept.reset();
    video.reset();
    EXPECT_EQ(MemoryAccount::held(), start);
}

// Past the line: the one stopped is the one that holds most; a 0 KB ask and a small ask of a
// script that holds little go through, and the one that holds most is let go between frames;
// growth the engine counts past the line is made room for the same way, never by a script that
// holds little.
TEST_F(HeldScripts, PastTheLineTheOneThatHoldsMostGoesNeverTheMeter) {
    ASSERT_GT(margin, mb);
    const struct {
        const char* what;
        bool largestAsks;  // else the meter asks, once the account stands at the line
        bool engineGrows;  // the engine counts past the line, in no script's call
    } cases[] = {
        {"the largest asks past its line and is refused", true, false},
        {"the meter asks past the line", false, false},
        {"the engine grows past the line", false, true},
    };
    for (const auto& c : cases) {
        SCOPED_TRACE(c.what);
        Script big, bigger, meter;
        MemoryAccount::Share bigHeld(Kind::Fonts), biggerHeld(Kind::Pictures), meterHeld(Kind::Scripts), engine(Kind::Events);
        ASSERT_TRUE(ask(&meter, meterHeld, margin / 4));
        ASSERT_TRUE(ask(&big, bigHeld, (line - start) / 3));
        ASSERT_TRUE(ask(&bigger, biggerHeld, line - margin - MemoryAccount::held()));
        EXPECT_EQ(MemoryAccount::largest(), &bigger.holder);
        if (c.largestAsks) {
            std::optional<ScriptBudget::Call> call(ScriptBudget::Limits{});
            const MemoryAccount::Holding holding(&bigger.holder);
            EXPECT_FALSE(biggerHeld.resize(biggerHeld.bytes() + margin / 2));
            EXPECT_EQ(ScriptBudget::stopped(), ScriptBudget::Stop::Memory);
        } else if (c.engineGrows) {
            ask(nullptr, engine, margin * 2);
            EXPECT_GT(MemoryAccount::held(), line);
        } else {
            ask(nullptr, engine, line - MemoryAccount::held());  // to the line of the mod's asks
            const int64_t before = MemoryAccount::held();
            EXPECT_TRUE(ask(&meter, meterHeld, 0));
            EXPECT_TRUE(ask(&meter, meterHeld, 300));
            EXPECT_TRUE(ask(&meter, meterHeld, margin / 4)) << "a small ask of a script that holds little";
            EXPECT_GT(MemoryAccount::held(), before);
            EXPECT_FALSE(ask(&meter, meterHeld, margin * 2)) << "a large ask is refused";
        }
        EXPECT_LE(MemoryAccount::held(), MemoryAccount::limit());
        EXPECT_TRUE(bigger.letGo.empty()) << "let go only between frames";
        MemoryAccount::makeRoom();
        if (c.largestAsks) {
            EXPECT_TRUE(bigger.letGo.empty()) << "refused, and nothing past the line";
        } else {
            ASSERT_EQ(bigger.letGo.size(), 1u);
            EXPECT_EQ(bigger.letGo[0].rfind("not enough memory: let go to make room (it held ", 0), 0u) << bigger.letGo[0];
            EXPECT_TRUE(bigger.holder.letGo());
            biggerHeld.reset();  // what its closing frees
        }
        EXPECT_TRUE(big.letGo.empty());
        EXPECT_TRUE(meter.letGo.empty());
        MemoryAccount::makeRoom();
        EXPECT_LE(MemoryAccount::held(), line);
        EXPECT_TRUE(big.letGo.empty()) << "once room was made, nobody else goes";
        EXPECT_EQ(MemoryAccount::largest(), c.largestAsks ? &bigger.holder : &big.holder);
    }
    EXPECT_EQ(MemoryAccount::held(), start);
}

// A 0 KB ask goes through whatever fills the account and whoever asks (a value made for a call
// by no script's own code, the meter, the script that holds most), up to the limit and never
// past it; a larger ask is refused there.
TEST_F(HeldScripts, AZeroKilobyteAskGoesThroughWhateverFillsTheAccountUpToItsLimit) {
    Script meter, big;
    MemoryAccount::Share meterHeld(Kind::Scripts), bigHeld(Kind::Pictures), engine(Kind::Sounds);
    ASSERT_TRUE(ask(&meter, meterHeld, margin / 4));
    ASSERT_TRUE(ask(&big, bigHeld, line - margin - MemoryAccount::held()));
    const struct {
        const char* what;
        int64_t below;  // the engine's growth leaves this much below the limit
    } fills[] = {
        {"at the line", MemoryAccount::limit() - line},
        {"past half the way out's room", MemoryAccount::wayOut() / 4},
        {"a kilobyte under the limit", 1024},
    };
    for (const auto& f : fills) {
        SCOPED_TRACE(f.what);
        engine.set(engine.bytes() + MemoryAccount::limit() - f.below - MemoryAccount::held());
        for (Script* asker : {&meter, &big, static_cast<Script*>(nullptr)}) {
            std::optional<ScriptBudget::Call> call(ScriptBudget::Limits{});
            const MemoryAccount::Holding holding(asker ? &asker->holder : nullptr);
            std::string error;
            EXPECT_TRUE(MemoryAccount::admits(300, Kind::Scripts, &error)) << error;
            EXPECT_EQ(ScriptBudget::stopped(), ScriptBudget::Stop::None);
        }
    }
    engine.set(engine.bytes() + MemoryAccount::limit() - MemoryAccount::held());
    {
        std::optional<ScriptBudget::Call> call(ScriptBudget::Limits{});
        const MemoryAccount::Holding holding(&meter.holder);
        EXPECT_FALSE(meterHeld.resize(meterHeld.bytes() + 300)) << "past the limit";
    }
    EXPECT_LE(MemoryAccount::held(), MemoryAccount::limit());
    engine.reset();
    bigHeld.reset();
    meterHeld.reset();
    MemoryAccount::makeRoom();
}
