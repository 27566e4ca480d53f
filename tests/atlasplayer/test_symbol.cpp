// The symbol player: frames, loop modes, labels, layer composition with pooled nested players,
// nested graphics and movie clips, matrices, colours and sheet pieces.

#include <gtest/gtest.h>

#include "AtlasTestData.hpp"
#include "atlasplayer/displayobject/SpriteSymbol.hpp"
#include "lumen/math/LumMatrix.hpp"
#include "platform/ColorTransform.hpp"
#include "platform/DisplayBitmap.hpp"
#include "runtime/Exception.hpp"
#include "runtime/Reflect.hpp"

using namespace atlastest;
using atlasplayer::SpriteAnimationLibrary;
using atlasplayer::SpriteSymbol;
using runtime::Ref;

namespace {

// The next call of player() replaces this reference, so a test finishes with one player before it
// builds another.
Ref<SpriteAnimationLibrary> keep;  // the players point at their library

// The animation text has to define a symbol called "Main", since that is the one handed back. The
// sheet is kSpriteMap unless a test brings its own.
Ref<SpriteSymbol> player(const std::string& animationText, const std::string& spriteMap = kSpriteMap) {
    keep = library(animationText, spriteMap);
    return keep->getSymbol("Main");
}

// Works on a player or on a layer container, since both hold children. The cast gives null for a
// child that is no SpriteSymbol, such as a plain bitmap. The index is not checked here, and the
// pointer owns nothing.
SpriteSymbol* childAt(platform::DisplaySprite* layer, int i) {
    return dynamic_cast<SpriteSymbol*>(layer->children()[size_t(i)].get());
}

}  // namespace

TEST(AtlasSymbol, FramesWrapInLoopAndClampInPlayOnce) {
    auto s = player(animation(symbol("Main", layer(keyframe(0, 10)))));
    ASSERT_EQ(s->get_numFrames(), 10);
    // With 10 frames, loop takes 12 to 2 and -11 to 9, as a remainder brought back into 0..9.
    // Playonce stops 12 at 9, and -1 ends on 9 as well, not on 0. Singleframe wraps like loop when
    // the frame is set from outside: 13 gives 3. One player runs through the whole table, so a
    // result must not depend on the frame left by the row before.
    const struct {
        const char* mode;
        int set, frame;
    } cases[] = {{"loop", 12, 2}, {"loop", -1, 9}, {"loop", -11, 9}, {"playonce", 12, 9},
                 {"playonce", -1, 9}, {"playonce", 0, 0}, {"singleframe", 13, 3}};
    for (const auto& c : cases) {
        s->set_loopMode(c.mode);
        s->set_currentFrame(c.set);
        EXPECT_EQ(s->get_currentFrame(), c.frame) << c.mode << " " << c.set;
    }
}

TEST(AtlasSymbol, FrameCountsOfEmptyAndOffsetTimelines) {
    // A timeline without layers, or with a layer without keyframes, still counts one frame.
    EXPECT_EQ(player(animation(symbol("Main", "")))->get_numFrames(), 1);
    EXPECT_EQ(player(animation(symbol("Main", layer(""))))->get_numFrames(), 1);
    // The length is where the last keyframe ends, 8 + 2 = 10, not the sum of the durations, 5.
    // Frames 0 to 4 lie before the first keyframe and show nothing.
    auto s = player(animation(symbol("Main", layer(keyframe(5, 3, sprite("a")) + "," + keyframe(8, 2, sprite("b"))))));
    EXPECT_EQ(s->get_numFrames(), 10);
    for (int f = 0; f < 10; ++f) {
        s->set_currentFrame(f);
        ASSERT_EQ(s->numChildren(), f < 5 ? 0 : 1) << f;
        if (f >= 5) {
            // The rectangle's x tells the two pieces apart: 0 for "a", 2 for "b".
            EXPECT_EQ(childAt(s.get(), 0)->_tempRect.x, f < 8 ? 0 : 2) << f;
        }
    }
}

