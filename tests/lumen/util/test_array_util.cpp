/*
 * Runs the array helpers twice, first as C++ templates on vectors and then by name on script
 * arrays through call. The two halves pin the same rules: arrays are changed in place, objects
 * match by identity and numbers by value, and an index outside the array or an item that is absent
 * leaves it as it was. Null arrays are accepted by some operations and raise in others, so both
 * outcomes are covered.
 */
#include <gtest/gtest.h>

#include <string>
#include <vector>

#include "lumen/util/LumArrayUtil.hpp"
#include "runtime/Exception.hpp"
#include "runtime/Reflect.hpp"

using lumen::LumArrayUtil;
using runtime::Dynamic;
using V = std::vector<int>;
namespace Reflect = runtime::Reflect;

namespace {

// Its own equality looks at the id alone, so two objects with one id expose a helper that compares
// content where it should compare identity.
struct Thing : runtime::Object {
    explicit Thing(int id) : id(id) {}
    int id;
    bool operator==(const Thing& o) const { return id == o.id; }
};
using ThingRef = runtime::Ref<Thing>;

}  // namespace

// A length above the current one and a negative length both leave the three elements alone, while
// 0 is a valid request that empties the vector.
TEST(LumArrayUtil, SetLengthOnlyShrinks) {
    struct Case {
        int newLength;
        V expect;
    } cases[] = {{5, {1, 2, 3}}, {3, {1, 2, 3}}, {-1, {1, 2, 3}}, {1, {1}}, {0, {}}};
    for (const Case& c : cases) {
        V a{1, 2, 3};
        // The result is a reference to the vector passed in, not a copy.
        EXPECT_EQ(&LumArrayUtil::setLength(a, c.newLength), &a);
        EXPECT_EQ(a, c.expect) << c.newLength;
    }
}

// Removal does not keep the order. Taking "b" out of a, b, c, d puts the last element "d" into
// slot 1 and shortens the vector, giving a, d, c.
TEST(LumArrayUtil, FastSpliceMovesTheLastElementIntoTheGap) {
    struct Case {
        std::vector<std::string> in;
        std::string remove;
        std::vector<std::string> expect;
    } cases[] = {
        {{"a", "b", "c", "d"}, "b", {"a", "d", "c"}},
        {{"a", "b", "c", "d"}, "d", {"a", "b", "c"}},
        {{"a", "b", "c", "d"}, "x", {"a", "b", "c", "d"}},
        {{"a", "b", "a", "c"}, "a", {"c", "b", "a"}},  // only the first occurrence
        {{"a"}, "a", {}},
        {{}, "a", {}},
    };
    // The reference is not const because the row's own vector is the one being changed.
    for (Case& c : cases) {
        LumArrayUtil::fastSplice(c.in, c.remove);
        EXPECT_EQ(c.in, c.expect) << c.remove;
    }
}

TEST(LumArrayUtil, FastSpliceFindsObjectsByIdentity) {
    ThingRef a = runtime::make<Thing>(1), b = runtime::make<Thing>(2), twin = runtime::make<Thing>(2);
    std::vector<ThingRef> list{a, b};
    LumArrayUtil::fastSplice(list, twin);  // equal content, another object
    EXPECT_EQ(list.size(), 2u);
    LumArrayUtil::fastSplice(list, a);
    // Stops the test here on a wrong size, since list[0] below must exist.
    ASSERT_EQ(list.size(), 1u);
    EXPECT_EQ(list[0], b);
}

