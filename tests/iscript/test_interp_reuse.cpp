// One parsed tree run again and again: what the interpreter remembers about a node from an
// earlier run (where a name was found, which operator it was, which function a call reached)
// must never give an answer that a fresh run would not.

#include <gtest/gtest.h>

#include <string>
#include <vector>

#include "iscript/Interp.hpp"
#include "iscript/Parser.hpp"
#include "iscript/Slots.hpp"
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

struct Expected {
    const char* src;
    const char* expected;
};

// Each source in an interpreter of its own, its tree run twice.
void expectOnEveryRun(std::initializer_list<Expected> cases) {
    for (const Expected& c : cases) {
        ExprPtr tree = parse(c.src);
        Interp in;
        EXPECT_EQ(run(in, tree), c.expected) << c.src;
        EXPECT_EQ(run(in, tree), c.expected) << c.src << " (second run)";
    }
}

// The sources in order in one interpreter, which they reach by the global name host.
void expectWithHost(std::initializer_list<Expected> cases) {
    Interp in;
    in.retain();  // lives on the stack: no reference may delete it
    Dynamic self = Dynamic::instance(&in);
    in.setVar("host", self);
    for (const Expected& c : cases) EXPECT_EQ(run(in, parse(c.src)), c.expected) << c.src;
    in.variables = Dynamic();
    self = Dynamic();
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

TEST(InterpReuse, QuickPathsGiveWhatTheGeneralPathGives) {
    expectOnEveryRun({
        // A local or a constant stored into a record field, an existing one or a new one.
        {"var o = { x: 0 }; var s = 4; o.x = s; o.y = 2; o.x * 10 + o.y", "42"},
        {"var o = { x: 1 }; o.x = 'k'; o.x", "k"},
        {"var o = { x: 1 }; var s = 3; (o.x = s) + 1", "4"},
        {"g = { x: 0 }; var s = 5; g.x = s; g.x", "5"},
        // (the record is let go of itself again, as counted values need)
        {"var o = { x: 1 }; o.x = o; var same = o.x == o; o.x = null; same", "true"},
        // Arguments bound straight into a new scope, and the cases that cannot be.
        {"function f(a, a) return a; f(1, 2)", "2"},
        {"function f(a, ?b) return b == null ? a : a + b; f(1) + f(1, 2)", "4"},
        {"function outer() { function g(g) return g; return g(5); } outer()", "5"},
        {"function outer() { var k = 7; function h(n) return n + k; return h(1); } outer()", "8"},
        // Conditions decided without making a value.
        {"var a = 1; var b = 2.5; (a < b ? 'y' : 'n') + (a >= b ? 'y' : 'n') + (a != 1 ? 'y' : 'n')", "ynn"},
        {"var a = null; (a < 1 ? 'y' : 'n') + (a == null ? 'y' : 'n')", "ny"},
        {"var a = 'a'; (a < 'b' ? 'y' : 'n') + (a == 'a' ? 'y' : 'n')", "yy"},
        // Statements of a block that are operators, and one that is not.
        {"var s = 1; s += 2; s = s * 3; s++; s", "10"},
    });
}

TEST(InterpReuse, OneFieldNodeOverRecordsOfDifferentShapes) {
    expectOnEveryRun({
        // The field at another index, at an index past the end, or absent, read and written
        // through the same nodes.
        {"var rs = [{ x: 1, y: 2 }, { y: 3, x: 4 }, { x: 5 }, { xx: 6, x: 7 }, { y: 8 }]; var s = '';"
         "for (r in rs) s += r.x + ','; s",
         "1,4,5,7,null,"},
        {"var rs = [{ x: 1, y: 2 }, { y: 3, x: 4 }, { x: 5 }, { xx: 6, x: 7 }, { y: 8 }]; var s = '';"
         "for (r in rs) { var v = r.y; r.x = v; } for (r in rs) s += r.x + '/' + r.xx + ',';  s",
         "2/null,3/null,null/null,null/6,8/null,"},
        {"function put(o, v) { o.x = 0; o.x = v; return o; } var a = put({ y: 1 }, 2); var b = put({ x: 3, y: 4 }, 5);"
         "var c = put({ z: 6, y: 7, x: 8 }, 9); '' + a.x + a.y + b.x + b.y + c.x + c.y + c.z",
         "2154976"},
    });
}

TEST(InterpReuse, GlobalNamesSharingTheirStartOrBeyondPlainLetters) {
    Interp in;
    const std::vector<std::string> names = {"a", "ab", "abc", "abd", "b", "z", "\xc3\xa9t\xc3\xa9", "Z", "_x"};
    for (size_t i = 0; i < names.size(); ++i) in.setVar(names[i], Dynamic(int32_t(i)));
    for (size_t i = 0; i < names.size(); ++i) EXPECT_EQ(in.resolve(names[i]).toInt(), int32_t(i)) << names[i];
    EXPECT_THROW(in.resolve("abcd"), runtime::Exception);
    EXPECT_THROW(in.resolve("\xc3\xa9"), runtime::Exception);
}

TEST(InterpReuse, BlockStatementsUnderChangedOperators) {
    Interp in;
    ExprPtr tree = parse("var s = 1; s += 2; s = s * 3; s");
    EXPECT_EQ(run(in, tree), "9");
    in.removeBinop("+=");
    EXPECT_EQ(run(in, tree), "error: iscript:1: Invalid operator: +=");
    in.initOps();
    in.setBinop("*", Dynamic::function([](runtime::Args) { return Dynamic("times"); }));
    EXPECT_EQ(run(in, tree), "times");
    in.initOps();
    EXPECT_EQ(run(in, tree), "9");
}

TEST(InterpReuse, NamesBoundPerCallAndPerRound) {
    expectOnEveryRun({
        // Each round's loop variable is its own: closures made in the rounds keep theirs.
        {"var fs = []; for (i in 0...4) fs.push(function() return i); fs[0]() + fs[1]() * 10 + fs[3]() * 100", "310"},
        {"var fs = []; for (v in [5, 6]) { var w = v * 2; fs.push(function() return v + w); } fs[0]() * 100 + fs[1]()", "1518"},
        // A captured variable stays shared with its scope after the function that made it returned.
        {"function mk() { var n = 0; return [function() return ++n, function() return n]; } "
         "var p = mk(); p[0](); p[0](); p[1]()",
         "2"},
        // The same local name at different depths of one recursion.
        {"function f(n) { var x = n * 10; if (n > 0) f(n - 1); return x; } f(3)", "30"},
        {"function f(n) { var x = n; var y = n > 0 ? f(n - 1) : 0; return x * 10 + y; } f(3)", "60"},
    });
}

TEST(InterpReuse, AGlobalReadAgainAfterTheHostChangedTheMap) {
    struct Case {
        const char* name;
        void (*change)(runtime::StringMapItems& items);
        const char* expected;  // the second read
    };
    const Case cases[] = {
        {"assigned", [](runtime::StringMapItems& m) { m["g"] = Dynamic(7); }, "7"},
        {"replaced", [](runtime::StringMapItems& m) { m.insert_or_assign("g", Dynamic(8)); }, "8"},
        {"erased", [](runtime::StringMapItems& m) { m.erase("g"); }, "error: iscript:1: Unknown variable: g"},
        {"erased by place", [](runtime::StringMapItems& m) { m.erase(m.find("g")); },
         "error: iscript:1: Unknown variable: g"},
        {"erased and put back", [](runtime::StringMapItems& m) { m.erase("g"); m["g"] = Dynamic(9); }, "9"},
        {"others added", [](runtime::StringMapItems& m) { for (int i = 0; i < 50; ++i) m["h" + std::to_string(i)] = i; },
         "1"},
        {"map swapped", [](runtime::StringMapItems& m) { runtime::StringMapItems other; other["g"] = Dynamic(3); m.swap(other); },
         "3"},
        {"map assigned", [](runtime::StringMapItems& m) { runtime::StringMapItems other; other["g"] = Dynamic(4); m = other; },
         "4"},
    };
    for (const Case& c : cases) {
        Interp in;
        in.setVar("g", Dynamic(1));
        ExprPtr tree = parse("g");
        ExprPtr call = parse("function f() return g + 0; f()");
        EXPECT_EQ(run(in, tree), "1") << c.name;
        EXPECT_EQ(run(in, call), "1") << c.name;
        c.change(in.variables.smap().items);
        EXPECT_EQ(run(in, tree), c.expected) << c.name;
        EXPECT_EQ(run(in, call), c.expected) << c.name << " (in a call)";
    }
    // A whole new globals map, made where the old one was or elsewhere.
    Interp in;
    ExprPtr tree = parse("trace");
    for (int round = 0; round < 4; ++round) {
        in.resetVariables();
        EXPECT_EQ(run(in, tree), "<function>");
        in.variables = Dynamic::stringMap();
        in.setVar("trace", Dynamic(round));
        EXPECT_EQ(run(in, tree), std::to_string(round));
    }
}

TEST(InterpReuse, LocalsByNameDuringACall) {
    expectWithHost({
        // Read: the call's own names, with the cells the script uses.
        {"function f(a) { var b = a + 1; var m = host.locals; return m['a'].r * 10 + m['b'].r; } f(4)", "45"},
        // Written through a cell: the script reads the new value.
        {"function f(a) { host.locals['a'].r = 9; return a; } f(1)", "9"},
        // Written as a whole: the names the map holds are the ones in scope from then on.
        {"function f(a) { var m = host.locals; m['z'] = m['a']; host.locals = m; z = 6; return a; } f(2)", "6"},
    });
}

TEST(InterpReuse, TheStepLimitInsideLoopsAndCalls) {
    const char* const sources[] = {
        "var s = 0; for (i in 0...100000) s += i; s",
        "var o = { x: 0 }; var s = 0; for (i in 0...100000) { s += i; o.x = s; } o.x",
        "var i = 0; while (i < 100000) i++; i",
        "function f(n) return n < 2 ? n : f(n - 1) + f(n - 2); f(30)",
        "function f(n) { var s = 0; for (k in 0...n) s += k; return s; } var t = 0; for (j in 0...1000) t += f(100); t",
    };
    for (const char* src : sources) {
        Interp in;
        in.maxSteps = 5000;
        ExprPtr tree = parse(src);
        EXPECT_EQ(run(in, tree), "error: iscript:1: Script stopped: more than 5000 steps") << src;
        EXPECT_EQ(run(in, tree), "error: iscript:1: Script stopped: more than 5000 steps") << src << " (second run)";
    }
}

TEST(InterpReuse, CallsLeaveEveryScopeAsTheyFoundIt) {
    expectOnEveryRun({
        // A body of one return statement: the signals inside it end as a body's do.
        {"function f() return break; f()", "throw: Invalid break"},
        {"function f() return continue; f()", "throw: Invalid continue"},
        {"function f(a) return a > 0 ? f(a - 1) + a : 0; f(4)", "10"},
        {"function f() return function(x) return x + 1; f()(2)", "3"},
        // A block inside a call shadows the call's own name only until it ends.
        {"function f(n) { var x = n; { var x = n * 10; if (n > 0) f(n - 1); } return x; } '' + f(2) + f(0)", "20"},
        // A call that fails deep down leaves the calls after it their own scopes.
        {"var a = 1; function f(n) { var a = n; if (n == 5) throw 'x'; return f(n + 1); } try f(0) catch (e:Dynamic) {}"
         "function g(n) { var b = n; return n == 0 ? 0 : b + g(n - 1); } g(4) + a",
         "11"},
        {"var s = 0; function f(n) { var k = n; if (n % 2 == 1) throw 'odd'; return k; }"
         "for (i in 0...6) try s += f(i) catch (e:Dynamic) {} s",
         "6"},
        {"function f(a) { var b = a; return b.c; } f(null)", "error: iscript:1: Invalid access to field c"},
        {"function f(n) { var x = n; return n == 0 ? null.y : f(n - 1); } f(3)",
         "error: iscript:1: Invalid access to field y"},
    });
}

TEST(InterpReuse, AHostCallingBackInDuringACall) {
    expectWithHost({
        {"function g(n) { var x = n * 2; return x; } function f(n) { var x = n; var y = host.call(null, g, [n + 1]);"
         " return x * 100 + y; } f(3)",
         "308"},
        {"function g(n) return n == 0 ? 0 : n + host.call(null, g, [n - 1]); function f(a) { var b = g(a); return a + b; } f(4)",
         "14"},
        {"function g() { host.locals = host.locals; return 1; } function f(a) { var b = a + g(); return b; } f(1)", "2"},
    });
}

TEST(InterpReuse, HostOperatorsMadeAfterTheBuiltInsWentAreNotTakenForThem) {
    // Every built-in goes before the new functions are made, so they may land where one was.
    const char* const ops[] = {"+", "-", "*", "<", "=="};
    for (const char* op : ops) {
        Interp in;
        in.setBinops(Dynamic::stringMap());
        for (const char* other : ops)
            in.setBinop(other, Dynamic::function([](runtime::Args) { return Dynamic("host"); }));
        EXPECT_EQ(run(in, parse(std::string("7 ") + op + " 2")), "host") << op;
    }
}

TEST(InterpReuse, NamesAfterTheBlockThatDeclaredThem) {
    // Inside a call and in a program: once the block ends, the name means what it meant before
    // it, an outer declaration, a captured variable or a global, on every run.
    expectOnEveryRun({
        {"function f(x) { { var x = 'block'; } return x; } f('param')", "param"},
        {"function f() { var x = 'outer'; { var x = 'block'; x += '!'; } return x; } f()", "outer"},
        {"var x = 'captured'; function f() { { var x = 'block'; } return x; } f()", "captured"},
        {"x = 'global'; function f() { { var x = 'block'; } return x; } f()", "global"},
        {"function f() { { var y = 1; } return y; } f()", "error: iscript:1: Unknown variable: y"},
        {"var x = 'outer'; { var x = 'block'; } x", "outer"},
        {"x = 'global'; { var x = 'block'; } x", "global"},
        // Before its declaration, a block's name is still the outer one, round after round.
        {"function f() { var x = 0; var s = ''; for (k in 0...2) { s += x; var x = k + 5; s += x; } return s + x; } f()",
         "05060"},
        // A loop variable and a catch variable last as long as their body.
        {"function f() { var i = 'i'; for (i in 0...3) {} return i; } f()", "i"},
        {"function f() { var e = 'e'; try throw 1 catch (e:Dynamic) {} return e; } f()", "e"},
        // An assignment after the block reaches the outer variable, not the block's.
        {"function f() { var x = 1; { var x = 2; } x = x + 10; return x; } f()", "11"},
    });
}

TEST(InterpReuse, FramesAndTheCellsClosuresShare) {
    expectOnEveryRun({
        // A closure shares the variable with the call that made it, before and after its return.
        {"function f() { var n = 1; var g = function() return n; n = 5; return g(); } f()", "5"},
        {"function f() { var n = 1; var g = function() n = 7; g(); return n; } f()", "7"},
        {"function mk(n) return [function() return n += 1, function() return n]; var p = mk(10); p[0](); p[0](); p[1]()",
         "12"},
        // A declaration made again makes a new variable: a closure keeps the one it saw.
        {"function f() { var fs = []; var x = 1; fs.push(function() return x); var x = 2; return fs[0]() * 10 + x; } f()",
         "12"},
        {"function f() { var g = function() return x; var x = 3; return g(); } f()",
         "error: iscript:1: Unknown variable: x"},
        // A function declared in a function: its own name, recursion and what it captured.
        {"function f(k) { function g(n) return n == 0 ? k : g(n - 1) + 1; return g(3); } f(10)", "13"},
        {"function f() { function g() return 1; var a = g(); function g() return 2; return a * 10 + g(); } f()", "12"},
        // Closures three levels down reach a variable of the outermost call.
        {"function f() { var v = 'v'; return function() return function() return v + '!'; } f()()()", "v!"},
        // The same names at many depths of a recursion, with and without captures.
        {"function f(n) { var x = n; var g = function() return x; return n == 0 ? '' + g() : f(n - 1) + g(); } f(4)",
         "01234"},
        // Optional and missing arguments still start null in a frame.
        {"function f(a, ?b, c) { var d = b; return '' + a + d + c; } f(1, 2)", "1null2"},
        // A class named by a local that the frame cannot reach by name runs on the named path.
        {"function f() { var T = 1; return T; } f()", "1"},
    });
}

TEST(InterpReuse, AFunctionBodyRedefinedBetweenCalls) {
    Interp in;
    ExprPtr tree = parse("function f(a) { var b = a * 2; return b; } f(4)");
    EXPECT_EQ(run(in, tree), "8");
    // The return statement of the body now reads the parameter instead of the local.
    const Expr* body = tree->e.list[0]->e.e1.get();
    const Expr* ret = body->e.list[1].get();
    Dynamic node = Dynamic::instance(const_cast<Expr*>(ret->e.e1.get()));
    runtime::Reflect::setField(node, "e", runtime::Reflect::field(Dynamic::instance(parse("a + 1").get()), "e"));
    EXPECT_EQ(run(in, tree), "5");
    EXPECT_EQ(run(in, tree), "5");
    Interp other;
    EXPECT_EQ(run(other, tree), "5");
}

TEST(InterpReuse, WhichBodiesRunBySlots) {
    // The first function of each program: settled from its tree, or left to the named path
    // where a declaration lasts by whether it ran or the scope is read by name.
    struct Case {
        const char* src;
        bool bySlots;
    };
    const Case cases[] = {
        {"function f(n) return n < 2 ? n : f(n - 1) + f(n - 2);", true},
        {"function f(a) { var b = a; for (i in 0...3) { var c = i; b += c; } try {} catch (e:Dynamic) {} return b; }",
         true},
        {"function f() { var n = 0; function g() return ++n; return g; }", true},
        {"function f(c) { if (c) var x = 1; return x; }", false},
        {"function f() { while (false) var x = 1; }", false},
        {"function f() return function g() return 1;", false},
        {"function f(a) return host.locals;", false},
        {"function f(a) { var g = function() return host.declared; }", false},
        {"function f(a, a) return a;", false},
        {"function f() { var C = null; return new C(); }", false},
    };
    for (const Case& c : cases) {
        ExprPtr tree = parse(c.src);
        const Expr* fn = tree->kind() == ExprKind::EBlock ? tree->e.list[0].get() : tree.get();
        ASSERT_EQ(fn->kind(), ExprKind::EFunction) << c.src;
        EXPECT_EQ(planOf(fn)->usable, c.bySlots) << c.src;
    }
    // A whole program the same way: its own declarations, and the functions it makes.
    EXPECT_TRUE(programPlanOf(parse("var o = { x: 0 }; var s = 0; for (i in 0...10) { s += i; o.x = s; } o.x").get())->usable);
    EXPECT_FALSE(programPlanOf(parse("var k = 1; host.locals").get())->usable);
}
