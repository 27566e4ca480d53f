// The points and the colour transform a sprite carries. Its points are plain values with an
// object made on demand: whoever holds one writes through it and may keep it past the sprite,
// a field may be pointed at any other point and back, and a field's own point never goes into
// a pool. The colour transform is made on demand too and held the same way.

#include <gtest/gtest.h>

#include <string>

#include "iscript/Interp.hpp"
#include "iscript/Parser.hpp"
#include "lumen/LumSprite.hpp"
#include "lumen/math/LumCallbackPoint.hpp"
#include "lumen/math/LumPoint.hpp"
#include "lumen/util/LumDestroyUtil.hpp"
#include "platform/ColorTransform.hpp"
#include "runtime/GameFolders.hpp"
#include "runtime/Reflect.hpp"

using lumen::LumPoint;
using lumen::LumSprite;
using runtime::Dynamic;
using lumen::LumPointSlot;
using runtime::Ref;

namespace {

// Counts its own destructions, so a test sees when the sprite really goes.
struct CountedSprite : LumSprite {
    using LumSprite::LumSprite;
    static inline int destroyed = 0;
    ~CountedSprite() override { ++destroyed; }
};

struct PointField {
    const char* name;
    LumPointSlot& (*field)(LumSprite&);
};
#define POINT_FIELD(name, access) {#name, [](LumSprite& s) -> LumPointSlot& { return s.access; }}
const PointField kPointFields[] = {
    POINT_FIELD(scrollFactor, scrollFactor), POINT_FIELD(velocity, velocity),
    POINT_FIELD(acceleration, acceleration()), POINT_FIELD(drag, drag()),
    POINT_FIELD(maxVelocity, maxVelocity()), POINT_FIELD(last, last),
    POINT_FIELD(origin, origin),             POINT_FIELD(offset, offset),
    POINT_FIELD(scale, scale),
};
#undef POINT_FIELD

class SpritePartsTest : public ::testing::Test {
protected:
    void SetUp() override { CountedSprite::destroyed = 0; }
};

std::string run(iscript::Interp& in, const std::string& src) {
    iscript::Parser p;
    return in.execute(p.parseString(src)).toString();
}

}  // namespace

TEST_F(SpritePartsTest, AHeldPointWritesThroughAndOutlivesTheSprite) {
    for (const PointField& f : kPointFields) {
        Ref<CountedSprite> sprite = runtime::make<CountedSprite>();
        const LumPointSlot& field = f.field(*sprite);
        EXPECT_FALSE(field.hasObject()) << f.name;
        const double x0 = field.x(), y0 = field.y();
        Ref<LumPoint> held = field;
        // Made on demand with the values it had, and counted on its own.
        EXPECT_TRUE(field.hasObject()) << f.name;
        EXPECT_DOUBLE_EQ(held->x, x0) << f.name;
        EXPECT_DOUBLE_EQ(held->y, y0) << f.name;
        EXPECT_EQ(sprite->refCount(), 1) << f.name;
        EXPECT_EQ(held->refCount(), 2) << f.name;
        held->set(7, 8);
        EXPECT_DOUBLE_EQ(field.x(), 7) << f.name;
        EXPECT_DOUBLE_EQ(field.y(), 8) << f.name;
        f.field(*sprite).set(9, 10);
        EXPECT_DOUBLE_EQ(held->x, 9) << f.name;
        EXPECT_DOUBLE_EQ(held->y, 10) << f.name;
        sprite = nullptr;
        EXPECT_EQ(CountedSprite::destroyed, 1) << f.name;
        EXPECT_EQ(held->refCount(), 1) << f.name;
        held->set_x(11);  // an ordinary point now
        EXPECT_DOUBLE_EQ(held->x, 11) << f.name;
        CountedSprite::destroyed = 0;
    }
    Ref<CountedSprite> sprite = runtime::make<CountedSprite>();
    EXPECT_FALSE(sprite->colorTransform.hasObject());
    Ref<platform::ColorTransform> colors = sprite->colorTransform;
    EXPECT_TRUE(sprite->colorTransform.hasObject());
    EXPECT_EQ(sprite->refCount(), 1);
    sprite->set_color(0x808080);
    EXPECT_NEAR(colors->redMultiplier, 128 / 255.0, 1e-9);
    sprite = nullptr;
    EXPECT_EQ(CountedSprite::destroyed, 1);
    EXPECT_EQ(colors->refCount(), 1);
    EXPECT_NEAR(colors->greenMultiplier, 128 / 255.0, 1e-9);
}

