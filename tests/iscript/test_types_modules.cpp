// Written types, function heads, class fields and whole modules.

#include <gtest/gtest.h>

#include "ScriptDump.hpp"

using namespace iscript;
using iscript::test::dump;
using iscript::test::dumpType;
using iscript::test::errorOf;

namespace {

// The type of "var a : <type>;", or the error.
std::string typeOf(const std::string& type) {
    Parser p;
    // The colon after the variable name is refused unless types are allowed.
    p.allowTypes = true;
    std::string out;
    std::string err = errorOf([&] {
        // The prefix is 8 characters long, so offsets in the expected errors are shifted by 8: the
        // question mark of "?Int" is reported at [8,8].
        ExprPtr e = p.parseString("var a : " + type, "s");
        // Only the type is printed when the result is a variable, so an initialiser as in
        // "Array<Int>= []" does not show. For any other result the whole tree is dumped, which
        // makes the mismatch readable.
        out = e && e->kind() == ExprKind::EVar ? dumpType(e->e.type.get()) : dump(e.get());
    });
    return err.empty() ? out : err;
}

std::string metaText(const Metadata& meta) {
    std::string out;
    for (const MetadataEntry& m : meta) {
        out += "@" + m.name;
        // The flag, not the length of the list, decides about the parentheses. It keeps "@c()"
        // apart from "@a", which both have no parameters.
        if (m.hasParams) {
            out += "(";
            for (size_t i = 0; i < m.params.size(); ++i) out += (i ? "," : "") + dump(m.params[i].get());
            out += ")";
        }
    }
    return out;
}

std::string fieldText(const FieldDecl& f) {
    // The enumerator value is used directly as an index, so the words must stand in the order of
    // FieldAccess, and a new enumerator needs an entry here.
    static const char* const access[] = {"public", "private", "inline", "override", "static", "macro"};
    std::string out = metaText(f.meta);
    for (FieldAccess a : f.access) out += std::string(access[size_t(a)]) + " ";
    if (f.kind == FieldDecl::KFunction) {
        out += "function " + f.name + "(";
        for (size_t i = 0; i < f.function.args->size(); ++i) {
            const Argument& a = (*f.function.args)[i];
            // Only the name and the written type are printed; an optional mark or a default value
            // would not show in the result.
            out += (i ? "," : "") + a.name + (a.t ? ":" + dumpType(a.t.get()) : "");
        }
        return out + ")" + dumpType(f.function.ret.get()) + "=" + dump(f.function.expr.get());
    }
    out += "var " + f.name;
    // Accessors are printed only when they were written, so a field without them differs visibly
    // from one with them.
    if (f.var.hasAccessors) out += "(" + f.var.get + "," + f.var.set + ")";
    // A missing type or initialiser prints as null: "var a = 1" becomes "var a:null=CInt(1)".
    return out + ":" + dumpType(f.var.type.get()) + "=" + dump(f.var.expr.get());
}

std::string moduleText(const Module& m) {
    std::string out;
    for (const auto& d : m) {
        if (!out.empty()) out += " | ";
        // An entry can be null when errors are resumed, so it is printed as a word and skipped
        // before anything dereferences it.
        if (!d) {
            out += "null";
            continue;
        }
        // Joins the parts of a package or import path with dots.
        auto path = [](const std::vector<std::string>& p) {
            std::string s;
            for (size_t i = 0; i < p.size(); ++i) s += (i ? "." : "") + p[i];
            return s;
        };
        switch (d->kind) {
            case ModuleDecl::DPackage: out += "package " + path(d->path); break;
            case ModuleDecl::DImport: out += "import " + path(d->path) + (d->everything ? ".*" : ""); break;
            case ModuleDecl::DTypedef:
                out += metaText(d->typedefDecl.meta) + (d->typedefDecl.isPrivate ? "private " : "") + "typedef " +
                       d->typedefDecl.name + "=" + dumpType(d->typedefDecl.t.get());
                break;
            case ModuleDecl::DClass: {
                const ClassDecl& c = d->cls;
                out += metaText(c.meta) + (c.isPrivate ? "private " : "") + (c.isExtern ? "extern " : "") + "class " +
                       c.name;
                // There is one slot for the parent class but a list for the interfaces, hence the
                // test here and the loop after it.
                if (c.extend) out += " extends " + dumpType(c.extend.get());
                for (const CTypePtr& i : c.implement) out += " implements " + dumpType(i.get());
                out += " {";
                for (size_t i = 0; i < c.fields.size(); ++i) out += (i ? "; " : "") + fieldText(c.fields[i]);
                out += "}";
                break;
            }
        }
    }
    return out;
}

// No switches are set on the parser, because parseModule turns types and metadata on by itself.
// The result is the module text, or the error if there was one.
std::string module(const std::string& text) {
    Parser p;
    std::string out;
    std::string err = errorOf([&] { out = moduleText(p.parseModule(text, "m")); });
    return err.empty() ? out : err;
}

// The result is either the printed form or the full error message, as both helpers return the two
// in one string.
struct Case {
    std::string text;
    std::string result;
};

}  // namespace

