/*
 * Pins down how the dynamic value picks a kind on construction, converts, prints, compares and
 * shares its data, and how arrays reuse freed storage. Tables of cases run through one expectation
 * and stream the offending value on failure. Enumerations are registered under test names before
 * values are made from them. The storage tests at the end share two helpers whose element texts
 * encode round, size and index, so an element left over from another array shows up as a wrong
 * label.
 */
#include <gtest/gtest.h>

#include <clocale>
#include <cmath>
#include <limits>
#include <string>
#include <thread>
#include <vector>

#include "runtime/ClassInfo.hpp"
#include "runtime/Dynamic.hpp"
#include "runtime/Exception.hpp"
#include "runtime/Reflect.hpp"

using runtime::Dynamic;
using runtime::Kind;

TEST(DynamicValue, ArraysAndRecordsShareByReference) {
    Dynamic a = Dynamic::array({1, 2});
    Dynamic b = a;
    // The copy shares the same array, so a push through b takes the length seen through a from 2
    // to 3.
    b.arr().items.push_back(3);
    EXPECT_EQ(a.arr().length(), 3);
    EXPECT_TRUE(a == b);
    EXPECT_FALSE(a == Dynamic::array({1, 2, 3}));  // identity, not content

    Dynamic r = Dynamic::record({{"x", 1}});
    Dynamic alias = r;
    alias.rec().set("y", "two");
    EXPECT_EQ(r.rec().get("y").toString(), "two");
    EXPECT_EQ(r.rec().fields.size(), 2u);
}

TEST(DynamicValue, ReferenceCountsReleaseData) {
    // The flag lives outside the object, so it can still be read once the destructor has run.
    struct Probe : runtime::Object {
        bool* gone;
        explicit Probe(bool* g) : gone(g) {}
        ~Probe() override { *gone = true; }
    };
    bool gone = false;
    {
        Dynamic outer;
        {
            // When this scope ends, the element held by outer is the last reference. The flag must
            // stay false here and turn true when outer goes, with no delete in the test.
            Dynamic inner = Dynamic::instance(new Probe(&gone));
            outer = Dynamic::array({inner});
        }
        EXPECT_FALSE(gone);
    }
    EXPECT_TRUE(gone);
}

TEST(DynamicValue, IntegersWrapAt32Bits) {
    // 2147483648 is 2^31, one past the largest 32-bit integer. Its low 32 bits are 0x80000000,
    // which read as INT32_MIN rather than being clamped or turned into a float.
    Dynamic big(int64_t(2147483648LL));
    EXPECT_EQ(big.kind(), Kind::Int);
    EXPECT_EQ(big.asInt(), INT32_MIN);
    Dynamic u(uint32_t(0xFFFFFFFFu));
    EXPECT_EQ(u.asInt(), -1);
    // The named constructor keeps the 64-bit kind, while the plain one above narrows an int64_t to
    // Int.
    EXPECT_EQ(Dynamic::int64(1LL << 40).kind(), Kind::Int64);
}

TEST(DynamicValue, WholeFloatsInTheByteRangeBecomeIntegers) {
    // Both edges are covered: 255 becomes Int and 256 does not, -1 does and -2 does not. Negative
    // zero stays Float because an Int zero has no sign to keep.
    struct Case {
        double in;
        Kind kind;
    } cases[] = {{1.0, Kind::Int}, {-1.0, Kind::Int}, {255.0, Kind::Int}, {0.0, Kind::Int},
                 {256.0, Kind::Float}, {-2.0, Kind::Float}, {0.5, Kind::Float}, {-0.0, Kind::Float}};
    for (const Case& c : cases) EXPECT_EQ(Dynamic(c.in).kind(), c.kind) << c.in;
    EXPECT_EQ(Dynamic::floatExact(1.0).kind(), Kind::Float);
}

TEST(DynamicValue, Conversions) {
    // Floats are cut towards zero, so -3.9 gives -3, and NaN or a value beyond 32 bits gives
    // INT32_MIN. Text skips leading spaces and counts up to the first character that does not fit,
    // so "  42abc" is 42 and "abc" is 0.
    struct IntCase {
        Dynamic v;
        int32_t expect;
    } ints[] = {{3.9, 3},
                {-3.9, -3},
                {std::nan(""), INT32_MIN},
                {1e12, INT32_MIN},
                {true, 1},
                {"  42abc", 42},
                {"-17", -17},
                {"abc", 0},
                {Dynamic(), 0},
                {Dynamic::array({}), 0}};
    for (const auto& c : ints) EXPECT_EQ(c.v.toInt(), c.expect) << c.v.toString();

    // The same prefix rule holds for floats: "1e" has no exponent digits, so the 1 alone counts.
    struct FloatCase {
        Dynamic v;
        double expect;
    } floats[] = {{"  2.5e2x", 250.0}, {"-.5", -0.5}, {"x", 0.0}, {false, 0.0}, {7, 7.0}, {"1e", 1.0}};
    for (const auto& c : floats) EXPECT_DOUBLE_EQ(c.v.toFloat(), c.expect) << c.v.toString();
}

