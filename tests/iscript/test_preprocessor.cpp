// Conditional sections: which branch is read, nesting, and the errors of directives.

#include <gtest/gtest.h>

#include "ScriptDump.hpp"

using namespace iscript;
using iscript::test::dump;
using iscript::test::errorOf;

namespace {

// `tree` is the expected dump, or the whole error line when the text must fail, because parse()
// returns whichever of the two it gets.
struct Case {
    std::string text;
    std::vector<std::string> defined;
    std::string tree;
};

std::string parse(const Case& c, bool resume = false) {
    Parser p;
    p.resumeErrors = resume;
    for (const std::string& name : c.defined) {
        // Any value counts as defined, false and 0 included.
        p.preprocesorValues.smap().items[name] = name == "off" ? runtime::Dynamic(false) : runtime::Dynamic(1);
    }
    std::string out;
    // A throwing parse leaves `out` empty and its message in `err`; an empty `err` is taken as
    // success. The name "s" is the origin that starts the expected error lines, as in "s:1:".
    std::string err = errorOf([&] { out = dump(p.parseString(c.text, "s").get()); });
    return err.empty() ? out : err;
}

}  // namespace

TEST(Preprocessor, OneBranchOfASectionIsRead) {
    // With nothing defined, the nested case skips the inner "#else 2" along with its section and
    // reads 3, so the skip has to track which #if an #else belongs to. "#elseif (1)" passes here
    // because `a` has already been taken and that condition is not evaluated.
    const Case cases[] = {
        {"#if x 1 #else 2 #end", {}, "CInt(2)"},
        {"#if x 1 #else 2 #end", {"x"}, "CInt(1)"},
        {"#if !x 1 #end", {}, "CInt(1)"},
        {"#if !!x 1 #else 2 #end", {}, "CInt(2)"},
        {"#if off 1 #else 2 #end", {"off"}, "CInt(1)"},
        {"#if a 1 #elseif b 2 #else 3 #end", {}, "CInt(3)"},
        {"#if a 1 #elseif b 2 #else 3 #end", {"b"}, "CInt(2)"},
        {"#if a 1 #elseif b 2 #else 3 #end", {"a", "b"}, "CInt(1)"},
        {"#if a 1 #elseif (1) 2 #end", {"a"}, "CInt(1)"},
        {"#if (a && !b) 1 #else 2 #end", {"a"}, "CInt(1)"},
        {"#if (a || b) 1 #else 2 #end", {"b"}, "CInt(1)"},
        {"#if ((a)) 1 #end", {"a"}, "CInt(1)"},
        {"#if a #if b 1 #else 2 #end #else 3 #end", {}, "CInt(3)"},
        {"#if a #if b 1 #else 2 #end #else 3 #end", {"a"}, "CInt(2)"},
        {"#if a #if b 1 #end 4 #end 5", {}, "CInt(5)"},
        {"var v = #if a 1 #else 2 #end;", {}, "EVar(v,null,CInt(2))"},
        {"f(#if a 1, #end 2)", {}, "ECall(f,[CInt(2)])"},
        {"#if a x #end", {}, "EBlock()"},
        {"#if a x; #end y", {"a"}, "EBlock(x,y)"},
        {"#if a 1", {"a"}, "CInt(1)"},
        {"#if a 'skipped /* not a comment' #end 1", {}, "CInt(1)"},
        {"#if a // c\n x #end 1", {}, "CInt(1)"},
    };
    for (const Case& c : cases) EXPECT_EQ(parse(c), c.tree) << "text: " << c.text;
}

TEST(Preprocessor, BadDirectivesAndConditions) {
    // Offsets are zero-based and inclusive: in "#if a && b 1 #end" the bare condition ends at `a`,
    // so "&&" is met as an ordinary token at 6 to 7. Binary operators need parentheses. A section
    // nested in a skipped branch still has its condition evaluated, which is why "#if a #if (1) x"
    // fails with `a` undefined.
    const Case cases[] = {
        {"#if x 1", {}, "s:1: Invalid preprocessor (Unclosed) [6,6]"},
        {"#if (1) x #end", {}, "s:1: Invalid preprocessor (Can't eval EConst) [10,10]"},
        {"#if (a == b) x #end", {"a"}, "s:1: Invalid preprocessor (Can't eval EBinop) [15,15]"},
        {"#if (a) + b x #end", {}, "s:1: Invalid preprocessor (Can't eval EBinop) [14,14]"},
        {"#if a && b 1 #end", {"a"}, "s:1: Unexpected token: \"&&\" [6,7]"},
        {"#if 1 x #end", {}, "s:1: Unexpected token: \"1\" [4,4]"},
        {"#end", {}, "s:1: Unexpected token: \"#end\" [0,3]"},
        {"#else", {}, "s:1: Unexpected token: \"#else\" [0,4]"},
        {"#foo", {}, "s:1: Unexpected token: \"#foo\" [0,3]"},
        {"#if a 'open #end", {}, "s:1: Unterminated string [6,6]"},
        {"#if a /* open #end", {}, "s:1: Unterminated comment [6,6]"},
        {"#if a #if (1) x #end #end", {}, "s:1: Invalid preprocessor (Can't eval EConst) [16,16]"},
        {"#if a 1 #elseif (1) 2 #end", {}, "s:1: Invalid preprocessor (Can't eval EConst) [22,22]"},
    };
    for (const Case& c : cases) EXPECT_EQ(parse(c), c.tree) << "text: " << c.text;
}

TEST(Preprocessor, ResumedErrorsCountAsFalseAndEndTheSkip) {
    EXPECT_EQ(parse({"#if (1) x #else y #end", {}, ""}, true), "y");
    // With no #end, the skip runs to the end of the text and leaves nothing to read, hence an
    // empty block.
    EXPECT_EQ(parse({"#if a x", {}, ""}, true), "EBlock()");
}

TEST(Preprocessor, DeepNestingIsAnError) {
    std::string text;
    for (int i = 0; i < 100000; ++i) text += "#if a ";
    Parser p;
    std::string err = errorOf([&] { p.parseString(text); });
    EXPECT_NE(err.find("Script nested too deeply"), std::string::npos) << err;
    std::string bangs = "#if ";
    for (int i = 0; i < 100000; ++i) bangs += "!";
    bangs += "a 1 #end";
    EXPECT_NE(errorOf([&] { p.parseString(bangs); }).find("Script nested too deeply"), std::string::npos);
    // A section closed before the next one opens adds no depth, so the same count side by side
    // must parse.
    std::string chain;
    for (int i = 0; i < 100000; ++i) chain += "#if a #end ";
    chain += "1";
    Case c{chain, {"a"}, ""};
    EXPECT_EQ(parse(c), "CInt(1)");
    // Comments in a row must not add depth either.
    std::string comments;
    for (int i = 0; i < 100000; ++i) comments += "/**/";
    EXPECT_EQ(parse({comments + "2", {}, ""}), "CInt(2)");
}
