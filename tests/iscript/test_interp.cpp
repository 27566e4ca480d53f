// Programs run by the interpreter, with what a script or its host sees: values, errors, traces.

#include <gtest/gtest.h>

#include <chrono>
#include <memory>
#include <new>
#include <stdexcept>
#include <string>
#include <vector>

#include "iscript/Interp.hpp"
#include "iscript/Parser.hpp"
#include "runtime/Callable.hpp"
#include "runtime/ClassInfo.hpp"
#include "runtime/Exception.hpp"
#include "runtime/Reflect.hpp"
#include "runtime/ScriptBudget.hpp"
#include "runtime/ScriptOwner.hpp"
#include "runtime/Trace.hpp"
#include "runtime/Collections.hpp"

using namespace iscript;
using runtime::Dynamic;

namespace {

// Types and metadata are switched on because the tables use forms such as e:Int and @meta(1). No
// origin is passed, which is why expected errors begin with "iscript:".
ExprPtr parse(const std::string& src) {
    Parser p;
    p.allowTypes = true;
    p.allowMetadata = true;
    return p.parseString(src);
}

// The value's text, "error: " and the script error's line, or "throw: " and a thrown value.
std::string outcome(Interp& in, const std::string& src) {
    // Parsing sits inside the try, so a syntax error is reported like a run-time one. Only
    // runtime::Exception is caught: a std::bad_alloc passes through, and the budget test relies on
    // that.
    try {
        ExprPtr e = parse(src);
        return in.execute(e).toString();
    } catch (const runtime::Exception& ex) {
        if (const Error* err = ex.value().as<Error>()) return "error: " + err->toString();
        return "throw: " + ex.value().toString();
    }
}

// Gives each program a new interpreter, so no global leaks from one program into the next.
std::string outcome(const std::string& src) {
    Interp in;
    return outcome(in, src);
}

// Collects trace lines instead of printing them.
struct TraceCapture {
    // The hook is process-wide and captures this object, so the capture must stay in place and
    // alive until its destructor puts the standard hook back. Missing arguments are passed on as
    // null.
    TraceCapture() {
        runtime::setTraceHook(Dynamic::function([this](runtime::Args a) {
            lines.push_back(runtime::formatTraceLine(a.empty() ? Dynamic() : a[0],
                                                     runtime::PosInfos::fromDynamic(a.size() > 1 ? a[1] : Dynamic())));
            return Dynamic();
        }));
    }
    ~TraceCapture() { runtime::setTraceHook(runtime::standardTraceHook()); }
    std::vector<std::string> lines;
};

struct Case {
    const char* src;
    const char* expected;
};

// Programs run independently, and EXPECT_EQ lets the rest of the table run after a mismatch. The
// program text is printed because a failure here would otherwise point at the same place for each
// case.
void runTable(const std::vector<Case>& cases) {
    for (const Case& c : cases) EXPECT_EQ(outcome(c.src), c.expected) << "program: " << c.src;
}

}  // namespace

// Pins scoping, conditions, literals and try. Assigning to an undeclared name makes a global,
// which a later var shadows. A break that no loop takes becomes a thrown text, whereas one inside
// a try still reaches its loop, because a script catch does not hold it. The type written in a
// catch is not checked: catch (e:Int) receives the string 'x'.
TEST(InterpExecution, ProgramsStatementsAndScopes) {
    // A condition holds for true and for 1 or 1.0, but not for 2 or 'a'. Switch values are
    // evaluated in order until one matches: with v logging its argument, switch (2) over v(1),
    // v(2), v(3) leaves "12", so v(3) never ran. In a map literal the last of two equal keys wins.
    runTable({
        {"return 5", "5"},
        {"1; 2; 3", "3"},
        {"", "null"},
        {"break", "throw: Invalid break"},
        {"continue", "throw: Invalid continue"},
        {"x = 1; var x = 2; x", "2"},
        {"{ var a = 1; } a", "error: iscript:1: Unknown variable: a"},
        {"var a = 1;\nb", "error: iscript:2: Unknown variable: b"},
        {"var a = 'outer'; { var a = 'inner'; } a", "outer"},
        {"var v = 1; var v = v + 1; v", "2"},
        {"switch (2) { case 1, 2: 'x'; default: 'y'; }", "x"},
        {"switch (3) { case 1: 'x'; }", "null"},
        {"switch (5) { case 1: 'a'; default: 'd'; }", "d"},
        {"switch ('1') { case 1: 'x'; }", "null"},
        {"var log = ''; function v(x) { log += x; return x; } switch (2) { case v(1), v(2), v(3): log; }", "12"},
        {"if (2) 'x'", "null"},
        {"if (1) 'x'", "x"},
        {"if (1.0) 'x'", "x"},
        {"if ('a') 'x' else 'y'", "y"},
        {"if (true) 'x' else 'y'", "x"},
        {"true ? 1 : 2", "1"},
        {"'t' ? 1 : 2", "2"},
        {"[1 => 'a', 2 => 'b'].get(2)", "b"},
        {"['a' => 1, [0] => 2].get('a')", "1"},
        {"['a' => 1, 2 => 3]", "throw: Inconsistent key types"},
        {"[1 => 2, 3]", "throw: => expected"},
        {"[1, 2 => 3]", "error: iscript:1: Invalid operator: =>"},
        {"[]", "[]"},
        {"[1, 'a', null]", "[1,a,null]"},
        {"['k' => 1, 'k' => 2].get('k')", "2"},
        {"try throw 'x' catch (e:Int) e", "x"},
        {"try { var t = 1; throw t + 1; } catch (e:Dynamic) e", "2"},
        {"try { var t = 1; throw 0; } catch (e:Dynamic) t", "error: iscript:1: Unknown variable: t"},
        {"try null.x catch (e:Dynamic) e", "iscript:1: Invalid access to field x"},
        {"try { var o = {}; o.nothing(); } catch (e:Dynamic) e", "Null Function Pointer"},
        {"var n = 0; while (true) { try { n++; if (n > 3) break; } catch (e:Dynamic) {} } n", "4"},
        {"function f() { try { return 7; } catch (e:Dynamic) {} return 0; } f()", "7"},
        {"var n = 0; while (n < 5) { try { n++; continue; } catch (e:Dynamic) { n = 100; } } n", "5"},
        {"throw {code: 3}", "throw: { code : 3 }"},
        {"@meta(1) 4", "4"},
        {"(5 : Int)", "5"},
        {"var i = 0; do i++ while (i < 0); i", "1"},
    });
}

// One interpreter is kept across runs on purpose. The first run leaves the global x at 1, since
// its var x = 2 was a local that ended with the run. resetVariables drops script globals but keeps
// built-in names such as true usable.
TEST(InterpExecution, GlobalsSurviveRunsAndLocalsDoNot) {
    Interp in;
    EXPECT_EQ(outcome(in, "x = 1; var x = 2; x"), "2");
    EXPECT_EQ(outcome(in, "x"), "1");
    EXPECT_EQ(outcome(in, "var y = 3; y"), "3");
    EXPECT_EQ(outcome(in, "y"), "error: iscript:1: Unknown variable: y");
    EXPECT_EQ(outcome(in, "null"), "null");  // a global set to null is no unknown name
    in.resetVariables();
    EXPECT_EQ(outcome(in, "x"), "error: iscript:1: Unknown variable: x");
    EXPECT_EQ(outcome(in, "true"), "true");
}