TEST(DynamicValue, TextForms) {
    // The number beside a constructor name matches the arguments it is created with, while value
    // and create take the constructor's place in the list.
    const runtime::EnumInfo* e =
        runtime::registry::defineEnum("test.Shape", {{"Dot", 0}, {"Circle", 1}});
    const runtime::EnumInfo* q =
        runtime::registry::defineEnum("test.pkg.Status", {{"EMPTY", 0}, {"BOUND", 2}}, runtime::EnumText::Qualified);
    // Floats print with at most fifteen significant digits, so 1/3 loses its sixteenth 3 and
    // 123456789012345678 is rounded to 1.23456789012346e+17. The JSON writer keeps more digits
    // where reading back needs them.
    struct Case {
        Dynamic v;
        const char* text;
    } cases[] = {
        {Dynamic(), "null"},
        {true, "true"},
        {-12, "-12"},
        {0.1, "0.1"},
        {1.0 / 3.0, "0.333333333333333"},
        {1e21, "1e+21"},
        {123456789012345678.0, "1.23456789012346e+17"},
        {Dynamic::floatExact(2.0), "2"},
        {std::nan(""), "NaN"},
        {std::numeric_limits<double>::infinity(), "Infinity"},
        {-std::numeric_limits<double>::infinity(), "-Infinity"},
        {Dynamic::array({1, "a", Dynamic()}), "[1,a,null]"},
        {e->value(0), "Dot"},
        {e->create(1, {2.5}), "Circle(2.5)"},
        // Qualified: the enumeration's short name before the constructor, arguments left out.
        {q->value(0), "Status.EMPTY"},
        {q->create(1, {"slot", Dynamic()}), "Status.BOUND"},
        {Dynamic::array({q->value(0)}), "[Status.EMPTY]"},
    };
    for (const Case& c : cases) EXPECT_EQ(c.v.toString(), c.text);
    EXPECT_EQ(runtime::Type::enumConstructor(q->value(0)), "EMPTY");  // the name itself stays bare
}

TEST(DynamicValue, NumberTextIgnoresTheLocale) {
    const char* old = std::setlocale(LC_NUMERIC, nullptr);
    // The text is copied because a later setlocale call may overwrite the storage that the
    // returned pointer refers to.
    std::string saved = old ? old : "C";
    if (!std::setlocale(LC_NUMERIC, "de_DE.UTF-8") && !std::setlocale(LC_NUMERIC, "fr_FR.UTF-8"))
        GTEST_SKIP() << "no decimal-comma locale installed";
    EXPECT_EQ(Dynamic(0.5).toString(), "0.5");
    EXPECT_DOUBLE_EQ(Dynamic("0.5").toFloat(), 0.5);
    // The locale belongs to the whole process. The checks above are EXPECTs, which do not return,
    // so a failed one still reaches this line and later tests keep their number format.
    std::setlocale(LC_NUMERIC, saved.c_str());
}

TEST(DynamicValue, Equality) {
    const runtime::EnumInfo* e = runtime::registry::defineEnum("test.Eq", {{"A", 0}, {"B", 1}});
    EXPECT_TRUE(Dynamic(1) == Dynamic(1.0));
    EXPECT_TRUE(Dynamic(2) == Dynamic(2.0000));
    EXPECT_TRUE(Dynamic::int64(5) == Dynamic(5));
    EXPECT_FALSE(Dynamic(std::nan("")) == Dynamic(std::nan("")));
    EXPECT_TRUE(Dynamic("ab") == Dynamic(std::string("ab")));
    // Kinds are not coerced into each other: text against number, null against zero and bool
    // against number are all unequal.
    EXPECT_FALSE(Dynamic("1") == Dynamic(1));
    EXPECT_FALSE(Dynamic() == Dynamic(0));
    EXPECT_FALSE(Dynamic(false) == Dynamic(0));
    EXPECT_TRUE(e->value(0) == e->create(0, {}));
    EXPECT_TRUE(e->create(1, {3}) == e->create(1, {3}));
    EXPECT_FALSE(e->create(1, {3}) == e->create(1, {4}));
}

TEST(DynamicValue, ArrayIndexingRules) {
    Dynamic a = Dynamic::array({});
    // Writing past the end grows the array to index + 1 and fills the gap with nulls, so index 2
    // in an empty array gives length 3.
    a.arr().set(2, "x");
    EXPECT_EQ(a.arr().length(), 3);
    EXPECT_TRUE(a.arr().get(0).isNull());
    a.arr().set(-1, 5);  // a negative index writes nothing
    EXPECT_EQ(a.arr().length(), 3);
    EXPECT_TRUE(a.arr().get(10).isNull());
    EXPECT_TRUE(a.arr().get(-1).isNull());
}