// Read by name, the field makes the sprite's own transform from its tint; a holder writes
// through it, another transform or null may take its place, and the sprite's colour code then
// works on what the field holds, as it did on the one inside the sprite.
TEST_F(SpritePartsTest, TheColourTransformFieldByName) {
    using platform::ColorTransform;
    auto sprite = runtime::make<CountedSprite>();
    const Dynamic d(sprite);
    sprite->set_color(0x00FF00);
    sprite->set_alpha(0.5);
    EXPECT_FALSE(sprite->colorTransform.hasObject());

    Ref<ColorTransform> own(runtime::Reflect::field(d, "colorTransform").as<ColorTransform>());
    ASSERT_TRUE(own);
    EXPECT_EQ(runtime::Reflect::field(d, "colorTransform").as<ColorTransform>(), own.get());
    EXPECT_EQ(own->redMultiplier, 0);
    EXPECT_EQ(own->greenMultiplier, 1);
    EXPECT_EQ(own->alphaMultiplier, 0.5);
    EXPECT_EQ(own->redOffset, 0);
    own->redOffset = 40;  // a holder writes through
    EXPECT_EQ(sprite->colorTransform->redOffset, 40);
    sprite->set_alpha(0.25);  // and sees the sprite's writes
    EXPECT_EQ(own->alphaMultiplier, 0.25);
    EXPECT_EQ(own->redOffset, 40);

    auto other = runtime::make<ColorTransform>(1, 1, 1, 1, 0, 0, 9, 0);
    runtime::Reflect::setField(d, "colorTransform", Dynamic(other));
    EXPECT_EQ(sprite->colorTransform, other.get());
    EXPECT_EQ(other->refCount(), 2);
    sprite->set_color(0xFF0000);
    EXPECT_EQ(other->greenMultiplier, 0);
    EXPECT_EQ(other->blueOffset, 9);
    EXPECT_EQ(own->greenMultiplier, 1);  // left as it was

    runtime::Reflect::setField(d, "colorTransform", Dynamic());
    EXPECT_TRUE(runtime::Reflect::field(d, "colorTransform").isNull());
    EXPECT_EQ(sprite->colorTransform, nullptr);
    EXPECT_EQ(other->refCount(), 1);
    // A colour change takes the own transform back, offsets cleared.
    sprite->set_color(0x0000FF);
    EXPECT_EQ(sprite->colorTransform, own.get());
    EXPECT_EQ(own->blueMultiplier, 1);
    EXPECT_EQ(own->greenMultiplier, 0);
    EXPECT_EQ(own->alphaMultiplier, 0.25);
    EXPECT_EQ(own->redOffset, 0);

    // Set to null before any object was made, the field goes back to plain values.
    auto fresh = runtime::make<CountedSprite>();
    fresh->colorTransform = nullptr;
    EXPECT_FALSE(fresh->colorTransform);
    EXPECT_TRUE(runtime::Reflect::field(Dynamic(fresh), "colorTransform").isNull());
    fresh->set_alpha(0.5);
    EXPECT_TRUE(fresh->colorTransform);
    EXPECT_FALSE(fresh->colorTransform.hasObject());
    EXPECT_EQ(fresh->colorTransform->alphaMultiplier, 0.5);
}