TEST(InterpExecution, MapLiteralKinds) {
    Interp in;
    // The keys choose the map's type: all integers, all strings, or a mix with an object such as
    // [0], which needs the general map. An empty literal has no keys to judge by and is an array.
    auto kindOf = [&](const char* src) { return in.execute(parse(src)).kind(); };
    EXPECT_EQ(kindOf("[1 => 'a', 2 => 'b']"), runtime::Kind::IntMap);
    EXPECT_EQ(kindOf("['a' => 1]"), runtime::Kind::StringMap);
    EXPECT_EQ(kindOf("['a' => 1, [0] => 2]"), runtime::Kind::ObjectMap);
    EXPECT_EQ(kindOf("[]"), runtime::Kind::Array);
}

// Pins operator results that differ from C++. Integer addition past 2147483647 goes on as a float
// and does not wrap. Bit operators convert their operands first, so 5 & 3.9 is 5 & 3, which is 1,
// and '12abc' | 0 keeps the leading 12.
TEST(InterpOperators, ArithmeticBitsComparisonsAndLogic) {
    // Shift counts use their low five bits, so 1 << 33 is 1 << 1, which is 2. Values of unlike
    // types may satisfy neither side of a pair: 1 == '1' and 1 != '1' are both false, as are 2 <
    // '3' and 2 >= '3'. The cases with unknownName prove short-circuiting, since reading that name
    // would be an error. Two separate array literals are unequal because arrays compare by
    // identity.
    runTable({
        {"1 + 2", "3"},
        {"1 + '2'", "12"},
        {"'a' + 1", "a1"},
        {"'a' + null", "anull"},
        {"null + null", "nullnull"},
        {"true + 1", "true1"},
        {"2147483647 + 1", "2147483648"},
        {"0.1 + 0.2", "0.3"},
        {"'x' + 1.5", "x1.5"},
        {"7 / 2", "3.5"},
        {"-7 % 3", "-1"},
        {"7.5 % 2", "1.5"},
        {"1 / 0", "Infinity"},
        {"0 / 0", "NaN"},
        {"5 % 0", "NaN"},
        {"'6' * '7'", "42"},
        {"1 << 33", "2"},
        {"1 << 32", "1"},
        {"-16 >> 2", "-4"},
        {"-16 >>> 28", "15"},
        {"-1 >>> 0", "-1"},
        {"-1 >>> 1", "2147483647"},
        {"-8 >>> 28", "15"},
        {"5 & 3.9", "1"},
        {"'12abc' | 0", "12"},
        {"null ^ 5", "5"},
        {"1 == 1.0", "true"},
        {"true == 1", "true"},
        {"1 == '1'", "false"},
        {"1 != '1'", "false"},
        {"true != 'a'", "false"},
        {"'a' != 2.5", "false"},
        {"null == null", "true"},
        {"null != null", "false"},
        {"1 != null", "true"},
        {"1 != []", "true"},
        {"'a' != 'b'", "true"},
        {"var a = []; a == a", "true"},
        {"[] == []", "false"},
        {"null < null", "false"},
        {"null <= null", "true"},
        {"null >= 1", "false"},
        {"'abc' < 'abd'", "true"},
        {"'b' > 'abc'", "true"},
        {"'ab' < 'abc'", "true"},
        {"2 < '3'", "false"},
        {"2 >= '3'", "false"},
        {"3 >= 3", "true"},
        {"2.5 > 2", "true"},
        {"0 / 0 < 1", "false"},
        {"0 || 2", "false"},
        {"1 && 'x'", "false"},
        {"1 && 1.0", "true"},
        {"1 || unknownName", "true"},
        {"'a' || 5", "true"},
        {"5 || 'a'", "false"},
        {"'a' && true", "false"},
        {"0 && unknownName", "false"},
        {"!'text'", "false"},
        {"!1", "false"},
        {"!true", "false"},
        {"!0", "true"},
        {"!2", "true"},
        {"!null", "true"},
        {"![]", "true"},
        {"-'3'", "-3"},
        {"var z = null; -z", "0"},
        {"var q = 4; -q", "-4"},
        {"~0", "-1"},
        {"~5", "-6"},
        {"1 + 2 * 3 - 4", "3"},
        {"(1 + 2) * 3", "9"},
        {"2 * 3 % 4", "6"},
        {"1 => 2", "error: iscript:1: Invalid operator: =>"},
        {"var r = 0...3; r.next() + r.next()", "1"},
    });
}

// Fixes the order of evaluation in assignments. In a[i++] = i with i at 1, the right side is read
// first, so 1 is stored at index 1. In a[i++] += 10 the index is evaluated once, so i ends at 1
// and not 2. A compound assignment must read its target first, which makes x += 1 fail on an
// unknown x where x = 1 succeeds.
TEST(InterpOperators, AssignmentCompoundAndIncrement) {
    // Increment adds 1 or -1 with the script's own +, so 'ab' becomes 'ab1' or 'ab-1', and null
    // becomes 1. Writing past the end of an array fills the gap with null, a negative index is
    // ignored, and an index of 100000000 is refused with an error. In ++i + i++ starting from 1,
    // both operands are 2, hence 4.
    runTable({
        {"x = 1; x", "1"},
        {"x += 1", "error: iscript:1: Unknown variable: x"},
        {"x++", "error: iscript:1: Unknown variable: x"},
        {"var a = 1; a += 2; a", "3"},
        {"var s = 'x'; s += 1; s", "x1"},
        {"var b = 6; b &= 3; b", "2"},
        {"var c = 1; c <<= 4; c", "16"},
        {"var d = -16; d >>>= 28; d", "15"},
        {"var e = 10; e -= 2; e *= 3; e /= 4; e %= 4", "2"},
        {"var f = 5; f |= 2; f ^= 1; f >>= 1", "3"},
        {"var g = 2; g += 3", "5"},
        {"o = {a: 1}; o.a += 5; o.a", "6"},
        {"m = ['k' => 1]; m['k'] += 2; m['k']", "3"},
        {"m = ['k' => 1]; m['k']++; m['k']", "2"},
        {"m = ['k' => 1]; m['k'] = 'v'; m['k']", "v"},
        {"o = {n: 1}; o.n++; ++o.n; o.n", "3"},
        {"o = {n: 1}; var r = o.n--; r + '/' + o.n", "1/0"},
        {"a = [5, 5, 5]; i = 1; a[i++] = i; a", "[5,1,5]"},
        {"a = [1, 2]; i = 0; a[i++] += 10; a + ' ' + i", "[11,2] 1"},
        {"s = 'ab'; var r = s++; r + '/' + s", "ab/ab1"},
        {"s = 'ab'; s--; s", "ab-1"},
        {"n = null; var r = n++; r + '/' + n", "null/1"},
        {"arr = [1]; var r = arr[0]++; r + '/' + arr[0]", "1/2"},
        {"arr = ['5']; ++arr[0]", "6"},
        {"arr = [1]; arr[5] = 0; arr", "[1,null,null,null,null,0]"},
        {"arr = [1]; arr[-1] = 0; arr", "[1]"},
        {"var i = 0; i--; i", "-1"},
        {"var i = 1; ++i + i++", "4"},
        {"a = b = 3; a + b", "6"},
        {"1 = 2", "error: iscript:1: Invalid operator: ="},
        {"var f = function() return 1; f() += 1", "error: iscript:1: Invalid operator: +="},
        {"5++", "error: iscript:1: Invalid operator: ++"},
        {"--5", "error: iscript:1: Invalid operator: --"},
        {"var q = null; q.a = 1", "error: iscript:1: Invalid access to field a"},
        {"var q = null; q.a += 1", "error: iscript:1: Invalid access to field a"},
        {"var q = null; q[0] = 1", "throw: Null Object Reference"},
        {"a = [1]; a[100000000] = 1", "throw: Array index out of range: 100000000"},
    });
}