TEST(Types, WrittenTypes) {
    // Closing brackets are split out of longer operators: ">>>" ends three parameter lists, and
    // ">=" ends one and leaves the equals sign for the initialiser. "A -> B -> C" is one function
    // with two arguments, while parentheses keep "(A -> B)" as a single argument. A list such as
    // "(Int, String)" must be followed by an arrow. An optional argument is accepted after a comma
    // but not in first place. In an anonymous type, a field written with var needs its semicolon.
    const Case cases[] = {
        {"Int", "CTPath(Int)"},
        {"lumen.ui.LumBar", "CTPath(lumen.ui.LumBar)"},
        {"Array<Int>", "CTPath(Array,[CTPath(Int)])"},
        {"Map<String, Array<Int>>", "CTPath(Map,[CTPath(String),CTPath(Array,[CTPath(Int)])])"},
        {"A<B<C<D>>>", "CTPath(A,[CTPath(B,[CTPath(C,[CTPath(D)])])])"},
        {"Array<Int>= []", "CTPath(Array,[CTPath(Int)])"},
        {"A -> B", "CTFun([CTPath(A)],CTPath(B))"},
        {"A -> B -> C", "CTFun([CTPath(A),CTPath(B)],CTPath(C))"},
        {"(A -> B) -> C", "CTFun([CTParent(CTFun([CTPath(A)],CTPath(B)))],CTPath(C))"},
        {"() -> Int", "CTFun([],CTPath(Int))"},
        {"(Int)", "CTParent(CTPath(Int))"},
        {"(Int, String) -> Void", "CTFun([CTPath(Int),CTPath(String)],CTPath(Void))"},
        {"(a:Int, ?b:String) -> Void", "CTFun([CTNamed(a,CTPath(Int)),CTNamed(b,CTOpt(CTPath(String)))],CTPath(Void))"},
        {"(a:Int, b) -> Void", "CTFun([CTNamed(a,CTPath(Int)),CTNamed(b,null)],CTPath(Void))"},
        {"{ x : Int, y : Float }", "CTAnon(x:CTPath(Int),y:CTPath(Float))"},
        {"{ var x : Int; @m var y : Int; }", "CTAnon(x:CTPath(Int),y:CTPath(Int)@m)"},
        {"{ @a @b(1) x : Int }", "CTAnon(x:CTPath(Int)@a@b)"},
        {"{}", "CTAnon()"},
        {"{ a : Int } -> Void", "CTFun([CTAnon(a:CTPath(Int))],CTPath(Void))"},
        {"(a:Int = 1) -> Void", "s:1: Default values not allowed in function types [17,17]"},
        {"(Int, String);", "s:1: Unexpected token: \";\" [21,21]"},
        {"(?a:Int) -> Void", "s:1: Unexpected token: \"?\" [9,9]"},
        {"{ var x : Int }", "s:1: Unexpected token: \"}\" [22,22]"},
        {"Array<>", "s:1: Unexpected token: \">\" [14,14]"},
        {"?Int", "s:1: Unexpected token: \"?\" [8,8]"},
        {"1", "s:1: Unexpected token: \"1\" [8,8]"},
        {"(Int", "s:1: Unexpected token: \"<eof>\" [12,11]"},
    };
    for (const Case& c : cases) EXPECT_EQ(typeOf(c.text), c.result) << "type: " << c.text;
}

TEST(Types, TypeChecksAndFunctionHeads) {
    Parser p;
    // A type check in parentheses is read even though allowTypes is still off; the switch governs
    // the types in variable and function heads.
    EXPECT_EQ(dump(p.parseString("(x : (a:Int) -> Void)").get()),
              "ECheckType(x,CTFun([CTNamed(a,CTPath(Int))],CTPath(Void)))");
    // With the switch off, the head is refused at the colon after a. No origin is passed, so the
    // message starts with the default name iscript.
    EXPECT_EQ(errorOf([&] { p.parseString("function f(a : Int) a"); }), "iscript:1: Unexpected token: \":\" [13,13]");
    // The same parser goes on after the error, which also shows that a failed parse does not spoil
    // the next one.
    p.allowTypes = true;
    // Empty braces as a body come out as an empty object, and ?b has neither type nor default in
    // the dump.
    EXPECT_EQ(dump(p.parseString("function f(a : Int = 3, ?b) : Void {}").get()),
              "EFunction([a:CTPath(Int)=CInt(3),?b],EObject(),f,CTPath(Void))");
    EXPECT_EQ(dump(p.parseString("function f() x").get()), "EFunction([],x,f,null)");
}

