/*
 * Pins down the clean-up and sorting helpers, first through direct C++ calls and then through
 * script values and classes looked up by name. The destroy cases share a counting object, so a
 * missed or repeated destroy shows up as a wrong number, while game objects and cameras are judged
 * by their exists flag. The sort cases cover order, NaN, null and a comparison that contradicts
 * itself. The last test needs a running engine: it opens a sub-state, tries each destroy path on
 * objects still in use, then runs further frames to show that nothing broke.
 */
#include <gtest/gtest.h>

#include <algorithm>
#include <cmath>
#include <functional>
#include <limits>
#include <vector>

#include "lumen/EngineHarness.hpp"
#include "lumen/LumCamera.hpp"
#include "lumen/LumG.hpp"
#include "lumen/LumObject.hpp"
#include "lumen/LumState.hpp"
#include "lumen/LumSubState.hpp"
#include "lumen/system/frontEnds/CameraFrontEnd.hpp"
#include "lumen/math/LumPoint.hpp"
#include "lumen/util/LumDestroyUtil.hpp"
#include "lumen/util/LumSort.hpp"
#include "platform/BitmapData.hpp"
#include "runtime/ClassInfo.hpp"
#include "runtime/Exception.hpp"
#include "runtime/GameFolders.hpp"
#include "runtime/Reflect.hpp"

using lumen::LumDestroyUtil;
using lumen::LumSort;
using runtime::Dynamic;
using runtime::Ref;

namespace {

// Counts calls instead of setting a flag, so a second destroy of the same object is visible.
// Deriving from runtime::Object lets Ref and Dynamic hold it, and the interface gives it the
// destroy the helpers call.
struct Tracked : runtime::Object, lumen::ILumDestroyable {
    int destroyed = 0;
    void destroy() override { ++destroyed; }
};

// A container shaped like the display-list parents the helper is given.
struct Parent {
    std::vector<int*> children;
    bool contains(int* c) const { return std::find(children.begin(), children.end(), c) != children.end(); }
    // Expects c to be in the list, because erase needs a real element and not end(). A caller asks
    // contains first.
    void removeChild(int* c) { children.erase(std::find(children.begin(), children.end(), c)); }
};

}  // namespace

TEST(DestroyUtil, EveryHelperAcceptsNullAndReturnsNull) {
    // The casts give a bare null a type, so the compiler knows which element or parent type is
    // meant. The null Ref arguments already carry theirs.
    EXPECT_EQ(LumDestroyUtil::destroy(static_cast<lumen::ILumDestroyable*>(nullptr)), nullptr);
    EXPECT_EQ(LumDestroyUtil::destroy(Ref<Tracked>()), nullptr);
    EXPECT_EQ(LumDestroyUtil::put(Ref<lumen::LumPoint>()), nullptr);
    EXPECT_EQ(LumDestroyUtil::destroyArray(static_cast<std::vector<Ref<Tracked>>*>(nullptr)), nullptr);
    EXPECT_EQ(LumDestroyUtil::putArray(static_cast<std::vector<Ref<lumen::LumPoint>>*>(nullptr)), nullptr);
    EXPECT_EQ(LumDestroyUtil::dispose(Ref<platform::BitmapData>()), nullptr);
    EXPECT_EQ(LumDestroyUtil::disposeIfNotEqual(nullptr, 1, 1), nullptr);
    EXPECT_EQ(LumDestroyUtil::removeChild(static_cast<Parent*>(nullptr), static_cast<int*>(nullptr)), nullptr);
}

TEST(DestroyUtil, DestroyClearsTheFieldInOneStatement) {
    Ref<Tracked> field = runtime::make<Tracked>();
    // The second reference keeps the object alive after field is cleared, so its counter can still
    // be read.
    Ref<Tracked> observer = field;
    field = LumDestroyUtil::destroy(field);
    EXPECT_EQ(field, nullptr);
    EXPECT_EQ(observer->destroyed, 1);
}

TEST(DestroyUtil, DestroyArraySkipsNullsAndEmptiesTheSameArray) {
    auto a = runtime::make<Tracked>(), b = runtime::make<Tracked>();
    // The null sits between two live entries, so stopping at it would leave b with a count of 0.
    std::vector<Ref<Tracked>> items{a, nullptr, b};
    std::vector<Ref<Tracked>>* sameArray = &items;
    EXPECT_EQ(LumDestroyUtil::destroyArray(&items), nullptr);
    // The array is emptied in place: the caller's own vector ends up with no elements, though the
    // helper returns null.
    EXPECT_TRUE(sameArray->empty());
    EXPECT_EQ(a->destroyed, 1);
    EXPECT_EQ(b->destroyed, 1);
}