// Operators live in a table the host can edit. Plain entries get operand trees and evaluate them
// themselves, while an assignOp handler gets values that are already computed.
TEST(InterpOperators, HostReplacesAndAddsOperators) {
    Interp in;
    // An added operator receives its two operand trees unevaluated.
    in.setBinop("<>", Dynamic::function([&in](runtime::Args a) {
        return Dynamic(in.expr(a[0].as<Expr>()).toString() + "|" + in.expr(a[1].as<Expr>()).toString());
    }));
    Parser p;
    // The parser keeps its own operator list, so a new operator must be given a priority here as
    // well as a handler in the interpreter.
    p.opPriority["<>"] = 1;
    EXPECT_EQ(in.execute(p.parseString("1 <> 2")).toString(), "1|2");
    // The handler returns the new value and the interpreter stores it: 2 * 100 + 3 is 203.
    in.assignOp("+=", Dynamic::function([](runtime::Args a) { return Dynamic(a[0].toInt() * 100 + a[1].toInt()); }));
    EXPECT_EQ(outcome(in, "var k = 2; k += 3; k"), "203");
    // The parser still reads the minus, so the failure comes when the expression runs and not as a
    // syntax error.
    in.removeBinop("-");
    EXPECT_EQ(outcome(in, "3 - 1"), "error: iscript:1: Invalid operator: -");
    // Rebuilds the standard table, undoing both the changed += and the removed minus: 2 + 3 - 1 is
    // 4.
    in.initOps();
    EXPECT_EQ(outcome(in, "var k = 2; k += 3; k - 1"), "4");
}

// Covers iteration, calls and field access. Arguments are evaluated before the callee is looked
// at: f(g(), h()) logs "ghf", and o.m(x()) on a null o runs x before it fails. A missing field
// reads as null on an object, but calling it throws.
TEST(InterpCalls, FieldsLoopsAndIteration) {
    // Every pass of a for loop has its own variable, so the stored closures return 0 and 2, adding
    // to 2. The range is evaluated outside the loop's scope, which lets 0...i use the outer i. An
    // array that grows during the loop is walked to its new end. A continue in do-while still
    // tests the condition: n reaches 2, the test fails and k is 2. A comprehension collects
    // nothing for a pass whose if is not met.
    runTable({
        {"var s = ''; for (i in 0...3) s += i; s", "012"},
        {"var n = 0; for (i in 3...0) n++; n", "0"},
        {"var s = ''; for (x in [4, 5]) s += x; s", "45"},
        {"var s = 0; for (v in [1 => 10, 2 => 20]) s += v; s", "30"},
        {"var s = ''; for (k in ['b' => 1, 'a' => 2].keys()) s += k; s", "ab"},
        {"for (c in 'abc') 0", "error: iscript:1: Invalid iterator: abc"},
        {"for (c in 5) 0", "error: iscript:1: Invalid iterator: 5"},
        {"for (c in {}) 0", "error: iscript:1: Invalid iterator: {}"},
        {"var u = null; for (c in u) 0", "throw: Null Object Reference"},
        {"var i = 'outer'; for (i in 0...2) {} i", "outer"},
        {"var i = 5; for (i in 0...i) {} i", "5"},
        {"var fs = []; for (i in 0...3) fs.push(function() return i); fs[0]() + fs[2]()", "2"},
        {"var n = 0; var k = 0; do { n++; k++; if (n < 3) continue; } while (n < 2); k", "2"},
        {"var s = ''; for (i in 0...3) { for (j in 0...3) { if (j == 1) break; s += '' + i + j; } } s", "001020"},
        {"var s = ''; for (i in 0...5) { if (i % 2 == 0) continue; s += i; } s", "13"},
        {"var n = 0; while (true) { n++; if (n == 3) break; } n", "3"},
        {"function f() { for (i in 0...10) { if (i == 4) return i; } return -1; } f()", "4"},
        {"function f() { var i = 0; while (true) { i++; if (i > 6) return i * 2; } } f()", "14"},
        {"var a = [1, 2]; var s = ''; for (x in a) { if (x == 1) a.push(3); s += x; } s", "123"},
        {"o = {}; o.a = 1; o.a", "1"},
        {"o = {}; o.b", "null"},
        {"null.b", "error: iscript:1: Invalid access to field b"},
        {"[1, 2][5]", "null"},
        {"'abc'[0]", "null"},
        {"var q = null; q[0]", "throw: Null Object Reference"},
        {"var log = ''; function g() { log += 'g'; return 1; } function h() { log += 'h'; return 2; } "
         "function f(a, b) { log += 'f'; return a + b; } f(g(), h()); log",
         "ghf"},
        {"var o = null; var log = ''; function x() { log += 'x'; return 1; } try o.m(x()) catch (e:Dynamic) log + ':' + e",
         "x:iscript:1: Invalid access to field m"},
        {"o = {}; o.missing()", "throw: Null Function Pointer"},
        {"var nf = null; nf()", "throw: Null Function Pointer"},
        {"var x = 5; new x()", "null"},
        {"new Nothing()", "error: iscript:1: Unknown variable: Nothing"},
        {"var r = 0...2; var s = ''; for (i in r) s += i; s", "01"},
        {"var c = 0; var it = { hasNext: function() return c < 3, next: function() return c++ }; "
         "var s = ''; for (v in it) s += v; s",
         "012"},
        {"var obj = { iterator: function() return [7, 8].iterator() }; var s = ''; for (v in obj) s += v; s", "78"},
        {"'abc'.length", "3"},
        {"'a,b'.split(',').length", "2"},
        {"'abc'.toUpperCase() + 'Q'.toLowerCase()", "ABCq"},
        {"'hello'.substr(1, 3)", "ell"},
        {"[1, 2, 3].length", "3"},
        {"var a = []; a.push(1); a.push(2); a", "[1,2]"},
        {"var m = ['a' => 1]; m.set('b', 2); m.exists('b')", "true"},
        {"var o = { f: function(x) return x * 2 }; o.f(4)", "8"},
        {"[for (i in 0...4) if (i % 2 == 0) i]", "[0,2]"},
        {"var n = 3; [while (n > 0) n--]", "[3,2,1]"},
    });
}

