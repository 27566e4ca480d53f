// Script tweens and timers on a real play screen: objects and receptors reach their targets on
// time and every script hears the end; tags cancel and replace; timers loop and report what is
// left; both freeze while the screen is paused; and the failures a script can meet.

#include <gtest/gtest.h>

#include <cmath>

#include "LuaPlayFixture.hpp"
#include "lumen/LumCamera.hpp"
#include "lumen/LumSubState.hpp"
#include "lumen/group/LumGroup.hpp"
#include "lumen/tweens/LumEase.hpp"
#include "lumen/util/LumTimer.hpp"
#include "source/Boyfriend.hpp"
#include "source/HealthIcon.hpp"
#include "source/StrumNote.hpp"

using runtime::Dynamic;

namespace {

class ScriptTweens : public luaplaytest::LuaPlayWindow {
protected:
    bool filed(const Dynamic& map, const char* tag) const { return map.smap().items.count(tag) > 0; }
    lumen::LumText* label() const {
        auto& items = play->modchartTexts.smap().items;
        auto it = items.find("label");
        return it == items.end() ? nullptr : it->second.as<lumen::LumText>();
    }
    // Frames of 17 ms until `seconds` have passed.
    void wait(double seconds) { settle(int(std::ceil(seconds / 0.017))); }
};

TEST_F(ScriptTweens, ATextAndASpriteReachTheirTargetsOnTimeAndEveryScriptHearsTheEnd) {
    ASSERT_NE(enterWith("tweens.lua"), nullptr);
    settle(5);
    call("moveText");
    lumen::LumText* moving = label();
    ASSERT_NE(moving, nullptr);
    EXPECT_TRUE(filed(play->modchartTweens, "labelX"));
    wait(0.25);
    EXPECT_NEAR(moving->x, 300, 25);  // linear: half way at half time
    EXPECT_EQ(text("log"), "");
    wait(0.3);
    EXPECT_DOUBLE_EQ(moving->x, 600);
    EXPECT_NEAR(play->iconP1->alpha, 0.25, 1e-9);
    EXPECT_EQ(text("log"), "tween iconFade,tween labelX");
    EXPECT_FALSE(filed(play->modchartTweens, "labelX"));

    // Drawn where the tween left it.
    auto s = shot();
    EXPECT_GT(count(*s, 600, 100, 800, 100 + moving->height, 255, 255, 255), 3);

    const double startY = play->boyfriend->y;
    call("moveSinger");
    wait(0.45);
    EXPECT_DOUBLE_EQ(play->boyfriend->y, startY + 200);
    EXPECT_DOUBLE_EQ(play->boyfriend->angle, 90);
}

TEST_F(ScriptTweens, ATagReusedCancelsTheOldTweenWithoutAnEndAndColoursReadTheirAlpha) {
    ASSERT_NE(enterWith("tweens.lua"), nullptr);
    call("moveText");
    wait(0.6);
    call("replaceTween");
    wait(0.3);
    EXPECT_DOUBLE_EQ(label()->x, 300);
    EXPECT_EQ(text("log"), "tween iconFade,tween labelX,tween same");

    call("paint", {Dynamic("00FF00")});
    wait(0.25);
    EXPECT_EQ(label()->color & 0xFFFFFF, 0x00FF00);
    EXPECT_DOUBLE_EQ(label()->alpha, 1);
    call("paint", {Dynamic("0x00FF00")});  // own alpha byte 0: transparent green
    wait(0.25);
    EXPECT_DOUBLE_EQ(label()->alpha, 0);
    call("paint", {Dynamic("zz")});  // 0xff then no digit: 0x000000FF
    wait(0.25);
    EXPECT_EQ(label()->color & 0xFFFFFF, 0x0000FF);
    EXPECT_FALSE(filed(play->modchartTweens, "paint"));
}

TEST_F(ScriptTweens, TimersReportEachLoopWithWhatIsLeftAndDropTheirTagBeforeTheLast) {
    ASSERT_NE(enterWith("tweens.lua"), nullptr);
    call("timers");
    EXPECT_TRUE(filed(play->modchartTimers, "three"));
    wait(0.52);
    EXPECT_EQ(text("log"), "timer three 3 2");
    wait(0.5);  // 1 s: the tag-only timer's one loop of a second
    EXPECT_EQ(text("log"), "timer three 3 2,timer three 3 1,timer single 1 0");
    wait(0.5);
    EXPECT_EQ(text("log"), "timer three 3 2,timer three 3 1,timer single 1 0,timer three 3 0");
    EXPECT_FALSE(filed(play->modchartTimers, "three"));
    EXPECT_FALSE(filed(play->modchartTimers, "single"));

    call("endless");
    wait(0.35);
    call("stopEndless");
    const std::string log = text("log");
    EXPECT_NE(log.find("timer forever 0 -1,timer forever 0 -2,timer forever 0 -3"), std::string::npos) << log;
    EXPECT_FALSE(filed(play->modchartTimers, "forever"));
    wait(0.3);
    EXPECT_EQ(text("log"), log) << "a cancelled timer went on";
}

TEST_F(ScriptTweens, TweensAndTimersFreezeWhileThePlayScreenIsPausedAndGoOnAfter) {
    ASSERT_NE(enterWith("tweens.lua"), nullptr);
    call("moveText");
    wait(0.6);
    call("slow");
    wait(0.2);
    const double at = label()->x;
    EXPECT_GT(at, 600);
    play->paused = true;
    play->openSubState(runtime::make<lumen::LumSubState>().get());
    wait(1.2);
    EXPECT_DOUBLE_EQ(label()->x, at);
    EXPECT_EQ(text("log"), "tween iconFade,tween labelX") << "a timer ran while paused";
    play->closeSubState();
    wait(0.35);
    EXPECT_EQ(text("log"), "tween iconFade,tween labelX,timer slowTimer 1 0");
    wait(0.5);
    EXPECT_DOUBLE_EQ(label()->x, 1000);

    // Cancelled by tag: no end is heard.
    call("slow");
    call("cancelAll");
    EXPECT_FALSE(filed(play->modchartTweens, "slow"));
    EXPECT_FALSE(filed(play->modchartTimers, "slowTimer"));
    const std::string log = text("log");
    wait(1.1);
    EXPECT_EQ(text("log"), log);
}

TEST_F(ScriptTweens, ReceptorTweensMoveTheReceptorTheIndexWrapsTo) {
    ASSERT_NE(enterWith("tweens.lua"), nullptr);
    settle(120);  // the countdown has built the receptors and faded them in
    ASSERT_EQ(play->strumLineNotes->length, 8);
    auto& r = play->strumLineNotes->members;
    call("receptors");
    wait(0.35);
    EXPECT_DOUBLE_EQ(r[1]->x, 333);  // 9 wraps to 1
    EXPECT_DOUBLE_EQ(r[0]->y, 444);  // negative: 0
    EXPECT_DOUBLE_EQ(r[5]->alpha, 0.5);
    EXPECT_DOUBLE_EQ(r[6]->angle, 45);
    EXPECT_DOUBLE_EQ(r[7]->direction, 180);
    const std::string log = text("log");
    for (const char* tag : {"n9", "nMinus", "n5", "n6", "n7"})
        EXPECT_NE(log.find(std::string("tween ") + tag), std::string::npos) << tag;

    // A receptor tween under the tag of a text's tween cancels it silently.
    call("moveText");
    wait(0.6);
    const double alphaBefore = label()->alpha;
    call("crossCancel");
    wait(1.1);
    EXPECT_DOUBLE_EQ(label()->alpha, alphaBefore);
    EXPECT_DOUBLE_EQ(r[2]->y, 10);
    const std::string after = text("log");
    EXPECT_EQ(after.find("tween mixed"), after.rfind("tween mixed")) << after;
}

TEST_F(ScriptTweens, FailuresAScriptCanMeet) {
    ASSERT_NE(enterWith("tweens.lua"), nullptr);
    traces.clear();
    call("lost");
    EXPECT_TRUE(tracedLine("doTweenX: Couldnt find object: nothing.here"));
    EXPECT_TRUE(tracedLine("doTweenColor: Couldnt find object: nothing"));
    EXPECT_FALSE(filed(play->modchartTweens, "gone"));
    EXPECT_FALSE(filed(play->modchartTweens, "goneColor"));
    call("cancelAll");  // unknown tags: nothing

    // Before the countdown builds the receptors there is nothing to tween: the call fails.
    play->strumLineNotes->clear();
    const std::string early = text("tooEarly");
    EXPECT_EQ(early.rfind("false ", 0), 0u) << early;
    EXPECT_NE(early.find("no receptors"), std::string::npos) << early;
    EXPECT_FALSE(filed(play->modchartTweens, "early"));
}

struct EaseCase {
    const char* name;
    double (*ease)(double);
};

TEST(ScriptEaseNames, NamesMatchInAnyCaseAfterTrimmingElseLinear) {
    using lumen::LumEase;
    const EaseCase cases[] = {{" QuadOut ", LumEase::quadOut},       {"BOUNCEINOUT", LumEase::bounceInOut},
                              {"smootherstepout", LumEase::smootherStepOut}, {"elasticin", LumEase::elasticIn},
                              {"quad-out", LumEase::linear},         {"linear", LumEase::linear},
                              {"", LumEase::linear}};
    for (const EaseCase& c : cases) {
        const auto ease = TambleLua::getLumEaseByString(c.name);
        for (double t : {0.1, 0.3, 0.7}) EXPECT_DOUBLE_EQ(ease(t), c.ease(t)) << c.name << " at " << t;
    }
}

}  // namespace

