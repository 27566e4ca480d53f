/*
 * Checks object pools that keep their objects in an array, _pool, with _count marking how many
 * leading slots are available; slots from _count on may still hold stale references to objects
 * handed out. The PoolTest cases drive a pool of a small counting class directly and compare
 * count, storage size, constructions and destroy calls. The FreshPools cases use the shared pools
 * of points, rectangles and label pairs, where weak objects go back by themselves once a call has
 * used them. The registry cases reach pools by class name through reflection.
 */
#include <gtest/gtest.h>

#include <algorithm>

#include "../math/PoolFixture.hpp"
#include "lumen/LumBasic.hpp"
#include "lumen/math/LumPoint.hpp"
#include "lumen/math/LumRect.hpp"
#include "lumen/util/LabelValuePair.hpp"
#include "lumen/util/LumPool.hpp"
#include "lumen/util/LumPoolReflect.hpp"
#include "lumen/util/LumStringUtil.hpp"
#include "runtime/ClassBuilder.hpp"
#include "runtime/Exception.hpp"
#include "runtime/Reflect.hpp"

using lumen::LabelValuePair;
using lumen::LumPoint;
using lumen::LumPool;
using lumen::LumRect;
using runtime::Dynamic;
using runtime::Ref;

namespace {

// Counts constructions and destroy calls, to see what the pool does to its objects.
class Counted : public runtime::Object, public lumen::ILumDestroyable {
    RT_CLASS(Counted)
public:
    Counted() { ++made; }
    void destroy() override { ++destroyed; }
    // Kept per object, unlike made, so a test can tell which object was destroyed and how often.
    int destroyed = 0;
    static int made;
};
int Counted::made = 0;

}  // namespace

RT_REFLECT(Counted, "test.Counted", void) {}

namespace lumen {
LUMEN_REFLECT_POOL(Counted, "test.LumPool_Counted");
}