// A function sees the names that exist when it is made. A named function can call itself, but in
// var g = function() return g() the name g is not declared yet when the closure is made, so the
// call fails. Loops of the caller are out of reach: a break inside a function body is an error.
TEST(InterpFunctions, ClosuresArgumentsAndRecursion) {
    // Arguments beyond the declared ones are dropped. With a, ?b, c and two arguments, the
    // required parameters are served first, giving a = 1, b = null, c = 2. A block body returns
    // null unless it says return, so { 5; } gives null. Each call of mk makes a new counter, which
    // is why b still starts at 1 after a has run twice.
    runTable({
        {"function fib(n) return n < 2 ? n : fib(n - 1) + fib(n - 2); fib(10)", "55"},
        {"function outer() { function fib(n) return n < 2 ? n : fib(n - 1) + fib(n - 2); return fib(10); } outer()",
         "55"},
        {"function outer() { function inner() return 1; return 0; } outer(); inner", "error: iscript:1: Unknown variable: inner"},
        {"var g = function() return g(); g();", "error: iscript:1: Unknown variable: g"},
        {"function f(a, b) return a; f(1)",
         "error: iscript:1: Invalid number of parameters. Got 1, required 2 for function 'f'"},
        {"var f = function(a) return a; f()", "error: iscript:1: Invalid number of parameters. Got 0, required 1"},
        {"function f(a, b) return a + b; f(1, 2, 3)", "3"},
        {"function f(a, ?b) return b; f(1)", "null"},
        {"function f(a, ?b, c) return '' + a + b + c; f(1, 2)", "1null2"},
        {"function f(?a, ?b) return '' + a + b; f(1)", "1null"},
        {"function f(a, ?b, c) return '' + a + b + c; f(1, 2, 3, 4)", "123"},
        {"var x = 1; function f() x = 5; f(); x", "5"},
        {"var x = 1; function f() { var x = 9; return x; } f(); x", "1"},
        {"function f() { 5; } f()", "null"},
        {"function h() { return; } h()", "null"},
        {"var fs = []; for (i in 0...3) { var j = i * 10; fs.push(function() return j); } fs[1]()", "10"},
        {"var f = function() return y; var y = 2; f()", "error: iscript:1: Unknown variable: y"},
        {"function f() { break; } f()", "throw: Invalid break"},
        {"function f() { continue; } f()", "throw: Invalid continue"},
        {"function mk() { var c = 0; return function() return ++c; } var a = mk(); a(); a(); a()", "3"},
        {"function mk() { var c = 0; return function() return ++c; } var a = mk(); var b = mk(); a(); a(); b()", "1"},
        {"var add = (a, b) -> a + b; add(2, 3)", "5"},
        {"var inc = x -> x + 1; inc(inc(1))", "3"},
        {"(() -> 7)()", "7"},
        {"function f(n) { if (n == 0) throw 'bottom'; return f(n - 1); } try f(5) catch (e:Dynamic) e", "bottom"},
        {"var x = 'outer'; function f() { var x = 'inner'; throw 1; } try f() catch (e:Dynamic) x", "outer"},
        {"var f = function(a) return a; f == f", "true"},
        {"(function() return 1) == (function() return 1)", "false"},
        {"function named() return 1; named()", "1"},
    });
}

// In f((f = function(x) return x * 10)(1)) the argument replaces f and gives 10; the callee is
// then read as the new f, giving 100. The nested optional case is 2 * (3 * 4), which is 24.
TEST(InterpFunctions, ArgumentsOfNestedAndMixedCalls) {
    // Calls inside arguments, callees of every kind and parameters taken in every way each see
    // their own arguments; the callee is read after them.
    runTable({
        {"function f(n) return n == 0 ? 0 : 1 + f(f(n - 1)); f(5)", "5"},
        {"function add(a, b) return a + b; add(add(1, 2), add(add(3, 4), 5))", "15"},
        {"function f(a, ?b) return b == null ? a : a * b; f(f(2), f(3, 4))", "24"},
        {"function f(a) return function() return a; f(6)()", "6"},
        {"var o = { m: function(a, b) return a - b }; function f(a) return a; o.m(f(9), f(2))", "7"},
        {"var f = function(x) return x; f((f = function(x) return x * 10)(1))", "100"},
        {"function f(a) return a; try f(null.x) catch (e:Dynamic) 0; f(7)", "7"},
        {"function f(a, b) return a; f(f(1, 2))",
         "error: iscript:1: Invalid number of parameters. Got 1, required 2 for function 'f'"},
    });
    // Goes from script to host and back into the script within one argument: apply(sq, 3) is 9,
    // then f(9) is 81 + 9, which is 90. The depth must be 0 afterwards, or repeated runs would
    // creep towards the depth limit.
    Interp in;
    in.setVar("apply", Dynamic::function([](runtime::Args a) {
        return runtime::callFunction(a[0], std::vector<Dynamic>{a[1]});
    }));
    EXPECT_EQ(outcome(in, "function sq(x) return x * x; function f(a) return apply(sq, a) + a; f(apply(sq, 3))"), "90");
    EXPECT_EQ(in.depth, 0);
}

// A function declared by name outside any function is stored as a global even from within braces,
// unlike a var, which ends with its block. The declaration is also the value of the program.
TEST(InterpFunctions, NamedFunctionInTopLevelBlockIsGlobal) {
    Interp in;
    EXPECT_EQ(outcome(in, "{ function later() return 'kept'; }"), "<function>");
    EXPECT_EQ(outcome(in, "later()"), "kept");
}

// count is a local of the first run, but bump captured the variable itself, so it outlives that
// run. Two calls take it from 10 to 11 and then 12.
TEST(InterpFunctions, TopLevelFunctionKeepsItsCellsAfterTheRun) {
    Interp in;
    EXPECT_EQ(outcome(in, "var count = 10; function bump() return ++count;"), "<function>");
    EXPECT_EQ(outcome(in, "bump(); bump()"), "12");
}

TEST(InterpFunctions, HostCallsScriptFunctions) {
    Interp in;
    Dynamic f = in.execute(parse("function(a, b) return a * 10 + b"));
    ASSERT_TRUE(f.isFunction());
    // The third argument is surplus and ignored, so the result is 4 * 10 + 2.
    EXPECT_EQ(runtime::callFunction(f, std::vector<Dynamic>{Dynamic(4), Dynamic(2), Dynamic(9)}).toString(), "42");
    // Too few arguments raise the same error as in a script. As the function is anonymous, the
    // text has no "for function" ending.
    try {
        runtime::callFunction(f, std::vector<Dynamic>{Dynamic(1)});
        ADD_FAILURE() << "too few arguments must fail";
    } catch (const runtime::Exception& ex) {
        const Error* err = ex.value().as<Error>();
        ASSERT_NE(err, nullptr);
        EXPECT_EQ(err->e.kind, ErrorKind::ECustom);
        EXPECT_EQ(err->e.text, "Invalid number of parameters. Got 1, required 2");
    }
    // The interpreter is still usable afterwards, with its state back at the top.
    EXPECT_EQ(in.depth, 0);
    EXPECT_EQ(outcome(in, "1 + 1"), "2");
}

// The failure skips the normal return of f, so its locals must be undone on the error path too;
// otherwise a would read 'theirs' here.
TEST(InterpFunctions, FailedCallLeavesCallerLocalsIntact) {
    // A function that declared locals and then failed inside a try must not disturb the caller's scope.
    EXPECT_EQ(outcome("var a = 'mine'; function f() { var a = 'theirs'; var b = 2; null.x; } "
                      "try f() catch (e:Dynamic) {} a"),
              "mine");
}

