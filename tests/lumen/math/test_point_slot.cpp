// A point field held as plain values: the object is made only when asked for, then is the
// storage; a null field remembers its own object for restore().

#include <gtest/gtest.h>

#include "lumen/math/LumPointSlot.hpp"
#include "runtime/Exception.hpp"

using lumen::LumPoint;
using lumen::LumPointSlot;
using runtime::Ref;

TEST(LumPointSlot, TheValuesMoveIntoTheObjectMadeOnDemand) {
    LumPointSlot slot(1, 2);
    slot.setY(3);
    EXPECT_FALSE(slot.hasObject());
    Ref<LumPoint> p = slot;
    ASSERT_TRUE(slot.hasObject());
    EXPECT_DOUBLE_EQ(p->x, 1);
    EXPECT_DOUBLE_EQ(p->y, 3);
    EXPECT_EQ(slot.get(), p.get());  // made once
    slot.set(4, 5);
    EXPECT_DOUBLE_EQ(p->x, 4);
    p->set_y(6);
    EXPECT_DOUBLE_EQ(slot.y(), 6);
    const runtime::Dynamic d = slot;
    EXPECT_EQ(d.as<LumPoint>(), p.get());
    EXPECT_EQ(runtime::ConvOf<LumPointSlot>::to(slot).as<LumPoint>(), p.get());
}

TEST(LumPointSlot, NullAndRestore) {
    struct Case {
        const char* name;
        bool madeOwn;  // the own object was asked for before the field went null
    };
    for (const Case c : {Case{"plain", false}, Case{"with its own object", true}}) {
        LumPointSlot slot(1, 1);
        Ref<LumPoint> own = c.madeOwn ? Ref<LumPoint>(slot) : nullptr;
        slot = nullptr;
        EXPECT_FALSE(slot) << c.name;
        EXPECT_TRUE(slot == nullptr) << c.name;
        EXPECT_EQ(slot.get(), nullptr) << c.name;
        EXPECT_FALSE(slot.hasObject()) << c.name;
        EXPECT_THROW(slot.x(), runtime::Exception) << c.name;
        EXPECT_THROW(slot.set(0, 0), runtime::Exception) << c.name;
        slot.restore(7, 8);
        EXPECT_TRUE(slot) << c.name;
        EXPECT_DOUBLE_EQ(slot.x(), 7) << c.name;
        EXPECT_EQ(slot.hasObject(), c.madeOwn) << c.name;
        if (own) {
            EXPECT_EQ(slot.get(), own.get()) << c.name;
            EXPECT_DOUBLE_EQ(own->y, 8) << c.name;
        }
        if (!own) continue;
        // Given its own object back while null, the field takes it as its own again.
        slot = nullptr;
        slot = own;
        slot.restore(9, 9);
        EXPECT_DOUBLE_EQ(own->x, 9) << c.name;
    }
}

TEST(LumPointSlot, AGivenPointIsCountedAndLetGoOnRestore) {
    LumPointSlot slot;
    Ref<LumPoint> own = slot;
    Ref<LumPoint> given = LumPoint::_new(2, 3);
    slot = given;
    EXPECT_EQ(given->refCount(), 2);
    EXPECT_EQ(own->refCount(), 1);  // let go: the holder alone keeps it
    EXPECT_DOUBLE_EQ(slot.y(), 3);
    EXPECT_TRUE(slot == given);
    EXPECT_FALSE(slot == own);
    slot.restore(4, 4);
    EXPECT_EQ(given->refCount(), 1);
    EXPECT_DOUBLE_EQ(given->x, 2);
    EXPECT_FALSE(slot.hasObject());
    EXPECT_DOUBLE_EQ(slot.x(), 4);
}
