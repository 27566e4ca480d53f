// The wave effect and the effect sprite: which lines move and by how much in each mode and
// direction, the phase fold and the interlace, the working bitmap's reuse, and the effect
// sprite's copy of its target, chain, offset, updates and destroy.

#include <gtest/gtest.h>

#include <cmath>

#include "lumen/LumCamera.hpp"
#include "lumen/LumG.hpp"
#include "lumen/addons/effects/chainable/LumEffectSprite.hpp"
#include "lumen/addons/effects/chainable/LumWaveEffect.hpp"
#include "lumen/animation/LumAnimationController.hpp"
#include "lumen/graphics/LumGraphic.hpp"
#include "lumen/math/LumPoint.hpp"
#include "lumen/math/LumRect.hpp"
#include "lumen/test_sprite_fixture.hpp"
#include "platform/BitmapData.hpp"
#include "runtime/ClassInfo.hpp"
#include "runtime/Reflect.hpp"

using lumen::LumEffectSprite;
using lumen::LumWaveDirection;
using lumen::LumWaveEffect;
using lumen::LumWaveMode;
using platform::BitmapData;
using runtime::Dynamic;
using runtime::make;
using runtime::Ref;

namespace {

// Measures the wave effect pixel by pixel and then checks the sprite that runs effects over
// another sprite's frame. The first group passes opaque pictures to apply() and finds where each
// line begins, comparing that with calculateOffset(), whose own values are pinned separately by
// the phase and interlace tests. The second group draws an effect sprite: it copies the target's
// current frame, sends it through the active effects in turn and adds up their offsets, so that a
// widened picture still stands in the right place. The effects own their input bitmaps and the
// sprite owns its effects, which the destroy tests rely on.
constexpr double kHalfTurn = 1 / 0.3183098862;  // radians per half-turn of the fast sine

// With full alpha everywhere, any transparent pixel in the result is margin that the effect added
// or picture that it lost.
Ref<BitmapData> opaque(int w, int h) { return make<BitmapData>(w, h, true, 0xFF20C040); }

// Where row y's picture starts (its first opaque pixel) and how many opaque pixels it has.
struct LineRun {
    // Stays -1 for a line with nothing opaque on it, so an empty line cannot be mistaken for one
    // that starts at 0.
    int start = -1;
    int count = 0;
};
// Counts the opaque pixels over the whole width, so a line cut off at the edge of the bitmap shows
// up as a count that is too small.
LineRun row(const BitmapData& b, int y) {
    LineRun r;
    for (int x = 0; x < b.width(); ++x)
        if (b.getPixel32(x, y) >> 24) {
            if (r.start < 0) r.start = x;
            ++r.count;
        }
    return r;
}
// The same measure for vertical waves, where start is a y coordinate.
LineRun column(const BitmapData& b, int x) {
    LineRun r;
    for (int y = 0; y < b.height(); ++y)
        if (b.getPixel32(x, y) >> 24) {
            if (r.start < 0) r.start = y;
            ++r.count;
        }
    return r;
}
// The output has a margin of one strength before the picture, so a line at rest starts at
// strength. With strength 10 and a shift of -3.6 it starts at 6.4, rounded to 6.
int placed(double strength, double shift) { return int(std::lround(strength + shift)); }

TEST(WaveEffect, AllModeMovesEveryRowAlongTheWave) {
    auto wave = make<LumWaveEffect>();
    wave->_time = 0.4;
    Ref<BitmapData> in = opaque(100, 40);
    Ref<BitmapData> out = wave->apply(in.get());
    EXPECT_TRUE(in->disposed());  // the effect owns its input
    // 100 + 2 * 10: a margin on both sides leaves room for a full swing either way. The offset of
    // -10 below moves the widened picture back over its old place.
    ASSERT_EQ(out->width(), 120);
    ASSERT_EQ(out->height(), 40);
    EXPECT_EQ(wave->offset->x, -10);
    EXPECT_EQ(wave->offset->y, 0);
    // The row check alone would also pass if calculateOffset() gave 0 throughout, so the rows that
    // really left their resting place are counted too.
    int moved = 0;
    for (int y = 0; y < 40; ++y) {
        const LineRun r = row(*out, y);
        EXPECT_EQ(r.count, 100) << y;
        EXPECT_EQ(r.start, placed(10, wave->calculateOffset(y) * 10)) << y;
        if (r.start != 10) ++moved;
    }
    EXPECT_GT(moved, 20);

    // The same effect is turned round between two calls: the margin must change sides, and the
    // horizontal offset must go back to 0 instead of lingering.
    wave->direction = LumWaveDirection::VERTICAL;
    out = wave->apply(opaque(30, 50).get());
    EXPECT_EQ(out->height(), 70);
    EXPECT_GE(out->width(), 30);  // the larger working bitmap stays in use
    EXPECT_EQ(wave->offset->x, 0);
    EXPECT_EQ(wave->offset->y, -10);
    // Stops at the width of the picture, because the working bitmap may be wider and the columns
    // beyond hold nothing.
    for (int x = 0; x < 30; ++x) {
        EXPECT_EQ(column(*out, x).count, 50) << x;
        EXPECT_EQ(column(*out, x).start, placed(10, wave->calculateOffset(x) * 10)) << x;
    }
}

TEST(WaveEffect, StartAndEndModesWaveOnlyTheirHalf) {
    struct Case {
        LumWaveMode mode;
        int firstWaving, lastWaving;
    };
    // A centre of 0.5 splits 40 rows at row 20. That row is in both ranges, which does no harm as
    // both formulas give 0 there.
    for (const Case& c : {Case{LumWaveMode::START, 0, 20}, Case{LumWaveMode::END, 20, 39}}) {
        auto wave = make<LumWaveEffect>(c.mode, 10, 0.5);
        wave->_time = 1.1;
        Ref<BitmapData> out = wave->apply(opaque(60, 40).get());
        for (int y = 0; y < 40; ++y) {
            const LineRun r = row(*out, y);
            EXPECT_EQ(r.count, 60) << y;
            // Outside the waving half the amplitude stays 0, and the row is expected at the plain
            // margin of 10.
            double amplitude = 0;
            // The strength runs evenly between the split and the far end. START gives 10 at row 0,
            // 5 at row 10 and 0 at row 20; END gives 0 at row 20, 5 at row 30 and 9.5 at row 39.
            if (y >= c.firstWaving && y <= c.lastWaving)
                amplitude = c.mode == LumWaveMode::START ? (1 - y / 20.0) * 10 : (1 - (1 - y / 40.0) / 0.5) * 10;
            EXPECT_EQ(r.start, placed(10, wave->calculateOffset(y) * amplitude)) << int(c.mode) << " row " << y;
        }
        // Full strength at the far end, none at the split.
        const int far = c.mode == LumWaveMode::START ? 0 : 39;
        // This needs a time at which the wave is not near zero on the far row. At 1.1 the sine for
        // row 0 is about 0.89, which puts its start near 19.
        EXPECT_NE(row(*out, far).start, 10);
        EXPECT_EQ(row(*out, 20).start, 10);
    }
}

// The fast sine is good only for a limited range of phase, so the phase has to be folded first.
// Without that, a wave left running would drift out of range as its time grows.
TEST(WaveEffect, ThePhaseFoldsIntoOneTurn) {
    auto wave = make<LumWaveEffect>();
    struct Case {
        double halfTurns, value;
    };
    // The fast sine of the folded phase: 1.5 folds to -0.5, -1.5 and 2.5 to 0.5; 1 and -1 stay.
    const Case cases[] = {{0.5, 1}, {-0.5, -1}, {1.5, -1}, {-1.5, 1}, {2.5, 1}, {1, 0}, {-1, 0}, {0, 0}, {7.5, -1}};
    for (const Case& c : cases) {
        wave->_time = c.halfTurns * kHalfTurn;
        EXPECT_NEAR(wave->calculateOffset(0), c.value, 1e-6) << c.halfTurns;
    }
    wave->_time = 0.3;
    const double along = wave->calculateOffset(5);  // 5 lines = one radian further on
    wave->_time = 1.3;
    EXPECT_DOUBLE_EQ(wave->calculateOffset(0), along);
    // Passing an odd value here shows that callers may leave the argument out without changing the
    // wave.
    EXPECT_DOUBLE_EQ(wave->calculateOffset(0, 77), along);  // the second argument is not used
}

TEST(WaveEffect, InterlaceShiftsOddLinesByAFractionOfATurn) {
    auto wave = make<LumWaveEffect>();
    wave->_time = 0.5;
    // Taken before any interlace is set, as the reference for the shifted values below.
    const double even = wave->calculateOffset(2), odd = wave->calculateOffset(3);
    const double fraction = wave->calculateOffset(3.7);  // its integer portion is odd
    // A shift of no turn and a shift of one whole turn both leave the wave as it was.
    for (double none : {0.0, 1.0}) {
        wave->set_interlaceOffset(none);
        EXPECT_DOUBLE_EQ(wave->calculateOffset(3), odd) << none;
    }
    wave->set_interlaceOffset(0.5);
    EXPECT_DOUBLE_EQ(wave->calculateOffset(2), even);
    EXPECT_NEAR(wave->calculateOffset(3), -odd, 0.06);  // half a turn out of phase
    EXPECT_NEAR(wave->calculateOffset(3.7), -fraction, 0.06);
    // The setter clamps to 0..1 and returns the value it stored, not the one passed in.
    EXPECT_EQ(wave->set_interlaceOffset(3), 1);
    EXPECT_EQ(wave->set_interlaceOffset(-2), 0);
    // The constructor must clamp as well, or a value given at creation would slip past the rule
    // that the setter keeps.
    EXPECT_EQ(make<LumWaveEffect>(LumWaveMode::ALL, 10, 0.5, 3.0, 5, LumWaveDirection::HORIZONTAL, 7)->interlaceOffset,
              1);
}

TEST(WaveEffect, UpdatesAdvanceThePhaseAndBadSettingsStayFinite) {
    auto wave = make<LumWaveEffect>(LumWaveMode::ALL, 4, 0.5, 2.0);
    // The time advances by elapsed * speed: 0.25 * 2 in each of the two calls, 1.0 in all.
    wave->update(0.25);
    wave->update(0.25);
    EXPECT_DOUBLE_EQ(wave->_time, 1.0);

    // A wavelength of 0 would be a division by zero in the phase. The line number then has to drop
    // out, so that the whole picture sways as one.
    auto flat = make<LumWaveEffect>(LumWaveMode::ALL, 4, 0.5, 3.0, 0);  // no wavelength
    flat->_time = 0.5;
    Ref<BitmapData> out = flat->apply(opaque(20, 10).get());
    for (int y = 1; y < 10; ++y) EXPECT_EQ(row(*out, y).start, row(*out, 0).start);  // all lines alike
    EXPECT_TRUE(std::isfinite(flat->calculateOffset(3)));

    // A centre of 0 leaves START no rows to wave and would divide by a height of zero. The margin
    // is still added, so the rows rest at the strength, 4.
    auto nothingBefore = make<LumWaveEffect>(LumWaveMode::START, 4, 0.0);
    nothingBefore->_time = 0.5;
    out = nothingBefore->apply(opaque(20, 10).get());
    for (int y = 0; y < 10; ++y) EXPECT_EQ(row(*out, y).start, 4) << y;
}

TEST(WaveEffect, TheWorkingBitmapOnlyGrows) {
    auto wave = make<LumWaveEffect>();
    Ref<BitmapData> big = wave->apply(opaque(100, 40).get());
    Ref<BitmapData> kept = wave->_pixels;
    // On its own this picture would need 50 x 10, but the result has the size of the working
    // bitmap, 120 x 40. Callers must not take the output size for the picture's size.
    Ref<BitmapData> small = wave->apply(opaque(30, 10).get());
    EXPECT_EQ(wave->_pixels, kept);
    EXPECT_EQ(small->width(), 120);
    EXPECT_EQ(small->height(), 40);
    // Row 20 lies below the 10 rows of the small picture, so anything opaque here would be left
    // over from the big one.
    EXPECT_EQ(row(*small, 20).count, 0);  // cleared before the small picture went in
    EXPECT_NE(small, wave->_pixels);  // a copy the caller owns

    // Read just before destroy(), which gives the offset point back to the pool: exactly one more.
    const int32_t pooled = lumen::LumPoint::poolSize();
    wave->destroy();
    EXPECT_EQ(lumen::LumPoint::poolSize(), pooled + 1);
    EXPECT_EQ(wave->offset, nullptr);
    EXPECT_TRUE(kept->disposed());
    EXPECT_EQ(wave->_pixels, nullptr);
}

class EffectSprite : public sprite_test::SpriteTest {
protected:
    // Sits at the origin with a zoom of 1, so screen positions come out equal to world positions.
    Ref<lumen::LumCamera> camera = make<lumen::LumCamera>(0, 0, 100, 100, 1);
    // A 10 x 10 strip of `frames` frames, frame i filled with colour 0xFF0000(i+1).
    Ref<lumen::LumSprite> target(int frames) {
        auto bmp = make<BitmapData>(10 * frames, 10, true, 0);
        // One blue step per frame makes a single pixel enough to tell which frame was copied.
        for (int i = 0; i < frames; ++i) bmp->fillRect(platform::Rect{i * 10, 0, 10, 10}, 0xFF000001u + uint32_t(i));
        // Far from where the tests put the effect sprite, so a position taken from the target by
        // mistake would be plain to see.
        auto t = make<lumen::LumSprite>(500, 500);
        t->loadGraphic(Dynamic(bmp), true, 10, 10);
        return t;
    }
};

TEST_F(EffectSprite, ItShowsItsTargetsFrameWhereItStands) {
    Ref<lumen::LumSprite> t = target(3);
    auto s = make<LumEffectSprite>(t.get());
    s->setPosition(20, 30);
    s->draw();
    ASSERT_NE(s->get_pixels(), nullptr);
    EXPECT_EQ(s->get_pixels()->width(), 10);
    EXPECT_EQ(s->get_pixels()->getPixel32(5, 5), 0xFF000001u);
    Ref<BitmapData> own = s->get_pixels();
    t->animation->set_frameIndex(2);
    s->draw();
    EXPECT_EQ(s->get_pixels(), own);  // same size: the bitmap is reused
    EXPECT_EQ(own->getPixel32(5, 5), 0xFF000003u);
    // The point comes from the pool and belongs to the caller, hence the put() after its last use.
    Ref<lumen::LumPoint> at = s->getScreenPosition(nullptr, camera.get());
    EXPECT_EQ(at->x, 20);
    EXPECT_EQ(at->y, 30);
    at->put();
}

TEST_F(EffectSprite, TheChainWidensThePictureAndMovesItBack) {
    Ref<lumen::LumSprite> t = target(2);
    auto wave = make<LumWaveEffect>(LumWaveMode::ALL, 3);
    auto down = make<LumWaveEffect>(LumWaveMode::ALL, 2, 0.5, 3.0, 5, LumWaveDirection::VERTICAL);
    // The effects run in list order, each on the output of the one before: 10 x 10 becomes 16 x 10
    // after the first and 16 x 14 after the second.
    auto s = make<LumEffectSprite>(t.get(), LumEffectSprite::Effects{wave, down});
    s->setPosition(20, 30);
    s->draw();
    EXPECT_EQ(s->get_pixels()->width(), 16);
    EXPECT_EQ(s->get_pixels()->height(), 14);
    EXPECT_EQ(s->_effectOffset->x, -3);
    EXPECT_EQ(s->_effectOffset->y, -2);
    Ref<lumen::LumPoint> at = s->getScreenPosition(nullptr, camera.get());
    // The offsets of the chain are added to the sprite's own position: 20 - 3 = 17 and 30 - 2 =
    // 28.
    EXPECT_EQ(at->x, 17);
    EXPECT_EQ(at->y, 28);
    at->put();
    // The drawn rectangle has to grow with the picture, or the waves would be cut at the old frame
    // edge.
    EXPECT_EQ(s->flashRect().width, 16);

    // An inactive effect adds neither margin nor offset, while the other one still works.
    down->active = false;
    s->draw();
    EXPECT_EQ(s->get_pixels()->height(), 10);
    EXPECT_EQ(s->_effectOffset->y, 0);
    s->effectsEnabled = false;
    s->draw();
    EXPECT_EQ(s->get_pixels()->width(), 10);
    // The offset is worked out anew at each draw; a stale -3 would shift the plain picture.
    EXPECT_EQ(s->_effectOffset->x, 0);
}

TEST_F(EffectSprite, DrawingFrameAfterFrameKeepsTheCacheAtOneEntry) {
    Ref<lumen::LumSprite> t = target(2);
    auto s = make<LumEffectSprite>(t.get(), LumEffectSprite::Effects{make<LumWaveEffect>()});
    s->draw();
    // Counted after the first draw, which puts the sprite's own picture into the cache.
    const size_t entries = cache()._cache.size();
    // Holding the first graphic lets its use count be read after the sprite has moved on to
    // others.
    Ref<lumen::LumGraphic> first = s->graphic;
    for (int i = 0; i < 50; ++i) {
        // The moving phase and the alternating frame change the picture from draw to draw, so a
        // leaked entry would show as a growing cache.
        s->update(1.0 / 60);
        t->animation->set_frameIndex(i % 2);
        s->draw();
    }
    EXPECT_EQ(cache()._cache.size(), entries);  // each frame's picture replaces the last one
    EXPECT_NE(s->graphic, first);
    EXPECT_EQ(first->get_useCount(), 0);
}

TEST_F(EffectSprite, UpdatesDriveTheTargetsAnimationAndTheActiveEffects) {
    Ref<lumen::LumSprite> t = target(3);
    t->animation->add("spin", lumen::LumFrameIndices{0, 1, 2}, 10);
    t->animation->play("spin");
    auto wave = make<LumWaveEffect>();
    auto idle = make<LumWaveEffect>();
    idle->active = false;
    auto s = make<LumEffectSprite>(t.get(), LumEffectSprite::Effects{wave, idle});
    // At 10 frames a second, 0.15 s is one step of the animation. The wave moves by 0.15 * 3, its
    // default speed, to 0.45, and the inactive one stays put.
    s->update(0.15);
    EXPECT_EQ(t->animation->frameIndex, 1);
    EXPECT_DOUBLE_EQ(wave->_time, 0.45);
    EXPECT_EQ(idle->_time, 0);
    s->updateTargetAnimation = false;
    s->effectsEnabled = false;
    // With both switches off, the update reaches neither the target's animation nor an effect that
    // is itself still active.
    s->update(0.15);
    EXPECT_EQ(t->animation->frameIndex, 1);
    EXPECT_DOUBLE_EQ(wave->_time, 0.45);

    Ref<lumen::LumSprite> still = target(1);
    auto single = make<LumEffectSprite>(still.get());
    single->update(1);  // one frame: its animation is left alone
    EXPECT_TRUE(single->effects.empty());
}

TEST_F(EffectSprite, DestroyTakesTheEffectsWithIt) {
    Ref<lumen::LumSprite> t = target(1);
    auto wave = make<LumWaveEffect>();
    auto s = make<LumEffectSprite>(t.get(), LumEffectSprite::Effects{wave});
    s->draw();
    s->destroy();
    // A null offset shows that the effect itself was destroyed, not merely dropped from the list,
    // so an effect should not be shared with a sprite that lives longer.
    EXPECT_EQ(wave->offset, nullptr);
    EXPECT_TRUE(s->effects.empty());
    EXPECT_EQ(s->_effectOffset, nullptr);
    EXPECT_EQ(s->target, nullptr);

    // Without a target the sprite only shows what it has of its own.
    auto alone = make<LumEffectSprite>(nullptr);
    // The sprite's own graphic must survive draw(), which has no frame to copy over it.
    alone->makeGraphic(4, 4, int32_t(0xFF00FF00), true);
    EXPECT_NO_THROW(alone->draw());
    EXPECT_EQ(alone->get_pixels()->getPixel32(1, 1), 0xFF00FF00u);
}

TEST_F(EffectSprite, ScriptsBuildChainsByName) {
    Ref<lumen::LumSprite> t = target(1);
    const runtime::EnumInfo* modes = runtime::Type::resolveEnum("lumen.addons.effects.chainable.LumWaveMode");
    const runtime::EnumInfo* directions =
        runtime::Type::resolveEnum("lumen.addons.effects.chainable.LumWaveDirection");
    ASSERT_NE(modes, nullptr);
    ASSERT_NE(directions, nullptr);
    // Empty values in the middle of the list leave those parameters at their defaults, which is
    // how the speed comes out as 3.0 below.
    Dynamic wave = runtime::Type::createInstance(
        runtime::Type::resolveClass("lumen.addons.effects.chainable.LumWaveEffect"),
        std::vector<Dynamic>{runtime::Type::createEnum(modes, "END"), Dynamic(6), Dynamic(), Dynamic(), Dynamic(),
                             runtime::Type::createEnum(directions, "VERTICAL")});
    ASSERT_NE(wave.as<LumWaveEffect>(), nullptr);
    EXPECT_EQ(wave.as<LumWaveEffect>()->mode, LumWaveMode::END);
    EXPECT_EQ(wave.as<LumWaveEffect>()->direction, LumWaveDirection::VERTICAL);
    EXPECT_EQ(wave.as<LumWaveEffect>()->strength, 6);
    EXPECT_EQ(wave.as<LumWaveEffect>()->speed, 3.0);
    EXPECT_EQ(runtime::Type::enumConstructor(runtime::Reflect::field(wave, "mode")), "END");
    // setProperty goes through the setter, so a script's 4.0 is clamped to 1 just as in C++.
    runtime::Reflect::setProperty(wave, "interlaceOffset", Dynamic(4.0));
    EXPECT_EQ(wave.as<LumWaveEffect>()->interlaceOffset, 1);

    const runtime::ClassInfo* c = runtime::Type::resolveClass("lumen.addons.effects.chainable.LumEffectSprite");
    ASSERT_NE(c, nullptr);
    // The script array holds untyped values; each has to be turned into an effect for the typed
    // list.
    Dynamic s = runtime::Type::createInstance(
        c, std::vector<Dynamic>{Dynamic::instance(t.get()), Dynamic::array(std::vector<Dynamic>{wave})});
    ASSERT_NE(s.as<LumEffectSprite>(), nullptr);
    EXPECT_EQ(s.as<LumEffectSprite>()->effects.size(), 1u);
    runtime::Reflect::callMethod(s, "draw", std::vector<Dynamic>{});
    // 10 + 2 * 6: the strength and the direction given by the script both reached the drawing.
    EXPECT_EQ(s.as<LumEffectSprite>()->get_pixels()->height(), 22);
    // The effect interface is registered as a parent, so scripts can test for it like a class.
    EXPECT_TRUE(runtime::Type::resolveClass("lumen.addons.effects.chainable.LumWaveEffect")
                    ->isSubclassOf(runtime::Type::resolveClass("lumen.addons.effects.chainable.ILumEffect")));
    s.as<LumEffectSprite>()->destroy();
}

}  // namespace
