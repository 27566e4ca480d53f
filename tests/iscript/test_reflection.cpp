// What scripts reach by name: the parser, the printer, the tree tools, errors and the enumerations.

#include <gtest/gtest.h>

#include "iscript/ExprReflect.hpp"
#include "iscript/Parser.hpp"
#include "runtime/ClassInfo.hpp"
#include "runtime/Exception.hpp"
#include "runtime/Reflect.hpp"

using namespace iscript;
using runtime::Dynamic;
namespace Reflect = runtime::Reflect;
namespace Type = runtime::Type;

namespace {

// `args` is taken by value and owns the arguments for the whole call, while runtime::Args is built
// from just its pointer and length.
Dynamic call(const Dynamic& o, const char* method, std::vector<Dynamic> args = {}) {
    return Reflect::callMethod(o, method, runtime::Args(args.data(), args.size()));
}

// Gives the class itself as a value, on which call() reaches static methods such as
// Printer.toString. EXPECT_TRUE is used because gtest's ASSERT macros work only in functions
// returning void.
Dynamic classNamed(const char* name) {
    const runtime::ClassInfo* c = Type::resolveClass(name);
    EXPECT_TRUE(c) << name;
    return Dynamic::classValue(c);
}

}  // namespace

// Order matters because a constructor's index is its position in the list: CTNamed stands sixth
// here, and the next test expects index 5 for it. Reordering or inserting a constructor changes
// the indices scripts see.
TEST(Reflection, EnumerationsAreRegisteredInDeclaredOrder) {
    struct Case {
        const char* name;
        std::vector<std::pair<const char*, int>> ctors;
    } const cases[] = {
        {"iscript.Const", {{"CInt", 1}, {"CFloat", 1}, {"CString", 1}}},
        {"iscript.CType", {{"CTPath", 2}, {"CTFun", 2}, {"CTAnon", 1}, {"CTParent", 1}, {"CTOpt", 1}, {"CTNamed", 2}}},
        {"iscript.FieldAccess",
         {{"APublic", 0}, {"APrivate", 0}, {"AInline", 0}, {"AOverride", 0}, {"AStatic", 0}, {"AMacro", 0}}},
        {"iscript.FieldKind", {{"KFunction", 1}, {"KVar", 1}}},
        {"iscript.ModuleDecl", {{"DPackage", 1}, {"DImport", 2}, {"DClass", 1}, {"DTypedef", 1}}},
        {"iscript._Interp.Stop", {{"SBreak", 0}, {"SContinue", 0}, {"SReturn", 0}}},
        {"iscript.ErrorDef",
         {{"EInvalidChar", 1}, {"EUnexpected", 1}, {"EUnterminatedString", 0}, {"EUnterminatedComment", 0},
          {"EInvalidPreprocessor", 1}, {"EUnknownVariable", 1}, {"EInvalidIterator", 1}, {"EInvalidOp", 1},
          {"EInvalidAccess", 1}, {"ECustom", 1}}},
    };
    for (const Case& c : cases) {
        const runtime::EnumInfo* e = Type::resolveEnum(c.name);
        ASSERT_TRUE(e) << c.name;
        // The size is asserted before the loop, which would otherwise index past a shorter list.
        ASSERT_EQ(e->constructors().size(), c.ctors.size()) << c.name;
        for (size_t i = 0; i < c.ctors.size(); ++i) {
            EXPECT_EQ(e->constructors()[i].name, c.ctors[i].first);
            EXPECT_EQ(e->constructors()[i].argCount, c.ctors[i].second) << c.ctors[i].first;
        }
    }
    // The two large enumerations are checked by count and last name, so a constructor added or
    // dropped shows up without listing them all.
    const runtime::EnumInfo* token = Type::resolveEnum("iscript.Token");
    ASSERT_TRUE(token);
    EXPECT_EQ(token->constructors().size(), 17u);
    EXPECT_EQ(token->constructors()[16].name, "TPrepro");
    const runtime::EnumInfo* expr = Type::resolveEnum("iscript.ExprDef");
    ASSERT_TRUE(expr);
    ASSERT_EQ(expr->constructors().size(), 27u);
    EXPECT_EQ(expr->constructors()[26].name, "ECheckType");
    EXPECT_EQ(expr->constructors()[14].argCount, 4);  // EFunction
}