// Three separate limits are tested on one interpreter: call depth, native stack bytes and steps.
// Each is tightened in turn, and the earlier ones are set back so that they do not fire first.
TEST(InterpLimits, RunawayRecursionAndLoopsStopWithAnError) {
    Interp in;
    const std::string deep = outcome(in, "var n = 0; function f() { n++; f(); } f()");
    // Only the start of the text is compared, because either the call count or the native stack
    // may run out first and the rest of the message differs.
    EXPECT_EQ(deep.rfind("error: iscript:1: Stack overflow: ", 0), 0u) << deep;
    EXPECT_EQ(in.depth, 0);
    in.maxDepth = 50;
    EXPECT_EQ(outcome(in, "function f() f(); f()"), "error: iscript:1: Stack overflow: more than 50 nested function calls");
    in.maxDepth = 1000;
    // Nesting the parser accepts but the native stack cannot hold stops the same way.
    in.maxStackBytes = 2u << 10;
    // Sixty nested blocks contain no function call, so the depth counter cannot trip; only the
    // stack limit of 2 KB can stop them.
    const std::string nested = outcome(in, std::string(60, '{') + "1;" + std::string(60, '}'));
    EXPECT_EQ(nested, "error: iscript:1: Stack overflow: the script nests too deeply");
    in.maxStackBytes = 512u << 10;
    // A script catch cannot swallow the limit and keep going.
    const std::string caught = outcome(in, "function g() { try g() catch (e:Dynamic) g(); } g()");
    EXPECT_EQ(caught.rfind("error: iscript:1: Stack overflow", 0), 0u) << caught;

    in.maxSteps = 10000;
    EXPECT_EQ(outcome(in, "while (true) {}"), "error: iscript:1: Script stopped: more than 10000 steps");
    EXPECT_EQ(outcome(in, "var i = 0; while (true) try { i++; } catch (e:Dynamic) {}"),
              "error: iscript:1: Script stopped: more than 10000 steps");
    // Each run from the host starts counting again.
    EXPECT_EQ(outcome(in, "var s = 0; for (i in 0...5000) s += i; s"), "12497500");
    // The sum of 0 to 4999 is 4999 * 5000 / 2, or 12497500. Getting it twice from the same
    // interpreter shows that no count was carried over.
    EXPECT_EQ(outcome(in, "var s = 0; for (i in 0...5000) s += i; s"), "12497500");
}

