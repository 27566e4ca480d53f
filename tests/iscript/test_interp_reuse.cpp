// One parsed tree run again and again: what the interpreter remembers about a node from an
// earlier run (where a name was found, which operator it was, which function a call reached)
// must never give an answer that a fresh run would not.

#include <gtest/gtest.h>

#include <string>
#include <vector>

#include "iscript/Interp.hpp"
#include "iscript/Parser.hpp"
#include "runtime/Exception.hpp"
#include "runtime/Reflect.hpp"

using namespace iscript;
using runtime::Dynamic;

namespace {

ExprPtr parse(const std::string& src) {
    Parser p;
    return p.parseString(src);
}

std::string run(Interp& in, const ExprPtr& tree) {
    try {
        return in.execute(tree).toString();
    } catch (const runtime::Exception& ex) {
        if (const Error* err = ex.value().as<Error>()) return "error: " + err->toString();
        return "throw: " + ex.value().toString();
    }
}

std::string run(const std::string& src) {
    Interp in;
    return run(in, parse(src));
}

}  // namespace

TEST(InterpReuse, ANameFoundInAnotherPlaceOrNowhere) {
    Interp in;
    in.setVar("x", Dynamic(10));
    ExprPtr tree = parse("x + 1");
    EXPECT_EQ(in.expr(tree.get()).toInt(), 11);
    // The same node, now with x a local at one place, then at another, then gone again.
    in.putLocal("x", runtime::make<LocalCell>(Dynamic(5)));
    EXPECT_EQ(in.expr(tree.get()).toInt(), 6);
    in.locals.clear();
    in.putLocal("y", runtime::make<LocalCell>(Dynamic(0)));
    in.putLocal("z", runtime::make<LocalCell>(Dynamic(0)));
    in.putLocal("x", runtime::make<LocalCell>(Dynamic(40)));
    EXPECT_EQ(in.expr(tree.get()).toInt(), 41);
    in.putLocal("x", CellPtr());
    EXPECT_EQ(in.expr(tree.get()).toInt(), 11);
    in.locals.clear();
    EXPECT_EQ(in.expr(tree.get()).toInt(), 11);
}

TEST(InterpReuse, OneFunctionBodyUnderDifferentScopes) {
    struct Case {
        const char* src;
        const char* expected;
    };
    const std::vector<Case> cases = {
        // Closures of one body capturing scopes of different shapes.
        {"function mk(a) { var b = a * 2; return function(c) return a + b + c; }"
         "var f = mk(1); var g = (function() { var z = 100; var w = 7; return mk(10); })(); f(1) + g(1) + f(2)",
         "40"},
        // A declaration that only some calls make: the name is the captured one or the call's own.
        {"var x = 'g'; function f(c) { if (c) var x = 'l'; return x; } f(true) + f(false) + f(true) + x", "lglg"},
        // A loop variable that shadows a captured name in one function and not in another.
        {"var i = 'out'; var s = ''; function a() { for (i in 0...2) s += i; return i; }"
         "function b() { return i; } a() + b() + s",
         "outout01"},
        // Each closure keeps its own cell, however often a finished call's cells are reused.
        {"function mk(v) return function() return v; var a = mk(1); var b = mk(2); var c = mk(3);"
         "function burn(n) return n == 0 ? 0 : burn(n - 1); burn(50); '' + a() + b() + c()",
         "123"},
        {"function counter() { var n = 0; return function() return ++n; } var c1 = counter(); var c2 = counter();"
         "c1(); c1(); c2(); '' + c1() + c2()",
         "32"},
    };
    for (const Case& c : cases) EXPECT_EQ(run(c.src), c.expected) << "program: " << c.src;
}

TEST(InterpReuse, OperatorsChangedAfterTheNodeRan) {
    Interp in;
    ExprPtr minus = parse("7 - 2");
    ExprPtr cond = parse("var n = 1; if (n < 2) 'small' else 'big'");
    EXPECT_EQ(run(in, minus), "5");
    EXPECT_EQ(run(in, cond), "small");
    in.removeBinop("-");
    in.removeBinop("<");
    EXPECT_EQ(run(in, minus), "error: iscript:1: Invalid operator: -");
    EXPECT_EQ(run(in, cond), "error: iscript:1: Invalid operator: <");
    in.setBinop("-", Dynamic::function([](runtime::Args) { return Dynamic("minus"); }));
    in.setBinop("<", Dynamic::function([](runtime::Args) { return Dynamic(false); }));
    EXPECT_EQ(run(in, minus), "minus");
    EXPECT_EQ(run(in, cond), "big");
    in.initOps();
    EXPECT_EQ(run(in, minus), "5");
    EXPECT_EQ(run(in, cond), "small");
}

TEST(InterpReuse, ARedefinedNodeForgetsItsOldDefinition) {
    Interp in;
    struct Case {
        const char* first;
        const char* second;
        const char* before;
        const char* after;
    };
    const std::vector<Case> cases = {
        {"7", "'eight'", "7", "eight"},
        {"5 - 1", "5 + 1", "4", "6"},
        {"x", "y", "1", "2"},
    };
    in.putLocal("x", runtime::make<LocalCell>(Dynamic(1)));
    in.putLocal("y", runtime::make<LocalCell>(Dynamic(2)));
    for (const Case& c : cases) {
        ExprPtr tree = parse(c.first);
        EXPECT_EQ(in.expr(tree.get()).toString(), c.before);
        Dynamic node = Dynamic::instance(tree.get());
        runtime::Reflect::setField(node, "e", runtime::Reflect::field(Dynamic::instance(parse(c.second).get()), "e"));
        EXPECT_EQ(in.expr(tree.get()).toString(), c.after) << c.first << " became " << c.second;
    }
}

TEST(InterpReuse, ACallSiteReachesTheFunctionItNowHolds) {
    // Functions made and dropped round after round are often made where the last one was.
    EXPECT_EQ(run("var s = 0; for (i in 0...300) { var f = function(k) return k * 1000 + i; s += f(1) - 1000; } s"),
              "44850");
    Interp in;
    ExprPtr call = parse("g(2)");
    in.setVar("g", Dynamic::function([](runtime::Args a) { return Dynamic(a[0].toInt() * 10); }));
    EXPECT_EQ(run(in, call), "20");
    for (int round = 0; round < 20; ++round) {
        const std::string src = "g = function(v) return v + " + std::to_string(round) + "; 0";
        EXPECT_EQ(run(in, parse(src)), "0");
        EXPECT_EQ(run(in, call), std::to_string(2 + round));
    }
    in.setVar("g", Dynamic::function([](runtime::Args a) { return Dynamic(a[0].toInt() * 100); }));
    EXPECT_EQ(run(in, call), "200");
}