TEST(Reflection, ValuesBuiltByNameAreCheckedAndShared) {
    const runtime::EnumInfo* ct = Type::resolveEnum("iscript.CType");
    // A null argument is accepted, as a named type may have no type. What is checked is the count:
    // the same call with one argument throws.
    Dynamic named = Type::createEnum(ct, "CTNamed", std::vector<Dynamic>{Dynamic("a"), Dynamic()});
    EXPECT_EQ(Type::enumIndex(named), 5);
    EXPECT_THROW(Type::createEnum(ct, "CTNamed", std::vector<Dynamic>{Dynamic("a")}), std::exception);
    EXPECT_THROW(Type::createEnum(ct, "CTNothing"), std::exception);
    // A constructor read by name off the type: a builder, or the shared value.
    Dynamic build = Reflect::field(Dynamic::enumType(ct), "CTParent");
    ASSERT_TRUE(build.isFunction());
    Dynamic inner = toDynamic(CType::makePath({"Int"}, {}, false).get());
    EXPECT_EQ(Type::enumConstructor(runtime::callFunction(build, runtime::Args(&inner, 1))), "CTParent");
    EXPECT_THROW(runtime::callFunction(build, {}), std::exception);
    // Reading an unknown constructor off the type gives null, while createEnum throws for an
    // unknown name.
    EXPECT_TRUE(Reflect::field(Dynamic::enumType(ct), "CTElse").isNull());
    const runtime::EnumInfo* fa = Type::resolveEnum("iscript.FieldAccess");
    // Constructors without arguments have one shared value, whichever way it is reached: built by
    // name, read off the type, or converted from two separate tokens.
    EXPECT_EQ(Type::createEnum(fa, "AStatic").identity(), Type::createEnum(fa, "AStatic").identity());
    EXPECT_EQ(Reflect::field(Dynamic::enumType(fa), "AStatic").identity(), Type::createEnum(fa, "AStatic").identity());
    EXPECT_EQ(toDynamic(Token(TokenKind::TPClose)).identity(), toDynamic(Token(TokenKind::TPClose)).identity());
    // Values with arguments are compared by content, so two separately made "=" tokens are equal
    // and "=" differs from "+".
    EXPECT_TRUE(toDynamic(Token::op("=")) == toDynamic(Token::op("=")));
    EXPECT_FALSE(toDynamic(Token::op("=")) == toDynamic(Token::op("+")));
}

TEST(Reflection, ParserAndPrinterByName) {
    Dynamic parser = Type::createInstance(Type::resolveClass("iscript.Parser"), {});
    ASSERT_TRUE(parser.isInstance());
    // Must be set before parsing, since the text below has a type annotation.
    Reflect::setField(parser, "allowTypes", true);
    Dynamic tree = call(parser, "parseString", {Dynamic("var a : Int = 1 + 2;")});
    ASSERT_TRUE(tree.isInstance());
    Dynamic node = Reflect::field(tree, "e");
    EXPECT_EQ(Type::enumConstructor(node), "EVar");
    std::vector<Dynamic> args = Type::enumParameters(node);
    ASSERT_EQ(args.size(), 3u);
    EXPECT_EQ(args[0].toString(), "a");
    EXPECT_EQ(Type::enumConstructor(args[1]), "CTPath");
    EXPECT_EQ(Type::enumConstructor(Reflect::field(args[2], "e")), "EBinop");
    EXPECT_EQ(Reflect::field(tree, "origin").toString(), "iscript");
    // `pmax` is the offset of the last character, inclusive: the final 2 stands at 18, and the
    // semicolon at 19 is not part of the expression.
    EXPECT_EQ(Reflect::field(tree, "pmax").toInt(), 18);
    EXPECT_EQ(Reflect::field(parser, "line").toInt(), 1);

    Dynamic printer = Type::createInstance(Type::resolveClass("iscript.Printer"), {});
    EXPECT_EQ(call(printer, "exprToString", {tree}).toString(), "var a : Int = 1 + 2");
    EXPECT_EQ(call(printer, "typeToString", {args[1]}).toString(), "Int");
    EXPECT_EQ(call(classNamed("iscript.Printer"), "toString", {tree}).toString(), "var a : Int = 1 + 2");

    // A node rewritten by name reads back in the tree.
    Reflect::setField(tree, "e", Type::createEnum(Type::resolveEnum("iscript.ExprDef"), "EIdent",
                                                  std::vector<Dynamic>{Dynamic("z")}));
    EXPECT_EQ(call(printer, "exprToString", {tree}).toString(), "z");

    // The same parser object is used again, now for a module, which comes back as an array of
    // declarations in source order: the package, then the class.
    Dynamic mod = call(parser, "parseModule", {Dynamic("package a.b; class C { var x : Int; }")});
    ASSERT_TRUE(mod.isArray());
    ASSERT_EQ(mod.arr().length(), 2);
    EXPECT_EQ(Type::enumConstructor(mod.arr().items[0]), "DPackage");
    // DClass has a single argument, an object holding the class's name and fields.
    Dynamic cls = Type::enumParameters(mod.arr().items[1])[0];
    EXPECT_EQ(Reflect::field(cls, "name").toString(), "C");
    Dynamic field = Reflect::field(cls, "fields").arr().items[0];
    EXPECT_EQ(Type::enumConstructor(Reflect::field(field, "kind")), "KVar");
}

