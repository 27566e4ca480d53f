// Keyword forms, object literals and the semicolon rule.

#include <gtest/gtest.h>

#include "ScriptDump.hpp"

using namespace iscript;
using iscript::test::dump;
using iscript::test::errorOf;

namespace {

// The two switches become flag bits for the shared dump helper. The string that comes back holds
// the dumped tree or, when the text is refused, the error message, so both tables below can use
// the same comparison.
std::string parse(const std::string& text, bool types = false, bool json = false) {
    return test::parseDump(text, (types ? test::kTypes : 0) | (json ? test::kJson : 0));
}

// Since types defaults to false, a row with two initialisers runs with type syntax off. That is
// why "var a : Int = 1" gives a tree in a row ending in true and an error at the colon in a row
// without it.
struct Case {
    std::string text;
    std::string tree;
    bool types = false;
};

}  // namespace

// Pins the tree of each keyword form, including which parts come out as null, as an empty block or
// as an empty object.
TEST(Statements, KeywordForms) {
    // A semicolon before else belongs to the if, so "if (a) b; else c" is one EIf, while "if (a)
    // b; c" is a block of two. A closing brace can end a statement by itself, as in "var o = { a:
    // 1 } o;". The condition of if loses its parentheses, but while, do and switch keep them as
    // EParent. In a switch, a missing default is null and an empty one is EBlock(). Outside their
    // constructs, case and catch are plain identifiers.
    const Case cases[] = {
        {"if (a) b", "EIf(a,b,null)"},
        {"if (a) b else c", "EIf(a,b,c)"},
        {"if (a) b; else c", "EIf(a,b,c)"},
        {"if (a) b; c", "EBlock(EIf(a,b,null),c)"},
        {"if (x) {} y;", "EBlock(EIf(x,EObject(),null),y)"},
        {"if (a) { b; } else if (c) d else { e; }", "EIf(a,EBlock(b),EIf(c,d,EBlock(e)))"},
        {"var a", "EVar(a,null,null)"},
        {"var a = 1", "EVar(a,null,CInt(1))"},
        {"var a : Int = 1", "EVar(a,CTPath(Int),CInt(1))", true},
        {"var a : Int", "EVar(a,CTPath(Int),null)", true},
        {"var a = 1, b = 2;", "EBlock(EVar(a,null,CInt(1)),EVar(b,null,CInt(2)))"},
        {"{ var a = 1, b; }", "EBlock(EVar(a,null,CInt(1)),EVar(b,null,null))"},
        {"var f = function() { a; } f();", "EBlock(EVar(f,null,EFunction([],EBlock(a),null,null)),ECall(f,[]))"},
        {"var o = { a: 1 } o;", "EBlock(EVar(o,null,EObject(a:CInt(1))),o)"},
        {"while (x) y", "EWhile(EParent(x),y)"},
        {"while (x) -1", "EWhile(EParent(x),CInt(-1))"},
        {"while (x) (y)", "EWhile(EParent(x),EParent(y))"},
        {"while (x) [1]", "EWhile(EParent(x),EArrayDecl(CInt(1)))"},
        {"while x y", "EWhile(x,y)"},
        {"while (i < 3) i++", "EWhile(EParent(EBinop(<,i,CInt(3))),EUnop(++,post,i))"},
        {"do a while (b)", "EDoWhile(EParent(b),a)"},
        {"do { a; } while (b);", "EDoWhile(EParent(b),EBlock(a))"},
        {"for (i in 0...3) a", "EFor(i,EBinop(...,CInt(0),CInt(3)),a)"},
        {"for (x in xs) { if (x) break; continue; }", "EFor(x,xs,EBlock(EIf(x,EBreak,null),EContinue))"},
        {"function f(a, b) return a", "EFunction([a,b],EReturn(a),f,null)"},
        {"function(a) { return; }", "EFunction([a],EBlock(EReturn(null)),null,null)"},
        {"function f(?a, b : Int = 2) : Int return b",
         "EFunction([?a,b:CTPath(Int)=CInt(2)],EReturn(b),f,CTPath(Int))", true},
        {"inline function f() 1", "EFunction([],CInt(1),f,null)"},
        {"return;", "EReturn(null)"},
        {"return a + 1", "EReturn(EBinop(+,a,CInt(1)))"},
        {"new A()", "ENew(A,[])"},
        {"new lumen.LumSprite(1, 2)", "ENew(lumen.LumSprite,[CInt(1),CInt(2)])"},
        {"throw 'x'", "EThrow(CString(x))"},
        {"throw { a: 1 };", "EThrow(EObject(a:CInt(1)))"},
        {"try a catch (e : Dynamic) b", "ETry(a,e,null,b)"},
        {"try { a; } catch (e : String) { b; }", "ETry(EBlock(a),e,CTPath(String),EBlock(b))", true},
        {"switch (x) { case 1: a; }", "ESwitch(EParent(x),{[CInt(1)]=>a},null)"},
        {"switch x { case 1, 2: a; b; case 3: default: c; }",
         "ESwitch(x,{[CInt(1),CInt(2)]=>EBlock(a,b),[CInt(3)]=>EBlock()},c)"},
        {"switch (x) {}", "ESwitch(EParent(x),{},null)"},
        {"switch (x) { default: }", "ESwitch(EParent(x),{},EBlock())"},
        {"case + catch", "EBinop(+,case,catch)"},
        {"a ? { } : { };", "ETernary(a,EObject(),EObject())"},
    };
    // EXPECT_EQ lets the loop go on after a mismatch, so the text is added to the message to tell
    // which row failed.
    for (const Case& c : cases) EXPECT_EQ(parse(c.text, c.types), c.tree) << "text: " << c.text;
}

