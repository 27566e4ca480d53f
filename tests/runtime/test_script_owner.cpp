// A call from the engine into a function that script code made and the engine keeps: under the
// guard of the script that made it when the engine calls it on its own, as it always ran when
// script code calls it.
#include <gtest/gtest.h>

#include <memory>
#include <new>
#include <string>
#include <vector>

#include "runtime/Exception.hpp"
#include "runtime/ScriptBudget.hpp"
#include "runtime/ScriptOwner.hpp"

using runtime::Dynamic;
using runtime::ScriptBudget;
using runtime::ScriptOwner;

namespace {

struct Owner final : ScriptOwner {
    explicit Owner(ScriptBudget::Limits limits = {1000, 10, 1 << 20}) : ScriptOwner("mods/scripts/a.lua", limits) {}
    std::vector<std::string> reports;
    int closings = 0;
    std::string reason;

protected:
    void report(const std::string& text, bool stopped) override { reports.push_back(text + (stopped ? " [stop]" : "")); }
    void onClosedByGuard(const std::string& why) override {
        ++closings;
        reason = why;
    }
};

ScriptOwner::Link linkTo(const std::shared_ptr<Owner>& owner) {
    const ScriptOwner::Running running(owner.get());
    return ScriptOwner::Link::toRunning();
}

Dynamic held(const ScriptOwner::Link& link, void (*body)(), bool guardSaysStop = false) {
    return ScriptOwner::callHeld(
        link, [&] { body(); return Dynamic(1); }, [&] { return guardSaysStop; });
}

}  // namespace

TEST(ScriptOwner, AFunctionMadeWhileAnOwnerRunsLinksToIt) {
    EXPECT_TRUE(ScriptOwner::Link::toRunning().empty());
    auto owner = std::make_shared<Owner>();
    const ScriptOwner::Link link = linkTo(owner);
    EXPECT_FALSE(link.empty());
    EXPECT_EQ(link.lock(), owner);
    EXPECT_EQ(ScriptOwner::running(), nullptr) << "the running owner ends with its scope";
}

// The owner's limits hold the call, the owner runs while it does; an error is traced with the
// script's name and the owner stays open; a stop closes it, once, and nothing of it runs again.
TEST(ScriptOwner, TheEngineCallingAHeldFunctionRunsItUnderItsOwnersGuard) {
    struct Case {
        const char* what;
        void (*body)();
        bool guardSaysStop;
        const char* report;  // "" for none
        bool closes;
    };
    static ScriptOwner* seen = nullptr;
    const Case cases[] = {
        {"plain", [] { seen = ScriptOwner::running(); }, false, "", false},
        {"error", [] { throw runtime::Exception("boom"); }, false, "mods/scripts/a.lua: boom", false},
        {"std error", [] { throw std::runtime_error("bad"); }, false, "mods/scripts/a.lua: bad", false},
        {"other", [] { throw 3; }, false, "mods/scripts/a.lua: unknown error", false},
        {"runaway", [] { while (ScriptBudget::charge(100) == ScriptBudget::Stop::None) {} throw runtime::Exception("x"); },
         false, "mods/scripts/a.lua: x [stop]", true},
        {"hoard", [] { for (;;) Dynamic s(std::string(4096, 'x')); }, false,
         "mods/scripts/a.lua: not enough memory [stop]", true},
        {"process out of memory", [] { throw std::bad_alloc(); }, false,
         "mods/scripts/a.lua: not enough memory [stop]", true},
        {"interpreter's own limit", [] { throw runtime::Exception("Script stopped"); }, true,
         "mods/scripts/a.lua: Script stopped [stop]", true},
    };
    for (const Case& c : cases) {
        auto owner = std::make_shared<Owner>();
        const ScriptOwner::Link link = linkTo(owner);
        seen = nullptr;
        const Dynamic answer = held(link, c.body, c.guardSaysStop);
        EXPECT_FALSE(ScriptBudget::open()) << c.what;
        if (*c.report) {
            EXPECT_TRUE(answer.isNull()) << c.what;
            EXPECT_EQ(owner->reports, std::vector<std::string>{c.report}) << c.what;
        } else {
            EXPECT_EQ(answer, Dynamic(1)) << c.what;
            EXPECT_EQ(seen, owner.get()) << c.what;
            EXPECT_TRUE(owner->reports.empty()) << c.what;
        }
        EXPECT_EQ(owner->closed(), c.closes) << c.what;
        EXPECT_EQ(owner->closings, c.closes ? 1 : 0) << c.what;
        static bool ran;
        ran = false;
        held(link, [] { ran = true; });
        EXPECT_EQ(ran, !c.closes) << c.what << ": a closed owner's functions run no more";
    }
}

