// The printer: fixed spacing per form, the error line, and printed programs reading back the same.

#include <gtest/gtest.h>

#include "ScriptDump.hpp"
#include "iscript/Printer.hpp"

using namespace iscript;
using iscript::test::dump;

namespace {

ExprPtr parse(const std::string& text) { return test::parseWith(text); }

// Wraps a definition in an expression with fixed offsets, origin and line, so a test can print a
// tree without going through the parser.
ExprPtr node(ExprDef d) { return runtime::make<Expr>(std::move(d), 0, 0, "iscript", 1); }
ExprPtr id(const char* n) { return node(ExprDef::EIdent(n)); }

}  // namespace

TEST(Printer, FormsPrintWithTheirOwnSpacing) {
    // The expected text is exact, so any change of spacing shows up here. Some rows print another
    // form than the one read: the comprehension has become a block that pushes into __a_0, "x ->
    // x" is a plain function, and 0x10 prints as 16. The callee in "f()()" gains parentheses,
    // while "(f())()" keeps its single pair.
    struct Case {
        std::string text;
        std::string printed;
    } const cases[] = {
        {"a + b * 2", "a + b * 2"},
        {"-x", "-x"},
        {"a++", "a++"},
        {"f(1, 'a')", "f(1, \"a\")"},
        {"f()()", "(f())()"},
        {"(f())()", "(f())()"},
        {"a.b(1, 2)", "a.b(1, 2)"},
        {"(a)", "(a)"},
        {"if (a) b else c", "if( a ) b else c"},
        {"while (a) b", "while( a ) b"},
        {"while a b", "while( a ) b"},
        {"for (i in 0...3) b", "for( i in 0 ... 3 ) b"},
        {"do a while (b)", "do a while ( b )"},
        {"[for (i in a) i]", "{\n\tvar __a_0 = [];\n\tfor( i in a ) __a_0.push(i);\n\t__a_0;\n}"},
        {"{ a; if (a) { b; } }", "{\n\ta;\n\tif( a ) {\n\t\tb;\n};\n}"},
        {"{}", "{}"},
        {"{ a: 1, b: 'x' }", "{\n\ta : 1,\n\tb : \"x\",\n}"},
        {"x ? 1 : 2", "x ? 1 : 2"},
        {"switch (x) { case 1: a; default: b; }", "switch( x) {case 1: a;\ndefault: b;\n}"},
        {"switch x { case 1, 2: }", "switch( x) {case 1, 2: {};\n}"},
        {"function(a, ?b : Int = 3) : Void return 0", "function(a, ?b : Int) : Void return 0"},
        {"function f() {}", "function f() {}"},
        {"x -> x", "function(x) return x"},
        {"var a : Int = 1", "var a : Int = 1"},
        {"var a", "var a"},
        {"new a.B(1)", "new a.B(1)"},
        {"throw e", "throw e"},
        {"try a catch (e : Dynamic) b", "try a catch( e : Dynamic) b"},
        {"return", "return"},
        {"break", "break"},
        {"continue", "continue"},
        {"a[0]", "a[0]"},
        {"@m a", "@m a"},
        {"@m() a", "@m a"},
        {"@m(1, 2) a", "@m(1, 2) a"},
        {"(a : Map<String, Int>)", "(a : Map<String, Int>)"},
        {"2.0", "2"},
        {"0.5", "0.5"},
        {"1.5e-7", "1.5e-07"},
        {"0x10", "16"},
        {"'q\"\n\\\\'", "\"q\\\"\\n\\\\\""},
    };
    for (const Case& c : cases) {
        // Types and metadata are switched on for all rows, since rows such as "var a : Int = 1"
        // and "@m a" use them.
        Parser p = test::parserWith(test::kTypes | test::kMeta);
        // "return" alone needs something after it to be read as a value-less return.
        ExprPtr e = c.text == "return" ? p.parseString("return;") : p.parseString(c.text);
        EXPECT_EQ(Printer::toString(e.get()), c.printed) << "text: " << c.text;
    }
}