TEST_F(SpritePartsTest, AScriptWritesThroughTheColourTransform) {
    iscript::Interp in;
    auto sprite = runtime::make<CountedSprite>();
    in.variables.smap().items.insert_or_assign("sprite", Dynamic(sprite));
    EXPECT_EQ(run(in, "sprite.color = 0x808080; t = sprite.colorTransform; t.redOffset = 30; "
                      "sprite.colorTransform.redOffset"),
              "30");
    EXPECT_EQ(sprite->colorTransform->redOffset, 30);
    EXPECT_EQ(run(in, "sprite.alpha = 0.5; t.alphaMultiplier"), "0.5");
    EXPECT_EQ(run(in, "sprite.colorTransform = null; sprite.colorTransform == null"), "true");
    EXPECT_EQ(run(in, "sprite.setColorTransform(1, 1, 1, 1, 0, 64); sprite.colorTransform == t"), "true");
    EXPECT_EQ(sprite->colorTransform->greenOffset, 64);
}

TEST_F(SpritePartsTest, AFieldTakesAnotherPointAndItsOwnBack) {
    auto sprite = runtime::make<CountedSprite>();
    sprite->makeGraphic(10, 20);
    Ref<LumPoint> own = sprite->scale;
    Ref<LumPoint> other = LumPoint::_new(3, 4);
    sprite->scale = other;
    EXPECT_EQ(sprite->scale.get(), other.get());
    EXPECT_EQ(other->refCount(), 2);
    EXPECT_EQ(sprite->refCount(), 1);
    sprite->updateHitbox();  // the sprite's own code reads the point it now holds
    EXPECT_DOUBLE_EQ(sprite->width, 30);
    EXPECT_DOUBLE_EQ(sprite->height, 80);
    sprite->scale.set(5, 6);
    EXPECT_DOUBLE_EQ(other->x, 5);
    sprite->scale = own;
    EXPECT_EQ(other->refCount(), 1);
    EXPECT_EQ(sprite->refCount(), 1);
    EXPECT_DOUBLE_EQ(sprite->scale.x(), 1);  // the own point kept its values meanwhile
    // Two fields may share one point.
    sprite->origin = sprite->scale;
    EXPECT_EQ(sprite->origin.get(), own.get());
    sprite->origin.setX(2);
    EXPECT_DOUBLE_EQ(sprite->scale.x(), 2);
    sprite->scale = nullptr;
    EXPECT_FALSE(sprite->scale);
    EXPECT_TRUE(sprite->scale == nullptr);
    EXPECT_EQ(sprite->scale.get(), nullptr);
    EXPECT_THROW(sprite->scale.x(), runtime::Exception);
    sprite = nullptr;
    EXPECT_EQ(CountedSprite::destroyed, 1);
}

TEST_F(SpritePartsTest, APointOfOneSpriteInAnotherLeavesTheFirstFree) {
    auto first = runtime::make<CountedSprite>();
    auto second = runtime::make<CountedSprite>();
    second->scrollFactor = first->scrollFactor;
    EXPECT_EQ(first->refCount(), 1);
    first->scrollFactor.set(0.5, 0.25);
    EXPECT_DOUBLE_EQ(second->scrollFactor.y(), 0.25);
    first = nullptr;
    EXPECT_EQ(CountedSprite::destroyed, 1);
    second->scrollFactor.setX(0.75);  // the shared point outlived its first owner
    EXPECT_DOUBLE_EQ(second->scrollFactor.x(), 0.75);
    second->scrollFactor = second->velocity;
    EXPECT_EQ(second->refCount(), 1);
    second = nullptr;
    EXPECT_EQ(CountedSprite::destroyed, 2);
}

