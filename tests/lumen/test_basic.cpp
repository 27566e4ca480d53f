/*
 * Checks the base object's identity, flags and camera choice, then that the same members behave
 * alike when reached by name. The camera tests hinge on one distinction: an object without a list
 * of its own reads the shared default list, while an own list counts even when it is empty. A
 * fixture swaps that static default for a private list and puts it back, so the tests can change
 * it freely. The last test walks a table of class paths through the registry.
 */
#include <gtest/gtest.h>

#include <memory>
#include <string>

#include "lumen/LumBasic.hpp"
#include "lumen/LumCamera.hpp"
#include "runtime/ClassInfo.hpp"
#include "runtime/Exception.hpp"
#include "runtime/Reflect.hpp"

using lumen::LumBasic;
using lumen::LumCamera;
using lumen::LumCameraList;
using runtime::Dynamic;
using runtime::Ref;
namespace Reflect = runtime::Reflect;

namespace {

// Counts the flag writes that go through the setters.
struct CountingBasic : LumBasic {
    // Shared by the three overriding setters, so a test can tell a write through a setter from a
    // write to the stored flag. Each override still calls the base, or the flag would never
    // change.
    int setterCalls = 0;
    bool set_visible(bool v) override {
        ++setterCalls;
        return LumBasic::set_visible(v);
    }
    bool set_alive(bool v) override {
        ++setterCalls;
        return LumBasic::set_alive(v);
    }
    bool set_exists(bool v) override {
        ++setterCalls;
        return LumBasic::set_exists(v);
    }
};

// Two default cameras in a default list of our own, put back afterwards.
struct BasicFixture : testing::Test {
    // Taken when the fixture is constructed, before SetUp replaces the static list. TearDown puts
    // this same pointer back, so lists pushed to or cleared by a test do not leak into the next
    // one.
    lumen::LumCameraListRef saved = LumCamera::_defaultCameras;
    Ref<LumCamera> first = runtime::make<LumCamera>(0, 0, 100, 100);
    Ref<LumCamera> second = runtime::make<LumCamera>(0, 0, 100, 100);
    void SetUp() override { LumCamera::_defaultCameras = std::make_shared<LumCameraList>(LumCameraList{first}); }
    void TearDown() override { LumCamera::_defaultCameras = saved; }
};

}  // namespace

TEST(Basic, IdentitiesCountUpInConstructionOrder) {
    // The counter is static and other tests also make objects, so the test reads its start value
    // instead of assuming zero. With a start of 7 the three objects get 7, 8 and 9, and the
    // counter ends at 10.
    const int32_t next = LumBasic::idEnumerator;
    auto a = runtime::make<LumBasic>(), b = runtime::make<LumBasic>(), c = runtime::make<LumBasic>();
    EXPECT_EQ(a->ID, next);
    EXPECT_EQ(b->ID, next + 1);
    EXPECT_EQ(c->ID, next + 2);
    Dynamic cls = Dynamic::classValue(runtime::Type::resolveClass("lumen.LumBasic"));
    EXPECT_EQ(Reflect::field(cls, "idEnumerator").toInt(), next + 3);
    EXPECT_EQ(a->lumenType, 0);
}

TEST(Basic, KillAndReviveKeepActiveAndVisible) {
    auto o = runtime::make<LumBasic>();
    // Active is switched off first so that a kill or revive that touched it would show. Kill
    // clears alive and exists, revive sets both again, and active stays false throughout.
    o->set_active(false);
    o->kill();
    EXPECT_FALSE(o->alive);
    EXPECT_FALSE(o->exists);
    EXPECT_FALSE(o->active);
    EXPECT_TRUE(o->visible);
    EXPECT_EQ(o->toString(), "(active: false | visible: true | alive: false | exists: false)");
    o->revive();
    EXPECT_TRUE(o->alive);
    EXPECT_TRUE(o->exists);
    EXPECT_FALSE(o->active);
    EXPECT_EQ(runtime::make<LumBasic>()->toString(), "(active: true | visible: true | alive: true | exists: true)");
}

TEST_F(BasicFixture, WithoutItsOwnListAnObjectUsesTheDefaultListItself) {
    auto o = runtime::make<LumBasic>();
    // Compares the shared pointers, not their contents: the object must hand out the default list
    // itself. A copy would miss the camera pushed next, and the size would stay 1 instead of 2.
    EXPECT_EQ(o->get_cameras(), LumCamera::_defaultCameras);
    LumCamera::_defaultCameras->push_back(second);  // a default target added later is seen at once
    EXPECT_EQ(o->get_cameras()->size(), 2u);
    EXPECT_EQ(o->get_camera(), first.get());

    LumCamera::_defaultCameras->clear();
    EXPECT_EQ(o->get_camera(), nullptr);
}

