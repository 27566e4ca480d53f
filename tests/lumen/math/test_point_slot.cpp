// A point field held as plain values: the object is made only when asked for, then is the
// storage; a null field remembers its own object for restore().

#include <gtest/gtest.h>

#include <bit>
#include <cmath>
#include <cstdint>
#include <limits>
#include <string>
#include <utility>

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

// Every value written into the plain numbers reads back as written, a NaN at least as a NaN: no
// bit pattern is ever mistaken for an object, nor for a null field.
TEST(LumPointSlot, AnyValueReadsBackAndNoneIsTakenForAnObject) {
    static_assert(sizeof(LumPointSlot) == 2 * sizeof(double));
    struct Value {
        const char* name;
        uint64_t bits;
        bool exact;  // read back bit for bit through the plain numbers (else only as a NaN)
    };
    const Value values[] = {
        {"canonical NaN", 0x7FF8'0000'0000'0000, true},
        {"default negative NaN", 0xFFF8'0000'0000'0000, true},
        {"signalling NaN", 0x7FF0'0000'0000'0001, true},
        {"negative NaN below the crafted ones", 0xFFFE'FFFF'FFFF'FFFF, true},
        {"crafted NaN, all ones", 0xFFFF'FFFF'FFFF'FFFF, false},
        {"crafted NaN, zero payload", 0xFFFF'0000'0000'0000, false},
        {"crafted NaN, null tag", 0xFFFF'0000'0000'0001, false},
        {"crafted NaN, given tag", 0xFFFF'0000'0000'0002, false},
        {"crafted NaN, an address", 0xFFFF'7F12'3456'7890, false},
        {"+infinity", std::bit_cast<uint64_t>(std::numeric_limits<double>::infinity()), true},
        {"-infinity", std::bit_cast<uint64_t>(-std::numeric_limits<double>::infinity()), true},
        {"-0.0", std::bit_cast<uint64_t>(-0.0), true},
        {"smallest subnormal", 1, true},
        {"lowest", std::bit_cast<uint64_t>(std::numeric_limits<double>::lowest()), true},
    };
    const auto bitsOf = [](double v) { return std::bit_cast<uint64_t>(v); };
    // The ways a value gets into the plain numbers.
    using Write = void (*)(LumPointSlot&, double);
    const std::pair<const char*, Write> writes[] = {
        {"setX/setY", [](LumPointSlot& s, double v) { s.setX(v), s.setY(v); }},
        {"set", [](LumPointSlot& s, double v) { s.set(v, v); }},
        {"copyFrom a point", [](LumPointSlot& s, double v) { s.copyFrom(LumPoint(v, v)); }},
        {"copyFrom a field", [](LumPointSlot& s, double v) { s.copyFrom(LumPointSlot(v, v)); }},
        {"restore after null", [](LumPointSlot& s, double v) { s = nullptr, s.restore(v, v); }},
        {"restore after a given point",
         [](LumPointSlot& s, double v) { s = Ref<LumPoint>(LumPoint::_new(1, 1)), s.restore(v, v); }},
    };
    for (const Value& c : values) {
        const double v = std::bit_cast<double>(c.bits);
        const auto readsBack = [&](double got, bool exact) {
            return exact ? bitsOf(got) == c.bits : std::isnan(got);
        };
        const auto checkPlain = [&](const LumPointSlot& s, const std::string& how) {
            EXPECT_FALSE(s.hasObject()) << how;
            EXPECT_TRUE(s) << how;
            EXPECT_FALSE(s == nullptr) << how;
            EXPECT_TRUE(s.plainPoint()) << how;
            EXPECT_TRUE(readsBack(s.x(), c.exact)) << how;
            EXPECT_EQ(bitsOf(s.y()), c.bits) << how;
        };
        {
            const LumPointSlot made(v, v);
            checkPlain(made, std::string(c.name) + ", constructed");
        }
        for (const auto& [way, write] : writes) {
            const std::string how = std::string(c.name) + ", " + way;
            LumPointSlot s(3, 4);
            write(s, v);
            checkPlain(s, how);
            // The object made on demand takes the values as they read.
            Ref<LumPoint> own = s;
            ASSERT_TRUE(s.hasObject()) << how;
            EXPECT_TRUE(readsBack(own->x, c.exact)) << how;
            EXPECT_EQ(bitsOf(own->y), c.bits) << how;
            EXPECT_EQ(own->refCount(), 2) << how;
            // Once the object is the storage, every pattern passes through unchanged.
            s.set(v, v);
            EXPECT_EQ(bitsOf(own->x), c.bits) << how;
            EXPECT_EQ(bitsOf(s.x()), c.bits) << how;
            // Nulled and restored, its own object comes back holding the values.
            s = nullptr;
            EXPECT_FALSE(s) << how;
            EXPECT_THROW(s.x(), runtime::Exception) << how;
            s.restore(v, 1);
            EXPECT_EQ(s.get(), own.get()) << how;
            EXPECT_EQ(bitsOf(s.x()), c.bits) << how;
            // A given point is read and written as it is.
            Ref<LumPoint> given = LumPoint::_new(0, 0);
            s = given;
            EXPECT_EQ(own->refCount(), 1) << how;
            s.setX(v);
            EXPECT_EQ(bitsOf(given->x), c.bits) << how;
            EXPECT_TRUE(s == given) << how;
            // Let go on restore, the plain numbers take over again.
            s.restore(v, v);
            EXPECT_EQ(given->refCount(), 1) << how;
            checkPlain(s, how + ", restored");
        }
    }
}