TEST_F(SpritePartsTest, AFieldsOwnPointNeverGoesIntoThePool) {
    Ref<CountedSprite> sprite = runtime::make<CountedSprite>();
    Ref<LumPoint> held = sprite->offset;
    const int32_t pooled = LumPoint::poolSize();
    held->put();
    lumen::LumDestroyUtil::put(sprite->scale);
    LumPoint::pool()->put(sprite->origin.get());
    LumPoint::pool()->putUnsafe(sprite->last.get());
    EXPECT_EQ(LumPoint::poolSize(), pooled);
    // A point it was given goes back at destroy, as a pooled point does.
    Ref<LumPoint> given = LumPoint::get(1, 2);
    sprite->velocity = given;
    sprite->destroy();  // nulls the fields; its own points do not go back
    EXPECT_FALSE(held->_inPool);
    EXPECT_TRUE(given->_inPool);
    for (int32_t i = 0; i < LumPoint::poolSize(); ++i) EXPECT_FALSE(LumPoint::pool()->_pool[size_t(i)]->_slotOwned);
    for (const PointField& f : kPointFields) EXPECT_FALSE(f.field(*sprite)) << f.name;
    held->set(3, 4);  // still valid, and no longer the sprite's
    sprite = nullptr;
    EXPECT_EQ(CountedSprite::destroyed, 1);
    EXPECT_DOUBLE_EQ(held->x, 3);
}

TEST_F(SpritePartsTest, InitVarsResetsTheOwnPointsInPlace) {
    auto sprite = runtime::make<CountedSprite>();
    Ref<LumPoint> held = sprite->scale;
    Ref<LumPoint> given = LumPoint::_new(5, 5);
    held->set(2, 3);
    sprite->velocity = given;
    sprite->initVars();
    // A held own point is the field again, with the fresh values; a given one is let go.
    EXPECT_EQ(sprite->scale.get(), held.get());
    EXPECT_DOUBLE_EQ(held->x, 1);
    EXPECT_FALSE(sprite->velocity.hasObject());
    EXPECT_DOUBLE_EQ(sprite->velocity.x(), 0);
    EXPECT_EQ(given->refCount(), 1);
    EXPECT_DOUBLE_EQ(given->x, 5);
    // So does a field destroyed in between.
    sprite->destroy();
    sprite->initVars();
    EXPECT_EQ(sprite->scale.get(), held.get());
    EXPECT_DOUBLE_EQ(held->y, 1);
    // A copy of a field's point is an ordinary point.
    LumPoint copy(*sprite->scale);
    EXPECT_FALSE(copy._slotOwned);
    EXPECT_EQ(sprite->refCount(), 1);
}

// Set up again, a sprite draws with a neutral transform until its colour or alpha next change,
// whatever they are: its own transform when one was made, a given one let go.
TEST_F(SpritePartsTest, InitVarsLeavesTheColourTransformNeutral) {
    using platform::ColorTransform;
    struct Case {
        const char* what;
        void (*prepare)(LumSprite&);
        bool keepsObject;  // the transform drawn is the one held before
    };
    const Case cases[] = {
        {"plain", [](LumSprite&) {}, false},
        {"own_held", [](LumSprite& s) { s.colorTransform->redOffset = 20; }, true},
        {"given", [](LumSprite& s) { s.colorTransform = runtime::make<ColorTransform>(0, 0, 0, 1, 5); }, false},
        {"null", [](LumSprite& s) { s.colorTransform = nullptr; }, false},
    };
    for (const Case& k : cases) {
        auto sprite = runtime::make<CountedSprite>();
        sprite->set_color(0x336699);
        sprite->set_alpha(0.5);
        k.prepare(*sprite);
        const Ref<ColorTransform> before(sprite->colorTransform.hasObject() ? sprite->colorTransform.get() : nullptr);
        sprite->initVars();
        ColorTransform scratch;
        const ColorTransform* drawn = sprite->drawnColorTransform(scratch);
        ASSERT_NE(drawn, nullptr) << k.what;
        EXPECT_EQ(drawn->redMultiplier, 1) << k.what;
        EXPECT_EQ(drawn->alphaMultiplier, 1) << k.what;
        EXPECT_EQ(drawn->redOffset, 0) << k.what;
        EXPECT_EQ(uint32_t(sprite->color), 0x336699u) << k.what;
        EXPECT_EQ(drawn == before.get(), k.keepsObject) << k.what;
        sprite->set_alpha(0.25);  // the tint again
        EXPECT_NEAR(sprite->drawnColorTransform(scratch)->redMultiplier, 0x33 / 255.0, 1e-12) << k.what;
        EXPECT_EQ(sprite->drawnColorTransform(scratch)->alphaMultiplier, 0.25) << k.what;
    }
}

