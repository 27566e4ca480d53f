// Line caps, joints, scaling and pixel hinting, the draw style's colour transform and blend
// mode, and the brush's blend mode in stamp, checked on the sprite's pixels and on screen.

#include <gtest/gtest.h>

#include <functional>
#include <string>
#include <vector>

#include "lumen/GameWindow.hpp"
#include "lumen/LumCamera.hpp"
#include "lumen/LumG.hpp"
#include "lumen/LumSprite.hpp"
#include "lumen/math/LumMatrix.hpp"
#include "lumen/math/LumPoint.hpp"
#include "lumen/math/LumRect.hpp"
#include "lumen/util/LumSpriteUtil.hpp"
#include "platform/BitmapData.hpp"
#include "platform/ColorTransform.hpp"
#include "platform/Rect.hpp"
#include "platform/Renderer.hpp"
#include "platform/TestWindow.hpp"
#include "runtime/Reflect.hpp"
#include "../test_sprite_fixture.hpp"

using lumen::CapsStyle;
using lumen::JointStyle;
using lumen::LineScaleMode;
using lumen::LumPoint;
using lumen::LumSprite;
using lumen::LumSpriteUtil;
using lumen::SpriteDrawStyle;
using lumen::SpriteLineStyle;
using platform::BlendMode;
using runtime::Dynamic;
using runtime::Ref;

namespace {

Ref<LumSprite> canvas(int w, int h, uint32_t color = 0) {
    auto s = runtime::make<LumSprite>();
    s->makeGraphic(w, h, int32_t(color), true);
    return s;
}

uint32_t px(const LumSprite& s, int x, int y) { return s.graphic->bitmap->getPixel32(x, y); }
uint32_t alphaAt(const LumSprite& s, int x, int y) { return px(s, x, y) >> 24; }

SpriteLineStyle line(double thickness, std::optional<CapsStyle> caps = std::nullopt,
                     std::optional<JointStyle> joints = std::nullopt) {
    SpriteLineStyle l;
    l.thickness = thickness;
    l.color = LumSpriteUtil::WHITE;
    l.capsStyle = caps;
    l.jointStyle = joints;
    return l;
}

enum Cover { NONE_, PART, FULL };

Cover cover(uint32_t alpha) { return alpha == 0 ? NONE_ : alpha == 255 ? FULL : PART; }

using SpriteShapeStyles = sprite_test::SpriteTest;

}  // namespace

TEST_F(SpriteShapeStyles, CapsEndALineFlushRoundOrSquare) {
    // A 4-pixel line from (6, 10) to (26, 10); pixels left of its start tell the caps apart.
    struct Case {
        std::optional<CapsStyle> caps;
        Cover at5_10, at4_8, at3_10;
    };
    const Case cases[] = {
        {CapsStyle::NONE, NONE_, NONE_, NONE_},
        {CapsStyle::ROUND, FULL, PART, NONE_},
        {std::nullopt, FULL, PART, NONE_},  // absent: round
        {CapsStyle::SQUARE, FULL, FULL, NONE_},
    };
    for (const Case& c : cases) {
        Ref<LumSprite> s = canvas(32, 20);
        SpriteLineStyle style = line(4, c.caps);
        LumSpriteUtil::drawLine(s.get(), 6, 10, 26, 10, &style);
        const int k = c.caps ? int(*c.caps) : -1;
        EXPECT_EQ(cover(alphaAt(*s, 5, 10)), c.at5_10) << k;
        EXPECT_EQ(cover(alphaAt(*s, 4, 8)), c.at4_8) << k;
        EXPECT_EQ(cover(alphaAt(*s, 3, 10)), c.at3_10) << k;
        EXPECT_EQ(px(*s, 6, 8), 0xFFFFFFFFu) << k;   // the band itself
        EXPECT_EQ(px(*s, 16, 11), 0xFFFFFFFFu) << k;
        EXPECT_EQ(alphaAt(*s, 16, 12), 0u) << k;
        // Both ends alike.
        EXPECT_EQ(cover(alphaAt(*s, 26, 10)), c.at5_10) << k;
        EXPECT_EQ(cover(alphaAt(*s, 27, 8)), c.at4_8) << k;
    }
    // Without caps a 1-pixel line covers exactly its own pixels.
    Ref<LumSprite> s = canvas(16, 12);
    SpriteLineStyle flat = line(1, CapsStyle::NONE);
    LumSpriteUtil::drawLine(s.get(), 2, 5.5, 12, 5.5, &flat);
    for (int y = 0; y < 12; ++y)
        for (int x = 0; x < 16; ++x)
            ASSERT_EQ(px(*s, x, y), (y == 5 && x >= 2 && x < 12) ? 0xFFFFFFFFu : 0u) << x << "," << y;
}