TEST(ScriptOwner, AGoneOwnersFunctionsRunNoMore) {
    auto owner = std::make_shared<Owner>();
    const ScriptOwner::Link link = linkTo(owner);
    owner.reset();
    static bool ran = false;
    EXPECT_TRUE(held(link, [] { ran = true; }).isNull());
    EXPECT_FALSE(ran);
}

// Called from its own script's open call, or made where no script ran, the function runs as it
// always did: its errors reach the caller, and the budget is the caller's.
TEST(ScriptOwner, InsideItsOwnScriptsCallOrWithoutAnOwnerTheFunctionJustRuns) {
    auto owner = std::make_shared<Owner>();
    const ScriptOwner::Link link = linkTo(owner);
    {
        const ScriptOwner::Running running(owner.get());
        const ScriptBudget::Call call({500, 0, 0}, &owner->account());
        EXPECT_THROW(held(link, [] { throw runtime::Exception("boom"); }), runtime::Exception);
        held(link, [] { ScriptBudget::charge(100); });
        EXPECT_EQ(ScriptBudget::workLeft(), 400) << "the caller's budget";
    }
    EXPECT_THROW(held(ScriptOwner::Link(), [] { throw runtime::Exception("boom"); }), runtime::Exception);
    EXPECT_TRUE(owner->reports.empty());
    EXPECT_FALSE(owner->closed());
}

// Called from another script's code, the function runs under its maker: the maker's budget
// (the caller's stays as it was), the maker as the running owner, the maker's error and stop,
// which close the maker; the caller gets null and goes on, unstopped.
TEST(ScriptOwner, FromAnotherScriptsCallTheFunctionRunsUnderItsMaker) {
    struct Case {
        const char* what;
        void (*body)();
        const char* report;  // "" for none
        bool closes;
    };
    static ScriptOwner* seen = nullptr;
    const Case cases[] = {
        {"plain", [] { seen = ScriptOwner::running(); ScriptBudget::charge(100); }, "", false},
        {"error", [] { throw runtime::Exception("boom"); }, "mods/scripts/a.lua: boom", false},
        {"runaway", [] { while (ScriptBudget::charge(100) == ScriptBudget::Stop::None) {} throw runtime::Exception("x"); },
         "mods/scripts/a.lua: x [stop]", true},
        {"kept to itself", [] { while (ScriptBudget::charge(100) == ScriptBudget::Stop::None) {} },
         "mods/scripts/a.lua: script ran too long (instruction limit reached) [stop]", true},
        {"hoard", [] { for (;;) Dynamic s(std::string(4096, 'x')); }, "mods/scripts/a.lua: not enough memory [stop]", true},
    };
    for (const Case& c : cases) {
        auto maker = std::make_shared<Owner>();
        auto caller = std::make_shared<Owner>(ScriptBudget::Limits{5000, 10, 1 << 20});
        const ScriptOwner::Link link = linkTo(maker);
        seen = nullptr;
        const ScriptOwner::Running running(caller.get());
        const ScriptBudget::Call call({5000, 10, 1 << 20}, &caller->account());
        const Dynamic answer = held(link, c.body);
        EXPECT_EQ(answer, *c.report ? Dynamic() : Dynamic(1)) << c.what;
        if (!*c.report) EXPECT_EQ(seen, maker.get()) << c.what;
        EXPECT_EQ(maker->reports, *c.report ? std::vector<std::string>{c.report} : std::vector<std::string>{}) << c.what;
        EXPECT_EQ(maker->closed(), c.closes) << c.what;
        EXPECT_EQ(ScriptOwner::running(), caller.get()) << c.what;
        EXPECT_EQ(ScriptBudget::stopped(), ScriptBudget::Stop::None) << c.what;
        EXPECT_EQ(ScriptBudget::workLeft(), 5000) << c.what << ": the caller's budget is untouched";
        EXPECT_NO_THROW(Dynamic(std::string(1 << 18, 'y'))) << c.what;
        EXPECT_TRUE(caller->reports.empty()) << c.what;
        EXPECT_FALSE(caller->closed()) << c.what;
    }
}

TEST(ScriptOwner, ClosingByTheGuardHappensOnce) {
    auto owner = std::make_shared<Owner>();
    owner->closeByGuard("first");
    owner->closeByGuard("second");
    EXPECT_TRUE(owner->closed());
    EXPECT_EQ(owner->closings, 1);
    EXPECT_EQ(owner->reason, "first");
}
