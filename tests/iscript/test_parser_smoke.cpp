/*
 * Parses a two-statement script and prints it, expecting a braced block with tab-indented lines.
 */
#include <gtest/gtest.h>

#include "iscript/Parser.hpp"
#include "iscript/Printer.hpp"

using namespace iscript;

TEST(ParserSmoke, ParsesAndPrints) {
    Parser p;
    ExprPtr e = p.parseString("var a = 1 + 2 * 3; a;");
    EXPECT_EQ(Printer::toString(e.get()), "{\n\tvar a = 1 + 2 * 3;\n\ta;\n}");
}