TEST_F(SpriteShapeStyles, JointsFillTheOuterCornerRoundMiteredOrBevelled) {
    // A right angle (4, 20) -> (20, 20) -> (20, 4), 6 pixels thick: the outer corner is (23, 23).
    struct Case {
        std::optional<JointStyle> joints;
        Cover at22_22, at21_21;
    };
    const Case cases[] = {
        {JointStyle::MITER, FULL, FULL},
        {JointStyle::ROUND, PART, FULL},
        {std::nullopt, PART, FULL},  // absent: round
        {JointStyle::BEVEL, NONE_, PART},
    };
    for (const Case& c : cases) {
        Ref<LumSprite> s = canvas(32, 32);
        SpriteLineStyle style = line(6, CapsStyle::NONE, c.joints);
        std::vector<Ref<LumPoint>> corner{runtime::make<LumPoint>(4, 20), runtime::make<LumPoint>(20, 20),
                                          runtime::make<LumPoint>(20, 4)};
        LumSpriteUtil::drawPolygon(s.get(), corner, 0, &style);
        const int k = c.joints ? int(*c.joints) : -1;
        EXPECT_EQ(cover(alphaAt(*s, 22, 22)), c.at22_22) << k;
        EXPECT_EQ(cover(alphaAt(*s, 21, 21)), c.at21_21) << k;
        EXPECT_EQ(px(*s, 19, 19), 0xFFFFFFFFu) << k;  // the inner corner, where the bands overlap
        EXPECT_EQ(px(*s, 12, 22), 0xFFFFFFFFu) << k;
        EXPECT_EQ(alphaAt(*s, 12, 23), 0u) << k;
        EXPECT_EQ(alphaAt(*s, 16, 16), 0u) << k;  // inside the angle
    }

    // A half-transparent stroke is one layer: its overlapping bands and joints do not add up.
    Ref<LumSprite> s = canvas(32, 32);
    SpriteLineStyle half = line(6, CapsStyle::NONE, JointStyle::ROUND);
    half.color = int32_t(0x80FFFFFF);
    std::vector<Ref<LumPoint>> corner{runtime::make<LumPoint>(4, 20), runtime::make<LumPoint>(20, 20),
                                      runtime::make<LumPoint>(20, 4)};
    LumSpriteUtil::drawPolygon(s.get(), corner, 0, &half);
    EXPECT_EQ(px(*s, 19, 19), 0x80FFFFFFu);
    EXPECT_EQ(px(*s, 12, 20), 0x80FFFFFFu);
}

TEST_F(SpriteShapeStyles, APathBackToItsStartIsJoinedThereNotCapped) {
    // The triangle's outline ends where it began, at the apex (18, 20): a miter points up
    // from it, where butt ends would leave nothing above row 19.
    for (JointStyle joints : {JointStyle::MITER, JointStyle::BEVEL}) {
        Ref<LumSprite> s = canvas(40, 40);
        SpriteLineStyle style = line(2, CapsStyle::NONE, joints);
        LumSpriteUtil::drawTriangle(s.get(), 10, 20, 16, 0, &style);
        const uint32_t above = std::max(alphaAt(*s, 17, 18), alphaAt(*s, 18, 18));
        if (joints == JointStyle::MITER) EXPECT_GT(above, 0u);
        else EXPECT_EQ(above, 0u);
        EXPECT_GT(alphaAt(*s, 18, 19), 0u);
        EXPECT_EQ(px(*s, 18, 30), 0u);  // no fill
    }
}