TEST(AtlasSymbol, LabelsCurrentNextAndLookup) {
    auto s = player(animation(symbol("Main", layer(keyframe(0, 12, "", "A") + "," + keyframe(12, 4, "", "B")))));
    EXPECT_EQ(s->getFrameLabels(), (std::vector<std::string>{"A", "B"}));
    s->set_currentFrame(3);
    EXPECT_EQ(s->get_currentLabel(), "A");
    EXPECT_EQ(s->getNextLabel(), "B");
    s->set_currentFrame(14);
    EXPECT_EQ(s->get_currentLabel(), "B");
    // After the last label the search goes round to the first.
    EXPECT_EQ(s->getNextLabel(), "A");
    EXPECT_EQ(s->getFrame("C"), -1);
    // The label starts at frame 4 and no frame has been set on this player, yet "L" is current: a
    // label need not have been reached to count.
    auto late = player(animation(symbol("Main", layer(keyframe(0, 4) + "," + keyframe(4, 2, "", "L")))));
    EXPECT_EQ(late->get_currentLabel(), "L");
    auto none = player(animation(symbol("Main", layer(keyframe(0, 4)))));
    EXPECT_FALSE(none->get_currentLabel());
    EXPECT_FALSE(none->getNextLabel());
}

TEST(AtlasSymbol, ComposesOneNestedPlayerPerElementAndPoolsTheRest) {
    // Frame 0 holds X and Y, frame 1 Y alone, frame 2 nothing, so the nested players are first
    // swapped, then removed, then needed again.
    const std::string main = symbol("Main", layer(keyframe(0, 1, inst("X") + "," + inst("Y")) + "," +
                                                  keyframe(1, 1, inst("Y")) + "," + keyframe(2, 1)));
    auto s = player(animation(main, symbol("X", "") + "," + symbol("Y", "")));
    s->set_currentFrame(0);
    ASSERT_EQ(s->numChildren(), 2);
    // Raw pointers suffice for comparing identity, because a player taken off the stage goes to
    // the library's pool and stays alive there.
    SpriteSymbol* x = childAt(s.get(), 0);
    SpriteSymbol* y = childAt(s.get(), 1);
    EXPECT_EQ(x->get_symbolName(), "X");
    s->set_currentFrame(1);
    ASSERT_EQ(s->numChildren(), 1);
    EXPECT_EQ(childAt(s.get(), 0)->get_symbolName(), "Y");
    EXPECT_NE(childAt(s.get(), 0), y);  // X's place took a new Y; the old Y went back as surplus
    EXPECT_EQ(keep->getSymbolPool("X").size(), 1u);
    EXPECT_EQ(keep->getSymbolPool("Y").size(), 1u);
    s->set_currentFrame(2);
    EXPECT_EQ(s->numChildren(), 0);
    s->set_currentFrame(0);
    EXPECT_EQ(childAt(s.get(), 0), x);  // recycled
}

TEST(AtlasSymbol, SettingTheComposedFrameLeavesChildrenAlone) {
    auto s = player(animation(symbol("Main", layer(keyframe(0, 2, inst("X")))), symbol("X", "")));
    s->set_currentFrame(0);
    SpriteSymbol* x = childAt(s.get(), 0);
    // The alpha marks the child: setting frame 0 a second time must return before composing and
    // leave the mark in place.
    x->set_alpha(0.5);
    s->set_currentFrame(0);
    EXPECT_EQ(x->alpha, 0.5);
    // reset() makes the player forget which frame it composed; without it the next call would do
    // nothing and the check below would prove little.
    s->reset();
    s->set_currentFrame(0);  // recomposes, but the same player stays in place
    EXPECT_EQ(childAt(s.get(), 0), x);
}

// N has 4 frames and starts at its frame 2. Main's frame 8 is 3 frames into the keyframe that
// begins at 5, so loop gives (2 + 3) % 4 = 1, singleframe stays on 2, and playonce stops 5 at the
// last frame, 3.
TEST(AtlasSymbol, NestedGraphicsFollowTheParentByLoopMode) {
    const struct {
        const char* loop;
        int expected;
    } cases[] = {{"loop", (2 + 3) % 4}, {"singleframe", 2}, {"playonce", 3}};
    for (const auto& c : cases) {
        const std::string extra = R"(,"symbolType":"graphic","firstFrame":2,"loop":")" + std::string(c.loop) + "\"";
        auto s = player(animation(symbol("Main", layer(keyframe(0, 5) + "," + keyframe(5, 5, inst("N", extra)))),
                                  symbol("N", layer(keyframe(0, 4)))));
        s->set_currentFrame(8);
        EXPECT_EQ(childAt(s.get(), 0)->get_currentFrame(), c.expected) << c.loop;
    }
}

