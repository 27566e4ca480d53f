// The expression parser: tree shapes, operator precedence, positions and unexpected tokens.

#include <gtest/gtest.h>

#include "ScriptDump.hpp"

using namespace iscript;
using iscript::test::dump;
using iscript::test::errorOf;

namespace {

using namespace iscript::test;

// A parse that fails comes back as text too, with the error message in place of the tree, so one
// string comparison covers accepted and refused input alike.
std::string parse(const std::string& text, int flags = kNone) { return parseDump(text, flags); }

// The expected string is either a dumped tree or an error line such as s:1: Unexpected token.
// Syntax that is off by default, such as metadata or quoted object keys, needs its flag in the
// case.
struct Case {
    std::string text;
    std::string tree;
    int flags = kNone;
};

// A mismatch does not stop the loop, so one run reports every failing text in the table.
void check(const std::vector<Case>& cases) {
    for (const Case& c : cases) EXPECT_EQ(parse(c.text, c.flags), c.tree) << "text: " << c.text;
}

}  // namespace

// One statement is dumped bare, while none or several are wrapped in EBlock. After an opening
// brace the next tokens decide: a name and a colon, or an immediate closing brace, make an object,
// and a name and a semicolon make a block. Commas between array elements may be left out.
TEST(Parser, PrimaryForms) {
    check({
        {"a;", "a"},
        {"a", "a"},
        {"", "EBlock()"},
        {" // only a comment\n", "EBlock()"},
        {"a; b", "EBlock(a,b)"},
        {"1; 'x'; 2.5", "EBlock(CInt(1),CString(x),CFloat(2.5))"},
        {"{}", "EObject()"},
        {"{ a; }", "EBlock(a)"},
        {"{ a: 1 }", "EObject(a:CInt(1))"},
        {"{ a: 1, b: { c: x }, }", "EObject(a:CInt(1),b:EObject(c:x))"},
        {"{ if: 1 }", "EObject(if:CInt(1))"},
        {"{ \"a b\": 1 }", "EObject(a b:CInt(1))", kJson},
        {"[1 2]", "EArrayDecl(CInt(1),CInt(2))"},
        {"[1, 2, 3,]", "EArrayDecl(CInt(1),CInt(2),CInt(3))"},
        {"[]", "EArrayDecl()"},
        {"f()", "ECall(f,[])"},
        {"f(a, b)(c)", "ECall(ECall(f,[a,b]),[c])"},
        {"a.b.c", "EField(EField(a,b),c)"},
        {"a[1][2]", "EArray(EArray(a,CInt(1)),CInt(2))"},
        {"a.b(1)[0].c", "EField(EArray(ECall(EField(a,b),[CInt(1)]),CInt(0)),c)"},
        {"(a)", "EParent(a)"},
        {"(a : Int)", "ECheckType(a,CTPath(Int))"},
        {"true && null", "EBinop(&&,true,null)"},
        {"@m x", "EMeta(m,null,x)", kMeta},
        {"@m() x", "EMeta(m,[],x)", kMeta},
        {"@m(1, a) x + 1", "EMeta(m,[CInt(1),a],EBinop(+,x,CInt(1)))", kMeta},
    });
}

// These trees fix a priority table that differs from C's. % binds tighter than *, so a * b % c
// groups b % c first. | and & share one level and group from the left, so a | b & c has & at the
// top. & binds tighter than ==, and + binds tighter than both << and the range operator.
TEST(Parser, OperatorsTakeTheirPriorities) {
    // A minus before a literal folds into the constant when the literal stands alone or ends the
    // expression, but -1 * 2 keeps the EUnop on the left operand. 2147483648 is one past the
    // largest 32-bit int, so its negation is a CFloat.
    check({
        {"1 + 2 * 3 - 4", "EBinop(-,EBinop(+,CInt(1),EBinop(*,CInt(2),CInt(3))),CInt(4))"},
        {"a - b - c", "EBinop(-,EBinop(-,a,b),c)"},
        {"a = b = c", "EBinop(=,a,EBinop(=,b,c))"},
        {"a = b += c", "EBinop(=,a,EBinop(+=,b,c))"},
        {"a * b + c", "EBinop(+,EBinop(*,a,b),c)"},
        {"a + b * c", "EBinop(+,a,EBinop(*,b,c))"},
        {"a | b & c", "EBinop(&,EBinop(|,a,b),c)"},
        {"a % b * c", "EBinop(*,EBinop(%,a,b),c)"},
        {"a * b % c", "EBinop(*,a,EBinop(%,b,c))"},
        {"a << 1 + 2", "EBinop(<<,a,EBinop(+,CInt(1),CInt(2)))"},
        {"a & 1 == 1", "EBinop(==,EBinop(&,a,CInt(1)),CInt(1))"},
        {"0...n + 1", "EBinop(...,CInt(0),EBinop(+,n,CInt(1)))"},
        {"a < b && c || d", "EBinop(||,EBinop(&&,EBinop(<,a,b),c),d)"},
        {"x + c ? y : z", "ETernary(EBinop(+,x,c),y,z)"},
        {"v = c ? y : z", "EBinop(=,v,ETernary(c,y,z))"},
        {"a + b = c", "EBinop(=,EBinop(+,a,b),c)"},
        {"a ? b : c ? d : e", "ETernary(a,b,ETernary(c,d,e))"},
        {"a ? b : c + 1", "ETernary(a,b,EBinop(+,c,CInt(1)))"},
        {"m = [1 => 2]", "EBinop(=,m,EArrayDecl(EBinop(=>,CInt(1),CInt(2))))"},
        {"(a + b) * c", "EBinop(*,EParent(EBinop(+,a,b)),c)"},
        {"!a && b", "EBinop(&&,EUnop(!,pre,a),b)"},
        {"-a * b", "EBinop(*,EUnop(-,pre,a),b)"},
        {"!a ? b : c", "ETernary(EUnop(!,pre,a),b,c)"},
        {"!a.b", "EUnop(!,pre,EField(a,b))"},
        {"~a | b", "EBinop(|,EUnop(~,pre,a),b)"},
        {"++a + b", "EBinop(+,EUnop(++,pre,a),b)"},
        {"a++ + b", "EBinop(+,EUnop(++,post,a),b)"},
        {"++a", "EUnop(++,pre,a)"},
        {"a--", "EUnop(--,post,a)"},
        {"-5", "CInt(-5)"},
        {"- 2.5", "CFloat(-2.5)"},
        {"-x", "EUnop(-,pre,x)"},
        {"-1 * 2", "EBinop(*,EUnop(-,pre,CInt(1)),CInt(2))"},
        {"-2147483648", "CFloat(-2147483648)"},
        {"a - -1", "EBinop(-,a,CInt(-1))"},
    });
}