TEST(DynamicValue, FunctionsCompareByWhatTheyCall) {
    int key = 0;
    int target = 0;
    // All five functions run this same body, so equality has to come from the two pointers.
    // Without them, as in anon1 and anon2, a function equals just itself.
    auto body = [](runtime::Args) { return Dynamic(); };
    Dynamic f1(runtime::make<runtime::Function>(body, &target, &key));
    Dynamic f2(runtime::make<runtime::Function>(body, &target, &key));
    Dynamic other(runtime::make<runtime::Function>(body, nullptr, &key));
    Dynamic anon1 = Dynamic::function(body);
    Dynamic anon2 = Dynamic::function(body);
    EXPECT_TRUE(f1 == f2);
    EXPECT_FALSE(f1 == other);
    EXPECT_TRUE(anon1 == anon1);
    EXPECT_FALSE(anon1 == anon2);
}

TEST(DynamicValue, CallingANullFunctionRaises) {
    try {
        runtime::callFunction(Dynamic(), {});
        FAIL();
    } catch (const runtime::Exception& e) {
        EXPECT_STREQ(e.what(), "Null Function Pointer");
    }
}

TEST(DynamicValue, TextFormOfCyclicAndSharedStructuresStaysBounded) {
    Dynamic a = Dynamic::array({});
    a.arr().items.push_back(a);  // a cycle
    EXPECT_LT(a.toString().size(), 1000u);
    Dynamic shared = Dynamic::array({});
    // Each pass stores the previous array twice, so 41 arrays are enough to describe 2^40 paths.
    // The text must therefore be limited by size, not just by depth.
    for (int i = 0; i < 40; ++i) shared = Dynamic::array({shared, shared});  // 2^40 leaves if expanded
    EXPECT_LT(shared.toString().size(), (1u << 20) + 4096u);
    a.arr().items.clear();  // break the cycle
    EXPECT_FALSE(Dynamic::date(std::nan("")).toString().empty());
}

namespace {

// An array of `n` texts that name where they were made, built either at its final size or by
// growing one element at a time, so that buffers of every reused size are taken.
Dynamic labelledArray(int round, size_t n, bool grown) {
    std::vector<Dynamic> items;
    // Reserving takes one buffer of the final size. Without it the vector outgrows smaller buffers
    // on the way and gives them back.
    if (!grown) items.reserve(n);
    for (size_t i = 0; i < n; ++i) items.emplace_back(std::to_string(round) + ":" + std::to_string(n) + ":" + std::to_string(i));
    return Dynamic::array(std::move(items));
}

void expectLabels(const Dynamic& a, int round, size_t n) {
    // The size is asserted first to keep the loop in range. A failed ASSERT leaves this helper,
    // not the test that called it.
    ASSERT_EQ(a.arr().items.size(), n);
    for (size_t i = 0; i < n; ++i)
        ASSERT_EQ(a.arr().items[i].toString(), std::to_string(round) + ":" + std::to_string(n) + ":" + std::to_string(i));
}

}  // namespace

TEST(DynamicValue, ReusedArraysKeepOnlyTheirOwnElements) {
    constexpr size_t kLargest = 40;  // past the largest buffer kept for reuse
    struct Made {
        int round;
        size_t n;
        Dynamic array;
    };
    std::vector<Made> kept;
    for (int round = 0; round < 4; ++round) {
        // Half of what the last round made is freed, so this round reuses those blocks
        // while the rest still hold their elements next to the new ones.
        for (size_t k = 0; k < kept.size(); k += 2) kept[k].array = Dynamic();
        // Each size is pushed reserved first, then grown, which makes 82 arrays a round. The even
        // places freed above are therefore the reserved arrays, and the grown ones stay alive.
        for (size_t n = 0; n <= kLargest; ++n)
            for (bool grown : {false, true}) kept.push_back({round, n, labelledArray(round, n, grown)});
        // Survivors of earlier rounds are checked again, so a new array that wrote into a block
        // still in use is caught.
        for (const Made& m : kept)
            if (!m.array.isNull()) expectLabels(m.array, m.round, m.n);
        // A reused buffer starts empty, and grows with nulls.
        Dynamic fresh = Dynamic::array();
        fresh.arr().set(int64_t(round) + 3, 1);
        for (int64_t i = 0; i < int64_t(round) + 3; ++i) EXPECT_TRUE(fresh.arr().get(i).isNull());
    }
}

TEST(DynamicValue, ArraysFreedOnAnotherThreadAreReusedSafely) {
    constexpr int kCount = 2000;
    std::vector<Dynamic> made;
    // The join comes at once, so the vector is never used by two threads at the same time, and
    // just the memory changes hands.
    std::thread([&] {
        for (int i = 0; i < kCount; ++i) made.push_back(labelledArray(1, size_t(i % 6), i % 2 == 1));
    }).join();
    made.clear();  // the blocks come to this thread's lists
    for (int i = 0; i < kCount; ++i) made.push_back(labelledArray(2, size_t(i % 6), i % 2 == 1));
    std::thread([&] { made.clear(); }).join();  // and go with that thread's lists
    for (int i = 0; i < kCount; ++i) made.push_back(labelledArray(3, size_t(i % 6), i % 2 == 1));
    for (int i = 0; i < kCount; ++i) expectLabels(made[size_t(i)], 3, size_t(i % 6));
}