TEST_F(SpritePartsTest, AGivenPointSeesTheEnginesWrites) {
    auto sprite = runtime::make<CountedSprite>(10, 20);
    sprite->makeGraphic(8, 8);
    int writes = 0;
    auto counting = [&] {
        return Ref<LumPoint>(runtime::make<lumen::LumCallbackPoint>([&](LumPoint*) { ++writes; }));
    };
    Ref<LumPoint> velocity = counting(), last = counting(), scale = counting();
    velocity->set(0, 0);
    scale->set(1, 1);
    sprite->velocity = velocity;
    sprite->last = last;
    sprite->scale = scale;
    sprite->acceleration().set(10, 0);
    writes = 0;
    sprite->update(0.5);
    // The last position (x, y and the pair) and the velocity (twice per axis) go through the
    // setters.
    EXPECT_EQ(writes, 7);
    EXPECT_DOUBLE_EQ(velocity->x, 5);
    EXPECT_DOUBLE_EQ(last->x, 10);
    EXPECT_DOUBLE_EQ(sprite->x, 11.25);
    writes = 0;
    sprite->setGraphicSize(16, 0);
    EXPECT_GT(writes, 0);
    EXPECT_DOUBLE_EQ(scale->y, 2);
    sprite->draw();
}

TEST_F(SpritePartsTest, ReflectionReadsAndWritesTheFields) {
    auto sprite = runtime::make<CountedSprite>();
    const Dynamic d(sprite);
    for (const PointField& f : kPointFields) {
        Dynamic v = runtime::Reflect::field(d, f.name);
        EXPECT_EQ(v.as<LumPoint>(), f.field(*sprite).get()) << f.name;
        Ref<LumPoint> other = LumPoint::_new(1, 2);
        runtime::Reflect::setField(d, f.name, Dynamic(other));
        EXPECT_EQ(f.field(*sprite).get(), other.get()) << f.name;
        runtime::Reflect::setField(d, f.name, v);
        EXPECT_EQ(f.field(*sprite).get(), v.as<LumPoint>()) << f.name;
        EXPECT_EQ(other->refCount(), 1) << f.name;
    }
    EXPECT_EQ(runtime::Reflect::field(d, "colorTransform").as<platform::ColorTransform>(),
              sprite->colorTransform.get());
    EXPECT_EQ(sprite->refCount(), 2);  // `d`
}

TEST_F(SpritePartsTest, AScriptHoldingAPointOutlivesItsSprite) {
    iscript::Interp in;
    {
        const runtime::ScriptRun script;  // the script's own sprite, which it may destroy
        in.variables.smap().items.insert_or_assign("sprite", Dynamic(runtime::make<CountedSprite>()));
    }
    EXPECT_EQ(run(in, "sprite.scale.x = 2; sprite.scale.x"), "2");
    EXPECT_EQ(run(in, "var p = new lumen.math.LumBasePoint(4, 5); sprite.origin = p; sprite.origin == p"), "true");
    EXPECT_EQ(run(in, "held = sprite.scale; other = new lumen.LumSprite(); other.offset = sprite.offset; "
                      "sprite.destroy(); sprite = null; held.y = 6; held.x + held.y"),
              "8");
    EXPECT_EQ(CountedSprite::destroyed, 1);  // neither point holds it
    EXPECT_EQ(run(in, "held = null; other.offset.x = 3; other.offset.x"), "3");
    EXPECT_EQ(run(in, "var t = new lumen.LumSprite(); var p = t.scale; t.scale.x = 4; p.x"), "4");
}
