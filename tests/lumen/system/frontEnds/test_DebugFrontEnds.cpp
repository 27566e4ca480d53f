// The debugging front ends' settings, the VCR's pause and the replay records.

#include <gtest/gtest.h>

#include "lumen/LumG.hpp"
#include "lumen/input/mouse/LumMouse.hpp"
#include "lumen/system/frontEnds/BitmapLogFrontEnd.hpp"
#include "lumen/system/frontEnds/ConsoleFrontEnd.hpp"
#include "lumen/system/frontEnds/DebuggerFrontEnd.hpp"
#include "lumen/system/frontEnds/VCRFrontEnd.hpp"
#include "lumen/system/frontEnds/WatchFrontEnd.hpp"
#include "lumen/system/replay/CodeValuePair.hpp"
#include "lumen/system/replay/MouseRecord.hpp"
#include "platform/Mouse.hpp"
#include "runtime/ClassInfo.hpp"
#include "runtime/Reflect.hpp"

using lumen::LumG;
using runtime::Dynamic;
using runtime::Ref;
namespace Reflect = runtime::Reflect;

namespace {

// The member initializer copies the global mouse when the fixture is built, before SetUp swaps in
// a fresh one, so TearDown can put the earlier mouse back. The cursor starts hidden, which makes a
// later show visible to the checks.
struct VCRTest : testing::Test {
    Ref<lumen::LumMouse> savedMouse = LumG::mouse;
    void SetUp() override {
        LumG::mouse = runtime::make<lumen::LumMouse>();
        platform::Mouse::hide();
    }
    void TearDown() override { LumG::mouse = savedMouse; }
};

}  // namespace

TEST_F(VCRTest, PauseShowsTheCursorOnceAndResumeHidesIt) {
    lumen::VCRFrontEnd vcr;
    vcr.resume();  // running: nothing, the cursor untouched
    EXPECT_FALSE(platform::Mouse::isShown());
    vcr.pause();
    EXPECT_TRUE(vcr.paused);
    EXPECT_TRUE(platform::Mouse::isShown());
    // Hiding the cursor by hand, still paused, is what makes the next check tell: a second pause
    // that acted again would turn it back on.
    platform::Mouse::hide();
    vcr.pause();  // already paused: the cursor is not touched again
    EXPECT_FALSE(platform::Mouse::isShown());
    EXPECT_TRUE(vcr.paused);
    // Shown again by hand first, because a hide done by resume could not be noticed on a cursor
    // that is already hidden.
    platform::Mouse::show();
    vcr.resume();
    EXPECT_FALSE(vcr.paused);
    EXPECT_FALSE(platform::Mouse::isShown());

    // With the system cursor in use, pause and resume still flip `paused` but leave the cursor as
    // it was. Each call starts from the state it would otherwise change: hidden before pause,
    // shown before resume.
    LumG::mouse->useSystemCursor = true;
    vcr.pause();
    EXPECT_TRUE(vcr.paused);
    EXPECT_FALSE(platform::Mouse::isShown());
    platform::Mouse::show();
    vcr.resume();
    EXPECT_FALSE(vcr.paused);
    EXPECT_TRUE(platform::Mouse::isShown());
}

TEST(DebugFrontEnds, DefaultsSettersAndDoNothingOperations) {
    auto debugger = runtime::make<lumen::DebuggerFrontEnd>();
    EXPECT_EQ(debugger->precision, 3);
    ASSERT_TRUE(debugger->toggleKeys.isArray());
    ASSERT_EQ(debugger->toggleKeys.arr().length(), 3);
    EXPECT_EQ(debugger->toggleKeys.arr().get(0).toInt(), 113);
    EXPECT_EQ(debugger->toggleKeys.arr().get(1).toInt(), 192);
    EXPECT_EQ(debugger->toggleKeys.arr().get(2).toInt(), 220);
    EXPECT_FALSE(debugger->visible);
    EXPECT_FALSE(debugger->drawDebug);
    int dispatched = 0;
    // The listener counts dispatches of the change signal. Neither the property write from false
    // to true nor the repeated direct set raises the count, so it must still be 0 below.
    debugger->drawDebugChanged->add(lumen::LumSignal::Listener([&] { ++dispatched; }));
    const Dynamic d = Dynamic::instance(debugger.get());
    Reflect::setProperty(d, "drawDebug", true);
    EXPECT_TRUE(debugger->drawDebug);
    EXPECT_TRUE(debugger->set_drawDebug(true));
    EXPECT_TRUE(debugger->set_visible(true));
    EXPECT_EQ(dispatched, 0);

    // Mixed argument kinds, an integer, a null and a string, show that these operations take
    // whatever they are given and answer null.
    const Dynamic anything[] = {Dynamic(1), Dynamic(), Dynamic("x")};
    EXPECT_TRUE(Reflect::callMethod(d, "addButton", anything).isNull());
    auto console = runtime::make<lumen::ConsoleFrontEnd>();
    EXPECT_TRUE(console->autoPause);
    EXPECT_TRUE(console->stepAfterCommand);
    EXPECT_TRUE(Reflect::callMethod(Dynamic::instance(console.get()), "registerObject", anything).isNull());
    auto watch = runtime::make<lumen::WatchFrontEnd>();
    EXPECT_TRUE(Reflect::callMethod(Dynamic::instance(watch.get()), "addQuick", anything).isNull());
    auto log = runtime::make<lumen::BitmapLogFrontEnd>();
    EXPECT_TRUE(Reflect::callMethod(Dynamic::instance(log.get()), "viewCache", {}).isNull());
    // Looked up by its registered name alone, so this fails if the macro class drops out of the
    // registry.
    EXPECT_NE(runtime::registry::resolveClass("lumen.system.macros.LumMacroUtil"), nullptr);
}

TEST(ReplayRecords, HoldTheirFields) {
    lumen::CodeValuePair key(65, 2);
    EXPECT_EQ(key.code, 65);
    EXPECT_EQ(key.value, 2);
    // Four different values, so two fields filled in the wrong order would fail a check.
    lumen::MouseRecord m(10, 20, 1, -1);
    EXPECT_EQ(m.x, 10);
    EXPECT_EQ(m.y, 20);
    EXPECT_EQ(m.button, 1);
    EXPECT_EQ(m.wheel, -1);
}
