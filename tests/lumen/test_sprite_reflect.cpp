// The sprite and the animation classes by name: class paths, construction, every declared
// field, and writes through setters with the same effects as code.

#include <gtest/gtest.h>

#include <array>
#include <functional>
#include <string>
#include <vector>

#include "lumen/animation/LumAnimation.hpp"
#include "lumen/animation/LumAnimationController.hpp"
#include "lumen/animation/LumPrerotatedAnimation.hpp"
#include "lumen/graphics/LumGraphic.hpp"
#include "lumen/graphics/frames/LumAtlasFrames.hpp"
#include "lumen/graphics/tile/LumGraphicsShader.hpp"
#include "lumen/math/LumMatrix.hpp"
#include "lumen/math/LumPoint.hpp"
#include "lumen/math/LumRect.hpp"
#include "lumen/test_sprite_fixture.hpp"
#include "platform/BitmapData.hpp"
#include "runtime/ClassInfo.hpp"
#include "runtime/Reflect.hpp"

using lumen::LumAnimation;
using lumen::LumAnimationController;
using lumen::LumAtlasFrames;
using lumen::LumFrameIndices;
using lumen::LumSprite;
using runtime::Dynamic;
using runtime::Ref;
using sprite_test::fixture;
namespace Reflect = runtime::Reflect;
namespace Type = runtime::Type;

