/*
 * Exercises how a frames collection stores, finds, trims and releases the frames it cuts from one
 * 100 by 50 graphic. Tests build collections on the fixture's graphic, add frames, then read them
 * back by name, by index or through the text form. Pooled points and rectangles are watched
 * through their _inPool flag, because some calls take over their arguments while others leave them
 * with the caller. The closing tests cover the single-image collection, which looks for an
 * existing match before it makes a new one.
 */
#include <gtest/gtest.h>

#include <string>

#include "lumen/graphics/GraphicsTest.hpp"
#include "lumen/graphics/LumGraphic.hpp"
#include "lumen/graphics/frames/LumAtlasFrames.hpp"
#include "lumen/graphics/frames/LumFramesCollection.hpp"
#include "lumen/graphics/frames/LumImageFrame.hpp"
#include "lumen/math/LumPoint.hpp"
#include "lumen/math/LumRect.hpp"
#include "platform/BitmapData.hpp"
#include "runtime/Exception.hpp"

using lumen::LumFrame;
using lumen::LumFrameCollectionType;
using lumen::LumFramesCollection;
using lumen::LumGraphic;
using lumen::LumImageFrame;
using lumen::LumPoint;
using lumen::LumRect;
using runtime::Ref;

namespace {

class FramesCollection : public graphics_test::GraphicsTest {
protected:
    void SetUp() override {
        GraphicsTest::SetUp();
        // The expected numbers in the clipping and image tests rest on this 100 by 50 size.
        graphic = LumGraphic::fromRectangle(100, 50, -1);
    }
    Ref<LumGraphic> graphic;
};

TEST_F(FramesCollection, FirstFrameOfANameWins) {
    Ref<LumFramesCollection> c = runtime::make<LumFramesCollection>(graphic, LumFrameCollectionType::USER);
    Ref<LumPoint> size1 = LumPoint::get(10, 10), offset1 = LumPoint::get(0, 0);
    Ref<LumFrame> first = c->addAtlasFrame(LumRect::get(0, 0, 10, 10), size1, offset1, std::string("a"));
    EXPECT_TRUE(size1->_inPool && offset1->_inPool);  // copied, then given back

    // The values differ from the first call on purpose, so overwriting the stored frame or adding
    // a second one would be noticed.
    Ref<LumRect> region2 = LumRect::get(5, 5, 5, 5);
    Ref<LumPoint> size2 = LumPoint::get(1, 1), offset2 = LumPoint::get(2, 2);
    // A name already taken returns the stored frame before the arguments are used, so the caller
    // still holds these points and must give them back itself.
    Ref<LumFrame> second = c->addAtlasFrame(region2, size2, offset2, std::string("a"));
    EXPECT_EQ(second.get(), first.get());
    EXPECT_EQ(c->get_numFrames(), 1);
    EXPECT_FALSE(size2->_inPool);  // untouched
    EXPECT_DOUBLE_EQ(region2->x, 5);

    // A ready-made frame follows the same rule: callers must go on with the returned frame, since
    // the one they passed in may not have been stored.
    Ref<LumFrame> other = runtime::make<LumFrame>(graphic);
    other->name = "a";
    EXPECT_EQ(c->pushFrame(other).get(), first.get());
    EXPECT_EQ(c->get_numFrames(), 1);
}

TEST_F(FramesCollection, UnnamedFramesAreFoundByPositionOnly) {
    Ref<LumFramesCollection> c = runtime::make<LumFramesCollection>(graphic);
    c->addSpriteSheetFrame(LumRect::get(0, 0, 4, 4));
    Ref<LumFrame> unnamed = c->addSpriteSheetFrame(LumRect::get(4, 0, 4, 4));
    EXPECT_EQ(c->get_numFrames(), 2);
    EXPECT_EQ(c->getByIndex(1), unnamed.get());
    EXPECT_EQ(c->getFrameIndex(unnamed.get()), 1);
    // No name at all gives 0 while an unknown name gives -1, so a result of 0 does not prove that
    // a name was matched.
    EXPECT_EQ(c->getIndexByName(std::nullopt), 0);
    EXPECT_TRUE(c->framesHash.empty());
    // With two frames the valid positions are 0 and 1; one step outside either end gives null
    // instead of throwing.
    EXPECT_EQ(c->getByIndex(-1), nullptr);
    EXPECT_EQ(c->getByIndex(2), nullptr);
    EXPECT_EQ(c->getIndexByName(std::string("nope")), -1);
    // Sharing the same graphic is not enough to be found; a frame that was never added gives -1.
    Ref<LumFrame> stranger = runtime::make<LumFrame>(graphic);
    EXPECT_EQ(c->getFrameIndex(stranger.get()), -1);
    EXPECT_DOUBLE_EQ(unnamed->sourceSize->x, 4);
}

TEST_F(FramesCollection, CheckFrameCutsToTheGraphic) {
    struct Case {
        double x, y, w, h;
        // Both edges are clamped to the graphic and the size is what remains between them. For
        // {-10, -5, 30, 30} the far corner is (20, 25), so the result is 20 by 25 from the origin.
        // For {120, 0, 10, 10} the left and right edges both land on 100, leaving width 0 but
        // height 10.
        double ex, ey, ew, eh;
    } cases[] = {
        {90, 40, 20, 20, 90, 40, 10, 10},
        {-10, -5, 30, 30, 0, 0, 20, 25},
        {120, 0, 10, 10, 100, 0, 0, 10},
        {10, 10, 20, 20, 10, 10, 20, 20},
    };
    Ref<LumFramesCollection> c = runtime::make<LumFramesCollection>(graphic);
    for (const Case& k : cases) {
        Ref<LumRect> r = LumRect::get(k.x, k.y, k.w, k.h);
        // The rectangle passed in is changed and returned, so a caller that needs the original
        // values must copy them first.
        EXPECT_EQ(c->checkFrame(r.get()), r.get());
        EXPECT_DOUBLE_EQ(r->x, k.ex);
        EXPECT_DOUBLE_EQ(r->y, k.ey);
        EXPECT_DOUBLE_EQ(r->width, k.ew);
        EXPECT_DOUBLE_EQ(r->height, k.eh);
    }
}

TEST_F(FramesCollection, EmptyFrame) {
    Ref<LumFramesCollection> c = runtime::make<LumFramesCollection>(graphic);
    // Only the width and height end up in sourceSize; the frame's own rectangle has no width. The
    // argument is not recycled and stays with the caller.
    Ref<LumRect> size = LumRect::get(7, 7, 32, 16);
    Ref<LumFrame> f = c->addEmptyFrame(size.get());
    EXPECT_EQ(f->type, lumen::LumFrameType::EMPTY);
    EXPECT_DOUBLE_EQ(f->frame->width, 0);
    EXPECT_DOUBLE_EQ(f->sourceSize->x, 32);
    EXPECT_DOUBLE_EQ(f->sourceSize->y, 16);
    EXPECT_EQ(c->get_numFrames(), 1);
    EXPECT_FALSE(size->_inPool);
}

TEST_F(FramesCollection, FilingOnTheGraphic) {
    Ref<LumFramesCollection> typed = runtime::make<LumFramesCollection>(graphic, LumFrameCollectionType::TILES);
    Ref<LumFramesCollection> untyped = runtime::make<LumFramesCollection>(graphic);
    // A null graphic is accepted. Neither this collection nor the untyped one shows up in the
    // TILES list, which holds just the typed one.
    Ref<LumFramesCollection> orphan = runtime::make<LumFramesCollection>(nullptr, LumFrameCollectionType::TILES);
    const auto& tiles = graphic->getFramesCollections(LumFrameCollectionType::TILES);
    ASSERT_EQ(tiles.size(), 1u);
    EXPECT_EQ(tiles[0].get(), typed.get());
    EXPECT_DOUBLE_EQ(untyped->border->x, 0);  // a pooled (0, 0) border
}

TEST_F(FramesCollection, TextFormAndBaseBorder) {
    Ref<lumen::LumAtlasFrames> atlas =
        lumen::LumAtlasFrames::fromSpriteSheetPacker(graphic, "a = 0 0 1 1\nb = 1 1 1 1");
    EXPECT_EQ(atlas->toString(), "(frames: [(name: a),(name: b)] | type: ATLAS)");
    // A user type carries its own label, printed in brackets after USER.
    Ref<LumFramesCollection> plain = runtime::make<LumFramesCollection>(graphic, LumFrameCollectionType::user("x"));
    EXPECT_EQ(plain->toString(), "(frames: [] | type: USER(x))");
    Ref<LumPoint> border = LumPoint::get(1, 1);
    try {
        plain->addBorder(border.get());
        // FAIL records the failure and returns from the test, so a missing exception cannot be
        // mistaken for the expected one.
        FAIL();
    } catch (const runtime::Exception& e) {
        EXPECT_EQ(e.value().toString(), "To be overriden in subclasses");
    }
}

TEST_F(FramesCollection, DestroyDestroysFramesAndStaysFiled) {
    Ref<lumen::LumAtlasFrames> atlas = lumen::LumAtlasFrames::fromSpriteSheetPacker(graphic, "a = 0 0 1 1");
    // The frame and the border are held here because destroy makes the collection drop them, and
    // both are inspected afterwards.
    Ref<LumFrame> a = atlas->frames[0];
    Ref<LumPoint> border = atlas->border;
    atlas->destroy();
    EXPECT_FALSE(a->frame);
    EXPECT_FALSE(atlas->hasFrames());
    EXPECT_TRUE(border->_inPool);
    EXPECT_FALSE(atlas->parent);
    EXPECT_EQ(atlas->toString(), "(frames: null | type: null)");
    // The graphic still lists the destroyed collection, so code walking this list can meet one
    // whose frames and parent are null.
    EXPECT_EQ(graphic->getFramesCollections(LumFrameCollectionType::ATLAS).size(), 1u);
}

// ---- the single-image collection the graphic's imageFrame is made of ----

TEST_F(FramesCollection, ImageFrameIsCutOnce) {
    LumImageFrame* image = graphic->get_imageFrame();
    ASSERT_NE(image, nullptr);
    EXPECT_EQ(graphic->get_imageFrame(), image);
    EXPECT_EQ(LumImageFrame::fromGraphic(graphic).get(), image);
    EXPECT_EQ(LumImageFrame::fromGraphic(graphic, LumRect::get(0, 0, 100, 50)).get(), image);
    // Regions are compared with a small tolerance: an offset of 0.00000005 still counts as the
    // whole image, while 0.001 leads to a separate collection.
    EXPECT_EQ(LumImageFrame::fromGraphic(graphic, LumRect::get(0.00000005, 0, 100, 50)).get(), image);
    EXPECT_NE(LumImageFrame::fromGraphic(graphic, LumRect::get(0.001, 0, 100, 50)).get(), image);
    EXPECT_EQ(LumImageFrame::fromImage(runtime::Dynamic(graphic)).get(), image);
    EXPECT_FALSE(LumImageFrame::fromGraphic(nullptr));
}

TEST_F(FramesCollection, ZeroSizedRegionIsCompletedAfterTheLookUp) {
    // A zero size means the rest of the graphic: 100 - 10 gives 90 and 50 - 10 gives 40.
    Ref<LumImageFrame> first = LumImageFrame::fromGraphic(graphic, LumRect::get(10, 10, 0, 0));
    const LumRect& r = *first->get_frame()->frame;
    EXPECT_DOUBLE_EQ(r.width, 90);
    EXPECT_DOUBLE_EQ(r.height, 40);
    // The look-up compares the raw 0 by 0 request with the stored 90 by 40 frame, finds no match,
    // and so a second collection is made.
    Ref<LumImageFrame> second = LumImageFrame::fromGraphic(graphic, LumRect::get(10, 10, 0, 0));
    EXPECT_NE(second.get(), first.get());
}

}  // namespace