// An arrow's body is wrapped in EReturn. A comprehension becomes a block that declares a temporary
// array, runs the loop and ends with the array as its value. The push goes down through for, while
// and if to the value: a one-statement block gets the push inside it, while { x; y; } is pushed
// whole. A second comprehension in the same text takes the next number, __a_1.
TEST(Parser, ArrowFunctionsAndComprehensions) {
    check({
        {"x -> x + 1", "EFunction([x],EReturn(EBinop(+,x,CInt(1))),null,null)"},
        {"(x) -> x + 1", "EFunction([x],EReturn(EBinop(+,x,CInt(1))),null,null)"},
        {"(x : Int) -> x", "EFunction([x:CTPath(Int)],EReturn(x),null,null)"},
        {"(a, b) -> a", "EFunction([a,b],EReturn(a),null,null)"},
        {"(a : Int, b : String) -> a", "EFunction([a:CTPath(Int),b:CTPath(String)],EReturn(a),null,null)"},
        {"() -> 0", "EFunction([],EReturn(CInt(0)),null,null)"},
        {"() -> { a; }", "EFunction([],EReturn(EBlock(a)),null,null)"},
        {"[for (i in a) i]", "EBlock(EVar(__a_0,null,EArrayDecl()),EFor(i,a,ECall(EField(__a_0,push),[i])),__a_0)"},
        {"[for (i in 0...3) if (i > 0) i * 2]",
         "EBlock(EVar(__a_0,null,EArrayDecl()),EFor(i,EBinop(...,CInt(0),CInt(3)),EIf(EBinop(>,i,CInt(0)),"
         "ECall(EField(__a_0,push),[EBinop(*,i,CInt(2))]),null)),__a_0)"},
        {"a = [for (i in x) i]; b = [while (c) { d; }];",
         "EBlock(EBinop(=,a,EBlock(EVar(__a_0,null,EArrayDecl()),EFor(i,x,ECall(EField(__a_0,push),[i])),__a_0)),"
         "EBinop(=,b,EBlock(EVar(__a_1,null,EArrayDecl()),EWhile(EParent(c),EBlock(ECall(EField(__a_1,push),[d]))),"
         "__a_1)))"},
        {"[for (i in a) { x; y; }]",
         "EBlock(EVar(__a_0,null,EArrayDecl()),EFor(i,a,ECall(EField(__a_0,push),[EBlock(x,y)])),__a_0)"},
    });
}