namespace {

class PoolTest : public testing::Test {
protected:
    // The counter is static and outlives each test, so it must restart here for the exact counts
    // below to hold.
    void SetUp() override { Counted::made = 0; }
    LumPool<Counted> pool;
};

TEST_F(PoolTest, GetOnAnEmptyPoolMakesANewObjectThatIsNotRecorded) {
    Ref<Counted> a = pool.get();
    Ref<Counted> b = pool.get();
    EXPECT_NE(a.get(), b.get());
    EXPECT_EQ(Counted::made, 2);
    EXPECT_EQ(pool.get_length(), 0);
    // Checks the storage as well as the length, since a length of 0 alone would also fit stale
    // slots.
    EXPECT_TRUE(pool._pool.empty());
    pool.put(a.get());
    EXPECT_EQ(pool.get_length(), 1);
    EXPECT_EQ(a->destroyed, 1);
}

TEST_F(PoolTest, NullIsIgnored) {
    pool.put(nullptr);
    pool.putUnsafe(nullptr);
    EXPECT_EQ(pool.get_length(), 0);
    EXPECT_TRUE(pool._pool.empty());
}

// The count of 1 destroy shows that the duplicate check comes before destroy, so a refused object
// is left untouched.
TEST_F(PoolTest, PutRefusesAnAvailableObjectWithoutDestroyingItAgain) {
    Ref<Counted> a = pool.get();
    pool.put(a.get());
    pool.put(a.get());
    EXPECT_EQ(pool.get_length(), 1);
    EXPECT_EQ(a->destroyed, 1);
}

// putUnsafe skips the duplicate check, so one object fills two slots and two later gets share it.
// Callers must know that the object is not already available.
TEST_F(PoolTest, PutUnsafeTwiceHandsTheSameObjectOutTwice) {
    Ref<Counted> a = pool.get();
    pool.putUnsafe(a.get());
    pool.putUnsafe(a.get());
    EXPECT_EQ(pool.get_length(), 2);
    EXPECT_EQ(pool.get().get(), a.get());
    EXPECT_EQ(pool.get().get(), a.get());
    EXPECT_EQ(pool.get_length(), 0);
}

TEST_F(PoolTest, AnObjectTakenAndGivenBackReturnsToItsOwnSlot) {
    Ref<Counted> a = pool.get();
    pool.put(a.get());
    Ref<Counted> again = pool.get();
    ASSERT_EQ(again.get(), a.get());
    // Its stale reference sits at index _count, so put must accept it, not treat it as pooled.
    pool.put(a.get());
    EXPECT_EQ(pool.get_length(), 1);
    // The count went 1, 0, 1 while the storage stayed at one slot: the stale slot was reused, not
    // a second one appended.
    EXPECT_EQ(pool._pool.size(), 1u);
    EXPECT_EQ(a->destroyed, 2);
}

TEST_F(PoolTest, LastInFirstOut) {
    Ref<Counted> a = pool.get(), b = pool.get();
    pool.put(a.get());
    pool.put(b.get());
    EXPECT_EQ(pool.get().get(), b.get());
    EXPECT_EQ(pool.get().get(), a.get());
}

TEST_F(PoolTest, PreAllocateMakesObjectsWithoutDestroyingThem) {
    struct Case {
        int32_t count;
        int32_t expectLength;
    } cases[] = {{3, 3}, {0, 3}, {-2, 3}, {1, 4}};
    // The cases share one pool, so each expected length is a running total and their order
    // matters: 3, then nothing for 0 and -2, then 1 more makes 4.
    for (const Case& c : cases) {
        pool.preAllocate(c.count);
        EXPECT_EQ(pool.get_length(), c.expectLength) << c.count;
    }
    EXPECT_EQ(Counted::made, 4);
    for (const auto& o : pool._pool) EXPECT_EQ(o->destroyed, 0);
}

TEST_F(PoolTest, ClearReturnsEverySlotIncludingStaleOnes) {
    pool.preAllocate(3);
    Ref<Counted> handedOut = pool.get();
    std::vector<Ref<Counted>> old = pool.clear();
    ASSERT_EQ(old.size(), 3u);
    // get takes the last available slot, so the object handed out is the one at index 2, although
    // only two were still available.
    EXPECT_EQ(old[2].get(), handedOut.get());  // the stale reference
    EXPECT_EQ(pool.get_length(), 0);
    EXPECT_TRUE(pool._pool.empty());
    const int before = Counted::made;
    Ref<Counted> fresh = pool.get();
    // A construction here proves that clear dropped the stale references too; none of the old
    // objects can come out again.
    EXPECT_EQ(Counted::made, before + 1);
}

TEST_F(PoolTest, ByNameTheCountCannotPointPastTheStorage) {
    Ref<LumPool<Counted>> p = runtime::make<LumPool<Counted>>();
    p->preAllocate(2);
    Dynamic d = Dynamic::instance(p.get());
    // A count written by name is clamped to the storage: with two slots, 10 becomes 2, and -4
    // below becomes 0.
    runtime::Reflect::setField(d, "_count", 10);
    EXPECT_EQ(p->_count, 2);
    EXPECT_EQ(runtime::Reflect::getProperty(d, "length").toInt(), 2);
    runtime::Reflect::setField(d, "_count", -4);
    EXPECT_EQ(p->_count, 0);
    EXPECT_TRUE(p->get());  // constructs instead of reading outside the array
    // The element class is fixed by the pool's type, so naming another class must throw.
    EXPECT_THROW(runtime::Reflect::setField(d, "_class", Dynamic::classValue(&LumRect::staticClass())),
                 runtime::Exception);
}

TEST_F(FreshPools, PointsEnterTheirPoolOnceAndWeakPointsOnlyByPutWeak) {
    Ref<LumPoint> p = LumPoint::get(3, 4);
    EXPECT_FALSE(p->_weak);
    EXPECT_FALSE(p->_inPool);
    p->put();
    p->put();
    EXPECT_EQ(pooledPoints(), 1);
    EXPECT_EQ(LumPoint::get(5, 6).get(), p.get());
    // The point taken just above was never put back, so the pool is empty and this one must be
    // another object.
    EXPECT_NE(LumPoint::get().get(), p.get());

    Ref<LumPoint> held = LumPoint::get();
    // putWeak leaves an ordinary point alone, so a callee can use it on any argument without
    // taking a point its caller still owns.
    held->putWeak();
    EXPECT_FALSE(held->_inPool);
    Ref<LumPoint> weak = LumPoint::weak(1, 1);
    EXPECT_TRUE(weak->_weak);
    weak->putWeak();
    EXPECT_TRUE(weak->_inPool);
    // The weak mark is cleared on entering the pool.
    EXPECT_FALSE(weak->_weak);
}

TEST_F(FreshPools, RectanglesEnterTheirPoolOnce) {
    Ref<LumRect> r = LumRect::get(1, 2, 3, 4);
    r->put();
    r->put();
    EXPECT_EQ(pooledRects(), 1);
    Ref<LumRect> again = LumRect::get();
    EXPECT_EQ(again.get(), r.get());
    // The recycled rectangle had width 3, so get without arguments must reset it.
    EXPECT_EQ(again->width, 0);
    EXPECT_FALSE(again->_inPool);
}

TEST_F(FreshPools, WeakArgumentsGoBackAfterOneUse) {
    Ref<LumPoint> receiver = LumPoint::get(1, 1);
    Ref<LumPoint> w = LumPoint::weak(2, 3);
    // The call itself returns w to the pool. The test keeps a reference only to inspect it; a weak
    // argument is not the caller's to use after the call.
    receiver->addPoint(w);
    EXPECT_DOUBLE_EQ(receiver->x, 3);
    EXPECT_TRUE(w->_inPool);
    EXPECT_EQ(pooledPoints(), 1);

    Ref<LumRect> box = LumRect::get(0, 0, 10, 10);
    Ref<LumRect> wr = LumRect::weak(5, 5, 1, 1);
    EXPECT_TRUE(box->overlaps(wr));
    EXPECT_TRUE(wr->_inPool);
    wr->put();  // a second put adds nothing
    EXPECT_EQ(pooledRects(), 1);
}

// Once the pools hold the working set, taking and returning allocates nothing new: every
// object handed out is one the pool already stores and the storage never grows.
TEST_F(FreshPools, SteadyStateUseMakesNoNewObjects) {
    auto frame = [] {
        Ref<LumPoint> screen = LumPoint::get(10, 20);
        // Weak arguments are returned by the calls that take them, so the frame puts back only the
        // four objects it took with get, clone or getRotatedBounds.
        screen->subtractPoint(LumPoint::weak(1, 2));
        Ref<LumPoint> mid = screen->clone();
        Ref<LumRect> bounds = LumRect::get(0, 0, 32, 32);
        Ref<LumRect> rotated = bounds->getRotatedBounds(30, LumPoint::weak(16, 16));
        bounds->intersection(LumRect::weak(8, 8, 8, 8), rotated);
        mid->put();
        screen->put();
        rotated->put();
        bounds->put();
    };
    // The first frame fills the pools; the sizes and counts taken after it are the baseline for
    // the loop.
    frame();
    const size_t pointSlots = LumPoint::pool()->_pool.size();
    const size_t rectSlots = LumRect::_pool()->_pool.size();
    const int32_t points = pooledPoints(), rects = pooledRects();
    std::vector<const LumPoint*> known;
    for (const auto& p : LumPoint::pool()->_pool) known.push_back(p.get());

    for (int i = 0; i < 1000; ++i) {
        frame();
        Ref<LumPoint> probe = LumPoint::get();
        ASSERT_NE(std::find(known.begin(), known.end(), probe.get()), known.end()) << "cycle " << i;
        // Without this put each cycle would lose one point, and the pool would run dry and
        // construct new ones.
        probe->put();
    }
    EXPECT_EQ(LumPoint::pool()->_pool.size(), pointSlots);
    EXPECT_EQ(LumRect::_pool()->_pool.size(), rectSlots);
    EXPECT_EQ(pooledPoints(), points);
    EXPECT_EQ(pooledRects(), rects);
}

TEST_F(FreshPools, LabelValuePairsAreClearedWhenTheyGoBack) {
    const int32_t before = LabelValuePair::_pool()->_count;
    Ref<LabelValuePair> pair = LabelValuePair::weak("x", 5);
    ASSERT_TRUE(pair->label());
    EXPECT_EQ(*pair->label(), "x");
    EXPECT_EQ(pair->value().toInt(), 5);
    pair->put();
    EXPECT_FALSE(pair->label());
    EXPECT_TRUE(pair->value().isNull());
    // The sum holds because the pool starts empty: the pair is constructed, then added. Had it
    // been taken from the pool, putting it back would only restore the count.
    EXPECT_EQ(LabelValuePair::_pool()->_count, before + 1);
    pair->put();
    EXPECT_EQ(LabelValuePair::_pool()->_count, before + 1);
}

TEST_F(FreshPools, DebugTextReturnsItsPairs) {
    // All three pairs exist before the call, so none can reuse another's slot, and three must be
    // available afterwards.
    const std::string text = lumen::LumStringUtil::getDebugString(
        {LabelValuePair::weak("x", 1), LabelValuePair::weak("y", 2.5), LabelValuePair::weak("name", "a b")});
    EXPECT_EQ(text, "(x: 1 | y: 2.5 | name: a b)");
    EXPECT_EQ(LabelValuePair::_pool()->_count, 3);
}

TEST(PoolRegistry, EachPoolIsRegisteredUnderItsElementName) {
    // The dots of the element's class name become underscores in the pool's name. Points are
    // pooled under LumBasePoint, not LumPoint.
    const char* names[] = {"lumen.util.LumPool", "lumen.util.LumPool_lumen_math_LumBasePoint",
                           "lumen.util.LumPool_lumen_math_LumRect", "lumen.util.LumPool_lumen_util_LabelValuePair"};
    const runtime::ClassInfo* iface = runtime::Type::resolveClass("lumen.util.ILumPool");
    ASSERT_NE(iface, nullptr);
    for (const char* name : names) {
        const runtime::ClassInfo* c = runtime::Type::resolveClass(name);
        ASSERT_NE(c, nullptr) << name;
        EXPECT_EQ(c->superClass(), iface) << name;
        for (const char* member : {"get", "put", "putUnsafe", "preAllocate", "clear", "get_length"})
            EXPECT_NE(c->findMethod(member), nullptr) << name << "." << member;
    }
}

TEST(PoolRegistry, TheUntypedPoolMakesObjectsOfItsClassArgument) {
    Dynamic args[] = {Dynamic::classValue(&LumRect::staticClass())};
    Dynamic pool = runtime::Type::createInstance(runtime::Type::resolveClass("lumen.util.LumPool"), args);
    ASSERT_TRUE(pool.isInstance());
    Dynamic made = runtime::Reflect::callMethod(pool, "get", {});
    ASSERT_NE(made.as<LumRect>(), nullptr);
    Dynamic three[] = {3};
    runtime::Reflect::callMethod(pool, "preAllocate", three);
    // The object made by get was not put back, so only the three preallocated ones count.
    EXPECT_EQ(runtime::Reflect::getProperty(pool, "length").toInt(), 3);
    Dynamic old = runtime::Reflect::callMethod(pool, "clear", {});
    ASSERT_TRUE(old.isArray());
    EXPECT_EQ(old.arr().length(), 3);
    EXPECT_EQ(runtime::Reflect::getProperty(pool, "length").toInt(), 0);
}

TEST(PoolRegistry, AnUntypedPoolDestroysTheGameObjectsGivenBack) {
    Dynamic args[] = {Dynamic::classValue(&lumen::LumBasic::staticClass())};
    Dynamic pool = runtime::Type::createInstance(runtime::Type::resolveClass("lumen.util.LumPool"), args);
    Dynamic made = runtime::Reflect::callMethod(pool, "get", {});
    ASSERT_NE(made.as<lumen::LumBasic>(), nullptr);
    Dynamic one[] = {made};
    runtime::Reflect::callMethod(pool, "put", one);
    // The cleared flag is the visible sign that put called destroy, though this pool learned its
    // class only at run time.
    EXPECT_FALSE(made.as<lumen::LumBasic>()->exists);
    EXPECT_EQ(runtime::Reflect::getProperty(pool, "length").toInt(), 1);
}

}  // namespace