TEST_F(SpriteShapeStyles, MiterLimitCutsOffSharpCorners) {
    // A corner of about 24 degrees at (30, 10): its miter reaches about 9.5 pixels, 2.4 times
    // the thickness of 4.
    for (double limit : {3.0, 1.0}) {
        Ref<LumSprite> s = canvas(48, 20);
        SpriteLineStyle style = line(4, CapsStyle::NONE, JointStyle::MITER);
        style.miterLimit = limit;
        std::vector<Ref<LumPoint>> spike{runtime::make<LumPoint>(2, 4), runtime::make<LumPoint>(30, 10),
                                         runtime::make<LumPoint>(2, 16)};
        LumSpriteUtil::drawPolygon(s.get(), spike, 0, &style);
        EXPECT_EQ(px(*s, 33, 9), 0xFFFFFFFFu) << limit;
        EXPECT_EQ(px(*s, 33, 10), 0xFFFFFFFFu) << limit;
        if (limit == 3) EXPECT_GT(alphaAt(*s, 36, 9), 0x40u);
        else EXPECT_EQ(alphaAt(*s, 35, 9), 0u);  // cut 4 pixels (the limit times the thickness) out
        EXPECT_EQ(alphaAt(*s, 40, 10), 0u) << limit;
    }
}

TEST_F(SpriteShapeStyles, ScaleModesDecideWhatTheMatrixDoesToTheThickness) {
    // A vertical 2-pixel line at x 4, drawn three times wider: it lands at x 12.
    struct Case {
        std::optional<LineScaleMode> mode;
        bool wide;
    };
    const Case cases[] = {{std::nullopt, true},
                          {LineScaleMode::NORMAL, true},
                          {LineScaleMode::NONE, false},
                          {LineScaleMode::VERTICAL, true},     // by the horizontal scale only
                          {LineScaleMode::HORIZONTAL, false}};  // by the vertical scale only
    lumen::LumMatrix wider(3, 0, 0, 1, 0, 0);
    for (const Case& c : cases) {
        Ref<LumSprite> s = canvas(24, 20);
        SpriteLineStyle style = line(2, CapsStyle::NONE);
        style.scaleMode = c.mode;
        SpriteDrawStyle draw;
        draw.matrix = &wider;
        LumSpriteUtil::drawLine(s.get(), 4, 2, 4, 18, &style, &draw);
        const int k = c.mode ? int(*c.mode) : -1;
        EXPECT_EQ(px(*s, 11, 10), 0xFFFFFFFFu) << k;
        EXPECT_EQ(px(*s, 12, 10), 0xFFFFFFFFu) << k;
        EXPECT_EQ(alphaAt(*s, 9, 10), c.wide ? 255u : 0u) << k;
        EXPECT_EQ(alphaAt(*s, 14, 10), c.wide ? 255u : 0u) << k;
        EXPECT_EQ(alphaAt(*s, 15, 10), 0u) << k;
        EXPECT_EQ(alphaAt(*s, 12, 1), 0u) << k;  // the length is scaled by y: unchanged
        EXPECT_EQ(alphaAt(*s, 12, 2), 255u) << k;
    }
}

TEST_F(SpriteShapeStyles, PixelHintingSnapsTheStrokeToWholePixels) {
    for (bool hinting : {false, true}) {
        Ref<LumSprite> s = canvas(16, 12);
        SpriteLineStyle style = line(1.4, CapsStyle::NONE);
        style.pixelHinting = hinting;
        LumSpriteUtil::drawLine(s.get(), 2.3, 5.2, 12.7, 5.2, &style);
        if (hinting) {
            // One pixel thick, centred on row 5, from x 2.5 to 12.5.
            for (int x = 3; x < 12; ++x) {
                EXPECT_EQ(px(*s, x, 5), 0xFFFFFFFFu) << x;
                EXPECT_EQ(alphaAt(*s, x, 4), 0u) << x;
                EXPECT_EQ(alphaAt(*s, x, 6), 0u) << x;
            }
        } else {
            EXPECT_GT(alphaAt(*s, 6, 4), 0u);  // 4.5 to 5.9: row 4 half covered
            EXPECT_LT(alphaAt(*s, 6, 4), 255u);
        }
    }
}