namespace {

TEST_F(ScriptTweens, ATweenOrTimerStartedFromItsOwnEndUnderTheSameTag) {
    ASSERT_NE(enterWith("tweens.lua"), nullptr);
    call("chains");
    wait(0.22);
    // The property tween's end drops the tag after the event: the new tween runs unfiled. The
    // colour tween and the timer drop theirs first, so the new ones stay filed.
    EXPECT_FALSE(filed(play->modchartTweens, "chain"));
    EXPECT_TRUE(filed(play->modchartTweens, "chainColor"));
    EXPECT_TRUE(filed(play->modchartTimers, "again"));
    call("cancelTween", {Dynamic("chain")});  // cannot reach it by tag any more
    wait(0.22);
    EXPECT_DOUBLE_EQ(label()->x, 50);
    EXPECT_EQ(label()->color & 0xFFFFFF, 0x0000FF);
    const std::string log = "," + text("log") + ",";
    for (const std::string heard : {",tween chain,", ",tween chainColor,", ",timer again 1 0,"}) {
        int times = 0;
        for (size_t at = log.find(heard); at != std::string::npos; at = log.find(heard, at + 1)) ++times;
        EXPECT_EQ(times, 2) << heard << " in " << log;
    }
    EXPECT_FALSE(filed(play->modchartTimers, "again"));
}

TEST_F(ScriptTweens, CamerasZoomAndAColourTweenOnWhatIsNoSpriteStillEnds) {
    ASSERT_NE(enterWith("tweens.lua"), nullptr);
    call("zoomHud");
    wait(0.35);
    EXPECT_DOUBLE_EQ(play->camHUD->zoom, 1.5);
    const std::string log = text("log");
    EXPECT_NE(log.find("tween hudZoom"), std::string::npos) << log;
    EXPECT_NE(log.find("tween hudColor"), std::string::npos) << log;
}

}  // namespace

