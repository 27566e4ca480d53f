// Shallow visiting and rebuilding of tree nodes.

#include <gtest/gtest.h>

#include "ScriptDump.hpp"
#include "iscript/Tools.hpp"

using namespace iscript;
using iscript::test::dump;

namespace {

ExprPtr parse(const std::string& text) { return test::parseWith(text); }

// Joins the dumps of the children in the order in which iter calls back. A node without children
// never triggers the callback and gives an empty string.
std::string visited(const std::string& text) {
    ExprPtr e = parse(text);
    std::string out;
    Tools::iter(*e, [&out](const ExprPtr& child) { out += (out.empty() ? "" : " ") + dump(child.get()); });
    return out;
}

}  // namespace

TEST(Tools, IterVisitsTheDirectChildrenInOrder) {
    // The visit is shallow: while shows EParent(a) as a child and does not enter it. For do, the
    // condition comes before the body, against source order. A switch gives its subject, then the
    // values and body of each case, then the default. Default values of function arguments are not
    // visited, so "function(x = 1, y = 2) b" gives only b. Metadata arguments come before the
    // expression they mark.
    struct Case {
        std::string text;
        std::string children;
    } const cases[] = {
        {"a", ""},
        {"1", ""},
        {"{ break; }", "EBreak"},
        {"var a", ""},
        {"var a = b", "b"},
        {"(a)", "a"},
        {"a.b", "a"},
        {"a + b", "a b"},
        {"-a", "a"},
        {"f(a, b)", "f a b"},
        {"if (a) b", "a b"},
        {"if (a) b else c", "a b c"},
        {"while (a) b", "EParent(a) b"},
        {"do a while (b)", "EParent(b) a"},
        {"for (i in a) b", "a b"},
        {"function(x = 1, y = 2) b", "b"},
        {"return;", ""},
        {"return a", "a"},
        {"a[b]", "a b"},
        {"[a, b]", "a b"},
        {"new A(a, b)", "a b"},
        {"throw a", "a"},
        {"try a catch (e : Dynamic) b", "a b"},
        {"{ x: a, y: b }", "a b"},
        {"a ? b : c", "a b c"},
        {"switch s { case 1, 2: a; case 3, 4: b; default: c; }", "s CInt(1) CInt(2) a CInt(3) CInt(4) b c"},
        {"@m x", "x"},
        {"@m(a, b) x", "a b x"},
        {"(a : Int)", "a"},
    };
    for (const Case& c : cases) EXPECT_EQ(visited(c.text), c.children) << "text: " << c.text;
}

TEST(Tools, MapRebuildsAFreshNodeAndKeepsWhatIsNotAChild) {
    const char* texts[] = {"a", "var a : Int = b", "a + b", "f(a)", "if (a) b", "{ x: a, y: b }",
                           "switch s { case 1: a; default: c; }", "@m x", "function(x = 1) b", "[for (i in a) i]",
                           "try a catch (e : Int) b", "a++"};
    for (const char* text : texts) {
        ExprPtr e = parse(text);
        // The callback hands each child back unchanged, so a difference found below can only come
        // from map itself.
        ExprPtr m = Tools::map(*e, [](const ExprPtr& x) { return x; });
        ASSERT_TRUE(m);
        // Even a leaf such as "a" is rebuilt as a new node, so the result never aliases the node
        // passed in.
        EXPECT_NE(m.get(), e.get()) << text;
        EXPECT_TRUE(sameTree(m.get(), e.get())) << text;
        EXPECT_EQ(m->pmin, e->pmin);
        EXPECT_EQ(m->pmax, e->pmax);
        EXPECT_EQ(m->line, e->line);
        EXPECT_EQ(m->origin, e->origin);
        if (e->kind() == ExprKind::EFunction) {
            // The argument list is shared by pointer, not copied. A change made through one
            // function node would therefore show in the other.
            EXPECT_EQ(m->e.args.get(), e->e.args.get()) << "the same argument list";
        }
        // Written types are shared in the same way; for nodes without one, both pointers are null.
        EXPECT_EQ(m->e.type.get(), e->e.type.get()) << text;
    }
    ExprPtr e = parse("f(a, b) + g");
    // The callback sees only the two operands of the plus. The call is returned as it is, so f, a
    // and b keep their names and just g becomes g2. A deep rename would have to call map again
    // from inside the callback.
    ExprPtr renamed = Tools::map(*e, [](const ExprPtr& x) {
        return x->kind() == ExprKind::EIdent ? Tools::mk(ExprDef::EIdent(x->e.name + "2"), *x) : x;
    });
    EXPECT_EQ(dump(renamed.get()), "EBinop(+,ECall(f,[a,b]),g2)");
    // The source tree still reads as before, as the renamed node went into the rebuilt parent
    // only.
    EXPECT_EQ(dump(e.get()), "EBinop(+,ECall(f,[a,b]),g)");
}

TEST(Tools, MkCopiesThePosition) {
    // After the definition come pmin, pmax, origin and line, in that order.
    Expr p(ExprDef::EIdent("p"), 3, 9, "here", 7);
    ExprPtr m = Tools::mk(ExprDef::EIdent("q"), p);
    EXPECT_EQ(m->pmin, 3);
    EXPECT_EQ(m->pmax, 9);
    EXPECT_EQ(m->origin, "here");
    EXPECT_EQ(m->line, 7);
    // Comparing addresses shows that expr gives access to the member itself and not to a copy.
    EXPECT_EQ(&Tools::expr(*m), &m->e);
}
