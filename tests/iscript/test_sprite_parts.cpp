// The points and the colour transform a sprite carries inside itself: whoever holds one holds
// the sprite, a field may be pointed at any other point and back, and none of them ever goes
// into a pool.

#include <gtest/gtest.h>

#include <functional>
#include <string>

#include "iscript/Interp.hpp"
#include "iscript/Parser.hpp"
#include "lumen/LumSprite.hpp"
#include "lumen/math/LumPoint.hpp"
#include "lumen/util/LumDestroyUtil.hpp"
#include "platform/ColorTransform.hpp"
#include "runtime/Reflect.hpp"

using lumen::LumPoint;
using lumen::LumSprite;
using runtime::Dynamic;
using runtime::Part;
using runtime::Ref;

namespace {

// Counts its own destructions, so a test sees when the sprite really goes.
struct CountedSprite : LumSprite {
    static inline int destroyed = 0;
    ~CountedSprite() override { ++destroyed; }
};

struct PointField {
    const char* name;
    Part<LumPoint> LumSprite::*field;
};
const PointField kPointFields[] = {
    {"scrollFactor", &LumSprite::scrollFactor}, {"velocity", &LumSprite::velocity},
    {"acceleration", &LumSprite::acceleration}, {"drag", &LumSprite::drag},
    {"maxVelocity", &LumSprite::maxVelocity},   {"last", &LumSprite::last},
    {"origin", &LumSprite::origin},             {"offset", &LumSprite::offset},
    {"scale", &LumSprite::scale},
};

class SpritePartsTest : public ::testing::Test {
protected:
    void SetUp() override { CountedSprite::destroyed = 0; }
};

// With the sprite dropped, `held` alone keeps it (`use` runs then); dropping `held` lets it go.
template <class T>
void expectKeptOnlyBy(Ref<CountedSprite>& sprite, Ref<T>& held, const std::function<void()>& use = {}) {
    const int before = CountedSprite::destroyed;
    sprite = nullptr;
    EXPECT_EQ(CountedSprite::destroyed, before);
    if (use) use();
    held = nullptr;
    EXPECT_EQ(CountedSprite::destroyed, before + 1);
}

std::string run(iscript::Interp& in, const std::string& src) {
    iscript::Parser p;
    return in.execute(p.parseString(src)).toString();
}

}  // namespace

TEST_F(SpritePartsTest, HoldingAPartHoldsTheSpriteAndWritesThrough) {
    for (const PointField& f : kPointFields) {
        Ref<CountedSprite> sprite = runtime::make<CountedSprite>();
        const LumSprite& s = *sprite;
        EXPECT_EQ(sprite->refCount(), 1) << f.name;  // its own parts do not count it
        Ref<LumPoint> held = s.*f.field;
        EXPECT_TRUE(held->isPart()) << f.name;
        EXPECT_EQ(sprite->refCount(), 2) << f.name;
        EXPECT_GT(held->refCount(), sprite->refCount()) << f.name;  // never seen as held once only
        held->set(7, 8);
        EXPECT_DOUBLE_EQ((s.*f.field)->x, 7) << f.name;
        EXPECT_DOUBLE_EQ((s.*f.field)->y, 8) << f.name;
        expectKeptOnlyBy(sprite, held, [&] {
            held->set_x(9);  // still the sprite's own memory, and still valid
            EXPECT_DOUBLE_EQ(held->x, 9) << f.name;
        });
    }
    Ref<CountedSprite> sprite = runtime::make<CountedSprite>();
    Ref<platform::ColorTransform> colors = sprite->colorTransform;
    EXPECT_EQ(sprite->refCount(), 2);
    sprite->set_color(0x808080);
    EXPECT_NEAR(colors->redMultiplier, 128 / 255.0, 1e-9);
    expectKeptOnlyBy(sprite, colors);
}

TEST_F(SpritePartsTest, AFieldTakesAnotherPointAndItsOwnBack) {
    auto sprite = runtime::make<CountedSprite>();
    LumPoint* own = sprite->scale.get();
    Ref<LumPoint> other = LumPoint::_new(3, 4);
    sprite->scale = other;
    EXPECT_EQ(sprite->scale.get(), other.get());
    EXPECT_EQ(other->refCount(), 2);
    EXPECT_EQ(sprite->refCount(), 1);
    sprite->updateHitbox();  // the sprite's own code reads the point it now holds
    sprite->scale = own;
    EXPECT_EQ(other->refCount(), 1);
    EXPECT_EQ(sprite->refCount(), 1);
    EXPECT_DOUBLE_EQ(sprite->scale->x, 1);  // the own point kept its values meanwhile
    // Another of its own parts is held without a count too: no cycle through itself.
    sprite->origin = sprite->scale;
    EXPECT_EQ(sprite->origin.get(), own);
    EXPECT_EQ(sprite->refCount(), 1);
    sprite->scale = nullptr;
    EXPECT_FALSE(sprite->scale);
    sprite = nullptr;
    EXPECT_EQ(CountedSprite::destroyed, 1);
}