TEST(AtlasSymbol, SteppingMovesNestedMovieClipsAndOwnMovieClipTwice) {
    const std::string clip = R"(,"symbolType":"movieclip","loop":"singleframe")";
    auto s = player(animation(symbol("Main", layer(keyframe(0, 6, inst("M", clip)))), symbol("M", layer(keyframe(0, 5)))));
    s->set_currentFrame(0);
    SpriteSymbol* m = childAt(s.get(), 0);
    EXPECT_EQ(m->get_currentFrame(), 0);
    // Holding the parent on its frame shows that the nested clip is stepped by nextFrame itself,
    // not by a change of the parent's frame.
    s->set_loopMode("singleframe");
    s->nextFrame();
    EXPECT_EQ(s->get_currentFrame(), 0);
    EXPECT_EQ(m->get_currentFrame(), 1);  // a single-frame movie clip still moves
    s->set_loopMode("loop");
    s->set_type("movieclip");
    s->nextFrame();
    // From 0 to 2 in one call: one step for nextFrame and one more because the player is itself a
    // movie clip. As a graphic it moves by one again, from 2 back to 1.
    EXPECT_EQ(s->get_currentFrame(), 2);
    s->set_type("graphic");
    s->prevFrame();
    EXPECT_EQ(s->get_currentFrame(), 1);
}

TEST(AtlasSymbol, MatrixColourAndRotatedSprite) {
    const std::string extra = R"(,"color":{"RedMultiplier":0.5,"AlphaOffset":-10,"mode":"Tint"})";
    auto s = player(animation(symbol("Main", layer(keyframe(0, 2, inst("X", extra, matrix(2, 0.5, -0.5, 3, 7, 8))) + "," +
                                                   keyframe(2, 1, inst("X")))),
                              symbol("X", layer(keyframe(0, 1, sprite("r", 10, 20))))),
                    R"({"ATLAS":{"SPRITES":[{"SPRITE":{"name":"r","x":0,"y":0,"w":30,"h":50,"rotated":true}}]}})");
    s->set_currentFrame(0);
    SpriteSymbol* x = childAt(s.get(), 0);
    const lumen::LumMatrix& m = *x->transformMatrix;
    EXPECT_EQ((std::vector<double>{m.a, m.b, m.c, m.d, m.tx, m.ty}), (std::vector<double>{2, 0.5, -0.5, 3, 7, 8}));
    EXPECT_EQ(x->colorTransform().redMultiplier, 0.5);
    EXPECT_EQ(x->colorTransform().alphaOffset, -10);
    // A multiplier the colour record leaves out keeps its neutral value.
    EXPECT_EQ(x->colorTransform().greenMultiplier, 1);
    auto* bitmap = childAt(x, 0)->_bitmap.get();
    ASSERT_NE(bitmap, nullptr);
    EXPECT_EQ(bitmap->rotation, -90);
    EXPECT_EQ(bitmap->x, 10);
    // The piece lies turned in the sheet, 30 wide and 50 high. Turning it by -90 degrees about its
    // corner makes it reach up by its sheet width, so y is 20 + 30 = 50 while x stays 10.
    EXPECT_EQ(bitmap->y, 50);
    // The pixels are cut as they lie in the sheet; the turn is made by the bitmap's rotation
    // alone.
    EXPECT_EQ(bitmap->bitmapData->width(), 30);
    // X keeps its place across the keyframes, so x is still the player shown and would carry the
    // old matrix and colour over if they were not written anew.
    s->set_currentFrame(2);
    EXPECT_EQ(x->colorTransform().redMultiplier, 1);  // no colour record clears the tint
    EXPECT_EQ(x->transformMatrix->a, 1);
}

TEST(AtlasSymbol, SamePieceKeepsItsImageAndANewRegionCutsAnother) {
    auto s = player(animation(symbol("Main", layer(keyframe(0, 1, sprite("a", 0, 0)) + "," +
                                                   keyframe(1, 1, sprite("a", 5, 5)) + "," +
                                                   keyframe(2, 1, sprite("b"))))));
    s->set_currentFrame(0);
    SpriteSymbol* piece = childAt(s.get(), 0);
    platform::BitmapData* first = piece->_bitmap->bitmapData.get();
    EXPECT_EQ(first->getPixel32(0, 0), 0xFFFF0000u);
    // The same sprite name at another position moves the bitmap and leaves its pixels uncut; a new
    // name needs new pixels, checked by the colour too, red before and blue after.
    s->set_currentFrame(1);
    EXPECT_EQ(childAt(s.get(), 0), piece);
    EXPECT_EQ(piece->_bitmap->bitmapData.get(), first);
    EXPECT_EQ(piece->_bitmap->x, 5);
    s->set_currentFrame(2);
    EXPECT_NE(piece->_bitmap->bitmapData.get(), first);
    EXPECT_EQ(piece->_bitmap->bitmapData->getPixel32(0, 0), 0xFF0000FFu);
}

