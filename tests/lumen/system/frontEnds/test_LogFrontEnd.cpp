/*
 * Checks that the log front end drops messages and that redirection moves the global trace hook.
 * The fixture first installs a hook collecting lines, so a trace ends up either in `lines` or,
 * when redirected, in the capturing log's `received`; the tests compare the two. A front end
 * remembers the hook present when it is made, so it has to be created after SetUp for the
 * collector to come back.
 */
#include <gtest/gtest.h>

#include <vector>

#include "lumen/system/frontEnds/LogFrontEnd.hpp"
#include "runtime/Reflect.hpp"
#include "runtime/Trace.hpp"

using runtime::Dynamic;
namespace Reflect = runtime::Reflect;

namespace {

// Records what reaches `advanced` instead of dropping it.
class CapturingLog : public lumen::LogFrontEnd {
public:
    // Each entry is the data of one call, so the size counts traces and not traced values.
    std::vector<Dynamic> received;
    void advanced(const Dynamic& data, const Dynamic&, bool) override { received.push_back(data); }
};

// Installs a hook that collects trace lines, and puts the previous hook back afterwards.
class LogFrontEndTest : public ::testing::Test {
protected:
    void SetUp() override {
        previous_ = runtime::traceHook();
        // The hook captures the fixture, so TearDown has to take it out before the fixture is
        // gone.
        runtime::setTraceHook(Dynamic::function([this](runtime::Args a) {
            lines.push_back(a.empty() ? std::string() : a[0].toString());
            return Dynamic();
        }));
    }
    void TearDown() override { runtime::setTraceHook(previous_); }

    std::vector<std::string> lines;

private:
    Dynamic previous_;
};

TEST_F(LogFrontEndTest, MessagesAreDroppedWhateverTheArgument) {
    auto log = runtime::make<lumen::LogFrontEnd>();
    const Dynamic values[] = {Dynamic(), Dynamic("text"), Dynamic(3), Dynamic::array({1, 2})};
    for (const Dynamic& v : values) {
        log->add(v);
        log->warn(v);
        log->error(v);
        log->notice(v);
        log->advanced(v, Dynamic(), true);
    }
    log->clear();
    // Also by name, with the optional arguments left out.
    Dynamic d = Dynamic::instance(log.get());
    // An empty argument list leaves every parameter out, and the calls must still go through.
    for (const char* name : {"add", "warn", "error", "notice", "advanced", "clear"})
        EXPECT_NO_THROW(Reflect::callMethod(d, name, {}));
    EXPECT_TRUE(lines.empty());
    EXPECT_FALSE(log->redirectTraces);
}

TEST_F(LogFrontEndTest, RedirectionHandsEveryTraceToAdvancedAsOneList) {
    auto log = runtime::make<CapturingLog>();
    log->set_redirectTraces(true);
    // Three traced values arrive as one list of three, with their types kept: 2 stays an integer.
    // A single value is wrapped too, giving a list of one.
    RT_TRACE(Dynamic("first"), 2, "three");
    RT_TRACE(Dynamic("alone"));
    ASSERT_EQ(log->received.size(), 2u);
    ASSERT_TRUE(log->received[0].isArray());
    const auto& items = log->received[0].arr().items;
    ASSERT_EQ(items.size(), 3u);
    EXPECT_EQ(items[0], Dynamic("first"));
    EXPECT_EQ(items[1], Dynamic(2));
    EXPECT_EQ(items[2], Dynamic("three"));
    EXPECT_EQ(log->received[1].arr().items.size(), 1u);
    EXPECT_TRUE(lines.empty());

    log->set_redirectTraces(false);
    RT_TRACE(Dynamic("back"));
    ASSERT_EQ(lines.size(), 1u);
    EXPECT_EQ(lines[0], "back");
    EXPECT_EQ(log->received.size(), 2u);
}

TEST_F(LogFrontEndTest, EndingRedirectionRestoresTheHookSavedAtConstruction) {
    Dynamic saved = runtime::traceHook();
    auto log = runtime::make<CapturingLog>();
    log->set_redirectTraces(true);
    log->set_redirectTraces(true);  // twice keeps the hook on the front end
    RT_TRACE(Dynamic("x"));
    EXPECT_EQ(log->received.size(), 1u);
    // Ending redirection does not look at the current hook: it puts back the one saved at
    // construction, even over this one.
    runtime::setTraceHook(runtime::standardTraceHook());  // someone else replaced it meanwhile
    log->set_redirectTraces(false);
    EXPECT_EQ(runtime::traceHook(), saved);
}

TEST_F(LogFrontEndTest, PropertyWriteMovesTheHookButFieldWriteDoesNot) {
    auto log = runtime::make<CapturingLog>();
    Dynamic d = Dynamic::instance(log.get());

    // A field write changes just the flag. The property reads true, but the hook has not moved, so
    // the trace still reaches `lines`.
    Reflect::setField(d, "redirectTraces", true);
    EXPECT_EQ(Reflect::getProperty(d, "redirectTraces"), Dynamic(true));
    RT_TRACE(Dynamic("still standard"));
    EXPECT_EQ(lines.size(), 1u);
    EXPECT_TRUE(log->received.empty());

    // Puts the flag back to false, so the property write that follows is a real change from off to
    // on.
    Reflect::setField(d, "redirectTraces", false);
    EXPECT_EQ(Reflect::setProperty(d, "redirectTraces", true), Dynamic(true));
    RT_TRACE(Dynamic("swallowed"));
    EXPECT_EQ(lines.size(), 1u);
    EXPECT_EQ(log->received.size(), 1u);

    Reflect::setProperty(d, "redirectTraces", false);
    EXPECT_EQ(Reflect::field(d, "redirectTraces"), Dynamic(false));
    RT_TRACE(Dynamic("visible again"));
    EXPECT_EQ(lines.size(), 2u);
}

}  // namespace