TEST(DestroyUtil, PutArrayGivesEachPointBackOnce) {
    auto p = lumen::LumPoint::get(1, 2), q = lumen::LumPoint::get(3, 4);
    // Measured after both points have been taken out, so the difference counts only what is given
    // back. q's own put adds one, the first p adds one, and q and the second p are passed over as
    // already pooled, which makes before + 2.
    const int32_t before = lumen::LumPoint::poolSize();
    q->put();  // already pooled: its own put passes it over
    std::vector<Ref<lumen::LumPoint>> points{p, q, p};
    LumDestroyUtil::putArray(&points);
    EXPECT_TRUE(points.empty());
    EXPECT_EQ(lumen::LumPoint::poolSize(), before + 2);
    EXPECT_TRUE(p->_inPool);
}

// The bitmap survives only if both sides match. Against a 64x32 bitmap, 64x33 and 63x32 each miss
// by one side, and NaN equals no number, so that request disposes it too.
TEST(DestroyUtil, DisposeIfNotEqualKeepsOnlyTheAskedSize) {
    struct Case {
        double width, height;
        bool kept;
    } cases[] = {
        {64, 32, true},
        {64, 33, false},
        {63, 32, false},
        {std::numeric_limits<double>::quiet_NaN(), 32, false},
    };
    for (const Case& c : cases) {
        // Made anew for each case, since a mismatch disposes the bitmap and would spoil the next
        // row.
        auto bitmap = runtime::make<platform::BitmapData>(64, 32);
        Ref<platform::BitmapData> result = LumDestroyUtil::disposeIfNotEqual(bitmap, c.width, c.height);
        // A kept bitmap must come back as the same object and not as a copy, so identity is
        // compared here and the disposed state separately.
        EXPECT_EQ(result == bitmap, c.kept) << c.width << "x" << c.height;
        EXPECT_EQ(bitmap->disposed(), !c.kept) << c.width << "x" << c.height;
    }
    auto bitmap = runtime::make<platform::BitmapData>(2, 2);
    EXPECT_EQ(LumDestroyUtil::dispose(bitmap), nullptr);
    EXPECT_TRUE(bitmap->disposed());
}

TEST(DestroyUtil, RemoveChildOnlyFromItsOwnParent) {
    int child = 0, stranger = 0;
    Parent parent{{&child}}, other{{&stranger}};
    // The stranger has a parent, just not this one. The call must leave both lists alone and still
    // return null, so the return value does not tell whether a child was removed.
    EXPECT_EQ(LumDestroyUtil::removeChild(&parent, &stranger), nullptr);
    EXPECT_EQ(parent.children.size(), 1u);
    EXPECT_EQ(other.children.size(), 1u);
    LumDestroyUtil::removeChild(&parent, &child);
    EXPECT_TRUE(parent.children.empty());
}

TEST(DestroyUtil, ByNameHelpersWorkOnScriptValues) {
    namespace Reflect = runtime::Reflect;
    Dynamic cls = Dynamic::classValue(runtime::Type::resolveClass("lumen.util.LumDestroyUtil"));
    auto t = runtime::make<Tracked>();
    Dynamic one[] = {Dynamic(t)};
    EXPECT_TRUE(Reflect::callMethod(cls, "destroy", one).isNull());
    EXPECT_EQ(t->destroyed, 1);
    // The same object is listed twice around a null. Entries are not deduplicated, so the count
    // goes from 1 to 3.
    Dynamic array = Dynamic::array({Dynamic(t), Dynamic(), Dynamic(t)});
    Dynamic arg[] = {array};
    Reflect::callMethod(cls, "destroyArray", arg);
    EXPECT_EQ(t->destroyed, 3);
    // The argument and this variable refer to one script array, so emptying it through the call is
    // visible here.
    EXPECT_EQ(array.arr().length(), 0);
}

// Game objects carry destroy() without the interface: every path that destroys "anything"
// must still reach them.
TEST(DestroyUtil, GameObjectsAreDestroyedByEveryPathThatTakesAnything) {
    namespace Reflect = runtime::Reflect;
    Dynamic cls = Dynamic::classValue(runtime::Type::resolveClass("lumen.util.LumDestroyUtil"));
    auto byName = runtime::make<lumen::LumObject>();
    Dynamic one[] = {Dynamic(byName)};
    Reflect::callMethod(cls, "destroy", one);
    // A game object has no counter, so its exists flag turning false is the sign that destroy ran.
    EXPECT_FALSE(byName->exists);

    auto inArray = runtime::make<lumen::LumObject>();
    auto t = runtime::make<Tracked>();
    Dynamic arg[] = {Dynamic::array({Dynamic(inArray), Dynamic(t)})};
    Reflect::callMethod(cls, "destroyArray", arg);
    EXPECT_FALSE(inArray->exists);
    EXPECT_EQ(t->destroyed, 1);

    Ref<lumen::LumObject> field = runtime::make<lumen::LumObject>();
    Ref<lumen::LumObject> observer = field;
    field = LumDestroyUtil::destroy(field);
    EXPECT_FALSE(observer->exists);

    auto direct = runtime::make<lumen::LumObject>();
    // The result tells whether there was anything to destroy: true for a game object and for one
    // with the interface, false for null and for a bitmap, which has neither.
    EXPECT_TRUE(LumDestroyUtil::destroyAny(direct.get()));
    EXPECT_FALSE(direct->exists);
    EXPECT_TRUE(LumDestroyUtil::destroyAny(t.get()));
    // One call came from the array above and one from destroyAny, which makes 2.
    EXPECT_EQ(t->destroyed, 2);
    EXPECT_FALSE(LumDestroyUtil::destroyAny(nullptr));
    auto plain = runtime::make<platform::BitmapData>(1, 1);
    EXPECT_FALSE(LumDestroyUtil::destroyAny(plain.get()));
}

