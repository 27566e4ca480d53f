// The log styles as data for scripts, and the inert post-process pass.

#include <gtest/gtest.h>

#include "lumen/effects/postprocess/PostProcess.hpp"
#include "lumen/system/debug/log/LogStyle.hpp"
#include "runtime/ClassInfo.hpp"
#include "runtime/Reflect.hpp"

using lumen::LogStyle;
using runtime::Dynamic;
namespace Reflect = runtime::Reflect;
namespace Type = runtime::Type;

namespace {

// Walks one table over the five ready-made styles. What differs between them sits in the rows;
// size 12, plain text and no callback are common to all and checked in the loop.
TEST(LogStyles, ReadyMadeStylesTable) {
    struct Row {
        // Refers to the static handle itself, so a style that was never set up shows as null in
        // the loop.
        const runtime::Ref<LogStyle>& style;
        const char *prefix, *color;
        bool sound, console;
    };
    const Row rows[] = {
        {LogStyle::NORMAL, "", "FFFFFF", false, false},      {LogStyle::WARNING, "[WARNING] ", "D9F85C", true, true},
        {LogStyle::ERROR, "[ERROR] ", "FF8888", true, true}, {LogStyle::NOTICE, "[NOTICE] ", "5CF878", false, false},
        {LogStyle::CONSOLE, "> ", "5A96FA", false, false},
    };
    for (const Row& r : rows) {
        SCOPED_TRACE(r.prefix);
        // Fatal, because the lines below dereference the style; a null one also ends the test for
        // the rows after it.
        ASSERT_TRUE(r.style);
        EXPECT_EQ(r.style->prefix, r.prefix);
        EXPECT_EQ(r.style->color, r.color);
        EXPECT_EQ(r.style->size, 12);
        // One check covers three flags, so a failure names the style through the trace but not
        // which flag was set.
        EXPECT_FALSE(r.style->bold || r.style->italic || r.style->underlined);
        EXPECT_EQ(r.style->errorSound.has_value(), r.sound);
        if (r.sound) {
            EXPECT_EQ(*r.style->errorSound, "lumen/sounds/beep");
        }
        EXPECT_EQ(r.style->openConsole, r.console);
        EXPECT_TRUE(r.style->callbackFunction.isNull());
    }
}

TEST(LogStyles, ScriptsMakeAndReadStyles) {
    const runtime::ClassInfo* c = Type::resolveClass("lumen.system.debug.log.LogStyle");
    ASSERT_NE(c, nullptr);
    // With an empty argument list, every constructor parameter takes its default.
    Dynamic plain = Type::createInstance(c, {});
    EXPECT_EQ(Reflect::field(plain, "color").toString(), "FFFFFF");
    EXPECT_EQ(Reflect::field(plain, "prefix").toString(), "");
    EXPECT_EQ(Reflect::field(plain, "size").toInt(), 12);
    // Arguments go by position: two nulls, then 20 for the size and true for bold.
    std::vector<Dynamic> args{Dynamic(), Dynamic(), Dynamic(20), Dynamic(true)};
    Dynamic s = Type::createInstance(c, runtime::Args(args.data(), args.size()));
    EXPECT_EQ(Reflect::field(s, "color").toString(), "FFFFFF");  // null takes the default
    EXPECT_EQ(Reflect::field(s, "size").toInt(), 20);
    EXPECT_TRUE(Reflect::field(s, "bold").toBool());
    // Read through the class value, since WARNING is a static field and not one of an instance.
    Dynamic warning = Reflect::field(Dynamic::classValue(c), "WARNING");
    EXPECT_EQ(Reflect::field(warning, "prefix").toString(), "[WARNING] ");
}

TEST(PostProcessPass, AcceptsEveryOperationAndKeepsNothing) {
    const runtime::ClassInfo* c = Type::resolveClass("lumen.effects.postprocess.PostProcess");
    ASSERT_NE(c, nullptr);
    std::vector<Dynamic> args{Dynamic("shader.frag")};
    Dynamic p = Type::createInstance(c, runtime::Args(args.data(), 1));
    ASSERT_NE(p.as<lumen::PostProcess>(), nullptr);
    // No arguments are passed, even to setUniform, and each call must still answer null; the
    // streamed name tells which one failed.
    for (const char* m : {"capture", "enable", "rebuild", "update", "render", "setUniform"})
        EXPECT_TRUE(Reflect::callMethod(p, m, {}).isNull()) << m;
    // The pass is assigned to its own property, a non-null value, so the null read back next shows
    // that nothing was stored.
    EXPECT_TRUE(Reflect::setProperty(p, "to", p).isNull());
    EXPECT_TRUE(Reflect::getProperty(p, "to").isNull());
}

}  // namespace