TEST(Parser, UnexpectedTokensAreReportedWhereTheyStand) {
    check({
        {"a b", "s:1: Unexpected token: \"b\" [2,2]"},
        {"{ a }", "s:1: Unexpected token: \"}\" [4,4]"},
        {"{ a: 1 b: 2 }", "s:1: Unexpected token: \"b\" [7,7]"},
        {"{ \"a\": 1 }", "s:1: Unexpected token: \":\" [5,5]"},
        {"{ a: 1, \"b\": 2 }", "s:1: Unexpected token: \"b\" [8,10]"},
        {"{ a: 1, 2: 2 }", "s:1: Unexpected token: \"2\" [8,8]", kJson},
        {"+5", "s:1: Unexpected token: \"+\" [0,0]"},
        {"(a)++;", "s:1: Unexpected token: \"++\" [3,4]"},
        {"f() -> 1", "s:1: Unexpected token: \"->\" [4,5]"},
        {"();", "s:1: Unexpected token: \";\" [2,2]"},
        {"(a b)", "s:1: Unexpected token: \"b\" [3,3]"},
        {"[1,,2]", "s:1: Unexpected token: \",\" [3,3]"},
        {"f(a, )", "s:1: Unexpected token: \")\" [5,5]"},
        {"a.1", "s:1: Unexpected token: \"0.1\" [1,2]"},
        {"a ? b", "s:1: Unexpected token: \"<eof>\" [5,4]"},
        {"{ a;", "s:1: Unexpected token: \"<eof>\" [4,3]"},
        {";", "s:1: Unexpected token: \";\" [0,0]"},
        {"@m x", "s:1: Unexpected token: \"@m\" [0,1]"},
        {"\n\nx y", "s:3: Unexpected token: \"y\" [4,4]"},
        {"a = 'x\ny' z", "s:2: Unexpected token: \"z\" [10,10]"},
    });
}

TEST(Parser, PositionsOfNodes) {
    Parser p;
    struct Pos {
        std::string text;
        // Both ends are inclusive, so a + b spans 0 to 4. Some nodes do not start at their first
        // character: !a takes its operand's place, and (a, b) -> a starts at the first parameter.
        // A block's line is the one where it ends.
        int32_t pmin, pmax, line;
    };
    const Pos cases[] = {
        {"a + b", 0, 4, 1},      {"f(1)", 0, 3, 1},       {" (a)", 1, 3, 1},      {"-5", 0, 1, 1},
        {"a.bc", 0, 3, 1},       {"a[1]", 0, 3, 1},       {"a++", 0, 2, 1},       {"x ? y : zz", 0, 9, 1},
        {"{ a; }", 0, 5, 1},     {"[1, 2]", 0, 5, 1},     {"!a", 1, 1, 1},        {"x -> 1", 0, 5, 1},
        {"(a, b) -> a", 1, 10, 1}, {"a;\nb;", 0, 4, 2}, {"a;b;  ", 0, 5, 1},   {"a;\nb", 0, 3, 2},     {"\n\n a", 3, 3, 3},
    };
    for (const Pos& c : cases) {
        ExprPtr e = p.parseString(c.text);
        // The parser is shared by the cases and its line count carries over, so without this reset
        // the newlines of one text would shift the lines expected for the next.
        p.line = 1;
        ASSERT_TRUE(e) << c.text;
        EXPECT_EQ(e->pmin, c.pmin) << c.text;
        EXPECT_EQ(e->pmax, c.pmax) << c.text;
        EXPECT_EQ(e->line, c.line) << c.text;
        EXPECT_EQ(e->origin, "iscript") << c.text;
    }
}

TEST(Parser, LineCountRunsOnAcrossParses) {
    Parser p;
    p.parseString("a;\nb;\n");
    EXPECT_EQ(p.line, 3);
    // Two newlines have moved the count from 1 to 3, and the second text starts there, though its
    // offsets start again at 0.
    std::string err = errorOf([&] { p.parseString("x y", "second"); });
    EXPECT_EQ(err, "second:3: Unexpected token: \"y\" [2,2]");
}

TEST(Parser, ResumedErrorsStillFinish) {
    const char* texts[] = {"a b c", "{ a", "f(", "[1,", "(a b", "{ a: }", "x = ;", "if (", "-", "switch x {",
                           "try a catch", "new a.", "function(", "var", "(a : ) -> 1", "@m(", "a ? b"};
    for (const char* t : texts) {
        Parser p;
        // Only the absence of an exception is checked here, not the tree that comes out of the
        // broken text.
        p.resumeErrors = true;
        p.allowMetadata = true;
        EXPECT_NO_THROW(p.parseString(t)) << t;
    }
}

TEST(Parser, DeepNestingIsAnErrorNotACrash) {
    for (const char* unit : {"(", "[", "{", "!", "-", "a.", "f(", "a = ", "a+"}) {
        std::string text;
        // The units cover opening brackets, prefix operators and chains of fields, calls,
        // assignments and sums, since each can drive the nesting up.
        for (int i = 0; i < 200000; ++i) text += unit;
        text += "x";
        Parser p;
        std::string err = errorOf([&] { p.parseString(text); });
        EXPECT_NE(err.find("Script nested too deeply"), std::string::npos) << unit << ": " << err;
        // Resumed parsing rebuilds operator chains as it goes, so a shorter text keeps this quick.
        Parser r;
        r.resumeErrors = true;
        // The cut keeps the final x but may split a unit: for a+ the text then begins with the
        // operator, which resumed parsing must also get past.
        EXPECT_NO_THROW(r.parseString(text.substr(text.size() - 20000))) << unit;
    }
    // Ordinary long chains still read, also in sanitizer builds with their larger frames.
    std::string chain = "x";
    for (int i = 0; i < 150; ++i) chain += " + x";
    // The second E shows that the left operand is itself a tree, as left grouping requires; an
    // error message would not match this prefix.
    EXPECT_EQ(parse(chain).substr(0, 10), "EBinop(+,E");
}