// Descending order flips the sign, and equal values give 0 in either order. NaN is neither below
// nor above 1, so it also gives 0 and counts as a tie.
TEST(Sort, ByValuesFollowsTheOrder) {
    const double nan = std::numeric_limits<double>::quiet_NaN();
    struct Case {
        int32_t order;
        double a, b;
        int32_t expected;
    } cases[] = {
        {LumSort::ASCENDING, 1, 2, -1}, {LumSort::ASCENDING, 2, 1, 1}, {LumSort::DESCENDING, 1, 2, 1},
        {LumSort::DESCENDING, 2, 1, -1}, {LumSort::ASCENDING, 3, 3, 0}, {LumSort::ASCENDING, nan, 1, 0},
        {LumSort::DESCENDING, 1, nan, 0},
    };
    for (const Case& c : cases) EXPECT_EQ(LumSort::byValues(c.order, c.a, c.b), c.expected) << c.a << " " << c.b;
}

TEST(Sort, ByYComparesVerticalPositionsAndRefusesNull) {
    // A smaller y is higher on the screen, so ascending order puts the object at 10 before the one
    // at 50.
    auto high = runtime::make<lumen::LumObject>(0, 10), low = runtime::make<lumen::LumObject>(0, 50);
    EXPECT_EQ(LumSort::byY(LumSort::ASCENDING, high.get(), low.get()), -1);
    EXPECT_EQ(LumSort::byY(LumSort::DESCENDING, high.get(), low.get()), 1);
    EXPECT_THROW(LumSort::byY(LumSort::ASCENDING, nullptr, low.get()), runtime::Exception);

    Dynamic cls = Dynamic::classValue(runtime::Type::resolveClass("lumen.util.LumSort"));
    // The objects are swapped compared with the direct call, so 50 against 10 in ascending order
    // gives 1.
    Dynamic args[] = {LumSort::ASCENDING, Dynamic(low), Dynamic(high)};
    EXPECT_EQ(runtime::Reflect::callMethod(cls, "byY", args).toInt(), 1);
    EXPECT_TRUE(runtime::Reflect::field(cls, "ASCENDING").isNull());  // the constants are not reachable by name
}

TEST(Sort, StableSortKeepsTiesAndSurvivesAContradictoryComparison) {
    struct Item {
        int key, tag;
    };
    std::vector<Item> items;
    // The keys repeat as 0, 2, 4, 1, 3, so each appears at least seven times, and tag records the
    // starting position.
    for (int i = 0; i < 37; ++i) items.push_back({(i * 7) % 5, i});
    LumSort::stableSort(items, [](const Item& a, const Item& b) { return a.key < b.key; });
    for (size_t i = 1; i < items.size(); ++i) {
        ASSERT_LE(items[i - 1].key, items[i].key);
        if (items[i - 1].key == items[i].key) {
            // Among equal keys the tags must still rise, which is what makes the sort stable.
            EXPECT_LT(items[i - 1].tag, items[i].tag);
        }
    }
    // A comparison that answers at random must not take the sort outside the array.
    unsigned state = 1;
    // The comparison ignores its arguments and returns one bit of a number generator with a fixed
    // start, so each run gets the same answers. Standard library sorts have undefined behaviour
    // with such a comparison, as they require a consistent ordering.
    LumSort::stableSort(items, [&](const Item&, const Item&) { return ((state = state * 1103515245u + 12345u) >> 16) & 1; });
    EXPECT_EQ(items.size(), 37u);
    std::vector<int> tags;
    for (const Item& it : items) tags.push_back(it.tag);
    // The order no longer means anything, so sorting the tags and matching them to 0 to 36 shows
    // that no item was lost or duplicated.
    std::sort(tags.begin(), tags.end());
    for (int i = 0; i < 37; ++i) EXPECT_EQ(tags[size_t(i)], i);
}