TEST(Modules, Declarations) {
    // Modifiers in front of a package are read and leave no trace in the result. When extends is
    // repeated the last one counts, while each implements is added to the list. A field whose
    // initialiser or type ends in a closing brace needs no semicolon, as y and z show. Modifiers
    // are printed in the order in which they were written.
    const Case cases[] = {
        {"", ""},
        {"  // nothing\n /* at all */ ", ""},
        {"package a.b;", "package a.b"},
        {"private extern package a;", "package a"},
        {"import c.d.*; import e;", "import c.d.* | import e"},
        {"class A {}", "class A {}"},
        {"class A extends B extends C implements I implements J {}",
         "class A extends CTPath(C) implements CTPath(I) implements CTPath(J) {}"},
        {"@a @b(1, 2) @c() private extern class E {}", "@a@b(CInt(1),CInt(2))@c()private extern class E {}"},
        {"typedef T = Int", "typedef T=CTPath(Int)"},
        {"typedef T = Int; class A {}", "m:1: Unexpected token: \";\" [15,15]"},
        {"private typedef P = { x : Int }", "private typedef P=CTAnon(x:CTPath(Int))"},
        {"class C { static public inline function f(a : Int) : Int return a }",
         "class C {static public inline function f(a:CTPath(Int))CTPath(Int)=EReturn(a)}"},
        {"class C { @m private var x(get, never) : Int; var y = function() {} var z : { a : Int } }",
         "class C {@mprivate var x(get,never):CTPath(Int)=null; var y:null=EFunction([],EObject(),null,null); "
         "var z:CTAnon(a:CTPath(Int))=null}"},
        {"class C { var a = 1; override macro function g() {} }",
         "class C {var a:null=CInt(1); override macro function g()null=EObject()}"},
    };
    for (const Case& c : cases) EXPECT_EQ(module(c.text), c.result) << "module: " << c.text;
}

TEST(Modules, RefusedDeclarations) {
    // The text ".1" is read as one number token, which is why "import a.1;" names 0.1 at [8,9] and
    // not the dot. Type parameters are refused at the opening bracket, for a typedef with the same
    // message as for a class. A plain field needs its semicolon even right before the closing
    // brace, so "var x : Int }" fails at 22.
    const Case cases[] = {
        {"interface I {}", "m:1: Unexpected token: \"interface\" [0,8]"},
        {"class X<T> {}", "m:1: Invalid operator: Unsupported class type parameters [9,9]"},
        {"typedef T<A> = A;", "m:1: Invalid operator: Unsupported class type parameters [11,11]"},
        {"typedef T Int;", "m:1: Unexpected token: \"Int\" [10,12]"},
        {"package ;", "m:1: Unexpected token: \";\" [8,8]"},
        {"import a.1;", "m:1: Unexpected token: \"0.1\" [8,9]"},
        {"class C { var x : Int }", "m:1: Unexpected token: \"}\" [22,22]"},
        {"class C { var x }", "m:1: Unexpected token: \"}\" [16,16]"},
        {"class C { dynamic function f() {} }", "m:1: Unexpected token: \"dynamic\" [10,16]"},
        {"class C {", "m:1: Unexpected token: \"<eof>\" [9,8]"},
        // Metadata comes before the modifiers of a field, not between them.
        {"class C { private @m var x; }", "m:1: Unexpected token: \"@m\" [18,19]"},
    };
    for (const Case& c : cases) EXPECT_EQ(module(c.text), c.result) << "module: " << c.text;
}

TEST(Modules, ResumedErrorsGiveNullEntriesAndFinish) {
    Parser p;
    p.resumeErrors = true;
    // The two tokens of "foo;" leave two null entries, and the class that is never closed is still
    // returned with what was read.
    EXPECT_EQ(moduleText(p.parseModule("foo; class C {")), "null | null | class C {}");
    // Each text breaks off in the middle of a construct. As the end token repeats for ever, a loop
    // that waits for a closing token has to stop at the end of input, or the call would never
    // return.
    for (const char* t : {"class C { var", "class C { @m(", "import a.", "typedef T = {", "class C { function"})
        EXPECT_NO_THROW(p.parseModule(t)) << t;
    // The test never sets these two switches; parseModule turned them on, and they stay on for
    // later calls on the same parser.
    EXPECT_TRUE(p.allowTypes);
    EXPECT_TRUE(p.allowMetadata);
}