namespace {

// A second script hears the first one's ends, and they go on after the first one closes.
TEST_F(ScriptTweens, EveryScriptHearsTheEndsAndTheyOutliveTheScriptThatStartedThem) {
    write("mods/scripts/listener.lua", R"(
heardHere = {}
function onTweenCompleted(tag) heardHere[#heardHere + 1] = tag end
function onTimerCompleted(tag) heardHere[#heardHere + 1] = tag end
function got() table.sort(heardHere); return table.concat(heardHere, ',') end
)");
    ASSERT_NE(enterWith("tweens.lua"), nullptr);
    ASSERT_EQ(play->luaArray.size(), 2u);
    TambleLua* listener = play->luaArray[0]->scriptName.find("listener") != std::string::npos
                              ? play->luaArray[0].get()
                              : play->luaArray[1].get();
    TambleLua* starter = listener == play->luaArray[0].get() ? play->luaArray[1].get() : play->luaArray[0].get();
    host = starter;
    call("moveText");
    call("timers");
    starter->stop();  // the script closes; its tweens and timers go on
    wait(1.1);
    EXPECT_EQ(listener->call("got", {}).toString(), "iconFade,labelX,single,three,three");
    EXPECT_DOUBLE_EQ(label()->x, 600);
}

}  // namespace

namespace {

// No length and no end: one loop per frame instead of a frame that never ends.
TEST_F(ScriptTweens, ATimerOfNoLengthWithoutEndFinishesOneLoopPerFrame) {
    ASSERT_NE(enterWith("tweens.lua"), nullptr);
    call("zeroTimer");
    settle(3);
    EXPECT_EQ(text("log"), "timer zero 0 -1,timer zero 0 -2,timer zero 0 -3");
    call("stopZero");
    settle(2);
    EXPECT_EQ(text("log"), "timer zero 0 -1,timer zero 0 -2,timer zero 0 -3");
}

}  // namespace
