/*
 * Checks that the signal front end makes its signals itself, offers two of them under second
 * names, and lets scripts listen but not swap them. Access goes through reflection, as a script's
 * would, and is compared with the C++ members behind it. Keeping the same objects matters because
 * listeners are attached to a signal object, and a replaced one would leave them behind.
 */
#include <gtest/gtest.h>

#include "lumen/system/frontEnds/SignalFrontEnd.hpp"
#include "runtime/Reflect.hpp"

using lumen::SignalFrontEnd;
using runtime::Dynamic;
namespace Reflect = runtime::Reflect;

namespace {

TEST(SignalFrontEnd, FourteenEmptySignalsAndTwoSecondNames) {
    auto s = runtime::make<SignalFrontEnd>();
    const Dynamic d = Dynamic::instance(s.get());
    const char* names[] = {"preStateSwitch", "postStateSwitch", "preStateCreate", "gameResized", "preGameReset",
                           "postGameReset",  "preGameStart",    "postGameStart",  "preUpdate",   "postUpdate",
                           "preDraw",        "postDraw",        "focusGained",    "focusLost"};
    std::vector<const runtime::Object*> seen;
    for (const char* name : names) {
        const Dynamic signal = Reflect::field(d, name);
        ASSERT_TRUE(signal.isInstance()) << name;
        EXPECT_TRUE(Reflect::getProperty(signal, "handlers").arr().items.empty()) << name;
        // Compared with all the signals before it, so two names sharing one object would be
        // caught.
        for (const runtime::Object* other : seen) EXPECT_NE(other, signal.object()) << name;
        seen.push_back(signal.object());
    }
    // The second names return the very same objects, so a listener added under either name hears
    // the same dispatch.
    EXPECT_EQ(s->get_gameStarted(), s->postGameStart.get());
    EXPECT_EQ(s->get_stateSwitched(), s->preStateSwitch.get());
    EXPECT_EQ(Reflect::getProperty(d, "gameStarted").object(), s->postGameStart.get());
    EXPECT_EQ(Reflect::getProperty(d, "stateSwitched").object(), s->preStateSwitch.get());
    // The second names can only be read.
    EXPECT_THROW(Reflect::setProperty(d, "gameStarted", Dynamic()), runtime::Exception);
}

TEST(SignalFrontEnd, SignalsAreReadByNameAndNeverReplaced) {
    auto s = runtime::make<SignalFrontEnd>();
    const Dynamic d = Dynamic::instance(s.get());
    lumen::LumSignal* const own = s->preUpdate.get();
    auto fresh = runtime::make<lumen::LumSignal>();
    auto sized = runtime::make<SignalFrontEnd::SizeSignal>();
    // Null, a plain signal and a sized one are all refused, so the refusal does not depend on the
    // value's type.
    for (const Dynamic& value : {Dynamic(), Dynamic::instance(fresh.get()), Dynamic::instance(sized.get())}) {
        EXPECT_THROW(Reflect::setField(d, "preUpdate", value), runtime::Exception);
        EXPECT_THROW(Reflect::setProperty(d, "gameResized", value), runtime::Exception);
    }
    EXPECT_EQ(s->preUpdate.get(), own);

    // A script listener gets the dispatched values.
    int width = 0;
    Dynamic listener = Dynamic::function([&](runtime::Args a) {
        width = a[0].toInt();
        return Dynamic();
    });
    Dynamic args[] = {listener};
    Reflect::callMethod(Reflect::field(d, "gameResized"), "add", runtime::Args(args, 1));
    // Both numbers go out as untyped arguments in order, so a[0] is the width, 1600, and 900
    // follows as the second.
    s->gameResized->dispatch(1600, 900);
    EXPECT_EQ(width, 1600);
}

}  // namespace
