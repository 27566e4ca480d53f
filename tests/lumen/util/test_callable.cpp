/*
 * Pins how Callable compares, converts and fails. Two callables are equal when they lead to the
 * same target: the same method on the same object, the same free function, or the same script
 * function value. Lambdas have no such target, so a copy alone is equal to its source. The
 * remaining tests call through each kind, including a null one and ones built from script
 * functions.
 */
#include <gtest/gtest.h>

#include <string>

#include "runtime/Callable.hpp"

using runtime::Callable;
using runtime::Dynamic;

namespace {

struct Counter {
    int hits = 0;
    int last = 0;
    void hit(int v) {
        ++hits;
        last = v;
    }
    void other(int v) { last = -v; }
    int twice(int v) const { return v * 2; }
};

// Global because a free function has no object to count in; the test that reads it resets it
// first.
int freeHits = 0;
void freeHit(int) { ++freeHits; }
void otherFree(int) {}
double half(int v) { return v / 2.0; }

}  // namespace

TEST(Callable, IdentityFollowsWhatIsCalled) {
    Counter a, b;
    using L = Callable<void(int)>;
    // Wrapping this same lambda twice gives two unequal callables, while anonCopy equals anon
    // because it is copied from the wrapper.
    auto lambda = [](int) {};
    L anon(lambda);
    L anonCopy = anon;

    struct Case {
        const char* what;
        // Built when the table is initialised. They hold the addresses of a and b, which therefore
        // have to outlive the table.
        L x, y;
        bool equal;
    } cases[] = {
        {"same method, same object, made twice", L::method<&Counter::hit>(&a), L::method<&Counter::hit>(&a), true},
        {"same method, other object", L::method<&Counter::hit>(&a), L::method<&Counter::hit>(&b), false},
        {"other method, same object", L::method<&Counter::hit>(&a), L::method<&Counter::other>(&a), false},
        {"free function, both routes", L(&freeHit), L::function<&freeHit>(), true},
        {"two free functions", L(&freeHit), L(&otherFree), false},
        {"anonymous and its copy", anon, anonCopy, true},
        {"the same lambda wrapped twice", L(lambda), L(lambda), false},
        {"method and free function", L::method<&Counter::hit>(&a), L(&freeHit), false},
        {"null and null", L(), L(nullptr), true},
        {"null and a function", L(), L(&freeHit), false},
        {"method of a null object is null", L::method<&Counter::hit>(static_cast<Counter*>(nullptr)), L(), true},
    };
    for (const Case& c : cases) EXPECT_EQ(c.x == c.y, c.equal) << c.what;
}

TEST(Callable, CallsAndAdaptsSignatures) {
    Counter a;
    Callable<void(int)> m = Callable<void(int)>::method<&Counter::hit>(&a);
    m(7);
    EXPECT_EQ(a.hits, 1);
    EXPECT_EQ(a.last, 7);

    // Binds through a pointer to const, which works because twice is a const method.
    auto twice = runtime::bindMethod<&Counter::twice>(static_cast<const Counter*>(&a));
    EXPECT_EQ(twice(21), 42);

    // A free function whose return type converts.
    Callable<double(int)> h(&half);
    EXPECT_DOUBLE_EQ(h(3), 1.5);

    freeHits = 0;
    Callable<void(int)> f(&freeHit);
    f(1);
    f(2);
    EXPECT_EQ(freeHits, 2);
}

TEST(Callable, NullCallRaisesTheNullFunctionError) {
    Callable<void()> none;
    EXPECT_FALSE(bool(none));
    try {
        none();
        // Reached when the null call returns normally, which has to fail the test.
        FAIL();
    } catch (const runtime::Exception& e) {
        EXPECT_STREQ(e.what(), "Null Function Pointer");
    }
}

TEST(Callable, ScriptFunctionsConvertBothWays) {
    std::vector<std::string> seen;
    // Records the arguments as text and returns how many there were, so one call checks the
    // conversion into script values and the conversion of the result back to int.
    Dynamic fn = Dynamic::function([&](runtime::Args a) {
        std::string line;
        for (const Dynamic& v : a) line += v.toString() + ";";
        seen.push_back(line);
        return Dynamic(int32_t(a.size()));
    });
    auto c = Callable<int(int, double, std::string, bool)>::fromDynamic(fn);
    EXPECT_EQ(c(3, 2.5, "x", true), 4);
    ASSERT_EQ(seen.size(), 1u);
    EXPECT_EQ(seen[0], "3;2.5;x;true;");

    // Two callables made from one function value are equal; from another, not.
    auto again = Callable<int(int, double, std::string, bool)>::fromDynamic(fn);
    EXPECT_TRUE(c == again);
    // A separate function value, so a callable made from it must differ from c even with the same
    // signature.
    Dynamic other = Dynamic::function([](runtime::Args) { return Dynamic(); });
    EXPECT_FALSE(c == (Callable<int(int, double, std::string, bool)>::fromDynamic(other)));
    EXPECT_TRUE(c.scriptFunction() == fn);

    // Anything but a function gives a null callable.
    EXPECT_FALSE(bool(Callable<void()>::fromDynamic(Dynamic(3))));
}