TEST(Reflection, ParseErrorsAreScriptErrorsWithTheirFields) {
    Dynamic parser = Type::createInstance(Type::resolveClass("iscript.Parser"), {});
    try {
        // Two identifiers in a row fail at the second one, `b`, at offset 2. The second argument
        // becomes the origin in the message.
        call(parser, "parseString", {Dynamic("a b"), Dynamic("mod")});
        FAIL() << "no error";
    } catch (const runtime::Exception& ex) {
        // The thrown value is the Error object itself, so a script that catches it can read its
        // fields as well as its text.
        Dynamic err = ex.value();
        ASSERT_TRUE(err.as<Error>());
        EXPECT_EQ(std::string(ex.what()), "mod:1: Unexpected token: \"b\"");
        EXPECT_EQ(Type::enumConstructor(Reflect::field(err, "e")), "EUnexpected");
        EXPECT_EQ(Reflect::field(err, "pmin").toInt(), 2);
        EXPECT_EQ(Reflect::field(err, "origin").toString(), "mod");
        EXPECT_EQ(call(err, "toString").toString(), "mod:1: Unexpected token: \"b\"");
        EXPECT_EQ(call(classNamed("iscript.Printer"), "errorToString", {err}).toString(), ex.what());
    }
    Dynamic kind = Type::createEnum(Type::resolveEnum("iscript.ErrorDef"), "ECustom", std::vector<Dynamic>{Dynamic("m")});
    // The arguments follow the order kind, pmin, pmax, origin, line; only the last two and the
    // kind appear in "o:4: m".
    Dynamic made = Type::createInstance(Type::resolveClass("iscript.Error"),
                                        std::vector<Dynamic>{kind, Dynamic(1), Dynamic(2), Dynamic("o"), Dynamic(4)});
    EXPECT_EQ(call(made, "toString").toString(), "o:4: m");
}

TEST(Reflection, ToolsThroughTheClassValue) {
    Parser p;
    Dynamic tree = Dynamic::instance(p.parseString("f(a, b)").get());
    Dynamic tools = classNamed("iscript.Tools");
    std::vector<std::string> seen;
    Dynamic visit = Dynamic::function([&seen](runtime::Args a) {
        seen.push_back(Type::enumConstructor(Reflect::field(a[0], "e")));
        return Dynamic();
    });
    call(tools, "iter", {tree, visit});
    // iter visits the direct children and not the node itself: the callee `f`, then `a` and `b`,
    // with no ECall in the list.
    EXPECT_EQ(seen, (std::vector<std::string>{"EIdent", "EIdent", "EIdent"}));
    Dynamic same = call(tools, "map", {tree, Dynamic::function([](runtime::Args a) { return a[0]; })});
    // Even a function that returns its argument unchanged yields a new parent node, so the tree
    // passed to map is not the one handed back.
    EXPECT_NE(same.identity(), tree.identity());
    EXPECT_EQ(Type::enumConstructor(call(tools, "expr", {same})), "ECall");
    // mk takes its position from the second argument: "f(a, b)" ends with the parenthesis at
    // offset 6, and the new EBreak node reports the same.
    Dynamic made = call(tools, "mk", {Type::createEnum(Type::resolveEnum("iscript.ExprDef"), "EBreak"), tree});
    EXPECT_EQ(Reflect::field(made, "pmax").toInt(), 6);
    // A null tree must raise a runtime exception, which a script can catch, instead of crashing.
    EXPECT_THROW(call(tools, "iter", {Dynamic(), visit}), runtime::Exception);
}

TEST(Reflection, EngineClassesAreReachableByPath) {
    // What a script's "new lumen.LumSprite(...)" will resolve.
    Parser p;
    ExprPtr e = p.parseString("new lumen.LumSprite(1, 2)");
    ASSERT_EQ(e->kind(), ExprKind::ENew);
    // The parser keeps the dotted path as one string in `name`, and that string has to match the
    // registered class name exactly. The class is only looked up; no sprite is created.
    EXPECT_TRUE(Type::resolveClass(e->e.name)) << e->e.name;
}
