/*
 * Creates the watch and tracker windows by class name and compares them with a plain window made
 * the same way. The first test part leaves out all arguments but the title, so that the defaults
 * must match field by field; the second passes all eight and checks that each has its effect. The
 * window counter is static and shared by the three classes, so the order of creation decides the
 * ids.
 */
#include <gtest/gtest.h>

#include <string>
#include <vector>

#include "lumen/EngineHarness.hpp"
#include "lumen/LumState.hpp"
#include "lumen/math/LumRect.hpp"
#include "lumen/system/debug/Window.hpp"
#include "lumen/system/debug/watch/ByName.hpp"
#include "lumen/system/debug/watch/Tracker.hpp"
#include "lumen/system/debug/watch/Watch.hpp"
#include "platform/BitmapData.hpp"
#include "platform/TextField.hpp"
#include "runtime/Reflect.hpp"

using lumen::Window;
using runtime::Dynamic;
namespace Reflect = runtime::Reflect;
using watch_test::create;

namespace {

// Windows that cannot close read the engine save, so a game is running.
class WatchWindows : public lumen::test::EngineHarness {
protected:
    void SetUp() override {
        EngineHarness::SetUp();
        start(&lumen::LumState::staticClass());
        // Zeroed only after the game has started, so the ids begin at 0 whatever the start did to
        // the counter.
        Window::windowAmount = 0;
    }
    void TearDown() override {
        Window::windowAmount = 0;
        EngineHarness::TearDown();
    }
};

TEST_F(WatchWindows, WatchAndTrackerAreWindowsMadeWithTheSameArguments) {
    // Made first, so it serves as the model for the comparisons and takes id 0.
    Dynamic window = create("lumen.system.debug.Window", {Dynamic("Title")});
    for (const char* name : {"lumen.system.debug.watch.Watch", "lumen.system.debug.watch.Tracker"}) {
        Dynamic w = create(name, {Dynamic("Title")});
        ASSERT_NE(w.as<Window>(), nullptr) << name;
        // This holds for the tracker as well, so a Tracker is also a Watch.
        EXPECT_NE(w.as<lumen::Watch>(), nullptr);
        // Every left-out argument took the window's default.
        for (const char* field : {"_width", "_height", "_resizable", "_closable", "_alwaysOnTop"})
            EXPECT_EQ(Reflect::field(w, field), Reflect::field(window, field)) << name << " " << field;
        EXPECT_EQ(w.as<Window>()->numChildren(), window.as<Window>()->numChildren());
        EXPECT_EQ(w.as<Window>()->maxSize->x, 1.79e+308);
        EXPECT_EQ(w.as<Window>()->_title->get_text(), "Title");
    }
    // Not closable: each took the next id.
    EXPECT_EQ(Reflect::field(window, "_id"), Dynamic(0));
    EXPECT_EQ(Window::windowAmount, 3);

    // All eight arguments reach the window.
    auto icon = runtime::make<platform::BitmapData>(6, 6, true, 0xFFFF0000);
    auto bounds = runtime::make<lumen::LumRect>(0, 0, 640, 480);
    // Each of these flags is the opposite of its default, so an argument that got lost on the way
    // would show up below.
    Dynamic t = create("lumen.system.debug.watch.Tracker",
                       {Dynamic("Tracked"), Dynamic(icon), Dynamic(300.0), Dynamic(200.0), Dynamic(false), Dynamic(bounds),
                        Dynamic(true), Dynamic(false)});
    auto* tw = t.as<lumen::Tracker>();
    ASSERT_NE(tw, nullptr);
    EXPECT_EQ(tw->_width, 300);
    EXPECT_EQ(tw->_height, 200);
    EXPECT_FALSE(tw->_resizable);
    EXPECT_TRUE(tw->_closable);
    EXPECT_FALSE(tw->_alwaysOnTop);
    EXPECT_NE(tw->_icon, nullptr);
    EXPECT_NE(tw->_closeButton, nullptr);
    EXPECT_EQ(tw->maxSize->x, 640);
    // The three windows above took ids 0, 1 and 2; this one leaves the counter alone.
    EXPECT_EQ(Window::windowAmount, 3);  // closable: no id
    for (Dynamic w : {window, t}) w.as<Window>()->destroy();
}

}  // namespace