TEST_F(BasicFixture, AnEmptyOwnListDrawsNowhereButCameraStillNamesTheDefault) {
    auto o = runtime::make<LumBasic>();
    // An empty list is not the same as no list. Drawing follows get_cameras and finds nothing,
    // while get_camera has no first entry to return and falls back to the default list's first
    // camera.
    o->set_cameras(std::make_shared<LumCameraList>());
    EXPECT_TRUE(o->get_cameras()->empty());
    EXPECT_EQ(o->get_camera(), first.get());
}

TEST_F(BasicFixture, SetCameraOverwritesOnlyTheFirstEntry) {
    auto c = runtime::make<LumCamera>(0, 0, 10, 10);
    auto withList = runtime::make<LumBasic>();
    withList->set_cameras(std::make_shared<LumCameraList>(LumCameraList{first, second}));
    withList->set_camera(c.get());
    // With a list of {first, second}, only entry 0 changes and second keeps its place. The
    // comparison is by content, since the list object is the one the test handed in.
    EXPECT_EQ(*withList->get_cameras(), (LumCameraList{c, second}));

    auto without = runtime::make<LumBasic>();
    EXPECT_EQ(without->set_camera(c.get()), c.get());
    EXPECT_EQ(*without->get_cameras(), (LumCameraList{c}));
    // An object that had no list gets a new one holding just the camera. Writing into the list it
    // was reading would have changed the default for every object that shares it.
    EXPECT_NE(without->get_cameras(), LumCamera::_defaultCameras);

    auto empty = runtime::make<LumBasic>();
    empty->set_cameras(std::make_shared<LumCameraList>());
    empty->set_camera(c.get());
    EXPECT_EQ(*empty->get_cameras(), (LumCameraList{c}));
}

TEST_F(BasicFixture, DestroyDropsTheOwnListAndLeavesAliveAlone) {
    auto o = runtime::make<LumBasic>();
    o->set_camera(second.get());
    o->destroy();
    EXPECT_FALSE(o->exists);
    // Destroy clears exists but not alive, unlike kill, which clears both. Dropping the own list
    // sends the object back to the default cameras.
    EXPECT_TRUE(o->alive);
    EXPECT_EQ(o->get_cameras(), LumCamera::_defaultCameras);
}

TEST_F(BasicFixture, AClearedOwnListFallsBackToTheDefaultAndCanBeMadeAgain) {
    auto o = runtime::make<LumBasic>();
    auto given = std::make_shared<LumCameraList>(LumCameraList{second});
    o->set_cameras(given);
    // This is a reference to the object's slot, not a copy of the pointer, so it follows each
    // later set_cameras. It has to remain readable when the slot is emptied, which the null
    // comparison below relies on.
    const lumen::LumCameraListRef& drawing = o->get_cameras();  // held the way a draw loop holds it
    ASSERT_EQ(drawing, given);
    o->set_cameras(nullptr);
    EXPECT_EQ(drawing, nullptr);  // still readable: it sees the change
    EXPECT_EQ(o->_cameras, nullptr);
    EXPECT_EQ(o->get_cameras(), LumCamera::_defaultCameras);
    EXPECT_EQ(o->get_camera(), first.get());
    EXPECT_EQ(Reflect::field(Dynamic(o), "_cameras").isNull(), true);

    o->set_camera(second.get());  // a list of its own again, not the one it was given before
    EXPECT_EQ(*o->get_cameras(), (LumCameraList{second}));
    // After clearing, set_camera must build a fresh list. Reusing the one given earlier would
    // write into a list the caller still holds.
    EXPECT_NE(o->get_cameras(), given);
    o->set_cameras(given);
    EXPECT_EQ(drawing, given);
}

TEST(CameraListSlot, CopiesShareTheListButNotTheSlot) {
    lumen::LumCameraListSlot a;
    EXPECT_FALSE(a);
    EXPECT_EQ(a.ref(), nullptr);
    EXPECT_EQ(a.get(), nullptr);
    auto empty = std::make_shared<LumCameraList>();
    a = empty;
    EXPECT_TRUE(a);  // an empty list of its own draws nowhere: it is not the default
    lumen::LumCameraListSlot b(a);
    EXPECT_EQ(b, empty);
    // Emptying one slot must not reach the slot it was copied from, although both pointed at the
    // same list.
    b = nullptr;
    EXPECT_EQ(a, empty);
    EXPECT_FALSE(b);
    lumen::LumCameraListSlot c;
    c = a;
    EXPECT_EQ(c.get(), empty.get());
    // The three owners are the local pointer, a and c. Slot b gave up its share when it was set to
    // null, so a leaked or missing reference would change this count.
    EXPECT_EQ(empty.use_count(), 3);
}