TEST_F(SpriteShapeStyles, ColorTransformChangesTheCanvasColours) {
    Ref<LumSprite> s = canvas(16, 16);
    platform::ColorTransform t(0.5, 1, 2, 0.5, 0, 16, 0, 0);
    SpriteDrawStyle draw;
    draw.colorTransform = &t;
    SpriteLineStyle border = line(2, CapsStyle::NONE, JointStyle::MITER);
    border.color = int32_t(0xFF204080);
    LumSpriteUtil::drawRect(s.get(), 4, 4, 8, 8, int32_t(0xFF808080), &border, &draw);
    EXPECT_EQ(px(*s, 8, 8), 0x7F4090FFu);  // fill: 0x80 x 0.5, 0x80 + 16, 0x80 x 2 clamped; alpha 255 x 0.5 floored
    EXPECT_EQ(px(*s, 3, 8), 0x7F1050FFu);  // the outline outside the fill, transformed the same way
    EXPECT_EQ(px(*s, 0, 0), 0u);             // untouched outside the shape
}

TEST_F(SpriteShapeStyles, BlendModesCombineTheCanvasWithThePixels) {
    struct Case {
        BlendMode mode;
        uint32_t fill, inside, outside;
    };
    constexpr uint32_t kBack = 0xFF808040;
    const Case cases[] = {
        {BlendMode::NORMAL, 0xFF4080C0, 0xFF4080C0, kBack},
        {BlendMode::MULTIPLY, 0xFF4080C0, 0xFF204030, kBack},
        {BlendMode::SCREEN, 0xFF4080C0, 0xFFA0C0D0, kBack},
        {BlendMode::LIGHTEN, 0xFF4080C0, 0xFF8080C0, kBack},
        {BlendMode::DARKEN, 0xFF4080C0, 0xFF408040, kBack},
        {BlendMode::DIFFERENCE, 0xFF4080C0, 0xFF400080, kBack},
        {BlendMode::ADD, 0xFF4080C0, 0xFFC0FFFF, kBack},
        {BlendMode::ADD, 0x804080C0, 0xFFA0C0A0, kBack},
        {BlendMode::SUBTRACT, 0xFF4080C0, 0xFF400000, kBack},
        {BlendMode::INVERT, 0xFF4080C0, 0xFF7F7FBF, kBack},
        {BlendMode::OVERLAY, 0xFF4080C0, 0xFF418060, kBack},
        {BlendMode::HARDLIGHT, 0xFF4080C0, 0xFF4080A1, kBack},
        {BlendMode::ERASE, 0xFF4080C0, 0x00808040, kBack},
        {BlendMode::ERASE, 0x404080C0, 0xBF808040, kBack},
        {BlendMode::ALPHA, 0x804080C0, 0x80808040, 0x00808040},  // nothing of the canvas: cleared
    };
    for (const Case& c : cases) {
        Ref<LumSprite> s = canvas(16, 16, kBack);
        SpriteDrawStyle draw;
        draw.blendMode = c.mode;
        LumSpriteUtil::drawRect(s.get(), 4, 4, 8, 8, int32_t(c.fill), nullptr, &draw);
        EXPECT_EQ(px(*s, 8, 8), c.inside) << int(c.mode) << " " << std::hex << c.fill;
        EXPECT_EQ(px(*s, 1, 1), c.outside) << int(c.mode);
        EXPECT_EQ(px(*s, 14, 8), c.outside) << int(c.mode);
    }

    // A clip rectangle holds for every mode, the alpha mode's clearing included.
    Ref<LumSprite> s = canvas(16, 16, kBack);
    platform::Rect clip{0, 0, 8, 16};
    SpriteDrawStyle draw;
    draw.blendMode = BlendMode::ALPHA;
    draw.clipRect = &clip;
    LumSpriteUtil::drawRect(s.get(), 4, 4, 8, 8, int32_t(0x804080C0), nullptr, &draw);
    EXPECT_EQ(px(*s, 5, 5), 0x80808040u);
    EXPECT_EQ(px(*s, 1, 1), 0x00808040u);
    EXPECT_EQ(px(*s, 9, 5), kBack);
    EXPECT_EQ(px(*s, 12, 1), kBack);
}