TEST(LumArrayUtil, SwapsByIndexAndByItem) {
    V one{7};
    // The removed element is also the last one, so there is nothing to move into its place.
    LumArrayUtil::swapAndPop(one, 0);
    EXPECT_TRUE(one.empty());
    V a{1, 2, 3};
    LumArrayUtil::swapAndPop(a, 5);  // outside: nothing
    LumArrayUtil::swapAndPop(a, -1);
    EXPECT_EQ(a, (V{1, 2, 3}));

    // The last three rows each have one index outside 0 to 2, and then neither element may move.
    struct Case {
        int i, j;
        V expect;
    } byIndex[] = {{0, 2, {3, 2, 1}}, {1, 1, {1, 2, 3}}, {0, 3, {1, 2, 3}}, {-1, 0, {1, 2, 3}}, {2, -5, {1, 2, 3}}};
    for (const Case& c : byIndex) {
        V s{1, 2, 3}, u{1, 2, 3};
        // The two variants run on separate copies and must agree, bad indices included.
        LumArrayUtil::safeSwapByIndex(s, c.i, c.j);
        LumArrayUtil::swapByIndex(u, c.i, c.j);
        EXPECT_EQ(s, c.expect) << c.i << "," << c.j;
        EXPECT_EQ(u, c.expect) << c.i << "," << c.j;
    }

    V items{1, 2, 1, 3};
    // The first 1 is at index 0 and the 3 at index 3, so those two trade places and the second 1
    // stays at index 2.
    LumArrayUtil::safeSwap(items, 1, 3);  // first occurrences
    EXPECT_EQ(items, (V{3, 2, 1, 1}));
    // There is no 9 in the vector, so the 2 stays where it is too.
    LumArrayUtil::safeSwap(items, 2, 9);
    EXPECT_EQ(items, (V{3, 2, 1, 1}));
    LumArrayUtil::swap(items, 3, 2);
    EXPECT_EQ(items, (V{2, 3, 1, 1}));
}

TEST(LumArrayUtil, ClearEqualsLastPushContainsFlatten) {
    // The cast supplies the vector type, which a bare nullptr could not.
    EXPECT_EQ(LumArrayUtil::clearArray(static_cast<V*>(nullptr)), nullptr);
    V a{1, 2};
    EXPECT_EQ(LumArrayUtil::clearArray(&a), &a);
    EXPECT_TRUE(a.empty());
    std::vector<V> nested{{1}, {2, 3}};
    // The inner vectors disappear with the outer one, so the effect of the flag on them cannot be
    // seen here; the script version further down checks it.
    LumArrayUtil::clearArray(nested, true);
    EXPECT_TRUE(nested.empty());

    // Holds pointers so that a null array can be a case of its own. Null equals null, but null
    // does not equal an empty vector.
    struct Eq {
        const V* a;
        const V* b;
        bool expect;
    };
    V e1{}, e2{}, x{1, 2}, y{1, 2}, z{2, 1}, w{1};
    Eq eqs[] = {{nullptr, nullptr, true}, {nullptr, &e1, false}, {&e1, nullptr, false}, {&e1, &e2, true},
                {&x, &y, true},           {&x, &z, false},       {&x, &w, false}};
    for (const Eq& c : eqs) EXPECT_EQ(LumArrayUtil::equals(c.a, c.b), c.expect);

    ThingRef t1 = runtime::make<Thing>(1), t2 = runtime::make<Thing>(1);
    std::vector<ThingRef> same1{t1}, same2{t1}, distinct{t2};
    EXPECT_TRUE(LumArrayUtil::equals(same1, same2));
    EXPECT_FALSE(LumArrayUtil::equals(same1, distinct));  // equal but distinct objects

    // With no last element the result is the element type's default: 0 for int, null for a
    // reference.
    EXPECT_EQ(LumArrayUtil::last(V{}), 0);
    EXPECT_EQ(LumArrayUtil::last(static_cast<const V*>(nullptr)), 0);
    EXPECT_EQ(LumArrayUtil::last(V{4, 5}), 5);
    EXPECT_EQ(LumArrayUtil::last(std::vector<ThingRef>{}), nullptr);

    // The first push creates the missing array, and the second appends to the one now there.
    std::optional<V> none;
    LumArrayUtil::safePush(none, 9);
    ASSERT_TRUE(none.has_value());
    EXPECT_EQ(*none, V{9});
    LumArrayUtil::safePush(none, 10);
    EXPECT_EQ(*none, (V{9, 10}));

    EXPECT_TRUE(LumArrayUtil::contains(x, 2));
    EXPECT_FALSE(LumArrayUtil::contains(x, 5));
    EXPECT_FALSE(LumArrayUtil::safeContains(static_cast<const V*>(nullptr), 1));
    EXPECT_TRUE(LumArrayUtil::safeContains(&x, 1));

    // The empty row in the middle adds nothing and leaves no gap.
    EXPECT_EQ(LumArrayUtil::flatten2DArray(std::vector<V>{{1, 2}, {}, {3}}), (V{1, 2, 3}));
    EXPECT_TRUE(LumArrayUtil::flatten2DArray(std::vector<V>{}).empty());
}

// ---- the same operations on script arrays, by name ----