// Inside a call from the game the interpreter's steps, its time and the values it makes count
// against that call's budget, shared with everything else the call runs; no script catch holds
// a stop, and the next call starts afresh.
TEST(InterpLimits, ACallFromTheGameBoundsStepsTimeAndWhatTheScriptMakes) {
    using runtime::ScriptBudget;
    const std::string tooLong = std::string("error: iscript:1: ") + ScriptBudget::kWorkText;
    const std::string tooSlow = std::string("error: iscript:1: ") + ScriptBudget::kTimeText;
    // The limits are steps, seconds and bytes, in that order, with 0 for no limit, so most cases
    // can run into just one of them. The last case sets all three and stays within them.
    const struct {
        const char* src;
        ScriptBudget::Limits limits;
        std::string outcome;  // "bad_alloc: " and the text for a failed allocation
    } cases[] = {
        {"while (true) {}", {100'000, 0, 0}, tooLong},
        {"while (true) try { while (true) {} } catch (e:Dynamic) {}", {100'000, 0, 0}, tooLong},
        {"while (true) {}", {0, 0.05, 0}, tooSlow},
        // Each step a native search through 4 MB: the watchdog's flag is seen at the next step.
        {"var s = 'x'; for (i in 0...22) s = s + s; var n = 0; while (true) n += s.indexOf('y');", {0, 0.05, 0},
         tooSlow},
        {"var s = 'x'; for (i in 0...40) s = s + s; s.length", {0, 0, 1 << 20}, "bad_alloc: not enough memory"},
        {"var s = 'x'; for (i in 0...40) try { s = s + s; } catch (e:Dynamic) {} s.length", {100'000, 0, 1 << 20},
         "bad_alloc: not enough memory"},
        {"var a = []; while (true) a.push([1, 2, 3]);", {0, 0, 1 << 20}, "bad_alloc: not enough memory"},
        {"var s = 0; for (i in 0...5000) s += i; s", {100'000, 1.0, 1 << 20}, "12497500"},
    };
    Interp in;
    // With the interpreter's own step limit off, a stop can come only from the budget, whose text
    // differs from the interpreter's.
    in.maxSteps = 0;  // only the call's budget
    for (const auto& c : cases) {
        const auto t0 = std::chrono::steady_clock::now();
        std::string got;
        {
            // The budget is open for as long as this object lives. The inner braces close it
            // before the checks below, so the follow-up program runs without any limit from this
            // case.
            const ScriptBudget::Call call(c.limits);
            try {
                got = outcome(in, c.src);
            } catch (const std::bad_alloc& e) {
                got = std::string("bad_alloc: ") + e.what();
            }
        }
        EXPECT_EQ(got, c.outcome) << c.src;
        // Guards against a stop that comes but comes late. The bound is generous, since the timed
        // cases allow the script just 0.05 seconds.
        EXPECT_LT(std::chrono::steady_clock::now() - t0, std::chrono::seconds(2)) << c.src;
        // Twenty doublings make 2 to the 20th, 1048576 characters. That is as large as the memory
        // limit used above, so it would not fit if an earlier budget were still in force.
        EXPECT_EQ(outcome(in, "var s = 'x'; for (i in 0...20) s = s + s; s.length"), "1048576") << "after " << c.src;
    }
    // A nested call shares the budget the outermost one opened.
    const ScriptBudget::Call outer({100'000, 0, 0});
    // The inner call asks for no limits at all, yet the loop still stops at the outer 100'000
    // steps: nesting cannot lift the outer bound.
    const ScriptBudget::Call inner({0, 0, 0});
    EXPECT_EQ(outcome(in, "while (true) {}"), tooLong);
}

namespace {
// A script file's host as the interpreter's function values see it.
struct HeldOwner final : runtime::ScriptOwner {
    // The name given here is the prefix expected in each report, and the limits are those the
    // guard applies when it runs a function on the owner's behalf.
    explicit HeldOwner(runtime::ScriptBudget::Limits limits) : ScriptOwner("mods/scripts/held.lua", limits) {}
    std::vector<std::string> reports;

protected:
    // Keeps the texts for comparison; whether the owner was closed is read from closed() instead
    // of the flag passed here.
    void report(const std::string& text, bool) override { reports.push_back(text); }
};
}  // namespace

// A function value inline code made, called by the engine later on its own (a timer's, a
// listener, a stored function): it runs under the guard of the script whose code made it. An
// error is traced with the script's name; a stop of the budget or of the interpreter's own
// limits closes the script, whose functions then answer null without running.
TEST(InterpHeldFunctions, TheEngineCallingOneLaterRunsItUnderItsScriptsGuard) {
    using runtime::ScriptBudget;
    // The calls counter tells a function that ran and failed from one that was never entered,
    // since both answer null. A thrown value leaves the script open; going over a limit closes it.
    const struct {
        const char* name;
        const char* src;  // a function of one argument that counts its calls in `calls`
        std::string report;
        bool closes;
        int64_t maxSteps = 0;  // the interpreter's own limit; 0: only the budget
    } cases[] = {
        {"plain", "function(t) { calls++; return t * 2; }", "", false},
        {"error", "function(t) { calls++; throw 'x'; }", "mods/scripts/held.lua: x", false},
        {"runaway", "function(t) { calls++; var i = 0; while (true) i++; }",
         std::string("mods/scripts/held.lua: iscript:1: ") + ScriptBudget::kWorkText, true},
        {"hoard", "function(t) { calls++; var s = 'x'; for (i in 0...40) s = s + s; }",
         std::string("mods/scripts/held.lua: ") + ScriptBudget::kMemoryText, true},
        {"step limit", "function(t) { calls++; while (true) {} }",
         "mods/scripts/held.lua: iscript:1: Script stopped: more than 50000 steps", true, 50'000},
        {"recursion", "function(t) { calls++; function f(n) return f(n + 1); f(0); }",
         // the call count or, nearer, the native stack (a sanitized build's frames are larger)
         "mods/scripts/held.lua: iscript:1: Stack overflow: ", true},
    };
    for (const auto& c : cases) {
        // Each case needs its own owner because closing lasts, and a closed owner would keep later
        // functions from running.
        auto owner = std::make_shared<HeldOwner>(ScriptBudget::Limits{200'000, 5, 1 << 20});
        Interp in;
        in.maxSteps = c.maxSteps;
        in.setVar("calls", Dynamic(0));
        Dynamic fn;
        {
            // As a host runs the script's code.
            const runtime::ScriptOwner::Running running(owner.get());
            // The function is made while the owner is marked as running, which ties it to that
            // owner. Both guards end with these braces, so the later call starts outside any
            // script.
            const ScriptBudget::Call call(owner->limits());
            fn = in.execute(parse(c.src));
        }
        const auto t0 = std::chrono::steady_clock::now();
        // The engine holds it as a typed callable, as timers and signals do.
        const auto held = runtime::Callable<Dynamic(int)>::fromDynamic(fn);
        // No budget or running owner is set up here. The guard has to open both for the call, and
        // the check on ScriptBudget::open shows that it closes its budget again.
        const Dynamic first = held(3);
        EXPECT_LT(std::chrono::steady_clock::now() - t0, std::chrono::seconds(2)) << c.name;
        EXPECT_FALSE(ScriptBudget::open()) << c.name;
        if (c.report.empty()) {
            EXPECT_EQ(first, Dynamic(6)) << c.name;
            EXPECT_TRUE(owner->reports.empty()) << c.name;
        } else {
            EXPECT_TRUE(first.isNull()) << c.name;
            ASSERT_EQ(owner->reports.size(), 1u) << c.name;
            // Compares the beginning only, since the recursion case can end in either of two
            // texts. For the other cases the table holds the full wording.
            EXPECT_EQ(owner->reports[0].substr(0, c.report.size()), c.report) << c.name;
        }
        EXPECT_EQ(owner->closed(), c.closes) << c.name;
        // The second call tells the outcomes apart: a closed script's function is not entered, so
        // the count stays at 1, while for an open script it rises to 2.
        held(3);
        EXPECT_EQ(in.variables.smap().items.at("calls"), Dynamic(c.closes ? 1 : 2)) << c.name << ": called again";
        // Nor does inline code's own call reach a closed script's function.
        in.setVar("f", fn);
        // An exception is allowed and ignored here because only the count matters: 3 when the
        // script is open, still 1 when it is closed.
        try {
            in.execute(parse("f(3)"));
        } catch (const runtime::Exception&) {
        }
        EXPECT_EQ(in.variables.smap().items.at("calls"), Dynamic(c.closes ? 1 : 3)) << c.name << ": called by code";
    }
}

// Called from its own script's code the function runs as it always did: its error is the
// caller's to handle. Made where no script ran (the developer console), it is not guarded
// either. Called from any other code it runs under its maker, who hears of the error.
TEST(InterpHeldFunctions, CalledFromItsOwnScriptOrMadeOutsideAnyScriptItJustRuns) {
    // The same function is called from three kinds of surroundings, and the reports are checked in
    // between, so that just the last call may add one.
    auto owner = std::make_shared<HeldOwner>(runtime::ScriptBudget::Limits{200'000, 5, 1 << 20});
    Interp in;
    Dynamic fn;
    {
        const runtime::ScriptOwner::Running running(owner.get());
        fn = in.execute(parse("function() throw 'x'"));
    }
    {
        const runtime::ScriptOwner::Running running(owner.get());
        // Runs as the function's own maker, on the owner's own account. The thrown value therefore
        // reaches the caller and is not turned into a report.
        const runtime::ScriptBudget::Call call(owner->limits(), &owner->account());
        EXPECT_THROW(runtime::callFunction(fn, {}), runtime::Exception);
    }
    // Made and called with no owner running, so there is nobody to report to and the exception
    // comes straight out.
    EXPECT_THROW(runtime::callFunction(in.execute(parse("function() throw 'x'")), {}), runtime::Exception);
    EXPECT_TRUE(owner->reports.empty());
    {
        const runtime::ScriptBudget::Call call(owner->limits());
        // A budget is open but no owner is running, so the caller is not the maker. The guard
        // steps in: the caller gets null and the owner gets the error.
        EXPECT_TRUE(runtime::callFunction(fn, {}).isNull()) << "from code of no script's";
    }
    EXPECT_EQ(owner->reports, std::vector<std::string>{"mods/scripts/held.lua: x"});
    EXPECT_FALSE(owner->closed());
}

TEST(InterpTrace, WritesOriginLineAndParameters) {
    // Comes before the interpreter runs anything, so the first trace is captured and not printed.
    TraceCapture cap;
    Interp in;
    EXPECT_EQ(outcome(in, "trace('a', 2, true)"), "null");
    EXPECT_EQ(outcome(in, "trace()"), "null");
    EXPECT_EQ(outcome(in, "var x = 1;\n\ntrace(x + 1.5)"), "null");
    Parser p;
    // The origin passed to the parser replaces "iscript" in the trace. It belongs to the tree, so
    // one interpreter can run programs from several origins.
    in.execute(p.parseString("trace('named')", "stage.hx"));
    EXPECT_EQ(cap.lines, (std::vector<std::string>{"iscript:1: a,2,true", "iscript:1: null", "iscript:3: 2.5",
                                                   "stage.hx:1: named"}));
    // The position stays readable after the run and still names the origin of the last program.
    EXPECT_EQ(runtime::Reflect::field(in.posInfos(), "fileName").toString(), "stage.hx");
}

TEST(InterpHost, HostFunctionsValuesAndErrors) {
    Interp in;
    in.setVar("twice", Dynamic::function([](runtime::Args a) { return Dynamic(a[0].toInt() * 2); }));
    // The lambda needs its return type spelled out, since a body that only throws would be deduced
    // as void.
    in.setVar("boom", Dynamic::function([](runtime::Args) -> Dynamic { throw std::runtime_error("boom"); }));
    in.setVar("config", Dynamic::record({{"speed", 3}}));
    EXPECT_EQ(outcome(in, "twice(config.speed)"), "6");
    // A host failure that is not a script value is still caught, as its text.
    EXPECT_EQ(outcome(in, "try boom() catch (e:Dynamic) 'caught ' + e"), "caught boom");
    EXPECT_EQ(outcome(in, "config.speed = 9; config.extra = 'x'; config.speed + config.extra"), "9x");
    // The host finds the field the script added, so the script worked on the record stored under
    // config and not on a copy of it.
    EXPECT_EQ(runtime::Reflect::field(in.variables.smap().items["config"], "extra").toString(), "x");
}

// Dotted paths reach engine classes directly, but the short name LumSprite stays unknown until the
// host sets it as a variable. Starting from an x of 0, += 2.5 and ++ give 3.5. Writing a field the
// class lacks is an error, unlike on an anonymous object, where it creates the field.
TEST(InterpHost, EngineClassesByPathFieldsPropertiesAndMethods) {
    Interp in;
    EXPECT_EQ(outcome(in, "var s = new lumen.LumSprite(10, 20); s.x = 5; s.scale.x = 2; s.x + ',' + s.y + ',' + s.scale.x"),
              "5,20,2");
    EXPECT_EQ(outcome(in, "var s = new lumen.LumSprite(); s.setPosition(3, 4); s.x + s.y"), "7");
    EXPECT_EQ(outcome(in, "var s = new lumen.LumSprite(); s.x += 2.5; s.x++; s.x"), "3.5");
    EXPECT_EQ(outcome(in, "var s = new lumen.LumSprite(); s.noSuchField = 1"), "throw: Invalid field:noSuchField");
    EXPECT_EQ(outcome(in, "new LumSprite(1, 2)"), "error: iscript:1: Unknown variable: LumSprite");
    in.setVar("LumSprite", Dynamic::classValue(runtime::Type::resolveClass("lumen.LumSprite")));
    EXPECT_EQ(outcome(in, "new LumSprite(1, 2).y"), "2");
    EXPECT_EQ(outcome(in, "LumSprite.defaultAntialiasing = true; LumSprite.defaultAntialiasing"), "true");
    Dynamic sprite = in.execute(parse("var s = new lumen.LumSprite(); s.angle = 45; s"));
    EXPECT_DOUBLE_EQ(runtime::Reflect::getProperty(sprite, "angle").toFloat(), 45.0);
}

namespace {
// A console-style interpreter that sees every field read and write of its scripts.
class LoggingInterp final : public Interp {
public:
    // Logs before it delegates, so an access that fails would be recorded too.
    Dynamic get(const Dynamic& o, const std::string& f) override {
        log += "get " + f + ";";
        return Interp::get(o, f);
    }
    Dynamic set(const Dynamic& o, const std::string& f, const Dynamic& v) override {
        log += "set " + f + ";";
        return Interp::set(o, f, v);
    }
    std::string log;
};
}  // namespace

TEST(InterpHost, DerivedInterpreterSeesAllFieldTraffic) {
    // Overriding get and set is enough to watch a script only if the interpreter itself goes
    // through them for literals, compound assignments and method calls; this test holds it to
    // that.
    LoggingInterp in;
    in.setVar("o", Dynamic::record({{"a", 1}, {"f", Dynamic::function([](runtime::Args) { return Dynamic(0); })}}));
    // The console hands each command straight to expr, so its locals persist between commands.
    in.expr(parse("var k = { b: 2 }").get());
    in.expr(parse("o.a = k.b; o.a += 1; o.a++; o.f()").get());
    // The object literal sets b. The plain assignment reads b and sets a, then += and ++ each read
    // a and set it once, and the method call reads f. A second read of a in a compound assignment
    // would show up here.
    EXPECT_EQ(in.log, "set b;get b;set a;get a;set a;get a;set a;get f;");
    EXPECT_EQ(in.expr(parse("k.b").get()).toString(), "2");
}

// Does through names what the other tests do in C++: create the interpreter, set a variable and
// run a tree.
TEST(InterpHost, ReachableByNameThroughReflection) {
    const runtime::ClassInfo* c = runtime::Type::resolveClass("iscript.Interp");
    ASSERT_NE(c, nullptr);
    Dynamic in = runtime::Type::createInstance(c, {});
    ASSERT_TRUE(in.isInstance());
    runtime::Reflect::callMethod(in, "setVar", std::vector<Dynamic>{Dynamic("answer"), Dynamic(42)});
    // The ExprPtr from parse ends with this statement, so from here on the Dynamic keeps the tree
    // alive.
    Dynamic tree = Dynamic::instance(parse("answer + 1").get());
    EXPECT_EQ(runtime::Reflect::callMethod(in, "execute", std::vector<Dynamic>{tree}).toString(), "43");
    EXPECT_EQ(runtime::Reflect::field(in, "depth").toInt(), 0);
    EXPECT_EQ(runtime::mapGet(runtime::Reflect::field(in, "variables"), Dynamic("answer")).toInt(), 42);
    // The last expression evaluated in answer + 1 is the right operand, the constant 1, so curExpr
    // is left on it.
    EXPECT_EQ(runtime::Reflect::field(in, "curExpr").as<Expr>()->kind(), ExprKind::EConst);
}

// Dollar signs are ordinary characters in both quote styles. In the second case the text $x is
// joined with the value 1, giving $x1.
TEST(InterpExecution, QuotedTextIsNeverInterpolated) {
    runTable({
        {"var x = 1; '$x and ${x}'", "$x and ${x}"},
        {"var x = 1; \"$x\" + x", "$x1"},
    });
}

TEST(InterpOperators, TableIsReadAndReplacedByName) {
    Interp in;
    Dynamic inst = Dynamic::instance(&in);
    in.retain();  // lives on the stack: no reference may delete it
    Dynamic table = runtime::Reflect::field(inst, "binops");
    ASSERT_EQ(table.kind(), runtime::Kind::StringMap);
    // The size is pinned, so adding or dropping a built-in operator means changing this number
    // too.
    EXPECT_EQ(table.smap().items.size(), 32u);
    EXPECT_TRUE(table.smap().items.at("...").isFunction());
    // Calling an entry by hand evaluates the operand trees it is given.
    ExprPtr sum = parse("20 + 22");
    Dynamic plus = table.smap().items.at("+");
    // Entries take trees and not values, so the two operands of the parsed sum are passed as they
    // are.
    EXPECT_EQ(runtime::callFunction(plus, std::vector<Dynamic>{Dynamic::instance(sum->e.e1.get()),
                                                               Dynamic::instance(sum->e.e2.get())})
                  .toString(),
              "42");
    // Erasing an entry and setting it to null fail differently: the first is an invalid operator,
    // the second a call of a null function. Minus is left alone to show that the rest of the table
    // still works.
    table.smap().items.erase("*");
    table.smap().items["+"] = Dynamic();
    runtime::Reflect::setField(inst, "binops", table);
    EXPECT_EQ(outcome(in, "2 * 3"), "error: iscript:1: Invalid operator: *");
    EXPECT_EQ(outcome(in, "2 + 3"), "throw: Null Function Pointer");
    EXPECT_EQ(outcome(in, "2 - 3"), "-1");
    // Gives up the reference while the interpreter still exists.
    inst = Dynamic();
}

// Loop control travels as a thrown enumeration value, so a host function can end a script's loop
// by throwing the break signal itself. In the first program that happens on the third pass, hence
// 3.
TEST(InterpExecution, SignalsThrownAsValuesSteerLoopsAndReachTheHost) {
    const runtime::EnumInfo* stop = runtime::Type::resolveEnum("iscript._Interp.Stop");
    ASSERT_NE(stop, nullptr);
    Interp in;
    in.setVar("hostBreak", Dynamic::function([stop](runtime::Args) -> Dynamic { throw runtime::Exception(stop->value(0)); }));
    in.setVar("hostThrowsEnum", Dynamic::function([](runtime::Args) -> Dynamic {
        throw runtime::Exception(runtime::Type::resolveEnum("iscript.Const")
                                     ? runtime::Type::createEnum(runtime::Type::resolveEnum("iscript.Const"), "CInt",
                                                                 std::vector<Dynamic>{Dynamic(1)})
                                     : Dynamic("no enum"));
    }));
    EXPECT_EQ(outcome(in, "var n = 0; while (true) { n++; if (n == 3) hostBreak(); } n"), "3");
    // A signal value is no error for a script catch; any other enumeration value is.
    EXPECT_EQ(outcome(in, "var n = 0; for (i in 0...5) { try { n++; hostBreak(); } catch (e:Dynamic) n = 100; } n"), "1");
    EXPECT_EQ(outcome(in, "try hostThrowsEnum() catch (e:Dynamic) 'caught'"), "caught");
    // A command handed straight to expr that breaks out of everything gives the host the signal value.
    try {
        // execute would turn an unclaimed break into the text "Invalid break", whereas expr lets
        // the raw signal out, so a host calling it has to expect one.
        in.expr(parse("break").get());
        ADD_FAILURE() << "break must leave expr";
    } catch (const runtime::Exception& ex) {
        ASSERT_TRUE(ex.value().isEnumValue());
        EXPECT_EQ(runtime::Type::enumConstructor(ex.value()), "SBreak");
    }
    // Also from inside an expression.
    try {
        in.expr(parse("x = (continue)").get());
        ADD_FAILURE() << "continue must leave expr";
    } catch (const runtime::Exception& ex) {
        EXPECT_EQ(runtime::Type::enumConstructor(ex.value()), "SContinue");
    }
}

namespace {
// Reports its own destruction through a reference, so the flag must be declared outside the scope
// in which the probe lives.
struct Probe final : runtime::Object {
    explicit Probe(bool& gone) : gone(gone) {}
    ~Probe() override { gone = true; }
    bool& gone;
};
}  // namespace

// Checks that scopes which refer to themselves are released. Such cycles keep their own counts
// above zero, so the interpreter has to break them when it goes.
TEST(InterpFunctions, ClosureCyclesGoWithTheInterpreter) {
    bool gone = false;
    Dynamic keptFunction;
    {
        Interp in;
        in.setVar("probe", Dynamic::instance(new Probe(gone)));
        // Each closure's scope holds the array that holds the closures; the local function's
        // scope holds the function itself.
        EXPECT_EQ(outcome(in, "var p = probe; var fs = []; for (i in 0...3) fs.push(function() return p); "
                              "function outer() { function self() return self; return self; } "
                              "kept = outer(); fs.length"),
                  "3");
        keptFunction = in.variables.smap().items["kept"];
        // Drops the globals probe and kept, so that what still holds the probe is the cycle
        // between the array and its closures.
        in.resetVariables();
    }
    EXPECT_TRUE(gone);
    // A function that outlived its interpreter fails cleanly.
    EXPECT_THROW(runtime::callFunction(keptFunction, {}), runtime::Exception);
}

TEST(InterpExecution, ConditionalSectionsPickWhatRuns) {
    for (bool debug : {false, true}) {
        Parser p;
        // The flag has to be set before parsing, because the parser picks the section. Since
        // release is never defined, the run without debug falls through to the else part.
        if (debug) p.preprocesorValues.smap().items["debug"] = Dynamic(true);
        Interp in;
        ExprPtr e = p.parseString("var v = #if debug 'dbg' #elseif release 'rel' #else 'plain' #end; v + '!'");
        EXPECT_EQ(in.execute(e).toString(), debug ? "dbg!" : "plain!");
    }
}

TEST(InterpHost, ScopeFieldsByName) {
    Interp in;
    in.retain();  // lives on the stack: no reference may delete it
    Dynamic inst = Dynamic::instance(&in);
    // Uses expr and not execute, because the locals have to remain for the lookups below.
    in.expr(parse("var k = 1").get());
    Dynamic locals = runtime::Reflect::field(inst, "locals");
    ASSERT_EQ(locals.kind(), runtime::Kind::StringMap);
    Dynamic cell = runtime::mapGet(locals, Dynamic("k"));
    EXPECT_EQ(runtime::Reflect::field(cell, "r").toInt(), 1);
    // The cell is the variable itself: a write through it is what the script reads next.
    runtime::Reflect::setField(cell, "r", Dynamic(7));
    EXPECT_EQ(in.expr(parse("k").get()).toInt(), 7);
    Dynamic declared = runtime::Reflect::field(inst, "declared");
    ASSERT_TRUE(declared.isArray());
    // Each declaration is recorded with the variable's name and whatever it shadowed. Here k hid
    // nothing, so old is null.
    ASSERT_EQ(declared.arr().length(), 1);
    EXPECT_EQ(runtime::Reflect::field(declared.arr().items[0], "n").toString(), "k");
    EXPECT_TRUE(runtime::Reflect::field(declared.arr().items[0], "old").isNull());
    // Rolls the declarations back to a count of 0, which takes k out of scope again.
    runtime::Reflect::callMethod(inst, "restore", std::vector<Dynamic>{Dynamic(0)});
    EXPECT_THROW(in.expr(parse("k").get()), runtime::Exception);
    inst = Dynamic();
}

TEST(InterpHost, EngineCallsBackScriptClosuresThroughTypedCallables) {
    Interp in;
    // The program's value is its last expression, the function, which keeps total alive after the
    // run.
    Dynamic fn = in.execute(parse("var total = 0; function(step:Int) { total += step; return total * 2; }"));
    auto callback = runtime::Callable<int(int)>::fromDynamic(fn);
    ASSERT_TRUE(bool(callback));
    // total becomes 3 and then 7, so the results are 6 and 14.
    EXPECT_EQ(callback(3), 6);
    EXPECT_EQ(callback(4), 14);  // the closure keeps its own captured total across calls
    // Two callables made from the same script function compare equal, though each was converted
    // separately.
    EXPECT_EQ(callback, runtime::Callable<int(int)>::fromDynamic(fn));
    // A script error inside the callback reaches the engine as the script's error.
    Dynamic failing = in.execute(parse("function(x) return x.y.z"));
    // The callable returns nothing, yet the error must still come through. With x = 1, x.y reads
    // as null, so the failing access is the one to z.
    auto bad = runtime::Callable<void(int)>::fromDynamic(failing);
    try {
        bad(1);
        ADD_FAILURE() << "the callback must fail";
    } catch (const runtime::Exception& ex) {
        ASSERT_NE(ex.value().as<Error>(), nullptr);
        EXPECT_EQ(ex.value().as<Error>()->toString(), "iscript:1: Invalid access to field z");
    }
}
