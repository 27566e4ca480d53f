// Engine enumerations as reflected members see them: their own values, indices and (where
// allowed) names read back; anything else reads as the first member.

#include <gtest/gtest.h>

#include <string>

#include "lumen/text/LumTextReflect.hpp"
#include "lumen/util/LumAlignReflect.hpp"

using lumen::LumHorizontalAlign;
using lumen::LumTextBorderStyle;
using runtime::Conv;
using runtime::Dynamic;

// Every input is read as both enumerations, so a row shows where it is accepted and where it falls
// back to 0.
TEST(EnumConv, ValuesIndicesAndNames) {
    struct Case {
        const char* what;
        Dynamic value;
        int align, border;
    };
    // Index 3 shows that the ranges differ: it is past the end for the alignment, giving 0, but
    // valid for the border style.
    const Case cases[] = {
        {"own value", lumen::horizontalAlignEnum()->value(2), 2, 0},
        {"other enumeration", lumen::verticalAlignEnum()->value(1), 0, 0},
        {"index", Dynamic(1), 1, 1},
        {"last index", Dynamic(3), 0, 3},
        {"negative", Dynamic(-1), 0, 0},
        {"member name", Dynamic(std::string("OUTLINE")), 0, 2},
        {"unknown name", Dynamic(std::string("BOLD")), 0, 0},
        {"null", Dynamic(), 0, 0},
    };
    for (const Case& c : cases) {
        EXPECT_EQ(int(Conv<LumHorizontalAlign>::from(c.value)), c.align) << c.what;
        EXPECT_EQ(int(Conv<LumTextBorderStyle>::from(c.value)), c.border) << c.what;
    }
    // The table holds no value of the border style's own, so that path is checked here.
    EXPECT_EQ(int(Conv<LumTextBorderStyle>::from(lumen::textBorderStyleEnum()->value(3))), 3);
    // Converting back must keep the enumeration, not just an integer.
    const Dynamic back = Conv<LumHorizontalAlign>::to(LumHorizontalAlign::RIGHT);
    ASSERT_TRUE(back.isEnumValue());
    EXPECT_EQ(back.enumData().type, lumen::horizontalAlignEnum());
    EXPECT_EQ(back.enumData().index, 2);
}