namespace {

// Looks the class up on each call and passes the arguments by position. A script array inside args
// is shared with the caller, which is how the tests see changes made in place.
Dynamic call(const char* name, std::vector<Dynamic> args) {
    Dynamic cls = Dynamic::classValue(runtime::Type::resolveClass("lumen.util.LumArrayUtil"));
    return Reflect::callMethod(cls, name, args);
}

std::string text(const Dynamic& d) { return d.toString(); }

}  // namespace

TEST(LumArrayUtilByName, ChangesTheArrayInPlace) {
    ASSERT_NE(runtime::Type::resolveClass("lumen.util.LumArrayUtil"), nullptr);
    Dynamic a = Dynamic::array({"a", "b", "c", "d"});
    EXPECT_EQ(call("fastSplice", {a, "b"}).identity(), a.identity());
    EXPECT_EQ(text(a), "[a,d,c]");
    // The longer names reach the same operation as the plain one. Removing "a" from a, d, c moves
    // the last element to the front and leaves c, d.
    call("fastSplice_lumen_util_LumTimer", {a, "a"});
    EXPECT_EQ(text(a), "[c,d]");
    call("setLength_Int", {a, 1});
    EXPECT_EQ(text(a), "[c]");

    Dynamic n = Dynamic::array({1, 2, 3});
    call("safeSwapByIndex", {n, 0, 3});
    EXPECT_EQ(text(n), "[1,2,3]");
    call("swapByIndex", {n, 0, 2});
    EXPECT_EQ(text(n), "[3,2,1]");
    call("safeSwap", {n, 1, 3});
    EXPECT_EQ(text(n), "[1,2,3]");
    // Index 0 of 1, 2, 3 receives the last element, 3, and the array shrinks to 3, 2.
    call("swapAndPop_fastSplice_T", {n, 0});
    EXPECT_EQ(text(n), "[3,2]");
    // Numbers compare by value, an Int with a Float.
    EXPECT_TRUE(call("contains", {n, 2.0}).toBool());
    EXPECT_EQ(text(call("flatten2DArray_Int",
                        {Dynamic::array({Dynamic::array({1, 2}), Dynamic::array(), Dynamic::array({3})})})),
              "[1,2,3]");
}

TEST(LumArrayUtilByName, NullArraysAndNestedClears) {
    EXPECT_TRUE(call("clearArray", {Dynamic()}).isNull());
    Dynamic inner = Dynamic::array({1, 2});
    Dynamic outer = Dynamic::array({inner, 3});
    call("clearArray", {outer});
    EXPECT_EQ(outer.arr().length(), 0);
    EXPECT_EQ(inner.arr().length(), 2);  // not recursive: the nested array is untouched
    // Puts the same inner array back, still holding its two elements, so that clearing with the
    // flag set has something nested to empty.
    outer.arr().items.push_back(inner);
    call("clearArray", {outer, true});
    EXPECT_EQ(inner.arr().length(), 0);

    EXPECT_TRUE(call("equals", {Dynamic(), Dynamic()}).toBool());
    EXPECT_FALSE(call("equals", {Dynamic(), Dynamic::array()}).toBool());
    EXPECT_TRUE(call("equals", {Dynamic::array({1, 2}), Dynamic::array({1, 2})}).toBool());
    EXPECT_FALSE(call("equals", {Dynamic::array({1, 2}), Dynamic::array({2, 1})}).toBool());
    // The records have equal fields but are two objects, so an array of one does not equal an
    // array of the other.
    Dynamic r1 = Dynamic::record({{"x", 1}}), r2 = Dynamic::record({{"x", 1}});
    EXPECT_TRUE(call("equals", {Dynamic::array({r1}), Dynamic::array({r1})}).toBool());
    EXPECT_FALSE(call("equals", {Dynamic::array({r1}), Dynamic::array({r2})}).toBool());

    EXPECT_TRUE(call("last", {Dynamic::array()}).isNull());
    EXPECT_TRUE(call("last", {Dynamic()}).isNull());
    // A null argument has no array to change in place, so the new array exists just as the return
    // value.
    Dynamic pushed = call("safePush", {Dynamic(), "x"});
    EXPECT_EQ(text(pushed), "[x]");
    EXPECT_FALSE(call("safeContains", {Dynamic(), "x"}).toBool());
    // The forms that need an array raise instead of failing silently or crashing.
    EXPECT_THROW(call("fastSplice", {Dynamic(), 1}), runtime::Exception);
    // A null row raises as well; it is not treated as an empty one.
    EXPECT_THROW(call("flatten2DArray", {Dynamic::array({Dynamic()})}), runtime::Exception);
}
