// Inline code that grows a text or a list every frame, wherever it keeps it (a listener's or a
// timer's closure, an object's field, a global, an animation's frames): what it grows counts in
// the one account, the growth past it is refused with the account's words, the script that grew
// it is stopped and what it held comes back, while the song plays and draws on. Resident memory
// grows by no more than the account lets it, judged against a script that grows nothing.
#include <gtest/gtest.h>

#include <cstdio>
#include <string>

#include "game/play/setup/SetupFixture.hpp"
#include "platform/System.hpp"
#include "runtime/MemoryAccount.hpp"
#include "source/Conductor.hpp"
#include "source/TambleLua.hpp"
#include "support/ChildSweep.hpp"
#include "support/PeakResident.hpp"

using runtime::Dynamic;
using runtime::MemoryAccount;
using bmtest::peakResident;
using bmtest::resetPeakResident;

namespace {

constexpr int64_t kMB = int64_t(1) << 20;

class ScriptKeptValues : public playtest::PlayWindow {
protected:
    void TearDown() override {
        MemoryAccount::setLimit(0);
        TambleLua::iscript = nullptr;
        playtest::PlayWindow::TearDown();
    }
};

// Each row's inline code runs once as its script is made; most set a function the game calls
// every frame. `big` is a 64 KB text, `k` a counter, `l` a list, `s` a text, `o` an object.
TEST_F(ScriptKeptValues, WhatInlineCodeGrowsEveryFrameIsRefusedAtTheAccountAndComesBack) {
    const char* const every = "LumG.signals.postUpdate.add(function() { if (LumG.state != game) return; ";
    const struct {
        const char* what;
        std::string setup;  // inline code run when the script starts
        const char* update;  // inline code run by the script's onUpdate, if any
        const char* refusal;  // in the stop's trace; null: nothing is refused
        bool comesBack;       // what it held is given back once it is stopped
    } cases[] = {
        // First: what the song itself adds to the peak meanwhile, which the others are judged by.
        {"nothing", std::string(every) + "k++; });", nullptr, nullptr, true},
        {"a listener's list, pushed", std::string(every) + "for (i in 0...8) { k++; l.push(big + k); } });", nullptr,
         "not enough memory for scripts (", true},
        {"a listener's list, inserted", std::string(every) + "for (i in 0...8) { k++; l.insert(0, big + k); } });",
         nullptr, "not enough memory for scripts (", true},
        {"a listener's list, concatenated", std::string(every) + "for (i in 0...8) { k++; l = l.concat([big + k]); } });",
         nullptr, "not enough memory for scripts (", true},
        {"a listener's text", std::string(every) + "s = s + s; });", nullptr, "not enough memory for scripts (", true},
        {"a listener's functions", std::string(every) + "for (i in 0...2000) l.push(function() { return k + i; }); });",
         nullptr, "not enough memory for scripts (", true},
        {"a timer's list", "new LumTimer().start(0.001, function(t) { for (i in 0...8) { k++; l.push(big + k); } }, 0);",
         nullptr, "not enough memory for scripts (", true},
        {"an object's field", std::string(every) + "for (i in 0...8) { k++; o.list.push(big + k); } });", nullptr,
         "not enough memory for scripts (", true},
        {"a global", "gbig = big; gk = 0; gl = [];", "for (i in 0...8) { gk++; gl.push(gbig + gk); }",
         "); what scripts kept under gl is dropped", true},
        // The game's own character holds them until the song ends.
        {"an animation's frames", "var idx = [for (i in 0...16384) 0]; " + std::string(every) +
                                      "for (i in 0...8) game.boyfriend.animation.append(\"idle\", idx); });",
         nullptr, "frames: not enough memory for frames (", false},
    };
    const Dynamic chart = builtInChart("rizavu");
    chart.rec().set("song", Dynamic("Kept Values"));
    chart.rec().set("needsVoices", Dynamic(false));
    write("mods/scripts/idle.lua", "-- a script that does nothing\n");
    PlayState* p = enter(chart);
    ASSERT_NE(p, nullptr);
    for (int i = 0; i < 30; ++i) frame();
    constexpr int64_t kRoom = 24 * kMB;
    int64_t quietGrowth = 0;  // what the row that grows nothing added to the peak
    int row = 0;
    for (const auto& c : cases) {
        SCOPED_TRACE(c.what);
        const std::string file = "mods/scripts/rob" + std::to_string(++row) + ".lua";
        std::string code = "function onCreatePost()\n  runHaxeCode([[\n"
                           "    var big = \"x\"; for (i in 0...16) big = big + big;\n"
                           "    var k = 0; var l = []; var s = big; var o = {list: []};\n    " +
                           c.setup + "\n  ]])\nend\n";
        if (c.update) code += std::string("function onUpdate(e)\n  runHaxeCode([[ ") + c.update + " ]])\nend\n";
        write(file, code);
        platform::releaseFreeMemory();
        const int64_t start = MemoryAccount::held();
        const int64_t resident = platform::totalMemory();
        MemoryAccount::setLimit(start + kRoom);
        resetPeakResident();
        auto host = runtime::make<TambleLua>(file);
        // In debug mode an inline refusal is shown with the account's words, as a listener's is.
        host->set("luaDebugMode", Dynamic(true));
        p->luaArray.push_back(host);
        host->call("onCreatePost", {});
        traces.clear();
        const double before = Conductor::songPosition;
        int frames = 0;
        for (; frames < 150 && !host->closed; ++frames) frame();
        for (int i = 0; i < 10; ++i) frame();
        const int64_t peak = peakResident() - resident;

        EXPECT_EQ(state<PlayState>(), p);
        EXPECT_GT(Conductor::songPosition, before + 100) << "the song goes on";
        EXPECT_LE(MemoryAccount::held(), MemoryAccount::limit() + kMB) << "the account holds";
        int stops = 0;
        std::string said;
        for (const std::string& t : traces)
            if (t.find("memory") != std::string::npos) {
                said += t + "\n";
                stops += c.refusal && t.find(c.refusal) != std::string::npos;
            }
        if (!c.refusal) {
            EXPECT_FALSE(host->closed);
            EXPECT_EQ(frames, 150);
            EXPECT_EQ(said, "");
            quietGrowth = peak;
        } else {
            EXPECT_TRUE(host->closed) << "the script that grew it is stopped";
            EXPECT_EQ(stops, 1) << said;
            EXPECT_GT(frames, 5) << "it kept a good part of the account first";
        }
        if (c.comesBack) {
            EXPECT_LT(MemoryAccount::held() - start, 2 * kMB) << "what it held came back";
            // The sanitizer keeps freed blocks aside for a while, so the process's memory is judged
            // only in the plain build.
            if (!bmtest::sanitized()) EXPECT_LT(platform::totalMemory() - resident, 16 * kMB) << "and so did the memory";
        }
        EXPECT_LT(peak, kRoom + quietGrowth + 16 * kMB) << "the process grew by " << peak / kMB << " MB";
        MemoryAccount::setLimit(0);
    }
}

}  // namespace