TEST_F(SpritePartsTest, APartOfOneSpriteInAnotherKeepsTheFirstAlive) {
    auto first = runtime::make<CountedSprite>();
    auto second = runtime::make<CountedSprite>();
    second->scrollFactor = first->scrollFactor;
    EXPECT_EQ(first->refCount(), 2);
    first = nullptr;
    EXPECT_EQ(CountedSprite::destroyed, 0);
    second->scrollFactor->set(0.5, 0.25);
    second->scrollFactor = second->velocity;  // lets go of the first sprite
    EXPECT_EQ(CountedSprite::destroyed, 1);
    EXPECT_EQ(second->refCount(), 1);
    second = nullptr;
    EXPECT_EQ(CountedSprite::destroyed, 2);
}

TEST_F(SpritePartsTest, PartsNeverGoIntoThePool) {
    Ref<CountedSprite> sprite = runtime::make<CountedSprite>();
    Ref<LumPoint> held = sprite->offset;
    const int32_t pooled = LumPoint::poolSize();
    held->put();
    lumen::LumDestroyUtil::put(sprite->scale);
    LumPoint::pool()->put(sprite->origin.get());
    LumPoint::pool()->putUnsafe(sprite->last.get());
    EXPECT_EQ(LumPoint::poolSize(), pooled);
    sprite->destroy();  // nulls the fields; its scratch points go back, its parts do not
    EXPECT_FALSE(held->_inPool);
    for (int32_t i = 0; i < LumPoint::poolSize(); ++i) EXPECT_FALSE(LumPoint::pool()->_pool[size_t(i)]->isPart());
    expectKeptOnlyBy(sprite, held);
}

TEST_F(SpritePartsTest, InitVarsResetsTheOwnPartsInPlace) {
    auto sprite = runtime::make<CountedSprite>();
    Ref<LumPoint> held = sprite->scale;
    Ref<LumPoint> given = LumPoint::_new(5, 5);
    held->set(2, 3);
    sprite->velocity = given;
    sprite->initVars();
    // A held own point is the field again, with the fresh values; a given one is let go.
    EXPECT_EQ(sprite->scale.get(), held.get());
    EXPECT_DOUBLE_EQ(held->x, 1);
    EXPECT_TRUE(sprite->velocity->isPart());
    EXPECT_EQ(given->refCount(), 1);
    EXPECT_DOUBLE_EQ(given->x, 5);
    // A copy of a part is a point of its own.
    LumPoint copy(*sprite->scale);
    EXPECT_FALSE(copy.isPart());
    EXPECT_EQ(sprite->refCount(), 2);
}

TEST_F(SpritePartsTest, ReflectionReadsAndWritesTheFields) {
    auto sprite = runtime::make<CountedSprite>();
    const Dynamic d(sprite);
    for (const PointField& f : kPointFields) {
        Dynamic v = runtime::Reflect::field(d, f.name);
        EXPECT_EQ(v.as<LumPoint>(), ((*sprite).*f.field).get()) << f.name;
        Ref<LumPoint> other = LumPoint::_new(1, 2);
        runtime::Reflect::setField(d, f.name, Dynamic(other));
        EXPECT_EQ(((*sprite).*f.field).get(), other.get()) << f.name;
        runtime::Reflect::setField(d, f.name, v);
        EXPECT_TRUE(((*sprite).*f.field)->isPart()) << f.name;
        EXPECT_EQ(other->refCount(), 1) << f.name;
    }
    EXPECT_EQ(runtime::Reflect::field(d, "colorTransform").as<platform::ColorTransform>(),
              sprite->colorTransform.get());
    EXPECT_EQ(sprite->refCount(), 2);  // `d`
}

TEST_F(SpritePartsTest, AScriptHoldingAPartOutlivesItsSprite) {
    iscript::Interp in;
    in.variables.smap().items.insert_or_assign("sprite", Dynamic(runtime::make<CountedSprite>()));
    EXPECT_EQ(run(in, "sprite.scale.x = 2; sprite.scale.x"), "2");
    EXPECT_EQ(run(in, "var p = new lumen.math.LumBasePoint(4, 5); sprite.origin = p; sprite.origin == p"), "true");
    EXPECT_EQ(run(in, "held = sprite.scale; other = new lumen.LumSprite(); other.offset = sprite.offset; "
                      "sprite.destroy(); sprite = null; held.y = 6; held.x + held.y"),
              "8");
    EXPECT_EQ(CountedSprite::destroyed, 0);
    EXPECT_EQ(run(in, "held = null; other.offset.x = 3; other.offset.x"), "3");
    EXPECT_EQ(CountedSprite::destroyed, 0);  // the other sprite still holds its offset
    run(in, "other = null");
    EXPECT_EQ(CountedSprite::destroyed, 1);
}