TEST_F(SpriteShapeStyles, StampLaysTheBrushOnByItsBlendMode) {
    struct Case {
        std::optional<BlendMode> blend;
        uint32_t expected;
    };
    for (const Case& c : {Case{std::nullopt, 0xFF4080C0}, Case{BlendMode::MULTIPLY, 0xFF204030},
                          Case{BlendMode::SCREEN, 0xFFA0C0D0}, Case{BlendMode::ERASE, 0x00808040}}) {
        Ref<LumSprite> target = canvas(8, 8, 0xFF808040);
        Ref<LumSprite> brush = canvas(4, 4, 0xFF4080C0);
        brush->set_blend(c.blend);
        target->stamp(brush.get(), 2, 3);
        EXPECT_EQ(px(*target, 2, 3), c.expected);
        EXPECT_EQ(px(*target, 5, 6), c.expected);
        EXPECT_EQ(px(*target, 1, 3), 0xFF808040u);
        EXPECT_EQ(px(*target, 6, 6), 0xFF808040u);
    }
}

TEST_F(SpriteShapeStyles, ScriptsPassStylesByNameAndGetTheDefaultLineStyle) {
    const Dynamic cls = Dynamic::classValue(runtime::Type::resolveClass("lumen.util.LumSpriteUtil"));
    ASSERT_TRUE(cls.isClass());

    // A missing record gives a new one with 1 and white; a given one keeps what it has.
    const Dynamic none[] = {Dynamic()};
    Dynamic fresh = runtime::Reflect::callMethod(cls, "getDefaultLineStyle", none);
    EXPECT_EQ(runtime::Reflect::field(fresh, "thickness").toFloat(), 1.0);
    EXPECT_EQ(runtime::Reflect::field(fresh, "color").toInt(), LumSpriteUtil::WHITE);
    Dynamic given = Dynamic::record();
    runtime::Reflect::setField(given, "thickness", 3.0);
    const Dynamic some[] = {given};
    EXPECT_TRUE(runtime::Reflect::callMethod(cls, "getDefaultLineStyle", some) == given);
    EXPECT_EQ(runtime::Reflect::field(given, "thickness").toFloat(), 3.0);
    EXPECT_EQ(runtime::Reflect::field(given, "color").toInt(), LumSpriteUtil::WHITE);

    // Caps by name on a line; a blend mode, colour transform and clip rectangle on a rectangle.
    Ref<LumSprite> s = canvas(32, 20);
    Dynamic style = Dynamic::record();
    runtime::Reflect::setField(style, "thickness", 4.0);
    runtime::Reflect::setField(style, "capsStyle", Dynamic("square"));
    const Dynamic lineArgs[] = {Dynamic::instance(s.get()), 6, 10, 26, 10, style};
    runtime::Reflect::callMethod(cls, "drawLine", lineArgs);
    EXPECT_EQ(px(*s, 4, 8), 0xFFFFFFFFu);

    Ref<LumSprite> r = canvas(16, 16, 0xFF808040);
    Dynamic draw = Dynamic::record();
    runtime::Reflect::setField(draw, "blendMode", Dynamic("multiply"));
    runtime::Reflect::setField(draw, "colorTransform",
                               Dynamic::instance(runtime::make<platform::ColorTransform>(1, 1, 1, 1, 0, 0, 0, 0).get()));
    runtime::Reflect::setField(draw, "clipRect", Dynamic::instance(runtime::make<lumen::LumRect>(0, 0, 8, 16).get()));
    const Dynamic rectArgs[] = {Dynamic::instance(r.get()), 4, 4, 8, 8, int32_t(0xFF4080C0), Dynamic(), draw};
    runtime::Reflect::callMethod(cls, "drawRect", rectArgs);
    EXPECT_EQ(px(*r, 6, 8), 0xFF204030u);
    EXPECT_EQ(px(*r, 9, 8), 0xFF808040u);
    EXPECT_FALSE(runtime::Reflect::field(draw, "smoothing").toBool());
}

