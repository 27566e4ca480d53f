#include <gtest/gtest.h>

#include <cmath>
#include <cstdlib>
#include <cstring>
#include <string>

#include "runtime/Dynamic.hpp"
#include "runtime/NumberText.hpp"

namespace {

// The longest decimal prefix, read as strtod reads it; out-of-range values go to the side the
// whole number lies on, not the side its exponent's sign suggests.
TEST(NumberText, ReadsThePrefixAsStrtod) {
    const std::string cases[] = {
        "1.5", "-2.5e3xyz", "+7", ".5", "5.", "1e", "1e+", "3E-2", "1e-400", "-1e-400", "1e400",
        "1" + std::string(400, '0') + "e-5",           // huge although the exponent is negative
        "0." + std::string(400, '0') + "1e5",          // tiny although the exponent is positive
        "-0." + std::string(30, '0') + "e999999999999",  // zero whatever the exponent
        "4.9406564584124654e-324", "2.4703282292062327e-324", "2.4703282292062328e-324",
        "179769313486231580793728971405301e276",
    };
    for (const std::string& c : cases) {
        SCOPED_TRACE(c.substr(0, 40));
        char* end = nullptr;
        const double expected = std::strtod(c.c_str(), &end);
        const auto got = runtime::readDecimal(c);
        ASSERT_TRUE(got);
        EXPECT_EQ(std::memcmp(&got->value, &expected, sizeof expected), 0) << got->value << " vs " << expected;
        EXPECT_EQ(got->used, size_t(end - c.c_str()));
    }
    for (const char* none : {"", "-", ".", "+.", "e5", " 1", "nan", "inf"}) EXPECT_FALSE(runtime::readDecimal(none)) << none;
}

TEST(NumberText, ValueModelTextToNumberUsesIt) {
    EXPECT_EQ(runtime::Dynamic("  1" + std::string(400, '0') + "e-5").toFloat(), HUGE_VAL);
    EXPECT_EQ(runtime::Dynamic("0." + std::string(400, '0') + "1e5").toFloat(), 0.0);
    EXPECT_EQ(runtime::Dynamic("-1e-400").toFloat(), 0.0);
    EXPECT_TRUE(std::signbit(runtime::Dynamic("-1e-400").toFloat()));
}

}  // namespace