TEST(AtlasSymbol, PropertySettersCheckButDataIsTakenAsItIs) {
    auto s = player(animation(symbol("Main", layer(keyframe(0, 10)))));
    try {
        s->set_loopMode("bounce");
        FAIL();
    } catch (const runtime::Exception& e) {
        EXPECT_STREQ(e.what(), "Invalid loop mode: bounce");
    }
    // A refused value leaves the old one in force.
    EXPECT_EQ(s->get_loopMode(), "loop");
    EXPECT_THROW(s->set_type("sprite"), runtime::Exception);
    EXPECT_EQ(s->get_type(), "graphic");
    // setLoop is the way data comes in: it takes the unknown mode without raising, and the player
    // then wraps as in loop, 13 to 3.
    s->setLoop(runtime::Dynamic("bounce"));
    s->set_currentFrame(13);
    EXPECT_EQ(s->get_currentFrame(), 3);
    EXPECT_THROW(s->createLayers(), runtime::Exception);
}

TEST(AtlasSymbol, LayersAreNamedContainersInDrawingOrder) {
    auto s = player(animation(symbol("Main", layer(keyframe(0, 1, sprite("a")), "top") + "," +
                                                 layer(keyframe(0, 1, sprite("b")), "bottom"))));
    ASSERT_EQ(s->get_numLayers(), 2);
    // The text lists the top layer first, but index 0 is the one drawn first, so the order is
    // reversed. An index past the end gives null.
    EXPECT_EQ(static_cast<atlasplayer::AtlasLayer*>(s->getLayer(0))->name, "bottom");
    EXPECT_EQ(s->getLayer(2), nullptr);
    s->set_currentFrame(0);
    // With two layers the pieces sit inside the containers; in the single-layer tests above they
    // are children of the player itself.
    EXPECT_EQ(childAt(s->getLayer(0), 0)->_tempRect.x, 2);
}

TEST(AtlasSymbol, ReachableByNameWithSettersThatCheck) {
    for (const char* name : {"atlasplayer.displayobject.SpriteSymbol", "atlasplayer.displayobject.SpriteMovieClip",
                             "atlasplayer.displayobject.SpriteAnimationLibrary", "atlasplayer.AtlasFrameMaker"})
        EXPECT_NE(runtime::Type::resolveClass(name), nullptr) << name;
    auto s = player(animation(symbol("Main", layer(keyframe(0, 10)))));
    const runtime::Dynamic d(s);
    runtime::Reflect::setProperty(d, "currentFrame", runtime::Dynamic(12));
    // Reading 2 after writing 12 shows that the write went through the setter, which wraps; a bare
    // field write would have kept 12.
    EXPECT_EQ(runtime::Reflect::getProperty(d, "currentFrame").toInt(), 2);
    EXPECT_EQ(runtime::Reflect::getProperty(d, "numFrames").toInt(), 10);
    EXPECT_THROW(runtime::Reflect::setProperty(d, "loopMode", runtime::Dynamic("bounce")), runtime::Exception);
    EXPECT_EQ(runtime::Reflect::getProperty(d, "symbolName").toString(), "Main");
}

TEST(AtlasSymbol, SkippedElementsAndASpriteUnderASingleLayerKeepEveryChildInPlace) {
    // This gives the instance of X a sprite of its own besides X's timeline, so X's composed
    // pieces start at child 1, not 0.
    const std::string bitmap = R"(,"bitmap":{"name":"a","Position":{"x":0,"y":0}})";
    auto s = player(animation(symbol("Main", layer(keyframe(0, 2, "{}," + inst("X", bitmap)))),
                              symbol("X", layer(keyframe(0, 1, sprite("b"))))));
    s->set_currentFrame(0);
    ASSERT_EQ(s->numChildren(), 1);  // the element without an instance is skipped
    SpriteSymbol* x = childAt(s.get(), 0);
    ASSERT_EQ(x->numChildren(), 2);
    EXPECT_EQ(x->children()[0].get(), x->_bitmap.get());  // the instance's own sprite stays beneath
    EXPECT_EQ(childAt(x, 1)->_tempRect.x, 2);
    // Frame 1 belongs to the same keyframe, so x stays in place. Composing X again after reset()
    // must neither remove its own sprite nor add a second piece.
    s->set_currentFrame(1);
    x->reset();
    x->set_currentFrame(0);
    EXPECT_EQ(x->numChildren(), 2);
    EXPECT_EQ(x->children()[0].get(), x->_bitmap.get());
}