TEST(Statements, FormsThatAreRefused) {
    // The brackets hold the first and last offset of the offending token, both inclusive. At the
    // end of input the first is the text length and the last is one less, so "return" gives [6,5].
    // A string is named without its quotes though its span covers them: 'y' is reported at
    // [15,17]. The brace rule has limits: after "throw { a: 1 }" or "a ? {} : {}" another
    // expression still needs a semicolon.
    const Case cases[] = {
        {"var a : Int = 1", "s:1: Unexpected token: \":\" [6,6]"},
        {"return }", "s:1: Unexpected token: \"}\" [7,7]"},
        {"new A;", "s:1: Unexpected token: \";\" [5,5]"},
        {"try a catch (e : String) b", "s:1: Unexpected token: \"String\" [17,22]"},
        {"try a catch (e) b", "s:1: Unexpected token: \")\" [14,14]"},
        {"switch (x) { default: a; default: b; }", "s:1: Unexpected token: \"default\" [25,31]"},
        {"switch (x) { case 1 if y: a; }", "s:1: Unexpected token: \"if\" [20,21]"},
        {"switch (x) { foo }", "s:1: Unexpected token: \"foo\" [13,15]"},
        {"inline x", "s:1: Unexpected token: \"inline\" [0,5]"},
        {"return", "s:1: Unexpected token: \"<eof>\" [6,5]"},
        {"else", "s:1: Unexpected token: \"else\" [0,3]"},
        {"do a until b", "s:1: Unexpected token: \"until\" [5,9]"},
        {"do a while 'x' 'y'", "s:1: Unexpected token: \"y\" [15,17]"},
        {"for (i of a) b", "s:1: Unexpected token: \"of\" [7,8]"},
        {"if a b", "s:1: Unexpected token: \"a\" [3,3]"},
        {"throw { a: 1 } b", "s:1: Unexpected token: \"b\" [15,15]"},
        {"a ? {} : {} b", "s:1: Unexpected token: \"b\" [12,12]"},
    };
    for (const Case& c : cases) EXPECT_EQ(parse(c.text, c.types), c.tree) << "text: " << c.text;
}

TEST(Statements, ObjectKeysQuotedOnlyInJson) {
    // The arguments false and true leave types off and turn JSON on. A quoted key is stored
    // without its quotes, so one with a space in it dumps as b c.
    EXPECT_EQ(parse("{ \"a\": 1, \"b c\": 2 }", false, true), "EObject(a:CInt(1),b c:CInt(2))");
    // Duplicate keys are both kept in source order; parsing neither merges nor refuses them.
    EXPECT_EQ(parse("{ a: 1, a: 2 }"), "EObject(a:CInt(1),a:CInt(2))");
}

TEST(Statements, PositionsOfForms) {
    Parser p;
    // Offsets count from 0 and pmax is the last character of the form, not one past it.
    struct Pos {
        std::string text;
        int32_t pmin, pmax;
    };
    // An if takes in the semicolon after it, so pmax goes from 7 to 8, but "  return;" stops at 7,
    // before its semicolon. An inline function starts at the word function, offset 7, and not at
    // inline.
    const Pos cases[] = {
        {"if (a) b", 0, 7},        {"if (a) b;", 0, 8},      {"if (a) b else cc", 0, 15},
        {"var x", 0, 4},           {"var x = 12", 0, 9},     {"  return;", 2, 7},
        {"new A(1)", 0, 7},        {"switch a {}", 0, 10},   {"inline function f() 1", 7, 20},
        {"while (x) yy", 0, 11},   {"break", 0, 4},
    };
    for (const Pos& c : cases) {
        ExprPtr e = p.parseString(c.text);
        // A null result has to stop the test here, because the next lines dereference the node.
        ASSERT_TRUE(e) << c.text;
        EXPECT_EQ(e->pmin, c.pmin) << c.text;
        EXPECT_EQ(e->pmax, c.pmax) << c.text;
    }
}