namespace {

// Adds nothing to the harness; it only gives the engine test a suite name of its own.
class DestroyInUse : public lumen::test::EngineHarness {};

// While script code runs, what the next frame reads (the game's cameras, the running state and
// its open sub-state) is not destroyed by any path that takes an object; each refusal names
// the object's destroy, and the frames go on. Before, the next frame read the destroyed camera.
TEST_F(DestroyInUse, EngineObjectsAreRefusedToScriptsByEveryPath) {
    namespace Reflect = runtime::Reflect;
    using lumen::LumCamera;
    using lumen::LumG;
    start(&lumen::LumState::staticClass());
    auto extra = runtime::make<LumCamera>(0, 0, 100, 100);
    LumG::cameras->add(extra.get(), false);
    Ref<lumen::LumSubState> sub = runtime::make<lumen::LumSubState>();
    current()->openSubState(sub.get());
    // The sub-state has to be in place before the paths are tried, so a frame runs first and the
    // assert stops the test if it is not open.
    frame(17);
    ASSERT_EQ(current()->subState, sub);

    const Dynamic util = Dynamic::classValue(runtime::Type::resolveClass("lumen.util.LumDestroyUtil"));
    const Dynamic u = Dynamic::classValue(runtime::Type::resolveClass("lumen.addons.ui.U"));
    const auto byName = [](const Dynamic& on, const char* method, std::vector<Dynamic> args) {
        // Args is built from a pointer and a size, so the vector must outlive the call; taking it
        // by value ensures that.
        Reflect::callMethod(on, method, runtime::Args(args.data(), args.size()));
    };
    const struct {
        const char* path;
        std::function<void(const Dynamic&)> call;
    } paths[] = {
        {"LumDestroyUtil.destroy", [&](const Dynamic& o) { byName(util, "destroy", {o}); }},
        {"LumDestroyUtil.destroyArray", [&](const Dynamic& o) { byName(util, "destroyArray", {Dynamic::array({o})}); }},
        {"U.destroyThing", [&](const Dynamic& o) { byName(u, "destroyThing", {o}); }},
        {"LumPool.put",
         [&](const Dynamic& o) {
             // The pool is created for the object's own class, so the put under test is given an
             // object of the type it holds.
             const Dynamic of[] = {Dynamic::classValue(o.object()->classInfo())};
             const Dynamic pool = runtime::Type::createInstance(runtime::Type::resolveClass("lumen.util.LumPool"), of);
             byName(pool, "put", {o});
         }},
        {"its own destroy", [&](const Dynamic& o) { byName(o, "destroy", {}); }},
    };
    const struct {
        const char* what;
        runtime::Object* object;
        const char* refusal;
    } objects[] = {
        {"LumG.camera", LumG::camera.get(), "lumen.LumCamera.destroy: the game still draws with this camera"},
        {"a camera of LumG.cameras", extra.get(), "lumen.LumCamera.destroy: the game still draws with this camera"},
        {"the running state", current(), "lumen.LumState.destroy: the screen is running"},
        {"its open sub-state", sub.get(), "lumen.LumSubState.destroy: the screen is running"},
    };
    // Five paths by four objects make twenty attempts. The same objects are reused throughout, so
    // a single destroy that got through would also show in later rounds.
    for (const auto& p : paths) {
        for (const auto& o : objects) {
            SCOPED_TRACE(std::string(p.path) + " on " + o.what);
            std::string error;
            {
                // The script scope closes before the checks below, so only the attempt itself
                // counts as script code.
                const runtime::ScriptRun script;
                try {
                    p.call(Dynamic::instance(o.object));
                } catch (const runtime::Exception& e) {
                    error = e.what();
                }
            }
            // Only the start of the message is compared, so text after the refusal is allowed. If
            // nothing was thrown, error stays empty and the check fails.
            EXPECT_EQ(error.rfind(o.refusal, 0), 0u) << error;
            EXPECT_TRUE(static_cast<lumen::LumBasic*>(o.object)->exists);
        }
    }
    // Several frames run after the refusals, because a damaged camera or state would only be
    // touched when the engine next updates and draws.
    for (int i = 0; i < 3; ++i) frame(17);
    EXPECT_TRUE(LumG::camera->exists);
    EXPECT_EQ(current()->subState, sub);

    // A script's own camera goes, and so do the game's once it let go of them.
    const runtime::ScriptRun script;
    // This camera was never added to LumG::cameras, so no frame depends on it and the script may
    // destroy it.
    auto own = runtime::make<LumCamera>();
    byName(util, "destroy", {Dynamic::instance(own.get())});
    EXPECT_FALSE(own->exists);
    LumG::cameras->remove(extra.get(), true);
    EXPECT_FALSE(extra->exists);
    LumG::cameras->reset();  // destroys the old default camera
    EXPECT_TRUE(LumG::camera->exists);
    frame(17);
}

}  // namespace
