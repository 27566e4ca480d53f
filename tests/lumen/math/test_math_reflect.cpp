/*
 * Drives the math classes through the runtime's reflection layer, as a script would, instead of
 * through their C++ members. A class is found by its registered path, created or wrapped as a
 * Dynamic, and then read, written or called by member name. Typed access with as<> and the C++
 * pool accessors confirm that both routes reach the same objects. The tests separate fields, which
 * are raw storage, from properties, which go through getters and setters, and pin the exact error
 * texts. They run on the FreshPools fixture because several of them count or inspect pooled
 * objects.
 */
#include <gtest/gtest.h>

#include <algorithm>
#include <string>
#include <vector>

#include "PoolFixture.hpp"
#include "lumen/math/LumCallbackPoint.hpp"
#include "lumen/math/LumPoint.hpp"
#include "lumen/math/LumRandom.hpp"
#include "lumen/math/LumRect.hpp"
#include "runtime/ClassInfo.hpp"
#include "runtime/Exception.hpp"
#include "runtime/Reflect.hpp"

using lumen::LumCallbackPoint;
using lumen::LumPoint;
using lumen::LumRect;
using runtime::Dynamic;
namespace Reflect = runtime::Reflect;
namespace Type = runtime::Type;

namespace {

// Omitted arguments are not padded here; filling in defaults is left to the constructor binding,
// which is what the missing-argument test relies on.
Dynamic create(const char* cls, std::vector<Dynamic> args = {}) {
    return Type::createInstance(Type::resolveClass(cls), args);
}

// Wraps the class itself as a value, so static members can be reached with the same Reflect calls
// as instance members.
Dynamic classOf(const char* cls) { return Dynamic::classValue(Type::resolveClass(cls)); }

// Returns the message so that tests can compare its exact text. Just runtime::Exception is caught;
// another exception type escapes and fails the test. A call that succeeds yields "no error", which
// then shows up in the failed comparison.
std::string errorOf(const std::function<void()>& f) {
    try {
        f();
    } catch (const runtime::Exception& e) {
        return e.what();
    }
    return "no error";
}

using ByName = FreshPools;

// A null super means the class must be registered without a parent. Parents are compared by
// pointer, so looking up a path has to give the same ClassInfo that the child class refers to.
TEST_F(ByName, EveryClassIsRegisteredUnderItsPath) {
    struct Case {
        const char* name;
        const char* super;
    } cases[] = {{"lumen.math.LumBasePoint", nullptr},
                 {"lumen.math._LumPoint.LumPoint_Impl_", nullptr},
                 {"lumen.math.LumCallbackPoint", "lumen.math.LumBasePoint"},
                 {"lumen.math.LumRect", nullptr},
                 {"lumen.math.LumMath", nullptr},
                 {"lumen.math.LumMatrix", nullptr},
                 {"lumen.math.LumRandom", nullptr},
                 {"lumen.util.LabelValuePair", nullptr},
                 {"lumen.util.ILumPool", nullptr}};
    for (const Case& c : cases) {
        const runtime::ClassInfo* info = Type::resolveClass(c.name);
        // Stops the test on a missing class, because info is dereferenced next.
        ASSERT_NE(info, nullptr) << c.name;
        EXPECT_EQ(info->superClass(), c.super ? Type::resolveClass(c.super) : nullptr) << c.name;
    }
}

TEST_F(ByName, MissingConstructorArgumentsCountAsZero) {
    Dynamic p = create("lumen.math.LumBasePoint", {2});
    EXPECT_EQ(p.as<LumPoint>()->x, 2);
    EXPECT_EQ(p.as<LumPoint>()->y, 0);
    // An explicit null in the first place counts as zero too, so a later argument can be given
    // without the earlier one.
    Dynamic r = create("lumen.math.LumRect", {Dynamic(), 3});
    ASSERT_NE(r.as<LumRect>(), nullptr);
    EXPECT_EQ(r.as<LumRect>()->x, 0);
    EXPECT_EQ(r.as<LumRect>()->y, 3);
    EXPECT_EQ(r.as<LumRect>()->height, 0);
    Dynamic m = create("lumen.math.LumMatrix", {2});
    EXPECT_EQ(Reflect::field(m, "a").toFloat(), 2);
    // The matrix falls back to the identity instead: with just a given, d stays 1.
    EXPECT_EQ(Reflect::field(m, "d").toFloat(), 1);
}

// A sole callback serves x, y and the pair. The property write runs it once and the raw field
// write not at all; calling set then runs it three times, for x, for y and for both, which brings
// the count from 1 to 4.
TEST_F(ByName, PointPropertyWritesRunTheSetterAndFieldWritesDoNot) {
    int calls = 0;
    runtime::Ref<LumCallbackPoint> cp = runtime::make<LumCallbackPoint>([&calls](LumPoint*) { ++calls; });
    Dynamic d = Dynamic::instance(cp.get());
    Reflect::setProperty(d, "x", 5);
    EXPECT_EQ(calls, 1);
    EXPECT_EQ(cp->x, 5);
    Reflect::setField(d, "y", 7);
    EXPECT_EQ(calls, 1);
    EXPECT_EQ(cp->y, 7);
    EXPECT_EQ(Reflect::getProperty(d, "y").toFloat(), 7);
    Dynamic args[] = {1, 2};
    Reflect::callMethod(d, "set", args);
    EXPECT_EQ(calls, 4);
}

// A script function stored in the field is called from the C++ setter with the point as its first
// argument. It reads 9, so the coordinate is stored before the callback runs. A callback that was
// not set reads back as null.
TEST_F(ByName, CallbackFieldsTakeScriptFunctions) {
    runtime::Ref<LumCallbackPoint> cp = runtime::make<LumCallbackPoint>();
    double seen = 0;
    Reflect::setField(Dynamic::instance(cp.get()), "_setXCallback", Dynamic::function([&seen](runtime::Args a) {
                          seen = a[0].as<LumPoint>()->x;
                          return Dynamic();
                      }));
    cp->set_x(9);
    EXPECT_EQ(seen, 9);
    EXPECT_TRUE(Reflect::field(Dynamic::instance(cp.get()), "_setXCallback").isFunction());
    EXPECT_TRUE(Reflect::field(Dynamic::instance(cp.get()), "_setYCallback").isNull());
}

TEST_F(ByName, RectangleEdgesArePropertiesOnly) {
    Dynamic r = create("lumen.math.LumRect", {0, 0, 10, 10});
    // Moving the left edge keeps the right one in place: x becomes 2 and the width shrinks from 10
    // to 8, so right is still 10.
    Reflect::setProperty(r, "left", 2);
    EXPECT_EQ(r.as<LumRect>()->width, 8);
    EXPECT_EQ(Reflect::getProperty(r, "right").toFloat(), 10);
    // Reading an unknown field gives null, while writing one raises an error. A misspelt name
    // therefore goes unnoticed on reads.
    EXPECT_TRUE(Reflect::field(r, "left").isNull());
    EXPECT_EQ(errorOf([&] { Reflect::setField(r, "left", 1); }), "Invalid field:left");
    EXPECT_FALSE(Reflect::getProperty(r, "isEmpty").toBool());
    Reflect::setField(r, "height", 0);
    EXPECT_TRUE(Reflect::getProperty(r, "isEmpty").toBool());
    // isEmpty is computed from the size and has no setter, so writing it fails with the same text
    // as an unknown name.
    EXPECT_EQ(errorOf([&] { Reflect::setProperty(r, "isEmpty", true); }), "Invalid field:isEmpty");
    EXPECT_EQ(errorOf([&] { Reflect::setField(r, "nothing", 1); }), "Invalid field:nothing");
    EXPECT_TRUE(Reflect::getProperty(r, "nothing").isNull());
}

// The overlap runs from 5 to 10, hence the width of 5. The weak argument is put back in its pool
// by the call, exactly as with a direct C++ call; the local reference keeps it readable for the
// check.
TEST_F(ByName, RectangleMethodsHonourWeakArguments) {
    Dynamic r = create("lumen.math.LumRect", {0, 0, 10, 10});
    lumen::LumRectRef w = LumRect::weak(5, 5, 10, 10);
    Dynamic args[] = {Dynamic::instance(w.get())};
    Dynamic result = Reflect::callMethod(r, "intersection", args);
    ASSERT_NE(result.as<LumRect>(), nullptr);
    EXPECT_EQ(result.as<LumRect>()->width, 5);
    EXPECT_TRUE(w->_inPool);
    // With no arguments the rectangle is not turned, so its bounds keep the width of 10.
    Dynamic rotated = Reflect::callMethod(r, "getRotatedBounds", {});
    EXPECT_EQ(rotated.as<LumRect>()->width, 10);
}

// The point operations are registered as static functions, so the point acted on is passed as
// argument 0. In-place operations return that same point: (1, 1) plus (2, 3) leaves p at (3, 4).
TEST_F(ByName, PointOperationsTakeTheReceiverFirst) {
    Dynamic impl = classOf("lumen.math._LumPoint.LumPoint_Impl_");
    lumen::LumPointRef p = LumPoint::get(1, 1);
    lumen::LumPointRef w = LumPoint::weak(2, 3);
    Dynamic addArgs[] = {Dynamic::instance(p.get()), Dynamic::instance(w.get())};
    EXPECT_EQ(Reflect::callMethod(impl, "addPoint", addArgs).as<LumPoint>(), p.get());
    EXPECT_EQ(p->x, 3);
    EXPECT_TRUE(w->_inPool);

    Dynamic onlyReceiver[] = {Dynamic::instance(p.get())};
    Reflect::callMethod(impl, "add", onlyReceiver);  // missing numbers count as 0
    EXPECT_EQ(p->x, 3);
    Dynamic scaleArgs[] = {Dynamic::instance(p.get()), 2};
    Reflect::callMethod(impl, "scale", scaleArgs);  // y factor defaults to the x factor
    EXPECT_EQ(p->y, 8);
    EXPECT_EQ(Reflect::callMethod(impl, "get_length", onlyReceiver).toFloat(), p->get_length());

    Dynamic notAPoint[] = {Dynamic::instance(p.get()), "text"};
    // The binding checks types before the call and names the function, the argument and both
    // types. A missing receiver is reported separately, as a null "this".
    EXPECT_EQ(errorOf([&] { Reflect::callMethod(impl, "addPoint", notAPoint); }),
              "LumPoint_Impl_.addPoint: wrong type for argument \"point\": expected LumBasePoint, got String");
    EXPECT_EQ(errorOf([&] { Reflect::callMethod(impl, "negate", {}); }),
              "LumPoint_Impl_.negate: null object for argument \"this\" (expected LumBasePoint)");
    Dynamic fresh = Reflect::callMethod(impl, "get", {});
    EXPECT_NE(fresh.as<LumPoint>(), nullptr);
}

// The raw field and the property lead to one pool object, so preallocating through reflection
// shows up in the C++ count as well. The expected length of 2 holds because the pool is empty at
// the start.
TEST_F(ByName, PoolsAreReachableThroughTheStatics) {
    Dynamic rectClass = classOf("lumen.math.LumRect");
    Dynamic pool = Reflect::field(rectClass, "_pool");
    EXPECT_EQ(pool.object(), LumRect::_pool().get());
    EXPECT_EQ(Reflect::getProperty(rectClass, "pool").object(), LumRect::_pool().get());
    Dynamic two[] = {2};
    Reflect::callMethod(pool, "preAllocate", two);
    EXPECT_EQ(Reflect::getProperty(pool, "length").toInt(), 2);
    EXPECT_EQ(pooledRects(), 2);

    // The pools are the engine's own: read by name, never replaced.
    Dynamic pointClass = classOf("lumen.math.LumBasePoint");
    Dynamic own = Reflect::field(pointClass, "pool");
    EXPECT_EQ(own.object(), LumPoint::pool().get());
    Dynamic replacement = Type::createInstance(Type::resolveClass("lumen.util.LumPool_lumen_math_LumBasePoint"), {});
    EXPECT_EQ(errorOf([&] { Reflect::setField(pointClass, "pool", replacement); }), "Invalid field:pool");
    EXPECT_EQ(errorOf([&] { Reflect::setField(rectClass, "_pool", Dynamic()); }), "Invalid field:_pool");
    EXPECT_EQ(LumPoint::pool().get(), own.object());
    // With an empty pool, get creates a point and put leaves one behind; otherwise the pair takes
    // one out and returns it. Hence the larger of the old length and 1.
    const int32_t before = Reflect::getProperty(own, "length").toInt();
    lumen::LumPointRef p = LumPoint::get();
    p->put();
    EXPECT_EQ(Reflect::getProperty(own, "length").toInt(), std::max(before, 1));
}

TEST_F(ByName, MathHelpersByName) {
    Dynamic math = classOf("lumen.math.LumMath");
    Dynamic round[] = {3.14159, 3};
    EXPECT_DOUBLE_EQ(Reflect::callMethod(math, "roundDecimal", round).toFloat(), 3.142);
    // The upper bound is left out, which leaves that side open.
    Dynamic bound[] = {-1, 0};
    EXPECT_EQ(Reflect::callMethod(math, "bound", bound).toFloat(), 0);
    Dynamic wrap[] = {1, 5, 4};
    EXPECT_EQ(errorOf([&] { Reflect::callMethod(math, "wrap", wrap); }), "Mod by 0 Error.");
    EXPECT_FALSE(Type::resolveClass("lumen.math.LumMath")->canConstruct());  // statics only
}

// From seed 1 the first draw is 48271, and currentSeed then holds the same number. Setting
// currentSeed back to 1 repeats the draw, so these values pin the generator's sequence.
TEST_F(ByName, RandomByName) {
    Dynamic r = create("lumen.math.LumRandom", {1});
    EXPECT_EQ(Reflect::callMethod(r, "int", {}).toInt(), 48271);
    EXPECT_EQ(Reflect::getProperty(r, "currentSeed").toInt(), 48271);
    Reflect::setProperty(r, "currentSeed", 1);
    EXPECT_EQ(Reflect::callMethod(r, "generate", {}).toFloat(), 48271);
    Reflect::setProperty(r, "initialSeed", 0);  // through the setter: bounded, restarts
    EXPECT_EQ(Reflect::field(r, "initialSeed").toInt(), 1);
    EXPECT_EQ(Reflect::field(r, "internalSeed").toFloat(), 1);
    // Equal ends leave one possible result, so this holds whatever the seed.
    Dynamic same[] = {2.5, 2.5};
    EXPECT_EQ(Reflect::callMethod(r, "float", same).toFloat(), 2.5);
    // Excluding 0 and 2 from the range 0..2 leaves just 1, which makes a random call predictable.
    Dynamic excluded[] = {0, 2, Dynamic::array({0, 2})};
    EXPECT_EQ(Reflect::callMethod(r, "int", excluded).toInt(), 1);
    Dynamic lines = Dynamic::array({Dynamic::array({"a", "b"}), Dynamic::array({"c", "d"})});
    Dynamic pickArgs[] = {lines};
    // Which inner array comes back depends on the seed, so the check is limited to its type. An
    // empty list gives null, not an error.
    Dynamic picked = Reflect::callMethod(r, "getObject_Array_String", pickArgs);
    ASSERT_TRUE(picked.isArray());
    Dynamic empty[] = {Dynamic::array({})};
    EXPECT_TRUE(Reflect::callMethod(r, "getObject_Array_String", empty).isNull());
    // Called on the class, not on an instance; values below the range are raised to 1.
    Dynamic bounded[] = {-4};
    EXPECT_EQ(Reflect::callMethod(classOf("lumen.math.LumRandom"), "rangeBound", bounded).toInt(), 1);
}

// The pair's fields can be read by name, but a write is refused with the same error as an unknown
// field.
TEST_F(ByName, LabelValuePairFieldsAreReadOnly) {
    Dynamic args[] = {"x", 5};
    Dynamic pair = Reflect::callMethod(classOf("lumen.util.LabelValuePair"), "weak", args);
    EXPECT_EQ(Reflect::field(pair, "label").toString(), "x");
    EXPECT_EQ(Reflect::field(pair, "value").toInt(), 5);
    EXPECT_EQ(errorOf([&] { Reflect::setField(pair, "label", "y"); }), "Invalid field:label");
}

}  // namespace