TEST(Printer, NodesTheParserNeverMakes) {
    // A null expression prints a marker instead of failing, both at the top and, below, as the
    // right operand of a binary node.
    EXPECT_EQ(Printer::toString(nullptr), "??NULL??");
    EXPECT_EQ(Printer::toString(node(ExprDef::EBlock({})).get()), "{}");
    EXPECT_EQ(Printer::toString(node(ExprDef::EBinop("+", id("a"), nullptr)).get()), "a + ??NULL??");
    EXPECT_EQ(Printer::toString(node(ExprDef::EFunction(nullptr, id("b"), {}, false, nullptr)).get()), "function() b");
    ExprList args{node(ExprDef::EConst(Const::ofInt(1)))};
    // A callee that is already a parenthesis node prints with one pair, not two.
    EXPECT_EQ(Printer::toString(node(ExprDef::ECall(node(ExprDef::EParent(id("f"))), args)).get()), "(f)(1)");
    EXPECT_EQ(Printer::toString(node(ExprDef::EObject({ObjectField{"a b", id("c")}})).get()), "{\n\ta b : c,\n}");
    EXPECT_EQ(Printer::toString(node(ExprDef::EMeta("m", {}, false, id("x"))).get()), "@m x");
}

TEST(Printer, Types) {
    // The last argument of makePath tells whether a parameter list is present: with no parameters,
    // true prints "a.B<>" and false prints the bare name.
    auto path = [](const char* n) { return CType::makePath({n}, {}, false); };
    Printer p;
    EXPECT_EQ(p.typeToString(CType::makePath({"a", "B"}, {}, true).get()), "a.B<>");
    EXPECT_EQ(p.typeToString(CType::makePath({"Map"}, {path("K"), path("V")}, true).get()), "Map<K, V>");
    // An empty argument list is written as Void. A single unnamed argument uses the plain arrow
    // form; once an argument has a name the list moves into parentheses, and an unnamed neighbour
    // is shown as `_`.
    EXPECT_EQ(p.typeToString(CType::makeFun({}, path("Int")).get()), "Void -> Int");
    EXPECT_EQ(p.typeToString(CType::makeFun({path("Int")}, path("Bool")).get()), "Int -> Bool");
    EXPECT_EQ(p.typeToString(CType::makeFun({CType::makeNamed("a", path("Int")), path("String")}, path("Void")).get()),
              "(a:Int, _:String)->Void");
    // A named argument without a type prints its name alone, with no colon.
    EXPECT_EQ(p.typeToString(CType::makeFun({CType::makeNamed("a", nullptr)}, path("Void")).get()), "(a)->Void");
    EXPECT_EQ(p.typeToString(CType::makeAnon({StructureField{"a", path("Int"), {}, false},
                                              StructureField{"b", path("String"), {}, false}})
                                 .get()),
              "{ a : Int, b : String }");
    EXPECT_EQ(p.typeToString(CType::makeAnon({}).get()), "{}");
    EXPECT_EQ(p.typeToString(CType::makeParent(CType::makeOpt(path("X"))).get()), "(?X)");
}

TEST(Printer, ErrorLines) {
    // Character code 0 is shown as 'EOF' instead of a raw NUL. A custom message gets no wording of
    // its own before it, so an empty one leaves just "o:3: " with its trailing space.
    struct Case {
        ErrorDef e;
        std::string text;
    } const cases[] = {
        {ErrorDef::invalidChar(0), "o:3: Invalid character: 'EOF' (0)"},
        {ErrorDef::invalidChar(65), "o:3: Invalid character: 'A' (65)"},
        {ErrorDef::of(ErrorKind::EUnexpected, "}"), "o:3: Unexpected token: \"}\""},
        {ErrorDef::of(ErrorKind::EUnterminatedString), "o:3: Unterminated string"},
        {ErrorDef::of(ErrorKind::EUnterminatedComment), "o:3: Unterminated comment"},
        {ErrorDef::of(ErrorKind::EInvalidPreprocessor, "Unclosed"), "o:3: Invalid preprocessor (Unclosed)"},
        {ErrorDef::of(ErrorKind::EUnknownVariable, "foo"), "o:3: Unknown variable: foo"},
        {ErrorDef::of(ErrorKind::EInvalidIterator, "3"), "o:3: Invalid iterator: 3"},
        {ErrorDef::of(ErrorKind::EInvalidOp, "+"), "o:3: Invalid operator: +"},
        {ErrorDef::of(ErrorKind::EInvalidAccess, "x"), "o:3: Invalid access to field x"},
        {ErrorDef::of(ErrorKind::ECustom, "as it is"), "o:3: as it is"},
        {ErrorDef::of(ErrorKind::ECustom, ""), "o:3: "},
    };
    for (const Case& c : cases) {
        // The two errors differ only in their offsets, 1 to 2 against 7 to 9, and must give the
        // same text. Offsets stay out of the message; origin and line are the only position it
        // carries.
        Error a(c.e, 1, 2, "o", 3), b(c.e, 7, 9, "o", 3);
        EXPECT_EQ(Printer::errorToString(a), c.text);
        EXPECT_EQ(a.toString(), b.toString());
    }
    EXPECT_EQ(Error(ErrorDef::of(ErrorKind::EUnknownVariable, "foo"), 0, 0, "iscript", 3).toString(),
              "iscript:3: Unknown variable: foo");
}