namespace {

using SpriteReflectTest = sprite_test::SpriteTest;

// The arguments are taken by value because Args is built from a bare pointer and a size: the
// vector has to live until the constructor returns. An unknown class throws with its name, which
// ends the test before a null class is used.
Dynamic make(const char* cls, std::vector<Dynamic> args = {}) {
    const runtime::ClassInfo* c = Type::resolveClass(cls);
    if (!c) throw std::runtime_error(std::string("no class ") + cls);
    return Type::createInstance(c, runtime::Args(args.data(), args.size()));
}

Dynamic call(const Dynamic& o, const char* method, std::vector<Dynamic> args = {}) {
    return Reflect::callMethod(o, method, runtime::Args(args.data(), args.size()));
}

TEST_F(SpriteReflectTest, ClassesAreRegisteredUnderTheirPaths) {
    // A null super means that the class must report no superclass at all, not that the check is
    // skipped.
    struct Case {
        const char* path;
        const char* super;
    } cases[] = {
        {"lumen.LumSprite", "lumen.LumObject"},
        {"lumen.animation.LumBaseAnimation", nullptr},
        {"lumen.animation.LumAnimation", "lumen.animation.LumBaseAnimation"},
        {"lumen.animation.LumPrerotatedAnimation", "lumen.animation.LumBaseAnimation"},
        {"lumen.animation.LumAnimationController", nullptr},
    };
    for (const Case& c : cases) {
        const runtime::ClassInfo* info = Type::resolveClass(c.path);
        ASSERT_NE(info, nullptr) << c.path;
        EXPECT_EQ(info->name(), c.path);
        const runtime::ClassInfo* super = Type::getSuperClass(info);
        if (c.super) {
            ASSERT_NE(super, nullptr) << c.path;
            EXPECT_EQ(super->name(), c.super);
        } else {
            EXPECT_EQ(super, nullptr) << c.path;
        }
    }
    // Compares addresses: the class found from an instance has to be the very record that
    // staticClass() gives, not an equal one.
    EXPECT_EQ(Type::getClass(Dynamic(runtime::make<LumSprite>())), &LumSprite::staticClass());
}

// Every field of the data model is declared, so that a script write never hits "Invalid field".
TEST_F(SpriteReflectTest, EveryFieldIsDeclared) {
    const char* spriteFields[] = {
        "animation", "framePixels", "useFramePixels", "antialiasing", "dirty", "frame", "frameWidth",
        "frameHeight", "numFrames", "frames", "graphic", "bakedRotationAngle", "alpha", "facing", "flipX",
        "flipY", "origin", "offset", "scale", "blend", "color", "colorTransform", "useColorTransform",
        "clipRect", "shader", "_frame", "_frameGraphic", "_facingHorizontalMult", "_facingVerticalMult",
        "_flashPoint", "_flashRect", "_flashRect2", "_flashPointZero", "_matrix", "_halfSize", "_scaledOrigin",
        "_sinAngle", "_cosAngle", "_angleChanged", "_facingFlip", "x", "width", "angle"};
    for (const char* f : spriteFields) EXPECT_NE(LumSprite::staticClass().findField(f), nullptr) << f;
    // These need a setter as well as a declaration. The lookup is tested first, so a missing
    // property fails with its name instead of dereferencing null.
    for (const char* p : {"frame", "frames", "graphic", "pixels", "alpha", "color", "blend", "facing", "flipX", "flipY",
                          "clipRect", "antialiasing", "useFramePixels"})
        EXPECT_TRUE(LumSprite::staticClass().findProperty(p) && LumSprite::staticClass().findProperty(p)->set) << p;
    EXPECT_NE(LumSprite::staticClass().findStaticField("defaultAntialiasing"), nullptr);

    const auto& c = LumAnimationController::staticClass();
    // frameIndex is in this list and in the property list below: reflection offers it both as a
    // plain field and through accessors, and the two are looked up separately.
    for (const char* f : {"frameIndex", "callback", "finishCallback", "_sprite", "_curAnim", "_animations",
                          "_prerotated", "followGlobalSpeed"})
        EXPECT_NE(c.findField(f), nullptr) << f;
    // Just the declaration is asked for here, since not all of these can be written: setting
    // "frames" on a controller throws, as AnimationsByName checks.
    for (const char* p : {"curAnim", "name", "paused", "finished", "frameIndex", "frameName", "frames"})
        EXPECT_NE(c.findProperty(p), nullptr) << p;
    EXPECT_NE(c.findStaticField("globalSpeed"), nullptr);

    const auto& a = LumAnimation::staticClass();
    for (const char* f : {"frameRate", "curFrame", "delay", "finished", "paused", "looped", "loopPoint", "reversed",
                          "flipX", "flipY", "frames", "_frameTimer", "parent", "name", "curIndex"})
        EXPECT_NE(a.findField(f), nullptr) << f;
    for (const char* f : {"rotations", "baked", "angle"})
        EXPECT_NE(lumen::LumPrerotatedAnimation::staticClass().findField(f), nullptr) << f;
}

TEST_F(SpriteReflectTest, ConstructByName) {
    // The image is loaded without being cut into frames, so the single frame is as wide as the
    // whole strip, 128. The controller made from this sprite below therefore reports 1 frame.
    Dynamic s = make("lumen.LumSprite", {10, 20, Dynamic(fixture("strip.png"))});
    auto* sprite = s.as<LumSprite>();
    ASSERT_NE(sprite, nullptr);
    EXPECT_EQ(sprite->x, 10);
    EXPECT_EQ(sprite->frameWidth, 128);
    EXPECT_EQ(make("lumen.LumSprite").as<LumSprite>()->frames, nullptr);

    Dynamic c = make("lumen.animation.LumAnimationController", {s});
    auto* controller = c.as<LumAnimationController>();
    ASSERT_NE(controller, nullptr);
    EXPECT_EQ(controller->_sprite, sprite);
    EXPECT_EQ(Reflect::getProperty(c, "frames").toInt(), 1);

    // The arguments go in the constructor's order: parent, name, frame indices, frame rate. A rate
    // of 8 gives a delay of 1 / 8 = 0.125 seconds, and the script array has to arrive as a native
    // list of indices.
    Dynamic a = make("lumen.animation.LumAnimation", {c, "walk", Dynamic::array({1, 2, 3}), 8});
    auto* anim = a.as<LumAnimation>();
    ASSERT_NE(anim, nullptr);
    EXPECT_EQ(anim->parent.get(), controller);
    EXPECT_EQ(anim->name, std::optional<std::string>("walk"));
    EXPECT_EQ(*anim->frames, (LumFrameIndices{1, 2, 3}));
    EXPECT_DOUBLE_EQ(anim->delay, 0.125);
    EXPECT_TRUE(anim->looped);  // left out: its default
    EXPECT_FALSE(anim->flipX);

    Dynamic base = make("lumen.animation.LumBaseAnimation");
    EXPECT_EQ(Reflect::field(base, "curIndex").toInt(), 0);
    // The second argument is the angle between two baked rotations, so 45 degrees gives 360 / 45 =
    // 8 of them.
    Dynamic pre = make("lumen.animation.LumPrerotatedAnimation", {c, 45});
    EXPECT_EQ(Reflect::field(pre, "rotations").toInt(), 8);
    EXPECT_EQ(Reflect::field(pre, "name").toString(), "prerotated_animation");

    // Written by a script: a name or none; a pre-rotated animation put in and taken out.
    for (const Dynamic& name : {Dynamic("run"), Dynamic(), Dynamic("")}) {
        Reflect::setField(a, "name", name);
        EXPECT_EQ(Reflect::field(a, "name"), name);
    }
    // Put in, taken out and put in again, so that both changes of state are seen. For the null
    // entry as<>() gives a null pointer, which the controller's own accessor must match.
    for (const Dynamic& held : {pre, Dynamic(), pre}) {
        Reflect::setField(c, "_prerotated", held);
        EXPECT_EQ(Reflect::field(c, "_prerotated"), held);
        EXPECT_EQ(controller->prerotated(), held.as<lumen::LumPrerotatedAnimation>());
    }
    // The animation counts the controller that holds it: a script breaks that cycle itself.
    Reflect::setField(c, "_prerotated", Dynamic());
}

TEST_F(SpriteReflectTest, ControllerMadeByNameKeepsItsSpriteAlive) {
    Dynamic c;
    {
        // This handle is the only one the test holds on the sprite, and it goes at the end of the
        // block. Afterwards the sprite lives on only if the controller owns a reference; with a
        // bare pointer the reads below would touch freed memory.
        Dynamic s = make("lumen.LumSprite");
        c = make("lumen.animation.LumAnimationController", {s});
    }
    auto* controller = c.as<LumAnimationController>();
    ASSERT_NE(controller->_sprite, nullptr);
    EXPECT_EQ(controller->_sprite->frames, nullptr);
}

TEST_F(SpriteReflectTest, PropertyWritesHaveTheSetterEffects) {
    Ref<LumSprite> s = stripSprite(10);
    Dynamic d(s);

    // Goes through the index setter, which wraps: with ten frames 23 becomes 23 % 10 = 3. The
    // sprite's current frame has to change along with the number.
    Reflect::setPath(d, "animation.frameIndex", 23);
    EXPECT_EQ(s->animation->frameIndex, 3);
    EXPECT_EQ(s->frame.get(), s->frames->frames[3].get());

    // Frames of this strip are 10 wide, so frame 5 starts at x = 50.
    Reflect::setProperty(d, "frame", Dynamic(s->frames->frames[5]));
    EXPECT_EQ(s->_frame->frame->x, 50);  // the private copy followed

    // Cleared first, since the writes above may have set it and the check below must see the
    // effect of the flip alone.
    s->dirty = false;
    Reflect::setProperty(d, "flipX", true);
    EXPECT_TRUE(s->flipX);
    EXPECT_TRUE(s->dirty);
    EXPECT_EQ(s->facingHorizontalMult(), -1);

    // The setter limits alpha to 1, and setProperty returns what the setter made of the value, not
    // the 2.0 passed in.
    EXPECT_EQ(Reflect::setProperty(d, "alpha", 2.0).toFloat(), 1.0);
    Reflect::setProperty(d, "alpha", 0.5);
    EXPECT_EQ(s->alpha, 0.5);
    EXPECT_TRUE(s->useColorTransform);
    EXPECT_EQ(Reflect::getPath(d, "colorTransform.alphaMultiplier").toFloat(), 0.5);

    // Pure red has a green byte of 0, which becomes a green multiplier of 0 in the colour
    // transform.
    Reflect::setProperty(d, "color", 0xFF0000);
    EXPECT_EQ(s->colorTransform->greenMultiplier, 0);

    // Scripts name a blend mode by a string while the sprite holds an optional enum; the
    // conversion has to work both ways, and null empties the optional.
    Reflect::setProperty(d, "blend", "add");
    EXPECT_EQ(s->blend, platform::BlendMode::ADD);
    EXPECT_EQ(Reflect::getProperty(d, "blend").toString(), "add");
    Reflect::setProperty(d, "blend", Dynamic());
    EXPECT_FALSE(s->blend.has_value());

    // The setter rounds the rectangle it is given in place: the caller's own object goes from a
    // width of 5.5 to 6. The private frame is then cut from 10 to those 6 pixels.
    Ref<lumen::LumRect> clip = lumen::LumRect::get(0.4, 0, 5.5, 5);
    Reflect::setProperty(d, "clipRect", Dynamic(clip));
    EXPECT_EQ(clip->width, 6);
    EXPECT_EQ(s->_frame->frame->width, 6);

    Reflect::setProperty(d, "angle", 45.0);
    EXPECT_TRUE(s->_angleChanged);

    // 0x0100 is the number behind UP, so writing it as the facing looks up the pair stored here
    // and turns flipY on.
    s->setFacingFlip(lumen::LumDirectionFlags::UP, false, true);
    Reflect::setProperty(d, "facing", 0x0100);
    EXPECT_TRUE(s->flipY);

    // A plain field write stores only.
    s->dirty = false;
    // flipY is true at this point, so the write does change the value, and dirty staying false
    // shows that the setter was not run.
    Reflect::setField(d, "flipY", false);
    EXPECT_FALSE(s->flipY);
    EXPECT_FALSE(s->dirty);
}

TEST_F(SpriteReflectTest, TheFacingFlipTableReadsAndWritesAsAMap) {
    Dynamic d = make("lumen.LumSprite");
    auto* s = d.as<LumSprite>();
    // Three kinds of key: a single direction, a combination of direction bits, and a number far
    // above both. The last one shows that the table is not limited to the usual directions.
    s->setFacingFlip(lumen::LumDirectionFlags::LEFT, true, false);
    s->setFacingFlip(0x0110, false, true);
    s->setFacingFlip(0x40000, true, true);
    Dynamic table = Reflect::field(d, "_facingFlip");
    ASSERT_EQ(table.kind(), runtime::Kind::IntMap);
    EXPECT_EQ(table.imap().items.size(), 3u);
    // Each entry is a record whose x is the horizontal flip and y the vertical one, in the order
    // that setFacingFlip takes them.
    EXPECT_TRUE(table.imap().items[0x0110].rec().get("y").toBool());
    EXPECT_TRUE(table.imap().items[0x40000].rec().get("x").toBool());

    Dynamic other = make("lumen.LumSprite");
    // The table read from one sprite is written to another, so this tests the way back from a
    // script map to the sprite's own form.
    Reflect::setField(other, "_facingFlip", table);
    auto* o = other.as<LumSprite>();
    for (int32_t direction : {0x0001, 0x0110, 0x40000}) {
        // Both flips are cleared before each direction, so that a true below comes from the table
        // and is not left over from the direction before.
        o->set_flipX(false);
        o->set_flipY(false);
        o->set_facing(direction);
        // The stored pairs are (true, false) for 0x0001, (false, true) for 0x0110 and (true, true)
        // for 0x40000. So flipX is off for 0x0110 alone and flipY for 0x0001 alone.
        EXPECT_EQ(o->flipX, direction != 0x0110) << direction;
        EXPECT_EQ(o->flipY, direction != 0x0001) << direction;
    }
    Reflect::setField(other, "_facingFlip", Dynamic());  // not a map: an empty table
    EXPECT_EQ(Reflect::field(other, "_facingFlip").imap().items.size(), 0u);
}

// What few sprites set is kept in a block made on the first write of anything but the
// default: until then a read gives the default, and writing the default makes no block.
TEST_F(SpriteReflectTest, RareFieldsReadTheirDefaultWithoutTheBlockAndKeepWhatIsWritten) {
    const Dynamic clip(runtime::make<lumen::LumRect>(1, 2, 3, 4));
    const Dynamic shader(runtime::make<lumen::LumGraphicsShader>());
    const Dynamic baked(lumen::LumGraphic::fromBitmapData(runtime::make<platform::BitmapData>(2, 2, true, 0), true,
                                                          std::nullopt, false));
    // Each case gives the default, another value, and a reader that calls the C++ accessor, so
    // that reflection and code are checked against each other. The multipliers use 3 and -7
    // because -1 and 1 can be held without the block.
    const struct {
        const char* field;
        Dynamic unset, value;
        std::function<Dynamic(const LumSprite&)> read;  // what code sees
    } cases[] = {
        {"clipRect", Dynamic(), clip, [](const LumSprite& s) { return Dynamic::instance(s.clipRect()); }},
        {"shader", Dynamic(), shader, [](const LumSprite& s) { return Dynamic::instance(s.shader()); }},
        {"_frameGraphic", Dynamic(), baked, [](const LumSprite& s) { return Dynamic::instance(s.frameGraphic()); }},
        {"bakedRotationAngle", Dynamic(0.0), Dynamic(22.5),
         [](const LumSprite& s) { return Dynamic(s.bakedRotationAngle()); }},
        {"_facingHorizontalMult", Dynamic(1), Dynamic(3),
         [](const LumSprite& s) { return Dynamic(s.facingHorizontalMult()); }},
        {"_facingVerticalMult", Dynamic(1), Dynamic(-7),
         [](const LumSprite& s) { return Dynamic(s.facingVerticalMult()); }},
    };
    for (const auto& c : cases) {
        // A new sprite for each case: once one field has made the block, it could no longer be
        // seen whether another field makes it.
        Dynamic d = make("lumen.LumSprite");
        const auto* s = d.as<LumSprite>();
        EXPECT_EQ(Reflect::field(d, c.field), c.unset) << c.field;
        Reflect::setField(d, c.field, c.unset);
        EXPECT_EQ(s->rare(), nullptr) << c.field;
        EXPECT_EQ(c.read(*s), c.unset) << c.field;

        Reflect::setField(d, c.field, c.value);
        EXPECT_NE(s->rare(), nullptr) << c.field;
        EXPECT_EQ(Reflect::field(d, c.field), c.value) << c.field;
        EXPECT_EQ(c.read(*s), c.value) << c.field;

        // The block now exists, so writing the default has to replace the stored value. Skipping
        // the write, as is right while there is no block, would leave the old value showing.
        Reflect::setField(d, c.field, c.unset);
        EXPECT_EQ(Reflect::field(d, c.field), c.unset) << c.field;
        EXPECT_EQ(c.read(*s), c.unset) << c.field;
    }
}

// The facing multipliers are -1 or 1 but for a script's other value, which both then keep.
TEST_F(SpriteReflectTest, FacingMultipliersFollowTheFlipsAndKeepAScriptsValue) {
    Dynamic d = make("lumen.LumSprite");
    auto* s = d.as<LumSprite>();
    s->set_flipY(true);
    EXPECT_EQ(Reflect::field(d, "_facingVerticalMult"), Dynamic(-1));
    // -1 is a value that a flip itself gives, so it is held without the rare block; the 2 written
    // next is not.
    Reflect::setField(d, "_facingHorizontalMult", -1);
    EXPECT_EQ(s->rare(), nullptr);
    EXPECT_EQ(s->facingHorizontalMult(), -1);
    Reflect::setField(d, "_facingHorizontalMult", 2);
    EXPECT_EQ(s->facingHorizontalMult(), 2);
    EXPECT_EQ(s->facingVerticalMult(), -1);
    // A flip set from code replaces the script's value: the horizontal multiplier goes from 2 to
    // -1, and the vertical one returns from -1 to 1.
    s->set_flipY(false);
    s->set_flipX(true);
    EXPECT_EQ(Reflect::field(d, "_facingHorizontalMult"), Dynamic(-1));
    EXPECT_EQ(Reflect::field(d, "_facingVerticalMult"), Dynamic(1));
}

// The flags share bytes: a write through reflection changes its own flag only.
TEST_F(SpriteReflectTest, EachFlagReadsAndWritesItself) {
    const char* flags[] = {"flipX", "flipY", "dirty", "useColorTransform", "antialiasing", "_angleChanged",
                           "useFramePixels"};
    Dynamic d = make("lumen.LumSprite");
    for (const char* flag : flags) {
        for (bool on : {true, false}) {
            // All flags first get the opposite value, then one is changed. With "dirty" and true,
            // the other six must still read false; the second round, with false, catches a write
            // that clears or sets its neighbours.
            for (const char* other : flags) Reflect::setField(d, other, !on);
            Reflect::setField(d, flag, on);
            // The names are compared as pointers, which works because both loops walk the same
            // array.
            for (const char* other : flags)
                EXPECT_EQ(Reflect::field(d, other).toBool(), other == flag ? on : !on) << flag << " " << other;
        }
    }
    // Read once more through the sprite's own members, since a getter and setter that agree only
    // with each other would pass the loop above.
    auto* s = d.as<LumSprite>();
    Reflect::setField(d, "flipX", true);
    EXPECT_TRUE(s->flipX);
    Reflect::setField(d, "dirty", false);
    EXPECT_FALSE(s->dirty);
}

// The sprite's scratch parts are values: a script reads a copy and writes numbers in.
TEST_F(SpriteReflectTest, ScratchPartsReadAsCopiesAndWriteTheirNumbers) {
    Dynamic d = make("lumen.LumSprite");
    auto* s = d.as<LumSprite>();
    s->makeGraphic(12, 7);
    // The copy is held in a named value because the raw pointer taken from it next is valid only
    // while something owns the object.
    const Dynamic copy = Reflect::field(d, "_flashRect");
    auto* rect = copy.as<lumen::LumRect>();
    ASSERT_NE(rect, nullptr);
    EXPECT_EQ(rect->width, 12);
    EXPECT_EQ(rect->height, 7);
    rect->width = 99;  // a copy
    EXPECT_EQ(s->flashRect().width, 12);
    // Half of the 12 pixel width. Like the rectangle it arrives as a LumPoint object, though the
    // sprite keeps no such object for it.
    const Dynamic half = Reflect::field(d, "_halfSize");
    ASSERT_NE(half.as<lumen::LumPoint>(), nullptr);
    EXPECT_EQ(half.as<lumen::LumPoint>()->x, 6);

    // This one can be written: the numbers are taken over into the sprite's own value.
    Reflect::setField(d, "_flashPointZero", Dynamic(runtime::make<lumen::LumPoint>(3, 4)));
    EXPECT_EQ(s->flashPointZero().x, 3);
    EXPECT_EQ(s->flashPointZero().y, 4);

    // Read every time from the graphic and from the drawing: nothing read a written value, so a
    // write is dropped.
    Reflect::setField(d, "_flashRect2", Dynamic(runtime::make<lumen::LumRect>(1, 2, 3, 4)));
    // Still the graphic's height of 7, not the 4 just written.
    EXPECT_EQ(s->flashRect2().height, 7);
    const Dynamic matrix = Reflect::field(d, "_matrix");
    auto* m = matrix.as<lumen::LumMatrix>();
    ASSERT_NE(m, nullptr);
    EXPECT_EQ(m->a, 1);  // never drawn: the identity
    EXPECT_EQ(m->tx, 0);
    Reflect::setField(d, "_matrix", Dynamic(runtime::make<lumen::LumMatrix>(1, 0, 0, 1, 7, 8)));
    EXPECT_EQ(Reflect::field(d, "_matrix").as<lumen::LumMatrix>()->tx, 0);
    // The first copy is still held by `matrix`, so its address cannot be used again and a
    // different pointer really means a new object.
    EXPECT_NE(Reflect::field(d, "_matrix").as<lumen::LumMatrix>(), m) << "a new copy each read";
}

// What the frame and graphic rectangles and the paint point read as the sprite changes, and
// once more after a new frame size.
TEST_F(SpriteReflectTest, ScratchRectanglesFollowTheFrameAndTheGraphic) {
    using Rect = std::array<double, 4>;
    // The rectangles are x, y, width and height, in this order: the frame's right after `change`,
    // the frame's after resetFrame(), and the graphic's. The lambdas capture nothing, so they
    // convert to plain function pointers.
    struct Case {
        const char* name;
        void (*change)(LumSprite&);
        Rect flashRect, afterNewFrame, flashRect2;
    } cases[] = {
        {"fresh", [](LumSprite&) {}, {0, 0, 0, 0}, {0, 0, 0, 0}, {0, 0, 0, 0}},
        {"graphic", [](LumSprite& s) { s.makeGraphic(12, 7); }, {0, 0, 12, 7}, {0, 0, 12, 7}, {0, 0, 12, 7}},
        {"strip", [](LumSprite& s) { s.loadGraphic(Dynamic(fixture("strip.png")), true, 32, 32); },
         {0, 0, 32, 32}, {0, 0, 32, 32}, {0, 0, 128, 32}},
        {"setUpAgain",
         [](LumSprite& s) {
             s.makeGraphic(12, 7);
             // initVars() empties the frame rectangle but leaves the graphic, so _flashRect2 still
             // reads 12x7 and resetFrame() can restore the frame's size from it.
             s.initVars();
         },
         {0, 0, 0, 0}, {0, 0, 12, 7}, {0, 0, 12, 7}},
        {"scriptArea",
         [](LumSprite& s) {
             s.makeGraphic(12, 7);
             // A written frame rectangle stays until the next resetFrame(), which puts the frame's
             // own size back.
             Reflect::setField(Dynamic::instance(&s), "_flashRect", Dynamic(runtime::make<lumen::LumRect>(1, 2, 3, 4)));
         },
         {1, 2, 3, 4}, {0, 0, 12, 7}, {0, 0, 12, 7}},
    };
    auto read = [](const Dynamic& d, const char* field) {
        const Dynamic value = Reflect::field(d, field);  // a copy: keep it while reading it
        const auto* r = value.as<lumen::LumRect>();
        // A field that is not a rectangle reads as four times -1, which no case expects, so it
        // fails with the case's name instead of crashing on null.
        return r ? Rect{r->x, r->y, r->width, r->height} : Rect{-1, -1, -1, -1};
    };
    for (const Case& c : cases) {
        Dynamic d = make("lumen.LumSprite");
        auto* s = d.as<LumSprite>();
        c.change(*s);
        EXPECT_EQ(read(d, "_flashRect"), c.flashRect) << c.name;
        EXPECT_EQ(read(d, "_flashRect2"), c.flashRect2) << c.name;
        const Dynamic zeroValue = Reflect::field(d, "_flashPointZero");
        const auto* zero = zeroValue.as<lumen::LumPoint>();
        ASSERT_NE(zero, nullptr) << c.name;
        EXPECT_EQ(zero->x, 0) << c.name;
        EXPECT_EQ(zero->y, 0) << c.name;
        // The sprite without a graphic also goes through this and has to stay at zero.
        s->resetFrame();
        EXPECT_EQ(read(d, "_flashRect"), c.afterNewFrame) << c.name;
    }
}

// The half size and the scaled origin are worked out when read: half the frame size (zero
// after a set-up until the size is next reset), and the origin times the scale once the screen
// bounds have been taken. A script write is dropped: nothing read the written value.
TEST_F(SpriteReflectTest, CachedSizesFollowTheFrameTheOriginAndTheScale) {
    using Pair = std::array<double, 2>;
    struct Case {
        const char* name;
        void (*change)(LumSprite&);
        Pair halfSize, scaledOrigin, halfAfterNewFrame;
    } cases[] = {
        {"fresh", [](LumSprite&) {}, {0, 0}, {0, 0}, {0, 0}},
        {"graphic", [](LumSprite& s) { s.makeGraphic(12, 7); }, {6, 3.5}, {0, 0}, {6, 3.5}},
        {"bounds",
         [](LumSprite& s) {
             s.makeGraphic(12, 7);
             // makeGraphic leaves the origin at the centre, (6, 3.5), so the scaled origin is 6 *
             // 2 = 12 and 3.5 * -3 = -10.5. The sign of the scale is kept.
             s.scale.set(2, -3);
             // The camera is a temporary that lives until the end of this statement, which is long
             // enough for the call.
             s.getScreenBounds(nullptr, runtime::make<sprite_test::ViewCamera>().get());
         },
         {6, 3.5}, {12, -10.5}, {6, 3.5}},
        {"originMovedAfterBounds",
         [](LumSprite& s) {
             s.makeGraphic(12, 7);
             s.getScreenBounds(nullptr, runtime::make<sprite_test::ViewCamera>().get());
             // Origin and scale change after the bounds were taken, and the result is 1 * 4 and 2
             // * 5. So taking the bounds only switches the value on; the product uses whatever is
             // current at the read.
             s.origin.set(1, 2);
             s.scale.set(4, 5);
         },
         {6, 3.5}, {4, 10}, {6, 3.5}},
        {"setUpAgain",
         [](LumSprite& s) {
             s.makeGraphic(12, 7);
             s.getScreenBounds(nullptr, runtime::make<sprite_test::ViewCamera>().get());
             // Setting up again also forgets that bounds were taken, so the scaled origin is back
             // to zero. The half size returns with the next resetFrame().
             s.initVars();
         },
         {0, 0}, {0, 0}, {6, 3.5}},
        {"scriptWrites",
         [](LumSprite& s) {
             s.makeGraphic(12, 7);
             const Dynamic d = Dynamic::instance(&s);
             // Neither pair of numbers shows up afterwards: the half size stays at (6, 3.5), and
             // the scaled origin stays zero because no bounds were taken.
             Reflect::setField(d, "_halfSize", Dynamic(runtime::make<lumen::LumPoint>(1, 2)));
             Reflect::setField(d, "_scaledOrigin", Dynamic(runtime::make<lumen::LumPoint>(3, 4)));
         },
         {6, 3.5}, {0, 0}, {6, 3.5}},
    };
    auto read = [](const Dynamic& d, const char* field) {
        const Dynamic value = Reflect::field(d, field);  // a copy: keep it while reading it
        const auto* p = value.as<lumen::LumPoint>();
        return p ? Pair{p->x, p->y} : Pair{-1, -1};
    };
    for (const Case& c : cases) {
        Dynamic d = make("lumen.LumSprite");
        auto* s = d.as<LumSprite>();
        c.change(*s);
        EXPECT_EQ(read(d, "_halfSize"), c.halfSize) << c.name;
        EXPECT_EQ(read(d, "_scaledOrigin"), c.scaledOrigin) << c.name;
        // The handle keeps the copy alive while it is changed; the sprite's own half size must not
        // follow.
        const Dynamic held = Reflect::field(d, "_halfSize");
        held.as<lumen::LumPoint>()->x = 99;  // a copy
        EXPECT_EQ(s->halfSize().x, c.halfSize[0]) << c.name;
        s->resetFrame();
        EXPECT_EQ(read(d, "_halfSize"), c.halfAfterNewFrame) << c.name;
    }
}

TEST_F(SpriteReflectTest, GraphicsByName) {
    Dynamic s = make("lumen.LumSprite");
    call(s, "makeGraphic", {8, 8});
    auto* sprite = s.as<LumSprite>();
    ASSERT_TRUE(sprite->graphic);
    // The cache key is made of the size and the colour. No colour was passed, and the default,
    // opaque white 0xFFFFFFFF, is -1 as a signed 32-bit number.
    EXPECT_EQ(sprite->graphic->key, std::optional<std::string>("8x8:-1"));

    Dynamic pixels = Reflect::getProperty(s, "pixels");
    EXPECT_EQ(pixels.as<platform::BitmapData>(), sprite->graphic->bitmap.get());
    EXPECT_TRUE(Reflect::field(s, "pixels").isNull());  // only a property

    Dynamic other = make("lumen.LumSprite");
    // Assigning a bitmap that already belongs to a cached graphic finds that graphic again instead
    // of making a second one, so both sprites count as its users.
    Reflect::setProperty(other, "pixels", pixels);
    EXPECT_EQ(other.as<LumSprite>()->graphic, sprite->graphic);
    EXPECT_EQ(sprite->graphic->get_useCount(), 2);

    // Dropping the frames also gives up the graphic, which takes the use count from 2 back to 1.
    Reflect::setProperty(other, "frames", Dynamic());
    EXPECT_EQ(sprite->graphic->get_useCount(), 1);

    // Animated but with no frame size given: the frames are squares as high as the image, so
    // 128x32 gives four of 32x32.
    call(s, "loadGraphic", {Dynamic(fixture("strip.png")), true});
    EXPECT_EQ(sprite->numFrames, 4);
    // A width alone scales both axes alike: 64 / 32 = 2, which makes the hit box 64x64 once
    // updateHitbox has been called.
    call(s, "setGraphicSize", {64});
    call(s, "updateHitbox");
    EXPECT_EQ(sprite->width, 64);
    EXPECT_EQ(sprite->height, 64);
}

TEST_F(SpriteReflectTest, AnimationsByName) {
    Dynamic s = make("lumen.LumSprite");
    Reflect::setProperty(s, "frames",
                         Dynamic(LumAtlasFrames::fromSparrow(Dynamic(fixture("dance.png")), fixture("dance.xml"))));
    Dynamic anim = Reflect::field(s, "animation");

    std::vector<Dynamic> frames;
    // Args only views the caller's values, so they are copied into an array to be looked at later.
    // The lambdas capture locals by reference and may run only while this test does.
    Dynamic callback = Dynamic::function([&frames](runtime::Args a) {
        frames.push_back(Dynamic::array({a[0], a[1], a[2]}));
        return Dynamic();
    });
    std::vector<std::string> ends;
    Dynamic finished = Dynamic::function([&ends](runtime::Args a) {
        ends.push_back(a[0].toString());
        return Dynamic();
    });
    Reflect::setField(anim, "callback", callback);
    Reflect::setField(anim, "finishCallback", finished);
    EXPECT_EQ(Reflect::field(anim, "finishCallback"), finished);

    call(anim, "addByPrefix", {"left", "left", 10, false});
    call(anim, "addByIndices", {"sing", "sing", Dynamic::array({3, 1}), "", 12});
    call(anim, "addByNames", {"hey", Dynamic::array({"hey01"})});
    // Index 99 is beyond the atlas and is dropped, leaving two frames; the animation itself is
    // still added and is one of the four counted next.
    call(anim, "add", {"raw", Dynamic::array({0, 99, 2})});
    EXPECT_EQ(Reflect::getPath(anim, "_animations").smap().items.size(), 4u);
    Dynamic raw = call(anim, "getByName", {"raw"});
    EXPECT_EQ(Reflect::field(raw, "frames").arr().length(), 2);
    EXPECT_EQ(Reflect::getProperty(raw, "numFrames").toInt(), 2);
    // A property without a setter refuses the write with an exception rather than ignoring it.
    EXPECT_THROW(Reflect::setProperty(raw, "numFrames", 5), runtime::Exception);

    call(anim, "play", {"left"});
    EXPECT_EQ(Reflect::getProperty(anim, "name").toString(), "left");
    ASSERT_EQ(frames.size(), 1u);
    EXPECT_EQ(frames[0].arr().get(0).toString(), "left");
    // The third argument is the index in the atlas. "left" starts at 13 and not at its lowest
    // index, because its frames are ordered by the number in their names.
    EXPECT_EQ(frames[0].arr().get(2).toInt(), 13);

    Reflect::setPath(anim, "curAnim.curFrame", 2);  // through set_curFrame: shows it
    EXPECT_EQ(Reflect::field(anim, "frameIndex").toInt(), 12);
    // The rate's setter works out the delay again: 1 / 20 = 0.05 seconds.
    Reflect::setPath(anim, "curAnim.frameRate", 20.0);
    EXPECT_EQ(Reflect::getPath(anim, "curAnim.delay").toFloat(), 0.05);

    // Setting the property ends the running animation, which calls the finish callback once with
    // its name.
    Reflect::setProperty(anim, "finished", true);
    EXPECT_EQ(ends, std::vector<std::string>{"left"});
    EXPECT_TRUE(Reflect::getProperty(anim, "finished").toBool());

    frames.clear();
    // Showing a frame by its name drops the current animation. The callback then gets null for the
    // animation's name, and its second argument is the frame's atlas index, 15.
    Reflect::setProperty(anim, "frameName", "spare");
    ASSERT_EQ(frames.size(), 1u);
    EXPECT_TRUE(frames[0].arr().get(0).isNull());
    EXPECT_EQ(frames[0].arr().get(1).toInt(), 15);
    EXPECT_TRUE(Reflect::getProperty(anim, "curAnim").isNull());

    // Writing the name plays that animation. "sing" was added with the indices 3 and 1, and the
    // sprite frame numbered 3 is at atlas index 5.
    Reflect::setProperty(anim, "name", "sing");
    EXPECT_EQ(Reflect::field(anim, "frameIndex").toInt(), 5);
    EXPECT_THROW(Reflect::setProperty(anim, "frames", 3), runtime::Exception);

    // The callback read back still reaches the script function.
    Dynamic readBack = Reflect::field(anim, "callback");
    frames.clear();
    // The recording function reads three arguments, so three have to be passed even though their
    // values do not matter here.
    runtime::callFunction(readBack, std::vector<Dynamic>{Dynamic(), 1, 2});
    EXPECT_EQ(frames.size(), 1u);

    // Set to a different value first, so that the 0.5 read at the end can only come from the write
    // through the class value, which is how a script reaches a static field.
    LumAnimationController::globalSpeed = 1;
    Dynamic cls = Dynamic::classValue(Type::resolveClass("lumen.animation.LumAnimationController"));
    Reflect::setField(cls, "globalSpeed", 0.5);
    EXPECT_EQ(LumAnimationController::globalSpeed, 0.5);
}

TEST_F(SpriteReflectTest, HelpersFillScriptArrays) {
    Dynamic s = make("lumen.LumSprite");
    Reflect::setProperty(s, "frames",
                         Dynamic(LumAtlasFrames::fromSparrow(Dynamic(fixture("dance.png")), fixture("dance.xml"))));
    Dynamic anim = Reflect::field(s, "animation");
    Dynamic found = Dynamic::array();
    // The helper fills the array it is handed, so script arrays must be passed on as the same
    // object and not as a copy.
    call(anim, "findByPrefix", {found, "left"});
    ASSERT_EQ(found.arr().length(), 3);
    // The array starts with one entry to show that the helper appends: 1 + 3 matches make 4, and
    // the atlas indices begin at position 1.
    Dynamic indices = Dynamic::array({100});
    call(anim, "byPrefixHelper", {indices, found, "left"});
    ASSERT_EQ(indices.arr().length(), 4);
    EXPECT_EQ(indices.arr().get(1).toInt(), 13);
    // The matches follow the numbers in their names and not the atlas order, so the last one has a
    // lower index, 12, than the first, 13.
    EXPECT_EQ(indices.arr().get(3).toInt(), 12);
    EXPECT_EQ(Reflect::field(found.arr().get(0), "name").toString(), "left0");  // sorted in place
    EXPECT_EQ(call(anim, "findSpriteFrame", {"sing", 3, ""}).toInt(), 5);
}

}  // namespace