TEST_F(BasicFixture, ByNameAccessHasTheSideEffectsOfCode) {
    auto counting = runtime::make<CountingBasic>();
    Dynamic o(counting);
    // CountingBasic registers no class of its own, so by-name access finds the members of
    // LumBasic. The calls below still reach the overrides, because the setters are virtual.
    ASSERT_EQ(o.object()->classInfo(), runtime::Type::resolveClass("lumen.LumBasic"));

    Reflect::setProperty(o, "visible", false);  // through the setter
    EXPECT_EQ(counting->setterCalls, 1);
    Reflect::setField(o, "visible", true);  // the stored flag only
    EXPECT_EQ(counting->setterCalls, 1);
    EXPECT_TRUE(counting->visible);

    Reflect::callMethod(o, "kill", {});
    // One write came from setProperty, and kill adds two, for alive and exists: 1 + 2 = 3. The
    // setField in between added none.
    EXPECT_EQ(counting->setterCalls, 3);
    EXPECT_FALSE(Reflect::getProperty(o, "alive").toBool());
    Reflect::callMethod(o, "revive", {});
    EXPECT_TRUE(counting->alive && counting->exists);

    // The camera list by name: a script array in, the same cameras out.
    Reflect::setProperty(o, "cameras", Dynamic::array({Dynamic(second)}));
    ASSERT_TRUE(counting->_cameras);
    EXPECT_EQ(*counting->_cameras, (LumCameraList{second}));
    Dynamic cams = Reflect::getProperty(o, "cameras");
    ASSERT_TRUE(cams.isArray());
    EXPECT_EQ(cams.arr().get(0).object(), second.get());
    EXPECT_EQ(Reflect::getProperty(o, "camera").object(), second.get());
    // A null value clears the own list, so the camera read by name is the default's first again.
    Reflect::setProperty(o, "cameras", Dynamic());
    EXPECT_EQ(Reflect::getProperty(o, "camera").object(), first.get());

    Reflect::setProperty(o, "camera", Dynamic(second));
    EXPECT_EQ(counting->get_camera(), second.get());
    Reflect::setField(o, "_cameras", Dynamic());
    EXPECT_EQ(counting->_cameras, nullptr);
    EXPECT_EQ(Reflect::callMethod(o, "toString", {}).toString(),
              "(active: true | visible: true | alive: true | exists: true)");
    EXPECT_THROW(Reflect::setField(o, "nonsense", 1), runtime::Exception);
}

TEST(Basic, CreatedByName) {
    Dynamic o = runtime::Type::createInstance(runtime::Type::resolveClass("lumen.LumBasic"), {});
    ASSERT_NE(o.as<LumBasic>(), nullptr);
    EXPECT_TRUE(Reflect::field(o, "exists").toBool());
    EXPECT_EQ(Reflect::field(o, "lumenType").toInt(), 0);
}

TEST(Registry, EveryClassOfTheseObjectsHasItsPath) {
    struct Case {
        const char* path;
        const char* super;
        bool constructible;
    } cases[] = {
        {"lumen.LumBasic", nullptr, true},
        {"lumen.LumObject", "lumen.LumBasic", true},
        {"lumen.LumCamera", "lumen.LumBasic", true},
        {"lumen.group.LumTypedGroup", "lumen.LumBasic", true},
        {"lumen.group.LumTypedGroupIterator", nullptr, true},
        {"lumen.path.LumPath", nullptr, true},
        {"lumen.util.ILumSignal", nullptr, false},
        {"lumen.util.LumBaseSignal", "lumen.util.ILumSignal", false},
        {"lumen.util.LumSignal0", "lumen.util.LumBaseSignal", true},
        {"lumen.util.LumSignal4", "lumen.util.LumBaseSignal", true},
        {"lumen.util.LumSignalHandler", nullptr, false},
        {"lumen.util.LumDestroyUtil", nullptr, false},
        {"lumen.util.LumSort", nullptr, false},
        {"lumen.util.ILumDestroyable", nullptr, false},
        {"lumen.util.ILumPooled", "lumen.util.ILumDestroyable", false},
    };
    // The superclass is compared by pointer, so a class must link to the very entry the registry
    // resolves for that path. A null in the table demands that no superclass is reported. The
    // lookup is an ASSERT because the following lines dereference its result.
    for (const Case& c : cases) {
        const runtime::ClassInfo* cls = runtime::Type::resolveClass(c.path);
        ASSERT_NE(cls, nullptr) << c.path;
        EXPECT_EQ(cls->name(), c.path);
        EXPECT_EQ(cls->superClass(), c.super ? runtime::Type::resolveClass(c.super) : nullptr) << c.path;
        EXPECT_EQ(cls->canConstruct(), c.constructible) << c.path;
    }
}