// Every form of the language, printed and read back: the same tree comes out.
TEST(Printer, PrintedProgramsReadBackAsTheSameTree) {
    // The float literals here all have a fraction: 2.0 prints as "2", which reads back as an
    // integer constant, so it could not give the same tree. The #if and comprehension programs
    // compare what the parser made of them, as the printed text holds the chosen branch or the
    // expanded block and not the source syntax.
    const char* programs[] = {
        "var x = 1 + 2 * 3 - 4 / 5 % 6;",
        "a = b += c; a -= 1; a *= 2; a /= 3; a %= 4; a <<= 1; a >>= 2; a >>>= 3; a |= 1; a &= 2; a ^= 3;",
        "x = a << 1 | b >> 2 & c >>> 3 ^ ~d;",
        "x = a == b && c != d || e < f && g <= h || i > j && k >= l;",
        "x = !a && -b < c++ && --d > e--;",
        "x = a ? b : c ? d : e;",
        "for (i in 0...10) { if (i % 2 == 0) continue; if (i > 7) break; trace(i); }",
        "var i = 0; while (i < 10) i++; do { i--; } while (i > 0);",
        "switch (x) { case 1, 2: a(); case 3: { b(); c(); } default: d(); }",
        "try { throw 'boom'; } catch (e : Dynamic) { trace(e); }",
        "var f = function(a, b) { return a + b; }; function g(x) return x * 2; var h = x -> x + 1;",
        "var counter = function() { var n = 0; return () -> n++; };",
        "var s = new lumen.LumSprite(10, 20); s.x = 5; s.scale.x = 2.5; s.makeGraphic(4, 4, 0xFFFF0000);",
        "var o = { a: 1, b: { c: [1, 2, 3] }, d: 'text' }; o.b.c[1] = o.a;",
        "var m = [1 => 'one', 2 => 'two']; m[3] = 'three';",
        "var evens = [for (i in 0...10) if (i % 2 == 0) i];",
        "var t = 'say \"hi\"\\n\\tand \\\\ go';",
        "var v = #if debug 1 #else 2 #end;",
        "@meta(1) x; @bare y;",
        "var c : Int = (y : Int); var g : Array<Map<String, Int>> = null;",
        "var p = 0.25 + 1.5e-7 - 3.125;",
        "inline function k() { return; }",
    };
    // One printer serves all the programs, so indentation left over from one would shift the text
    // of the next. The check on `tabs` at the end of the loop guards this.
    Printer printer;
    for (const char* text : programs) {
        ExprPtr first = parse(text);
        std::string printed = printer.exprToString(first.get());
        ExprPtr again;
        // Printed text that does not parse ends the test here, because the checks below need the
        // tree in `again`. The message shows both texts, so the form that failed can be found.
        ASSERT_NO_THROW(again = parse(printed)) << text << "\nprinted:\n" << printed;
        EXPECT_TRUE(sameTree(first.get(), again.get())) << text << "\nprinted:\n" << printed << "\n"
                                                        << dump(first.get()) << "\n" << dump(again.get());
        // Printing the reread tree must give the same text again, so one pass through the printer
        // already reaches the stable form.
        EXPECT_EQ(printer.exprToString(again.get()), printed) << text;
        EXPECT_EQ(printer.tabs, "");
    }
}