TEST_F(SpriteShapeStyles, ScriptsComposeTheirOwnPathOnTheSharedCanvas) {
    const Dynamic cls = Dynamic::classValue(runtime::Type::resolveClass("lumen.util.LumSpriteUtil"));
    const Dynamic none[] = {Dynamic(0)};
    runtime::Reflect::callMethod(cls, "beginDraw", none);
    const Dynamic gfx = runtime::Reflect::field(cls, "flashGfx");
    ASSERT_FALSE(gfx.isNull());
    const Dynamic style[] = {4.0, int32_t(0xFFFFFF), 1.0, false, Dynamic("normal"), Dynamic("square"), Dynamic("miter")};
    runtime::Reflect::callMethod(gfx, "lineStyle", style);
    const Dynamic from[] = {6, 10};
    const Dynamic to[] = {26, 10};
    runtime::Reflect::callMethod(gfx, "moveTo", from);
    runtime::Reflect::callMethod(gfx, "lineTo", to);
    Ref<LumSprite> s = canvas(32, 20);
    const Dynamic end[] = {Dynamic::instance(s.get())};
    EXPECT_EQ(runtime::Reflect::callMethod(cls, "endDraw", end).as<LumSprite>(), s.get());
    EXPECT_EQ(px(*s, 4, 8), 0xFFFFFFFFu);   // square caps
    EXPECT_EQ(px(*s, 16, 10), 0xFFFFFFFFu);
    EXPECT_EQ(alphaAt(*s, 16, 13), 0u);

    // A rounded rectangle given only the corner ellipse's width has round corners.
    const Dynamic white[] = {Dynamic(int32_t(0xFFFFFFFF))};
    runtime::Reflect::callMethod(cls, "beginDraw", white);
    const Dynamic box[] = {0, 0, 20, 20, 12};
    runtime::Reflect::callMethod(gfx, "drawRoundRect", box);
    Ref<LumSprite> r = canvas(20, 20);
    const Dynamic onto[] = {Dynamic::instance(r.get())};
    runtime::Reflect::callMethod(cls, "endDraw", onto);
    EXPECT_EQ(px(*r, 0, 0), 0u);
    EXPECT_EQ(px(*r, 19, 19), 0u);
    EXPECT_EQ(px(*r, 10, 0), 0xFFFFFFFFu);
}

namespace {

// The same sprites drawn by a camera into the window and read back.
class ShapeStylesOnScreen : public lumen::test::CameraWindow {};

}  // namespace

TEST_F(ShapeStylesOnScreen, CapsJointsAndBlendsShowAsDrawn) {
    // Square caps and mitered joints on the left, a multiplied rectangle on the right.
    auto s = runtime::make<LumSprite>(40, 30);
    s->makeGraphic(100, 60, int32_t(0xFF808040), true);
    SpriteLineStyle style = line(6, CapsStyle::SQUARE, JointStyle::MITER);
    std::vector<Ref<LumPoint>> corner{runtime::make<LumPoint>(10, 40), runtime::make<LumPoint>(40, 40),
                                      runtime::make<LumPoint>(40, 10)};
    LumSpriteUtil::drawPolygon(s.get(), corner, 0, &style);
    SpriteDrawStyle draw;
    draw.blendMode = BlendMode::MULTIPLY;
    LumSpriteUtil::drawRect(s.get(), 60, 10, 30, 30, int32_t(0xFF4080C0), nullptr, &draw);

    Ref<platform::BitmapData> shot = frame([&] { s->draw(); });
    struct Probe {
        int x, y;
        uint32_t color;
    };
    const Probe probes[] = {
        {42, 42, 0xFFFFFFFF},  // the mitered corner, out to (43, 43)
        {8, 40, 0xFFFFFFFF},   // the square cap, 3 pixels before the start
        {40, 8, 0xFFFFFFFF},
        {6, 40, 0xFF808040},   // beyond it
        {20, 20, 0xFF808040},  // inside the angle
        {75, 25, 0xFF204030},  // multiplied
        {95, 25, 0xFF808040},
    };
    for (const Probe& p : probes) {
        EXPECT_EQ(s->graphic->bitmap->getPixel32(p.x, p.y), p.color) << p.x << "," << p.y;
        EXPECT_TRUE(bmtest::nearColor(shot->getPixel32(40 + p.x, 30 + p.y), p.color, 2)) << p.x << "," << p.y;
    }
}
